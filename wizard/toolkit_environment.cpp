/*
 * Switches off GTK's OpenGL set-up through an environment variable not already set.
 */
#include "toolkit_environment.h"

#include <wx/utils.h>

#include "platform/platform.h"

void SkipUnusedOpenGlSetUp() {
#ifdef __WXGTK__
    if (!platform::Native().EnvironmentVariable("GDK_GL")) wxSetEnv(wxT("GDK_GL"), wxT("disable"));
#endif
}
