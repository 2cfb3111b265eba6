// The native Linux program checks the mod's DLL without Wine's loader: its test load never
// fails for Wine's load order.
#include "game/test_load_order.h"

std::optional<OwnDllOverrides> OwnDllOverridesUnderWine(platform::Platform&,
                                                        const std::filesystem::path&) {
    return std::nullopt;
}
