#include <wx/icon.h>

#include "program_icon.h"

wxIconBundle ProgramIcons() {
    wxIconBundle icons;
    // The sizes of the icon group "aaaa" in KWOBInstaller.rc.in: Windows picks the small one
    // for title bars and a larger one for the task bar and Alt+Tab, by the screen's DPI.
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 128, 256}) {
        const wxIcon icon(wxT("aaaa"), wxBITMAP_TYPE_ICO_RESOURCE, size, size);
        if (icon.IsOk()) icons.AddIcon(icon);
    }
    return icons;
}

void UseProgramIconByDefault() {}
