/*
 * Ends the program through one replaceable function, shared by the whole process, or through the
 * toolkit's Exit() when none is set.
 */
#include "program_exit.h"

#include <utility>

#include <wx/app.h>

namespace {
std::function<void()>& Ending() {
    static std::function<void()> ending;
    return ending;
}
}  // namespace

void EndProgram() {
    if (Ending()) {
        Ending()();
        return;
    }
    wxTheApp->Exit();
}

void SetProgramEnding(std::function<void()> ending) { Ending() = std::move(ending); }
