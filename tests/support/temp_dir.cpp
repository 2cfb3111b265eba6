/*
 * Gives tests a temporary folder and a working directory that are undone on destruction, and file
 * helpers that throw instead of returning an error.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "text/whole_file.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("kwob-test-" + std::to_string(random()));
        // Returns false when the folder already exists, so each TempDir gets a new one and tries
        // another name on a clash.
        if (fs::create_directory(candidate)) {
            // Resolves symbolic links in the path of the temporary folder.
            m_path = fs::canonical(candidate);
            return;
        }
    }
    throw std::runtime_error("could not create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_path, ignored);
}

void WriteFile(const fs::path& file, const std::string& content) {
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Also throws at once if the opening above failed, since failbit is already set.
    out.exceptions(std::ios::failbit | std::ios::badbit);
    out << content;
}

std::string ReadFile(const fs::path& file) {
    std::optional<std::string> content = ReadWholeFile(file);
    if (!content) throw std::runtime_error("cannot read " + file.u8string());
    return *content;
}

fs::path FixtureDir() {
    const char* dir = std::getenv("KWOB_FIXTURE_DIR");
    if (!dir || !*dir) throw std::runtime_error("KWOB_FIXTURE_DIR is not set");
    return fs::u8path(dir);
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const fs::path& dir)
    : m_previous(fs::current_path()) {
    fs::current_path(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    std::error_code ignored;
    fs::current_path(m_previous, ignored);
}
