// Whose Wine prefix a run changes. Run as root (sudo) on a prefix that another user owns, every
// file the run made there would be root's, and that user's Wine could no longer read them: the
// run stops before its first change instead. A prefix that root owns itself, and Windows, which
// has no prefixes, are served as ever.
#pragma once

#include <optional>
#include <string>

namespace platform {
class Platform;
}

// The sentence for the player's log when the program runs as root and the prefix that
// `machine` is read from belongs to another user: it names the prefix and its owner and says to run
// the installer as that user, without sudo. nullopt in every other case, and always on Windows.
// Never throws beyond std::bad_alloc.
std::optional<std::string> AnotherUsersPrefixRefusal(const platform::Platform& machine);
