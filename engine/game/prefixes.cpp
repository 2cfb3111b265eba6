/*
 * Builds a prefix's display label from its launcher and path.
 */
#include "game/prefixes.h"

#include "text/path_text.h"

std::string PrefixLabel(const wine::PrefixCandidate& prefix) {
    return wine::LauncherName(prefix.launcher) + std::string(" \u2014 ") + PathText(prefix.root);
}
