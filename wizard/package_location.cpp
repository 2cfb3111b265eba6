#include "package_location.h"

#include <system_error>

#include "platform/program_folder.h"
#include "text.h"

namespace fs = std::filesystem;

namespace {

struct PackagePart {
    const char* name;
    fs::file_type type;
};

const PackagePart PackageParts[] = {
    {"d3d11.dll", fs::file_type::regular},
    {"KWOB", fs::file_type::directory},
    {"KWOB Mod", fs::file_type::directory},
};

// Whether `first` and `second` are the same entry on disk (one folder under two names too); false
// when either cannot be looked at.
bool SameEntryOnDisk(const fs::path& first, const fs::path& second) {
    std::error_code error;
    return fs::equivalent(first, second, error) && !error;
}

}  // namespace

std::optional<std::string> MissingPackagePart(const fs::path& folder) {
    for (const PackagePart& part : PackageParts) {
        std::error_code error;
        if (fs::status(folder / part.name, error).type() != part.type) return part.name;
    }
    return std::nullopt;
}

PackageSearch FindPackage(const std::optional<fs::path>& given, const fs::path& workingFolder,
                          const std::optional<fs::path>& programFolder) {
    std::vector<fs::path> candidates;
    if (given) {
        candidates.push_back(*given);
    } else {
        candidates.push_back(workingFolder);
        if (programFolder && !SameEntryOnDisk(*programFolder, workingFolder)) {
            candidates.push_back(*programFolder);
        }
    }
    PackageSearch search;
    for (const fs::path& candidate : candidates) {
        std::optional<std::string> missing = MissingPackagePart(candidate);
        if (!missing) {
            search.folder = candidate;
            search.incomplete.clear();
            return search;
        }
        search.incomplete.push_back({candidate, *missing});
    }
    return search;
}

PackageSearch FindPackageOfProgram(const std::optional<fs::path>& given) {
    std::error_code error;
    const fs::path working = fs::current_path(error);
    return FindPackage(given, error ? fs::path() : working, platform::ProgramFolder());
}

std::string PackageNotFoundText(const PackageSearch& search) {
    std::string text = "The KWOB mod's files (d3d11.dll, KWOB and KWOB Mod) were not found:";
    const char* separator = " ";
    for (const IncompleteFolder& looked : search.incomplete) {
        text += separator;
        text += "\"" + PathText(looked.folder) + "\" lacks " + looked.missingPart;
        separator = "; ";
    }
    return text + ". Give their folder with --package DIR.\n";
}

void EnterFolder(const fs::path& folder, const std::vector<fs::path*>& paths) {
    const fs::path old = fs::current_path();
    if (SameEntryOnDisk(folder, old)) return;
    std::vector<fs::path> absolute;
    for (const fs::path* path : paths) absolute.push_back(fs::absolute(*path));
    fs::current_path(folder);
    for (std::size_t i = 0; i < paths.size(); ++i) *paths[i] = absolute[i];
}
