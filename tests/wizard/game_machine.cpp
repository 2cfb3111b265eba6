/*
 * Builds a throwaway game installation, documents folder and installer package on disk, then
 * points a fake platform and the working directory at them. The constructor writes the files and
 * fills in the fake's answers first and puts both in force last, so the code under test meets a
 * finished machine. Tests take GameSnapshot before and after a run to see whether the game's
 * folders changed.
 */
#include "game_machine.h"

#include "library_checks.h"
#include "text/path_text.h"
#include "tree_snapshot.h"

namespace fs = std::filesystem;

namespace {
void CopyFixtureDll(const fs::path& destination) {
    // copy_file makes no folders, so the parent has to exist first.
    fs::create_directories(destination.parent_path());
    fs::copy_file(FixtureDir() / "x64.dll", destination, fs::copy_options::overwrite_existing);
}
}  // namespace

GameMachine::GameMachine(Found found) {
    WriteFile(installDir() / "Game" / "Bin" / "TS4_x64.exe", "game");
    fs::create_directories(docsDir() / "Mods");
    WriteFile(optionsFile(), "[options]\nforcedx9 = 1\n");
    for (const char* library : RequisiteLibraries()) CopyFixtureDll(root() / "system" / library);
    m_fake.systemDirectory = root() / "system";

    const fs::path package = root() / "package";
    CopyFixtureDll(package / "d3d11.dll");
    WriteFile(package / "KWOB" / "Settings.ini", "[settings]\n");
    WriteFile(package / "KWOB Mod" / "kwob.package", "mod");

    fs::create_directories(root() / "Documents");
    m_fake.documentsFolder = root() / "Documents";
    if (found == Found::InstallOnly || found == Found::Both) {
        m_fake.SetInstallDirValue(PathText(installDir()));
    }
    // Nothing is created at Elsewhere, so the documents stay undetected although they are on disk.
    if (found == Found::Nothing || found == Found::InstallOnly) {
        m_fake.documentsFolder = root() / "Elsewhere";
    }
    m_scope = std::make_unique<ScopedFakePlatform>(m_fake);
    m_workingDirectory = std::make_unique<ScopedWorkingDirectory>(package);
}

// Members go in reverse order, so the temporary folder outlasts both scopes.
GameMachine::~GameMachine() = default;

fs::path GameMachine::installDir() const { return root() / "Games" / "The Sims 4"; }

fs::path GameMachine::docsDir() const {
    return root() / "Documents" / "Electronic Arts" / "The Sims 4";
}

fs::path GameMachine::optionsFile() const { return docsDir() / "Options.ini"; }

std::map<std::string, std::string> GameMachine::GameSnapshot() const {
    std::map<std::string, std::string> snapshot;
    for (const fs::path& top : {root() / "Games", root() / "Documents"}) {
        for (const auto& entry : SnapshotTree(top)) {
            // The top folder's name keeps equal relative paths under Games and Documents apart.
            snapshot[(top.filename() / entry.first).string()] = entry.second;
        }
    }
    return snapshot;
}

fs::path UnqueryablePath(const fs::path& base) {
    // Wine answers an over-long name as missing; a device that does not exist fails there.
    if (fs::path::preferred_separator == '\\') return TextPath("\\\\.\\kwob-no-such-device\\");
    return base / std::string(300, 'x') / "";
}
