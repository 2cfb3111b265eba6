// Steam's launch options of an app, as each account of a Steam installation keeps them in
// its config/localconfig.vdf. It knows no game: the caller names the app.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace steam {

// The launch options that the text of a Steam account's config/localconfig.vdf holds for the
// app `appId` (UserLocalConfigStore/Software/Valve/Steam/apps/<id>/LaunchOptions, keys without
// regard to case); nullopt when it holds none. Malformed text gives what was read before the
// fault. Never throws beyond std::bad_alloc.
std::optional<std::string> ParseLaunchOptions(const std::string& vdfText, const std::string& appId);

// The localconfig.vdf files of the accounts of the Steam installation at `steamRoot`
// (userdata/<account>/config/localconfig.vdf), in name order, those present only. Never
// throws beyond std::bad_alloc.
std::vector<std::filesystem::path> AccountConfigFiles(const std::filesystem::path& steamRoot);

}  // namespace steam
