// How a wizard ends the whole program at once, as the program's entry does after a run.
#pragma once

#include <functional>

// Ends the process through the toolkit's Exit(): status -1, with the runtime's normal exit.
// Does not return unless a test has replaced the ending with SetProgramEnding.
void EndProgram();

// Replaces what EndProgram does, for tests that watch the program end without ending the
// test process; an empty function restores the real ending. Never throws.
void SetProgramEnding(std::function<void()> ending);
