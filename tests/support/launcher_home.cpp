/*
 * Makes an empty home and points the environment at it; the destructor clears the game prefix
 * before the `environment` member is destroyed.
 */
#include "launcher_home.h"

#include <optional>

#include "game/prefixes.h"
#include "text/path_text.h"

LauncherHome::LauncherHome() {
    std::filesystem::create_directories(home);
    environment.Set("HOME", PathText(home));
    environment.Set("LC_ALL", "C.UTF-8");
    for (const char* name : {"WINEPREFIX", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        environment.Unset(name);
    UseGamePrefix(std::nullopt);
}

LauncherHome::~LauncherHome() { UseGamePrefix(std::nullopt); }
