// The program's entry. It decides before the toolkit's GUI starts: an unattended run starts
// only the toolkit's base library, so it needs no display; everything else runs the wizard.
#include "kwob_installer.h"
#include "program_entry.h"
#include "toolkit_environment.h"
#include "unattended.h"

wxIMPLEMENT_APP_NO_MAIN(KWOBInstaller);

int main(int argc, char** argv) {
    if (AsksForUnattendedRun(argc, argv)) {
        const ParentConsole console;
        wxApp::SetInstance(new UnattendedApp);
        return RunToolkit(argc, argv);
    }
    SkipUnusedOpenGlSetUp();
    return RunToolkit(argc, argv);
}
