// Library look-ups and test loads through Wine's real loader: the system directory, the
// requisite libraries, and the error codes of files that do not load.
#include <windows.h>

#include <gtest/gtest.h>

#include "html_log.h"
#include "library_checks.h"
#include "log_capture.h"
#include "platform/platform.h"
#include "temp_dir.h"
#include "text/path_text.h"

namespace fs = std::filesystem;

namespace {

// Compared as exact text, so the lower-case spelling matters. The requisite library test also
// builds its expected log lines from it.
const char* const SystemDirectoryText = "C:\\windows\\system32";

TEST(WineLibraries, SystemDirectoryIsWinesSystem32) {
    const auto directory = platform::Native().SystemDirectory();
    ASSERT_TRUE(directory.has_value());
    EXPECT_EQ(PathText(*directory), SystemDirectoryText);
}

// Every requisite library comes from the system directory, names matched without regard to
// case ("D3DCompiler_47.dll" is d3dcompiler_47.dll on disk), and loads.
TEST(WineLibraries, AllRequisiteLibrariesLoadFromTheSystemDirectory) {
    TempDir installDir;
    LogView view;
    bool passed = false;
    {
        // The log is destroyed at the end of this block, before the page source is read, so the
        // page is complete by then.
        HtmlLog log(view.window());
        passed = CheckRequisiteLibraries(installDir.path(), log);
    }
    EXPECT_TRUE(passed);
    const std::string page = view.PageSource();
    for (const char* library : RequisiteLibraries()) {
        // The name keeps the spelling of the list, not of the disk: "D3DCompiler_47.dll" is
        // expected as "C:\windows\system32\D3DCompiler_47.dll".
        const std::string systemPath = std::string(SystemDirectoryText) + "\\" + library;
        EXPECT_NE(page.find(InfoLine("System DLL found. Using \"" + systemPath +
                                     "\" for library \"" + library + "\"")),
                  std::string::npos)
            << library;
    }
    // Searches the whole page, so an error line fails the test even if it belongs to none of the
    // lines looked for above.
    EXPECT_EQ(page.find("Error"), std::string::npos);
}

struct LoadCase {
    const char* name;
    // Prepares the file to load in `folder` and returns its path.
    fs::path (*prepare)(const fs::path& folder);
    bool loads;
    std::uint32_t errorCode;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the
// struct's raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// `target` must not exist yet, since copy_file throws rather than overwrite. Missing parent
// folders are created first, which the case with a subfolder needs.
fs::path CopyOfFixture(const fs::path& target, const char* fixture) {
    fs::create_directories(target.parent_path());
    fs::copy_file(FixtureDir() / fixture, target);
    return target;
}

// The codes are Windows' own: 193 is ERROR_BAD_EXE_FORMAT (wrong architecture or no image at all),
// 126 ERROR_MOD_NOT_FOUND, 5 ERROR_ACCESS_DENIED. A load that succeeds must report 0.
const LoadCase LoadCases[] = {
    {"x64_dll", [](const fs::path& f) { return CopyOfFixture(f / "x64.dll", "x64.dll"); }, true, 0},
    {"non_ascii_path",
     [](const fs::path& f) {
         return CopyOfFixture(f / TextPath("J\xC3\xBCrgen \xE2\x80\x93 Mods") / "d3d11.dll",
                              "x64.dll");
     },
     true, 0},
    {"x86_dll", [](const fs::path& f) { return CopyOfFixture(f / "x86.dll", "x86.dll"); }, false,
     193},
    {"text_file",
     [](const fs::path& f) {
         WriteFile(f / "text.dll", "not a library\r\n");
         return f / "text.dll";
     },
     false, 193},
    {"missing_file", [](const fs::path& f) { return f / "missing.dll"; }, false, 126},
    {"folder",
     [](const fs::path& f) {
         fs::create_directories(f / "folder.dll");
         return f / "folder.dll";
     },
     false, 5},
};

class WineTestLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(WineTestLoad, AnswersWithTheLoadersErrorCode) {
    TempDir folder;
    const fs::path library = GetParam().prepare(folder.path());
    const platform::LoadOutcome outcome = platform::Native().TestLoadLibrary(library);
    EXPECT_EQ(outcome.loaded, GetParam().loads);
    EXPECT_EQ(outcome.errorCode, GetParam().errorCode);
}

INSTANTIATE_TEST_SUITE_P(WineLoader, WineTestLoad, testing::ValuesIn(LoadCases),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                             // Becomes the end of the test's name, so the names in the table must
                             // be unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(WineLibraries, TestLoadUnloadsTheLibrary) {
    TempDir folder;
    const fs::path library = CopyOfFixture(folder / "unload.dll", "x64.dll");
    ASSERT_TRUE(platform::Native().TestLoadLibrary(library).loaded);
    // GetModuleHandleW adds no reference and finds only modules still mapped in this process, so
    // null shows that the test load released its own.
    EXPECT_EQ(GetModuleHandleW(library.c_str()), nullptr);
}

TEST(WineLibraries, RelativePathLoadsTheFileInTheWorkingDirectory) {
    TempDir folder;
    CopyOfFixture(folder / "relative.dll", "x64.dll");
    // Declared after `folder` and so destroyed first: the working directory is left before the
    // folder is removed, as Windows does not delete a process's current directory.
    ScopedWorkingDirectory inFolder(folder.path());
    EXPECT_TRUE(platform::Native().TestLoadLibrary("relative.dll").loaded);
}

TEST(WineLibraries, WineIsDetectedThroughNtdll) { EXPECT_TRUE(platform::Native().IsWine()); }

}  // namespace
