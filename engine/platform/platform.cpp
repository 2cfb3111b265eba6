#include "platform/platform.h"

#include "text.h"

namespace platform {
namespace {
const Platform* g_override = nullptr;
}  // namespace

std::string Platform::WindowsPathText(const std::filesystem::path& path) const {
    return PathText(path);
}

std::optional<std::filesystem::path> Platform::ProtonSteamAppsLacking(const std::string&,
                                                                      const std::string&) const {
    return std::nullopt;
}

const Platform& Current() { return g_override ? *g_override : Native(); }

ScopedPlatform::ScopedPlatform(const Platform& replacement) : m_previous(g_override) {
    g_override = &replacement;
}

ScopedPlatform::~ScopedPlatform() { g_override = m_previous; }

}  // namespace platform
