// Hardens the program before any of its static initialisers (the toolkit's included) and
// before main: the highest priority a program's own constructor can have.
#include "program_entry.h"

namespace {

__attribute__((constructor(101))) void HardenBeforeAnythingElse() { HardenProcess(); }

}  // namespace
