#include "program_icon.h"

// The name of the icon group in KWOBInstaller.rc.in.
wxIconBundle ProgramIcons() { return wxIconBundle(wxT("aaaa"), nullptr); }
