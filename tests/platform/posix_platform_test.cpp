/*
 * Checks the answers of the native platform on a POSIX system against the real environment and
 * file system, without a fake. Each test first builds the state it needs, from environment
 * variables set for a scope or files in a temporary folder, and then asks platform::Native(). The
 * answers take the form a Windows program expects, such as locale names with a hyphen and numeric
 * load errors. Where there is nothing to report, the tests expect an empty optional, zero or a
 * fixed default.
 */
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "scoped_environment.h"
#include "temp_dir.h"
#include "text/path_text.h"

namespace fs = std::filesystem;

namespace {

TEST(PosixPlatformTest, LocaleNameInWindowsForm) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // The first variable that is set and not empty decides, in the order LC_ALL, LC_MESSAGES,
    // LANG. The part from "." or "@" is dropped and "_" becomes "-", so "fr_FR@euro" gives
    // "fr-FR". C and POSIX also end the search: POSIX in LC_ALL gives en-US despite a German LANG.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de-DE"},
        {nullptr, nullptr, "fr_FR@euro", "fr-FR"},
        {nullptr, nullptr, "nl", "nl"},
        {nullptr, "es_ES.UTF-8", "de_DE.UTF-8", "es-ES"},
        {"fr_CA.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8", "fr-CA"},
        {"", nullptr, "de_DE.UTF-8", "de-DE"},
        {nullptr, nullptr, "C", "en-US"},
        {nullptr, nullptr, "C.UTF-8", "en-US"},
        {"POSIX", nullptr, "de_DE.UTF-8", "en-US"},
        {nullptr, nullptr, nullptr, "en-US"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment env(
            {{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}});
        EXPECT_EQ(platform::Native().SystemDefaultLocaleName(), c.expected) << c.lang;
    }
}

TEST(PosixPlatformTest, DocumentsFolderFollowsXdgUserDirs) {
    TempDir home;
    ScopedEnvironment env({{"HOME", PathText(home.path()).c_str()},
                           {"XDG_CONFIG_HOME", nullptr},
                           {"WINEPREFIX", nullptr}});
    EXPECT_EQ(platform::Native().UserDocumentsFolder(), home / "Documents");
    // The second call must see this file, so the first answer may not be kept. The comment and the
    // desktop entry have to be skipped, and $HOME replaced by the folder set above.
    WriteFile(
        home / ".config" / "user-dirs.dirs",
        "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(platform::Native().UserDocumentsFolder(), home / "Dokumente");
    ScopedEnvironment noHome({{"HOME", nullptr}});
    EXPECT_EQ(platform::Native().UserDocumentsFolder(), std::nullopt);
}

TEST(PosixPlatformTest, LibraryLoadAnswersAsWineWould) {
    TempDir temp;
    WriteFile(temp / "empty.dll", "");
    WriteFile(temp / "text.dll", "MZ but nothing else that a loader wants");
    fs::create_directory(temp / "folder.dll");
    struct Case {
        fs::path path;
        bool loaded;
        std::uint32_t code;
    };
    // The text file starts with "MZ" and still gets 193, as does the 32-bit x86.dll, so the first
    // two bytes are not enough. A missing file and a folder have codes of their own.
    const Case cases[] = {
        {FixtureDir() / "x64.dll", true, 0}, {FixtureDir() / "x86.dll", false, 193},
        {temp / "empty.dll", false, 193},    {temp / "text.dll", false, 193},
        {temp / "missing.dll", false, 126},  {temp / "folder.dll", false, 5},
    };
    for (const Case& c : cases) {
        const platform::LoadOutcome outcome = platform::Native().TestLoadLibrary(c.path);
        EXPECT_EQ(outcome.loaded, c.loaded) << c.path;
        EXPECT_EQ(outcome.errorCode, c.code) << c.path;
    }
}

TEST(PosixPlatformTest, LinkStatusDoesNotFollowLinks) {
    TempDir temp;
    WriteFile(temp / "file", "");
    fs::create_directory(temp / "dir");
    fs::create_directory_symlink(temp / "dir", temp / "link");
    const platform::Platform& posix = platform::Native();
    EXPECT_EQ(posix.LinkStatus(temp / "file"), platform::EntryKind::File);
    EXPECT_EQ(posix.LinkStatus(temp / "dir"), platform::EntryKind::Directory);
    EXPECT_EQ(posix.LinkStatus(temp / "link"), platform::EntryKind::Link);
    EXPECT_EQ(posix.LinkStatus(temp / "missing"), platform::EntryKind::NotFound);
    // Removing the link must leave the folder it points to. The second removal fails because the
    // entry is gone.
    EXPECT_TRUE(posix.RemoveEntry(temp / "link"));
    EXPECT_TRUE(fs::is_directory(temp / "dir"));
    EXPECT_FALSE(posix.RemoveEntry(temp / "link"));
}

TEST(PosixPlatformTest, WithoutAWinePrefixNoWindowsMachineAnswers) {
    TempDir home;
    // HOME is an empty folder, so nothing in the real home of whoever runs the test can affect the
    // answers.
    ScopedEnvironment env({{"HOME", PathText(home.path()).c_str()}, {"WINEPREFIX", nullptr}});
    const platform::Platform& posix = platform::Native();
    for (const platform::RegistryHive hive :
         {platform::RegistryHive::LocalMachine, platform::RegistryHive::CurrentUser}) {
        EXPECT_EQ(posix.ReadRegistryValue(hive, platform::RegistryView::Own,
                                          "SOFTWARE\\Maxis\\The Sims 4", "Install Dir", 260),
                  std::nullopt);
    }
    EXPECT_EQ(posix.LogicalDriveMask(), 0u);
    EXPECT_EQ(posix.SystemDirectory(), std::nullopt);
    EXPECT_TRUE(posix.CanCreateD3D11Device());
    EXPECT_FALSE(posix.IsWine());
}

}  // namespace
