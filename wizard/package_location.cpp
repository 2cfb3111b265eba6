#include "package_location.h"

#include <array>
#include <system_error>

#include "game_directories.h"
#include "text/ascii_case.h"
#include "text/path_text.h"
#include "platform/program_folder.h"
#include "text/quoting.h"

namespace fs = std::filesystem;

namespace {

struct PackagePart {
    const fs::path& name;
    fs::file_type type;
};

// The package's parts in the order that messages name them: the DLL, the documents folder,
// the mod folder.
std::array<PackagePart, 3> PackageParts() {
    const GameLayout& layout = Layout();
    return {{{layout.ModDllName, fs::file_type::regular},
             {layout.ModDocumentsFolderName, fs::file_type::directory},
             {layout.ModFolderName, fs::file_type::directory}}};
}

// Whether `first` and `second` are the same entry on disk (one folder under two names too); false
// when either cannot be looked at.
bool SameEntryOnDisk(const fs::path& first, const fs::path& second) {
    std::error_code error;
    return fs::equivalent(first, second, error) && !error;
}

// ASCII only: the archive tools' folder names are ASCII, and the C library's character
// classes would follow the locale that the toolkit sets.
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `name` is `prefix` followed by one or more characters that `allowed` accepts.
template <typename Allowed>
bool IsPrefixAndTail(std::string_view name, std::string_view prefix, Allowed allowed) {
    // A bare prefix is refused by the size test: "7zO" fails, while "7zO4A" goes on to have '4'
    // and 'A' checked.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
    for (char c : name.substr(prefix.size())) {
        if (!allowed(c)) return false;
    }
    return true;
}

// Explorer's "Temp1_KWOB-Installer-0.2-win64.zip": its own word, a number, and the zip's
// whole file name, whose ".zip" may be in any case.
bool IsExplorerFolderName(std::string_view name) {
    const std::string_view word = "Temp";
    const std::string_view extension = ".zip";
    if (name.substr(0, word.size()) != word) return false;
    std::size_t pos = word.size();
    while (pos < name.size() && IsAsciiDigit(name[pos])) ++pos;
    // At least one digit and then an underscore must follow the word. For "Temp1_KWOB.zip" `pos`
    // goes from 4 to 5 and stops at '_', leaving "KWOB.zip"; "Temp_KWOB.zip" fails because `pos`
    // never moved.
    if (pos == word.size() || pos == name.size() || name[pos] != '_') return false;
    const std::string_view zipName = name.substr(pos + 1);
    // The strict comparison asks for a name before the extension, and also keeps the subtraction
    // below from wrapping round on a short name.
    return zipName.size() > extension.size() &&
           EqualIgnoringAsciiCase(zipName.substr(zipName.size() - extension.size()), extension);
}

// The names of `path` as UTF-8 text, "." and ".." applied, without the empty name that a
// trailing separator leaves.
std::vector<std::string> PathNames(const fs::path& path) {
    std::vector<std::string> names;
    for (const fs::path& name : path.lexically_normal()) {
        if (!name.empty()) names.push_back(PathText(name));
    }
    return names;
}

}  // namespace

const char* const ExtractTheZipAdvice =
    "KWOBInstaller.exe was started from inside its zip, where the mod's files are not beside "
    "it: extract the whole zip (right-click it, \xe2\x80\x9c"
    "Extract All\xe2\x80\xa6\xe2\x80\x9d), then start KWOBInstaller.exe from the extracted "
    "folder.";

std::vector<std::string> MissingPackageParts(const fs::path& folder) {
    std::vector<std::string> missing;
    for (const PackagePart& part : PackageParts()) {
        std::error_code error;
        if (fs::status(folder / part.name, error).type() != part.type)
            missing.push_back(PathText(part.name));
    }
    return missing;
}

std::string PartsInProse(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Three parts get ", " before the second (i = 1) and " and " before the third (i = 2); two
        // parts get only " and ".
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

bool IsArchiveOpeningFolderName(std::string_view name) {
    const auto letterOrDigit = [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); };
    const auto letterDigitOrDot = [&](char c) { return letterOrDigit(c) || c == '.'; };
    return IsExplorerFolderName(name) || IsPrefixAndTail(name, "7zO", letterOrDigit) ||
           IsPrefixAndTail(name, "Rar$EX", letterDigitOrDot);
}

bool RunsFromInsideArchive(const std::optional<fs::path>& programFolder,
                           const std::optional<fs::path>& temporaryFolder) {
    if (!programFolder || !temporaryFolder) return false;
    std::vector<std::string> program, temporary;
    try {
        program = PathNames(*programFolder);
        temporary = PathNames(*temporaryFolder);
    } catch (const std::system_error&) {
        // A name with no UTF-8 form (on Windows, an unpaired surrogate) is no archive tool's.
        return false;
    }
    // The program's path must have at least one name more than the temporary folder's, or the
    // index after the loop would run past its end.
    if (temporary.empty() || program.size() <= temporary.size()) return false;
    for (std::size_t i = 0; i < temporary.size(); ++i) {
        if (!EqualIgnoringAsciiCase(program[i], temporary[i])) return false;
    }
    // The first name below the temporary folder decides. With /tmp (names "/" and "tmp") and
    // /tmp/7zO4A/KWOB, program[2] is "7zO4A", so the answer is true however deep the program lies.
    return IsArchiveOpeningFolderName(program[temporary.size()]);
}

PackageSearch FindPackage(const std::optional<fs::path>& given, const fs::path& workingFolder,
                          const std::optional<fs::path>& programFolder,
                          const std::optional<fs::path>& temporaryFolder) {
    std::vector<fs::path> candidates;
    if (given) {
        candidates.push_back(*given);
    } else {
        candidates.push_back(workingFolder);
        // Without this test a program started in its own folder would have that folder searched
        // and reported twice.
        if (programFolder && !SameEntryOnDisk(*programFolder, workingFolder)) {
            candidates.push_back(*programFolder);
        }
    }
    PackageSearch search;
    for (const fs::path& candidate : candidates) {
        std::vector<std::string> missing = MissingPackageParts(candidate);
        if (missing.empty()) {
            search.folder = candidate;
            // An earlier candidate may already be listed as incomplete; clearing the list keeps
            // the result to either a folder or a list of failures, not both.
            search.incomplete.clear();
            return search;
        }
        search.incomplete.push_back({candidate, std::move(missing)});
    }
    search.fromInsideArchive = !given && RunsFromInsideArchive(programFolder, temporaryFolder);
    return search;
}

PackageSearch FindPackageOfProgram(const std::optional<fs::path>& given) {
    std::error_code error;
    const fs::path working = fs::current_path(error);
    return FindPackage(given, error ? fs::path() : working, platform::ProgramFolder(),
                       platform::TemporaryFolder());
}

std::string PackageNotFoundText(const PackageSearch& search) {
    std::string text = "The KWOB mod's files (d3d11.dll, KWOB and KWOB Mod) were not found:";
    // The first folder follows the colon after a space, and each later one follows "; ".
    const char* separator = " ";
    for (const IncompleteFolder& looked : search.incomplete) {
        text += separator;
        text += QuotedPath(looked.folder) + " lacks " + PartsInProse(looked.missingParts);
        separator = "; ";
    }
    text += ". Give their folder with --package DIR.\n";
    if (search.fromInsideArchive) text += std::string(ExtractTheZipAdvice) + '\n';
    return text;
}

void EnterFolder(const fs::path& folder, const std::vector<fs::path*>& paths) {
    const fs::path old = fs::current_path();
    // Paths may stay relative here, since the working directory does not change.
    if (SameEntryOnDisk(folder, old)) return;
    // The absolute paths are worked out while the old working directory still holds, but written
    // back only after the change has succeeded. If either step throws, the caller's paths are as
    // they were.
    std::vector<fs::path> absolute;
    for (const fs::path* path : paths) absolute.push_back(fs::absolute(*path));
    fs::current_path(folder);
    for (std::size_t i = 0; i < paths.size(); ++i) *paths[i] = absolute[i];
}
