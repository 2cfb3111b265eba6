// The user's documents folder and the system locale as Wine answers them, and the
// documents directory found from both. scripts/test-windows creates the prefix for the user
// "Jürgen" and runs this suite once more under a German locale (KWOB_EXPECTED_LOCALE).
#include <gtest/gtest.h>

#include <cstdlib>

#include "game_directories.h"
#include "platform/platform.h"
#include "temp_dir.h"
#include "text/path_text.h"
#include "text/unicode.h"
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
    void SetUp() override { ForgetServedUser(); }
    void TearDown() override { ForgetServedUser(); }
};

TEST_F(WineDocuments, DocumentsFolderIsTheUsersOwn) {
    const fs::path documents = GetUserDocumentsDirectory();
    EXPECT_EQ(PathText(documents), ExpectedDocumentsText);
    EXPECT_TRUE(fs::is_directory(documents));
}

TEST_F(WineDocuments, LocaleNameIsTheSystemsOwn) {
    EXPECT_EQ(platform::Native().SystemDefaultLocaleName(), ExpectedLocale());
}

// The game's folder for the system's language. Wine's locale names carry a region ("de-DE"):
// its language part picks the row, so a German system gives "Die Sims 4".
std::string LocaleGameFolder() {
    return ExpectedLocale().rfind("de-", 0) == 0 ? "Die Sims 4" : "The Sims 4";
}

// Makes valid documents folders of the game under `electronicArts` with the names `folders`.
void MakeGameDocuments(const fs::path& electronicArts, std::initializer_list<const char*> folders) {
    for (const char* folder : folders) {
        fs::create_directories(electronicArts / folder / "Mods");
        WriteFile(electronicArts / folder / "Options.ini", "");
    }
}

// Both folders pass the test; the locale decides which one is taken.
TEST_F(WineDocuments, LocalesLanguageChoosesTheFolder) {
    const fs::path electronicArts = GetUserDocumentsDirectory() / "Electronic Arts";
    ScopedRemoval cleanup{electronicArts};
    MakeGameDocuments(electronicArts, {"The Sims 4", "Die Sims 4"});
    const auto found = FindDocumentsDirectory();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(PathText(*found), ExpectedDocumentsText + "\\Electronic Arts\\" + LocaleGameFolder());
}

// The folder's name follows the game's language, which need not be the system's: only the
// other name is there, and it is found.
TEST_F(WineDocuments, FolderUnderTheOtherNameIsFound) {
    const fs::path electronicArts = GetUserDocumentsDirectory() / "Electronic Arts";
    ScopedRemoval cleanup{electronicArts};
    const char* const other = LocaleGameFolder() == "Die Sims 4" ? "The Sims 4" : "Die Sims 4";
    MakeGameDocuments(electronicArts, {other});
    const auto found = FindDocumentsDirectory();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(PathText(*found), ExpectedDocumentsText + "\\Electronic Arts\\" + other);
}

}  // namespace
