// The program's entry: the toolkit creates the application object and starts it.
#include "kwob_installer.h"

wxIMPLEMENT_APP(KWOBInstaller);
