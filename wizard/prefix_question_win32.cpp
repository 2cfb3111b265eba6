// On Windows the machine itself holds the game: there is never a choice of prefixes to ask
// about, and the toolkit is built without the choice dialog.
#include "prefix_choice.h"

std::optional<std::size_t> AskForPrefix(const PrefixQuestionText&) { return 0; }
