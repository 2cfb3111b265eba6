// The start-up hardening of the elevated program, in a test program that is linked with
// it like KWOBInstaller.exe. A library that announces its loading (the marker) is planted
// beside the program and in the working folder under names that a careless load by name
// would pick up. The suite runs with Wine told to prefer such native copies of d3d11.dll and
// oleacc.dll over its own (WINEDLLOVERRIDES=d3d11,oleacc=n,b), as Windows would.
#include <windows.h>

#include <gtest/gtest.h>

#include <process.h>

#include "library_checks.h"
#include "platform/platform.h"
#include "program_entry.h"
#include "temp_dir.h"
#include "text/path_text.h"
#include "wine_machine.h"

namespace fs = std::filesystem;

namespace {

fs::path ProgramFolder() {
    wchar_t buffer[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return fs::path(buffer).parent_path();
}

fs::path Marker() { return ProgramFolder() / "fixtures" / "kwob_marker.dll"; }

bool MarkerLoaded() { return GetEnvironmentVariableW(L"KWOB_MARKER_LOADED", nullptr, 0) != 0; }

using Library = std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)>;
Library Load(HMODULE module) { return Library(module, &FreeLibrary); }

class Hardening : public testing::Test {
protected:
    void SetUp() override { SetEnvironmentVariableW(L"KWOB_MARKER_LOADED", nullptr); }
    void TearDown() override { SetEnvironmentVariableW(L"KWOB_MARKER_LOADED", nullptr); }

    // Copies the marker to `target`; it and the file that tells of its loading are removed
    // again when the test ends.
    void Plant(const fs::path& target) {
        m_planted.push_back(std::make_unique<ScopedRemoval>(
            std::initializer_list<fs::path>{target, TextPath(PathText(target) + ".loaded")}));
        fs::copy_file(Marker(), target);
    }

    std::vector<std::unique_ptr<ScopedRemoval>> m_planted;
};

// Read by this program's own static initialisation, before main: GoogleTest sets the same
// error mode itself when it runs the tests.
const UINT ErrorModeBeforeMain = GetErrorMode();

TEST_F(Hardening, CriticalErrorBoxesAreOffFromTheStart) {
    const UINT mode = ErrorModeBeforeMain;
    EXPECT_NE(mode & SEM_FAILCRITICALERRORS, 0u);
    EXPECT_NE(mode & SEM_NOOPENFILEERRORBOX, 0u);
}

TEST_F(Hardening, LibraryBesideTheProgramIsNotLoadedByName) {
    Plant(ProgramFolder() / "kwob_planted.dll");
    // The loader would take it from there if the program's folder were searched.
    ASSERT_TRUE(
        Load(LoadLibraryExW(L"kwob_planted.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR)));
    ASSERT_TRUE(MarkerLoaded());
    SetEnvironmentVariableW(L"KWOB_MARKER_LOADED", nullptr);

    const Library byName = Load(LoadLibraryW(L"kwob_planted.dll"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_FALSE(byName);
    EXPECT_FALSE(MarkerLoaded());
}

TEST_F(Hardening, TestLoadsByFullPathStillWork) {
    const fs::path planted = ProgramFolder() / "kwob_planted.dll";
    Plant(planted);
    EXPECT_TRUE(platform::Native().TestLoadLibrary(planted).loaded);
    EXPECT_TRUE(MarkerLoaded());
}

TEST_F(Hardening, TestLoadByRelativePathTakesTheWorkingFoldersFile) {
    TempDir folder;
    fs::copy_file(Marker(), folder / "d3d11.dll");
    ScopedWorkingDirectory inFolder(folder.path());
    EXPECT_TRUE(platform::Native().TestLoadLibrary("d3d11.dll").loaded);
    EXPECT_TRUE(MarkerLoaded());
}

// The toolkit uses oleacc.dll, which is not one of Windows' KnownDLLs: imported the usual way,
// it would be loaded from the program's folder before any of the program's code runs. A copy
// of this suite, linked like the program, starts beside a planted oleacc.dll.
TEST_F(Hardening, ToolkitLibraryBesideTheProgramIsNotLoadedAtStart) {
    Plant(ProgramFolder() / "oleacc.dll");
    {
        // The loader would take it from there if the program's folder were searched.
        const Library control =
            Load(LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR));
        ASSERT_TRUE(control);
        ASSERT_TRUE(MarkerLoaded()) << "Wine took its own oleacc.dll: the start is not tested";
    }
    TempDir folder;
    const fs::path program = folder / "KWOBInstaller.exe";
    fs::copy_file(ProgramFolder() / "windows_hardening_tests.exe", program);
    fs::copy_file(Marker(), folder / "oleacc.dll");
    const intptr_t status =
        _wspawnl(_P_WAIT, program.c_str(), L"KWOBInstaller.exe", L"--gtest_filter=-*", nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists(folder / "oleacc.dll.loaded"));
}

// The package's proxy d3d11.dll sits in the working folder, often beside the program. Even in
// a process whose library look-ups include the program's folder (Windows 7 without the update
// that brings SetDefaultDllDirectories), the probe takes Direct3D from the system directory.
TEST_F(Hardening, Direct3DProbeNeverLoadsAProxyBesideTheProgram) {
    TempDir folder;
    fs::copy_file(Marker(), folder / "d3d11.dll");
    Plant(ProgramFolder() / "d3d11.dll");
    ScopedWorkingDirectory inFolder(folder.path());
    struct RestoreHardening {
        ~RestoreHardening() { HardenProcess(); }
    } restore;
    ASSERT_TRUE(SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
    {
        const Library byName = Load(LoadLibraryW(L"d3d11.dll"));
        ASSERT_TRUE(byName);
        ASSERT_TRUE(MarkerLoaded()) << "Wine took its own d3d11.dll: the probe is not tested";
    }
    SetEnvironmentVariableW(L"KWOB_MARKER_LOADED", nullptr);

    IsD3D11Supported();
    EXPECT_FALSE(MarkerLoaded());
}

}  // namespace
