/*
 * Describes a prefix that no launcher manages, where the only launch setting that can count is a
 * WINEDLLOVERRIDES from the environment. PlainPartOfOwnEnvironment starts from PlainPart's result
 * and adds that variable to it when it is not empty.
 */
#include "wine/launchers/plain.h"

#include "wine/launchers/launchers.h"

namespace fs = std::filesystem;

namespace wine {

fs::path PlainPrefixFolder(const fs::path& home) { return home / ".wine"; }

LauncherPart PlainPart(const std::string& module) {
    return {LauncherName(Launcher::Wine),
            {LaunchEnvironment{}},
            {},
            "Start the game with WINEDLLOVERRIDES=\"" + NativeFirstEntry(module) +
                "\" in its environment.",
            "the game's environment"};
}

LauncherPart PlainPartOfOwnEnvironment(const std::string& module, const std::string& ownOverrides) {
    LauncherPart part = PlainPart(module);
    if (ownOverrides.empty()) return part;
    // front() relies on PlainPart returning exactly one environment; an empty list there would
    // make this access undefined.
    part.environments.front().settings.push_back(
        {ownOverrides,
         "the WINEDLLOVERRIDES of the installer's own environment (\"" + ownOverrides +
             "\"), which the game gets too when it is started from there, sets " + module,
         "Set " + NativeFirstEntry(module) +
             " in that WINEDLLOVERRIDES (where it is set, such as a shell profile), or remove " +
             module + " from it."});
    return part;
}

}  // namespace wine
