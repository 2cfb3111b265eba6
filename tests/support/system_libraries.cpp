#include "system_libraries.h"

#include "library_checks.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

void MakeSystemDirectory(const fs::path& folder) {
    fs::create_directories(folder);
    // One name is listed twice, so a copy may already be there.
    for (const char* library : RequisiteLibraries()) {
        fs::copy_file(FixtureDir() / "x64.dll", folder / library,
                      fs::copy_options::overwrite_existing);
    }
}
