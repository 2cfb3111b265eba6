/*
 * Compares the process's user id and the owner of the prefix's root folder with root's id, and
 * words a refusal only when the first matches and the second does not. Every other path returns
 * nullopt, which lets the run go on.
 */
#include "game/prefix_owner.h"

#include <filesystem>

#include "platform/platform.h"
#include "platform/posix_system.h"
#include "text/quoting.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t RootId = 0;

// The user's name, or "the user with the id N" when the user database has none.
std::string UserCalled(std::uint32_t id) {
    const std::string name = platform::UserNameOf(id);
    return name.empty() ? "the user with the id " + std::to_string(id) : name;
}

}  // namespace

std::optional<std::string> AnotherUsersPrefixRefusal(const platform::Platform& machine) {
    if (platform::UserId() != RootId) return std::nullopt;
    const std::optional<fs::path> root = machine.WinePrefixFolder();
    if (!root) return std::nullopt;
    // Only the root folder's owner is looked at; when it cannot be read, the run is not refused.
    const std::optional<platform::FileIdentity> prefix = platform::IdentityOf(*root);
    if (!prefix || prefix->owner == RootId) return std::nullopt;
    const std::string owner = UserCalled(prefix->owner);
    return "The Wine prefix " + QuotedPath(*root) + " belongs to " + owner +
           ", and the installer runs as root: files it makes there would be root's, and " + owner +
           "'s Wine could not change them, so nothing was changed. Run the installer as " + owner +
           ", without sudo.";
}
