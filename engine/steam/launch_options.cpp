/*
 * Finds an app's launch options by walking the tokens with a stack of open block names and one
 * pending key, and lists the account files that hold such text. A string becomes the key when none
 * is pending, otherwise it is that key's value; a brace clears the key. A value counts only while
 * the stack spells the app's full path.
 */
#include "steam/launch_options.h"

#include <algorithm>
#include <system_error>

#include "steam/key_values.h"
#include "text/ascii_case.h"

namespace fs = std::filesystem;

namespace steam {
namespace {

// Whether the open blocks `blocks` are the path to an app's settings in localconfig.vdf.
bool IsAppBlock(const std::vector<std::string>& blocks, const std::string& appId) {
    static const char* const Path[] = {"UserLocalConfigStore", "Software", "Valve", "Steam",
                                       "apps"};
    // The size test comes first: it keeps blocks[5] in range and rejects blocks nested deeper.
    if (blocks.size() != 6 || blocks[5] != appId) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        if (!EqualIgnoringAsciiCase(blocks[i], Path[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> ParseLaunchOptions(const std::string& vdfText,
                                              const std::string& appId) {
    TokenReader tokens(vdfText);
    std::vector<std::string> blocks;
    std::optional<std::string> key;
    std::optional<std::string> options;
    while (auto token = tokens.Next()) {
        if (token->kind == Token::Open) {
            // A brace without a key pushes an empty name, so its closing brace still pops the
            // matching entry.
            blocks.push_back(key.value_or(std::string()));
            key.reset();
        } else if (token->kind == Token::Close) {
            if (blocks.empty()) break;
            blocks.pop_back();
            key.reset();
        } else if (!key) {
            key = token->text;
        } else {
            // A repeated entry overwrites the earlier one, so the last wins.
            if (EqualIgnoringAsciiCase(*key, "LaunchOptions") && IsAppBlock(blocks, appId))
                options = token->text;
            key.reset();
        }
    }
    return options;
}

std::vector<fs::path> AccountConfigFiles(const fs::path& steamRoot) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(steamRoot / "userdata", error), end; !error && it != end;
         it.increment(error)) {
        fs::path file = it->path() / "config" / "localconfig.vdf";
        // Separate from error, so that an account without the file does not end the loop.
        std::error_code statError;
        if (fs::is_regular_file(file, statError)) files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace steam
