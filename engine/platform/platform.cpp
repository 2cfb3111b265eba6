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

std::optional<DesktopUser> Platform::DesktopUserOfSession() const { return std::nullopt; }

bool Platform::EnvironmentNamesPrefix() const { return false; }

std::vector<wine::PrefixCandidate> Platform::CandidatePrefixes(
    const std::string&, const std::vector<std::filesystem::path>&) const {
    return {};
}

std::optional<std::filesystem::path> Platform::PrefixHolding(const std::filesystem::path&,
                                                             const std::string&) const {
    return std::nullopt;
}

bool Platform::IsPrefixInUse(const std::filesystem::path&) const { return false; }

void Platform::UsePrefix(const std::optional<std::filesystem::path>&) const {}

const Platform& Current() { return g_override ? *g_override : Native(); }

ScopedPlatform::ScopedPlatform(const Platform& replacement) : m_previous(g_override) {
    g_override = &replacement;
}

ScopedPlatform::~ScopedPlatform() { g_override = m_previous; }

}  // namespace platform
