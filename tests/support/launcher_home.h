// A player's home without any launcher, for the suites that lay launchers out in it.
#pragma once

#include <filesystem>

#include "non_copyable.h"
#include "scoped_environment.h"
#include "temp_dir.h"

// HOME set to a fresh folder, the C.UTF-8 locale, no WINEPREFIX and no XDG folders, and no
// game prefix chosen, also after the test. Throws filesystem_error when the folder cannot be
// made.
class LauncherHome : NonCopyable {
public:
    LauncherHome();
    ~LauncherHome();

    TempDir temp;
    std::filesystem::path home = temp / "home";
    ScopedEnvironment environment;
};
