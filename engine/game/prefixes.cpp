#include "game/prefixes.h"

#include "text/path_text.h"

std::string PrefixLabel(const wine::PrefixCandidate& prefix) {
    return prefix.launcher + " \u2014 " + PathText(prefix.root);
}
