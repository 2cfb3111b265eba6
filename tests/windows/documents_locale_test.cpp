// The user's documents folder and the system locale as Wine answers them, and the
// documents directory found from both. scripts/test-windows creates the prefix for the user
// "Jürgen" and runs this suite once more under a German locale (KWOB_EXPECTED_LOCALE).
#include <gtest/gtest.h>

#include <cstdlib>

#include "game_directories.h"
#include "platform/platform.h"
#include "temp_dir.h"
#include "text.h"
#include "wine_machine.h"

namespace fs = std::filesystem;

namespace {

// The documents folder of the prefix's user, whom scripts/test-windows names "Jürgen".
const std::string ExpectedDocumentsText = "C:\\users\\J\xC3\xBCrgen\\Documents";

std::string ExpectedLocale() {
    const wchar_t* locale = _wgetenv(L"KWOB_EXPECTED_LOCALE");
    return locale ? Utf8FromWide(locale) : "en-US";
}

class WineDocuments : public testing::Test {
protected:
    void SetUp() override { ForgetUserDocumentsDirectory(); }
    void TearDown() override { ForgetUserDocumentsDirectory(); }
};

TEST_F(WineDocuments, DocumentsFolderIsTheUsersOwn) {
    const fs::path& documents = GetUserDocumentsDirectory();
    EXPECT_EQ(PathText(documents), ExpectedDocumentsText);
    EXPECT_TRUE(fs::is_directory(documents));
}

TEST_F(WineDocuments, LocaleNameIsTheSystemsOwn) {
    EXPECT_EQ(platform::Native().SystemDefaultLocaleName(), ExpectedLocale());
}

// Both folders pass the test; the locale decides which one is taken. Wine's locale names
// carry a region ("de-DE"), which names no row of the table, so the default folder wins.
TEST_F(WineDocuments, RegionalLocaleKeepsTheDefaultFolder) {
    const fs::path electronicArts = GetUserDocumentsDirectory() / "Electronic Arts";
    ScopedRemoval cleanup{electronicArts};
    for (const char* folder : {"The Sims 4", "Die Sims 4"}) {
        fs::create_directories(electronicArts / folder / "Mods");
        WriteFile(electronicArts / folder / "Options.ini", "");
    }
    const auto found = FindDocumentsDirectory();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(PathText(*found), ExpectedDocumentsText + "\\Electronic Arts\\The Sims 4");
}

}  // namespace
