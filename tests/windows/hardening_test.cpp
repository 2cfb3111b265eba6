// The start-up hardening of the elevated program, in a test program that is linked with
// it like KWOBInstaller.exe. A library that announces its loading (the marker) is planted
// beside the program and in the working folder under names that a careless load by name
// would pick up. The suite runs with Wine told to prefer such native copies of d3d11.dll
// over its own (WINEDLLOVERRIDES=d3d11=n,b), as Windows would.
#include <windows.h>

#include <gtest/gtest.h>

#include "library_checks.h"
#include "platform/platform.h"
#include "temp_dir.h"
#include "text.h"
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

    // Copies the marker to `target`, removed again when the test ends.
    void Plant(const fs::path& target) {
        m_planted.push_back(std::make_unique<ScopedRemoval>(std::initializer_list<fs::path>{target}));
        fs::copy_file(Marker(), target);
    }

    std::vector<std::unique_ptr<ScopedRemoval>> m_planted;
};

TEST_F(Hardening, CriticalErrorBoxesAreOffFromTheStart) {
    const UINT mode = GetErrorMode();
    EXPECT_NE(mode & SEM_FAILCRITICALERRORS, 0u);
    EXPECT_NE(mode & SEM_NOOPENFILEERRORBOX, 0u);
}

TEST_F(Hardening, LibraryBesideTheProgramIsNotLoadedByName) {
    Plant(ProgramFolder() / "kwob_planted.dll");
    // The loader would take it from there if the program's folder were searched.
    ASSERT_TRUE(Load(LoadLibraryExW(L"kwob_planted.dll", nullptr,
                                    LOAD_LIBRARY_SEARCH_APPLICATION_DIR)));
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

// The package's proxy d3d11.dll sits in the working folder, often beside the program.
TEST_F(Hardening, Direct3DProbeNeverLoadsAProxyBesideTheProgram) {
    TempDir folder;
    fs::copy_file(Marker(), folder / "d3d11.dll");
    Plant(ProgramFolder() / "d3d11.dll");
    ScopedWorkingDirectory inFolder(folder.path());
    {
        const Library control = Load(LoadLibraryExW(L"d3d11.dll", nullptr,
                                                    LOAD_LIBRARY_SEARCH_APPLICATION_DIR));
        ASSERT_TRUE(control);
        ASSERT_TRUE(MarkerLoaded()) << "Wine took its own d3d11.dll: the probe is not tested";
    }
    SetEnvironmentVariableW(L"KWOB_MARKER_LOADED", nullptr);

    IsD3D11Supported();
    EXPECT_FALSE(MarkerLoaded());
}

}  // namespace
