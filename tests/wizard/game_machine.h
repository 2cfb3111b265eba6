// A machine for the wizards to look at: real folders in a temporary directory for the game's
// installation, its documents and the installer's package, and a fake platform that answers
// what the test chose to be found.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "fake_platform.h"
#include "temp_dir.h"

class GameMachine {
public:
    // What the machine offers the detection.
    enum class Found { Nothing, InstallOnly, DocsOnly, Both };

    // Creates the game's folders (installation with TS4_x64.exe, documents with Mods and an
    // Options.ini holding "forcedx9 = 1"), the package (d3d11.dll, KWOB, KWOB Mod) and a
    // system folder with the libraries the mod needs, then makes the fake platform find
    // what `found` says and installs it. The working directory is the package folder.
    explicit GameMachine(Found found = Found::Both);
    ~GameMachine();

    FakePlatform& platform() { return m_fake; }
    const std::filesystem::path& root() const { return m_root.path(); }
    // The game folders as the detection reports them.
    std::filesystem::path installDir() const;
    std::filesystem::path docsDir() const;
    std::filesystem::path optionsFile() const;

    // Everything under the game's folders (installation and documents), for comparing.
    std::map<std::string, std::string> GameSnapshot() const;

private:
    TempDir m_root;
    FakePlatform m_fake;
    std::unique_ptr<ScopedFakePlatform> m_scope;
    std::unique_ptr<ScopedWorkingDirectory> m_workingDirectory;
};

// A path that no status query can answer: one of its names is longer than any file system
// allows, so asking about it fails with an error other than "not found".
std::filesystem::path UnqueryablePath(const std::filesystem::path& base);
