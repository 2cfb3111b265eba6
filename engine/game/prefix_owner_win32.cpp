// Windows has no Wine prefixes: nothing here stops a run.
#include "game/prefix_owner.h"

std::optional<std::string> AnotherUsersPrefixRefusal(const platform::Platform&) {
    return std::nullopt;
}
