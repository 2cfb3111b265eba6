/*
 * Passes the command line straight to wxEntry; the other start-up steps are empty.
 */
#include "program_entry.h"

#include <wx/init.h>

void HardenProcess() {}

ParentConsole::ParentConsole() = default;

ParentConsole::~ParentConsole() = default;

int RunToolkit(int& argc, char** argv) { return wxEntry(argc, argv); }
