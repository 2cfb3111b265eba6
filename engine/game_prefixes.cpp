/*
 * Joins a prefix's launcher and root path into one UTF-8 label.
 */
#include "game_prefixes.h"

#include "text.h"

std::string PrefixLabel(const wine::PrefixCandidate& prefix) {
    return prefix.launcher + " \u2014 " + PathText(prefix.root);
}
