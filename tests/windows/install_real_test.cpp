// A whole installation on the real platform of a Wine prefix whose user is "Jürgen": the
// documents directory is found under C:\users\Jürgen, the package sits in a folder with
// non-ASCII letters, and every path must come out right in the log, the backup and
// Tillwick.ini.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "game_directories.h"
#include "html_log.h"
#include "install.h"
#include "platform/platform.h"
#include "log_capture.h"
#include "temp_dir.h"
#include "test_text.h"
#include "text/path_text.h"
#include "wine_machine.h"
#include "platform_traits.h"

namespace fs = std::filesystem;

namespace {

class WineInstallation : public testing::Test {
protected:
    void SetUp() override {
        ForgetServedUser();
        m_installDir = m_root / "Program Files" / "EA Games" / "The Sims 4";
        WriteFile(m_installDir / "Game" / "Bin" / "TS4_x64.exe", "");
        m_docsDir = GetUserDocumentsDirectory() / "Electronic Arts" / "The Sims 4";
        m_cleanDocs = std::make_unique<ScopedRemoval>(
            std::initializer_list<fs::path>{GetUserDocumentsDirectory() / "Electronic Arts"});
        fs::create_directories(m_docsDir / "Mods");
        WriteFile(m_docsDir / "Options.ini", "[options]\r\nforcedx9 = 1\r\n");
        WriteFile(m_docsDir / "KWOB" / "Settings.ini", "old settings");
        m_package = m_root / TextPath("Paket f\xC3\xBCr J\xC3\xBCrgen");
        fs::create_directories(m_package);
        fs::copy_file(FixtureDir() / "x64.dll", m_package / "d3d11.dll");
        WriteFile(m_package / "KWOB" / "Settings.ini", "new settings");
        WriteFile(m_package / "KWOB Mod" / "kwob.package", "mod");
    }
    void TearDown() override { ForgetServedUser(); }

    TempDir m_root;
    fs::path m_installDir;
    fs::path m_docsDir;
    fs::path m_package;
    std::unique_ptr<ScopedRemoval> m_cleanDocs;
};

TEST_F(WineInstallation, PathsWithNonAsciiLettersComeOutRight) {
    ScopedWorkingDirectory inPackage(m_package);
    const auto found = FindDocumentsDirectory();
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(*found, m_docsDir);

    LogView view;
    {
        HtmlLog log(view.window());
        InstallMod(m_installDir, *found, ModifyConfigFlag, log);
    }
    const std::vector<std::string> lines = view.Lines();
    const std::string docs = PathText(m_docsDir);
    const std::string settings = docs + "\\KWOB\\Settings.ini";
    EXPECT_TRUE(Contains(lines, InfoLine("Sims 4 Documents Dir: " + docs)));
    EXPECT_NE(docs.find("\\users\\J\xC3\xBCrgen\\Documents\\"), std::string::npos) << docs;
    EXPECT_TRUE(Contains(lines, InfoLine("Testing loading library \"" +
                                         PathText(m_package / "d3d11.dll") + "\"...")));
    EXPECT_TRUE(Contains(
        lines, InfoLine("Backing up file \"" + settings + "\" to \"" + settings + ".backup\"...")));
    EXPECT_TRUE(
        Contains(lines, InfoLine("Installation complete. Looks like everything worked ok.")));
    // Under Wine the log ends with whether the game will load the mod's d3d11.dll, which this
    // program decides from the prefix's registry and its own WINEDLLOVERRIDES.
    ASSERT_GE(lines.size(), 2u);
    const std::optional<std::pair<LogLevel, std::string>> last =
        LevelAndTextOf(lines[lines.size() - 2]);
    ASSERT_TRUE(last) << lines[lines.size() - 2];
    EXPECT_NE(last->second.find("load the mod's d3d11.dll: "), std::string::npos) << last->second;

    EXPECT_EQ(ReadFile(m_docsDir / "KWOB" / "Settings.ini.backup"), "old settings");
    EXPECT_EQ(ReadFile(m_docsDir / "KWOB" / "Settings.ini"), "new settings");
    EXPECT_EQ(ReadFile(m_docsDir / "KWOB" / "Tillwick.ini"),
              TillwickIniContent(PathText(m_installDir)));
    EXPECT_EQ(ReadFile(m_installDir / "Game" / "Bin" / "d3d11.dll"),
              ReadFile(FixtureDir() / "x64.dll"));
    EXPECT_EQ(ReadFile(m_docsDir / "Mods" / "KWOB Mod" / "kwob.package"), "mod");
    EXPECT_EQ(ReadFile(m_docsDir / "Options.ini"), "[options]\r\nforcedx9 = 0\r\n");
}

// Another program's d3d11.dll through an installation, a reinstallation and an
// uninstallation on the real file system of Windows: set aside once, kept through the
// reinstallation, renamed back at the end.
TEST_F(WineInstallation, AnotherProgramsDllSurvivesACycle) {
    const fs::path dll = m_installDir / "Game" / "Bin" / "d3d11.dll";
    const fs::path backup = m_installDir / "Game" / "Bin" / "d3d11.dll.backup";
    const std::string players = "MZ another program's d3d11 proxy";
    const std::string package = ReadFile(FixtureDir() / "x64.dll");
    const std::string quotedDll = Q(dll);
    const std::string quotedBackup = Q(backup);
    const std::string backingUp =
        InfoLine("Backing up file " + quotedDll + " to " + quotedBackup + "...");
    const std::string kept = NoticeLine("Your own d3d11.dll was kept as " + quotedBackup +
                                        "; the uninstaller will put it back.");
    // No earlier installation: its documents folder would make any DLL there the mod's.
    fs::remove_all(m_docsDir / "KWOB");
    WriteFile(dll, players);
    ScopedWorkingDirectory inPackage(m_package);
    const auto install = [&] {
        return LoggedLines([&](HtmlLog& log) { InstallMod(m_installDir, m_docsDir, 0, log); });
    };

    const std::vector<std::string> first = install();
    EXPECT_TRUE(Contains(first, backingUp));
    EXPECT_TRUE(Contains(first, kept));
    EXPECT_TRUE(
        Contains(first, InfoLine("Installation complete. Looks like everything worked ok.")));
    EXPECT_EQ(ReadFile(dll), package);
    EXPECT_EQ(ReadFile(backup), players);

    const std::vector<std::string> second = install();
    EXPECT_FALSE(Contains(second, backingUp));
    EXPECT_FALSE(Contains(second, kept));
    EXPECT_TRUE(Contains(second, WarningLine("Replacing file " + quotedDll + "...")));
    EXPECT_EQ(ReadFile(dll), package);
    EXPECT_EQ(ReadFile(backup), players);

    const std::vector<std::string> removal =
        LoggedLines([&](HtmlLog& log) { UninstallMod(m_installDir, m_docsDir, 0, log); });
    const std::vector<std::string> start{
        InfoLine("Uninstalling KWOB..."), WarningLine("Deleting " + quotedDll),
        InfoLine("Giving back your own d3d11.dll: renaming " + quotedBackup + " to " + quotedDll)};
    ASSERT_GE(removal.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(removal.begin(), removal.begin() + 3), start);
    EXPECT_TRUE(Contains(removal, InfoLine("Uninstallation complete. Thanks for trying KWOB.")));
    // The player's own DLL is back, and Wine loads it only with the game's override.
    EXPECT_TRUE(Contains(removal.back(), "Kept the DLL override")) << removal.back();
    EXPECT_EQ(ReadFile(dll), players);
    EXPECT_FALSE(fs::exists(backup));
}

// Sets a d3d11 value under HKEY_CURRENT_USER\`key` in the prefix for this object's lifetime;
// Wine's loader reads it at the next load.
class ScopedD3d11Override {
public:
    ScopedD3d11Override(std::string key, const std::string& value) : m_key(std::move(key)) {
        platform::Native().SetUserStringValue(m_key, "d3d11", value);
    }
    ~ScopedD3d11Override() { platform::Native().DeleteUserValue(m_key, "d3d11"); }

private:
    std::string m_key;
};

// Where Wine's load order disables d3d11 in the installer, the test load of the mod's DLL
// fails, and the log says which setting did it before the installation's own failure lines;
// a DLL that fails to load for another reason gets no such line. (Wine opens the program's
// own AppDefaults key once, at its first load: a value set there now counts only for the next
// start, so that case is left to the table of the rules.)
TEST_F(WineInstallation, AFailedTestLoadNamesTheLoadOrderThatDisablesD3d11) {
    const struct {
        const char* name;
        std::string key;  // empty: no value set
        bool brokenDll;
        const char* explanation;  // a part of the line; nullptr: no line
    } cases[] = {
        {"global value", "Software\\Wine\\DllOverrides", false,
         "the prefix's global value HKCU\\Software\\Wine\\DllOverrides \"d3d11\" is \"\""},
        {"a broken DLL", "", true, nullptr},
    };
    ScopedWorkingDirectory inPackage(m_package);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.brokenDll) WriteFile(m_package / "d3d11.dll", "not a library");
        std::optional<ScopedD3d11Override> disabled;
        if (!c.key.empty()) disabled.emplace(c.key, "");
        const std::vector<std::string> lines =
            LoggedLines([&](HtmlLog& log) { InstallMod(m_installDir, m_docsDir, 0, log); });
        ASSERT_GE(lines.size(), 4u);
        const auto level = [&](std::size_t fromEnd) {
            return LevelAndTextOf(lines[lines.size() - fromEnd]);
        };
        EXPECT_EQ(lines[lines.size() - 2],
                  ErrorLine("Installer failed!: Unable to load the KWOB DLL"));
        const std::size_t loadError = c.explanation ? 4 : 3;
        ASSERT_TRUE(level(loadError));
        EXPECT_EQ(level(loadError)->second.rfind("Unable to load library ", 0), 0u)
            << level(loadError)->second;
        if (c.explanation) {
            ASSERT_TRUE(level(3));
            EXPECT_EQ(level(3)->first, LogLevel::Error);
            EXPECT_EQ(level(3)->second.rfind("Wine's load order keeps every d3d11.dll out of the "
                                             "installer, the mod's too",
                                             0),
                      0u)
                << level(3)->second;
            EXPECT_NE(level(3)->second.find(c.explanation), std::string::npos) << level(3)->second;
        }
        EXPECT_FALSE(fs::exists(m_installDir / "Game" / "Bin" / "d3d11.dll"));
    }
}

}  // namespace
