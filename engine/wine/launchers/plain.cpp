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

}  // namespace wine
