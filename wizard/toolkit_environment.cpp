/*
 * Presets one environment variable, testing existence alone so that empty values survive.
 */
#include "toolkit_environment.h"

#include <wx/utils.h>

void SkipUnusedOpenGlSetUp() {
#ifdef __WXGTK__
    if (!wxGetEnv(wxT("GDK_GL"), nullptr)) wxSetEnv(wxT("GDK_GL"), wxT("disable"));
#endif
}
