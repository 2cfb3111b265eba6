// The program's own icon, for the title bars and the task bar of the windows it opens.
#pragma once

#include <wx/iconbndl.h>

// The program's icon in every size it carries: on Windows the executable's icon resource, on
// Linux the same picture, built into the program, so that the portable program needs no file
// beside it. Empty when the platform cannot make it. Throws std::bad_alloc only.
wxIconBundle ProgramIcons();

// Makes the program's icon the one of every window that has none of its own, the toolkit's
// standard dialogs too (message boxes, the folder chooser): on Linux GTK's default icon list,
// from the same pixels. On Windows it does nothing: its message boxes and folder chooser show
// no icon in their title bars, and the program's own windows are given theirs. Call it once
// the toolkit's GUI has started, before the first window. Never throws.
void UseProgramIconByDefault();
