#include <gtest/gtest.h>

#include "fake_platform.h"
#include "game_directories.h"
#include "install.h"
#include "temp_dir.h"
#include "text.h"

namespace fs = std::filesystem;

namespace {

void MakeGameFolder(const fs::path& folder) { WriteFile(folder / "Game" / "Bin" / "TS4_x64.exe", ""); }

void MakeDocumentsFolder(const fs::path& folder) {
    fs::create_directories(folder / "Mods");
    WriteFile(folder / "Options.ini", "");
}

class GameDirectoriesTest : public testing::Test {
protected:
    TempDir temp;
    FakePlatform fake;
};

TEST_F(GameDirectoriesTest, InstallDirectoryIsValidWhenTheExecutableIsThere) {
    EXPECT_FALSE(IsValidInstallDirectory(temp.path()));
    fs::create_directories(temp / "Game" / "Bin");
    EXPECT_FALSE(IsValidInstallDirectory(temp.path()));
    fs::create_directories(temp / "Game" / "Bin" / "TS4_x64.exe");
    EXPECT_TRUE(IsValidInstallDirectory(temp.path())) << "an entry of any kind counts";
}

TEST_F(GameDirectoriesTest, DocumentsDirectoryNeedsBothMarkers) {
    struct Case {
        bool mods, options, valid;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, false},
                          Case{false, true, false}, Case{true, true, true}}) {
        TempDir dir;
        if (c.mods) WriteFile(dir / "Mods", "a file named Mods counts");
        if (c.options) WriteFile(dir / "Options.ini", "");
        EXPECT_EQ(IsValidDocumentsDirectory(dir.path()), c.valid) << c.mods << c.options;
    }
}

TEST_F(GameDirectoriesTest, RegistryValueIsReturnedUnvalidatedAndWinsOverTheScan) {
    MakeGameFolder(temp / "C" / "Program Files" / "EA Games" / "The Sims 4");
    fake.drives['C'] = temp / "C" / "";
    fake.SetInstallDirValue("D:\\Nowhere\\J\xc3\xbcrgen");
    ScopedFakePlatform scope(fake);
    EXPECT_EQ(PathText(FindInstallDirectory().value()), "D:\\Nowhere\\J\xc3\xbcrgen");
    EXPECT_EQ(fake.lastRegistryBufferBytes, 260u);
}

TEST_F(GameDirectoriesTest, RegistryTextEndsAtTheFirstNulOrTheData) {
    const std::string text = std::string("C\0:\0\\\0", 6);
    fake.installDirValue = text + std::string("\0\0X\0", 4);
    ScopedFakePlatform scope(fake);
    EXPECT_EQ(PathText(ReadRegistryInstallDirectory().value()), "C:\\");
    fake.installDirValue = text;  // no terminating NUL
    EXPECT_EQ(PathText(ReadRegistryInstallDirectory().value()), "C:\\");
}

TEST_F(GameDirectoriesTest, ScanFindsDriveOrderFirstThenCandidateOrder) {
    MakeGameFolder(temp / "D" / "Games" / "The Sims 4");
    MakeGameFolder(temp / "E" / "Program Files" / "EA Games" / "The Sims 4");
    fs::create_directories(temp / "C" / "Program Files" / "EA Games" / "The Sims 4" / "Game" / "Bin");
    MakeGameFolder(temp / "A" / "Program Files" / "EA Games" / "The Sims 4");
    for (char letter : {'A', 'C', 'D', 'E'}) fake.drives[letter] = temp / std::string(1, letter) / "";
    ScopedFakePlatform scope(fake);
    EXPECT_EQ(FindInstallDirectory(), temp / "D" / "Games" / "The Sims 4" / "");
}

TEST_F(GameDirectoriesTest, ScanTriesAllFourCandidates) {
    const fs::path candidates[] = {
        fs::path("Program Files") / "EA Games" / "The Sims 4",
        fs::path("Program Files (x86)") / "Steam" / "steamapps" / "common" / "The Sims 4",
        fs::path("Games") / "The Sims 4",
        fs::path("Program Files (x86)") / "Origin Games" / "The Sims 4",
    };
    for (const fs::path& candidate : candidates) {
        TempDir drive;
        MakeGameFolder(drive / candidate);
        fake.drives = {{'Z', drive.path() / ""}};
        ScopedFakePlatform scope(fake);
        EXPECT_EQ(ScanDrivesForInstallDirectory(), drive.path() / candidate / "");
    }
}

TEST_F(GameDirectoriesTest, NothingFoundIsEmpty) {
    fake.drives['C'] = temp / "";
    ScopedFakePlatform scope(fake);
    EXPECT_EQ(FindInstallDirectory(), std::nullopt);
}

TEST_F(GameDirectoriesTest, DocumentsFolderIsAskedOnceAfterSuccess) {
    ScopedFakePlatform scope(fake);
    EXPECT_THROW(GetUserDocumentsDirectory(), InstallError);
    EXPECT_THROW(GetUserDocumentsDirectory(), InstallError);
    EXPECT_EQ(fake.documentsQueries, 2) << "a failure is not cached";
    fake.documentsFolder = temp.path();
    EXPECT_EQ(GetUserDocumentsDirectory(), temp.path());
    fake.documentsFolder = temp / "other";
    EXPECT_EQ(GetUserDocumentsDirectory(), temp.path());
    EXPECT_EQ(fake.documentsQueries, 3);
}

TEST_F(GameDirectoriesTest, DocumentsFolderFailureMessage) {
    ScopedFakePlatform scope(fake);
    try {
        FindDocumentsDirectory();
        FAIL();
    } catch (const InstallError& error) {
        EXPECT_STREQ(error.what(), "Unable to determine current user's documents directory");
    }
}

TEST_F(GameDirectoriesTest, LocaleChoosesTheGameFolder) {
    struct Case {
        const char* locale;
        const char* folder;
    };
    const Case cases[] = {
        {"es", "Los Sims 4"}, {"Spanish", "Los Sims 4"}, {"fr", "Les Sims 4"},
        {"French", "Les Sims 4"}, {"de", "Die Sims 4"}, {"German", "Die Sims 4"},
        {"nl", "De Sims 4"}, {"Dutch", "De Sims 4"}, {"de-DE", "The Sims 4"},
        {"DE", "The Sims 4"}, {"en-US", "The Sims 4"}, {"", "The Sims 4"},
    };
    fake.documentsFolder = temp.path();
    for (const Case& c : cases) {
        TempDir docs;
        fake.documentsFolder = docs.path();
        fake.localeName = c.locale;
        MakeDocumentsFolder(docs / "Electronic Arts" / c.folder);
        ScopedFakePlatform scope(fake);
        EXPECT_EQ(FindDocumentsDirectory(), docs / "Electronic Arts" / c.folder) << c.locale;
    }
}

TEST_F(GameDirectoriesTest, LocalizedFolderThatFailsIsNotReplacedByTheDefault) {
    fake.documentsFolder = temp.path();
    fake.localeName = "de";
    MakeDocumentsFolder(temp / "Electronic Arts" / "The Sims 4");
    ScopedFakePlatform scope(fake);
    EXPECT_EQ(FindDocumentsDirectory(), std::nullopt);
}

TEST_F(GameDirectoriesTest, MissingLocaleIsAPlainRuntimeError) {
    fake.localeName.reset();
    ScopedFakePlatform scope(fake);
    try {
        FindDocumentsDirectory();
        FAIL();
    } catch (const InstallError&) {
        FAIL() << "not an InstallError";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unable to get system locale?!");
    }
    EXPECT_EQ(fake.documentsQueries, 0) << "the locale is asked first";
}

}  // namespace
