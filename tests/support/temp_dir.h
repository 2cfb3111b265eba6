// A scoped temporary folder on real disk, removed with everything in it when it goes.
#pragma once

#include <filesystem>
#include <string>

#include "non_copyable.h"

class TempDir : NonCopyable {
public:
    // Creates a fresh, empty folder under the system's temporary directory.
    // Throws std::filesystem::filesystem_error.
    TempDir();
    ~TempDir();

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return m_path / relative;
    }

private:
    std::filesystem::path m_path;
};

// Writes `content` (bytes) to `file`, creating its parent folders. Throws on failure.
void WriteFile(const std::filesystem::path& file, const std::string& content);

// The whole content of `file` as bytes. Throws std::runtime_error when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

// The folder that holds the fixture DLLs built for the tests (x64.dll, x86.dll).
std::filesystem::path FixtureDir();

// Runs `body` with `dir` as the process's working directory, then restores the old one.
class ScopedWorkingDirectory : NonCopyable {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& dir);
    ~ScopedWorkingDirectory();

private:
    std::filesystem::path m_previous;
};
