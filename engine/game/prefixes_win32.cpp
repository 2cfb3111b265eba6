// On Windows the machine itself holds the game: there are no prefixes to choose from, and
// the Windows machine stays the one in use.
#include "game/prefixes.h"

namespace fs = std::filesystem;

std::vector<wine::PrefixCandidate> ChooseGamePrefix(const std::optional<fs::path>&,
                                                    const std::vector<fs::path>&) {
    return {};
}

void UseGamePrefix(const std::optional<fs::path>&) {}

GamePrefix GamePrefixOf(const platform::Platform&) { return {}; }

ModPresence ModPresenceIn(const fs::path&) { return ModPresence::None; }

std::vector<wine::PrefixCandidate> GamePrefixCandidates(const std::vector<fs::path>&) { return {}; }

bool IsPrefixInUse(const GamePrefix&, const fs::path&) { return false; }

std::optional<fs::path> OtherPrefixHolding(const GamePrefix&, const fs::path&) {
    return std::nullopt;
}
