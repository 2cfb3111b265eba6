/*
 * Starts the toolkit through wxWidgets' wxEntry; the parent console needs no work here.
 */
#include "platform/program_entry.h"

#include <wx/init.h>

namespace platform {

ParentConsole::ParentConsole() = default;

ParentConsole::~ParentConsole() = default;

int RunToolkit(int& argc, char** argv) { return wxEntry(argc, argv); }

}  // namespace platform
