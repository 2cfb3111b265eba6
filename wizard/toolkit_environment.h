// The environment that the toolkit reads while it starts, set by the program itself.
#pragma once

// On wxGTK, sets GDK_GL=disable unless the user has set GDK_GL (any value, the empty one
// too, is the user's and stays). GTK otherwise sets up OpenGL when it opens the display:
// libGL, Mesa and LLVM, about 55 MB and a fifth of a second at every start. Nothing here
// draws with OpenGL: the wizard's pages, the HTML log and GTK's folder chooser are all
// drawn by GTK's and Cairo's software paths. Call it before the toolkit starts; elsewhere it
// does nothing. Never throws.
void SkipUnusedOpenGlSetUp();
