#include "wine/launchers/plain.h"

#include <system_error>

#include "wine/launchers/launchers.h"

namespace fs = std::filesystem;

namespace wine {

fs::path PlainPrefixFolder(const fs::path& home) { return home / ".wine"; }

std::optional<fs::path> LoosePlainPrefix(const fs::path& home) {
    const fs::path wine = PlainPrefixFolder(home);
    std::error_code error;
    if (fs::exists(wine / "system.reg", error)) return wine;
    return std::nullopt;
}

LauncherPart PlainPart(const std::string& module) {
    return {LauncherName(Launcher::Wine),
            {LaunchEnvironment{}},
            {},
            "Start the game with WINEDLLOVERRIDES=\"" + NativeFirstEntry(module) +
                "\" in its environment.",
            "the game's environment"};
}

}  // namespace wine
