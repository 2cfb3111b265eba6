// The program's own icon, for the title bars and the task bar of the windows it opens.
#pragma once

#include <wx/iconbndl.h>

// The program's icon in every size it carries: on Windows the executable's icon resource, on
// Linux the same picture, built into the program, so that the portable program needs no file
// beside it. Empty when the platform cannot make it. Throws std::bad_alloc only.
wxIconBundle ProgramIcons();
