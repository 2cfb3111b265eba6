#include "platform/platform.h"

namespace platform {
namespace {
const Platform* g_override = nullptr;
}  // namespace

const Platform& Current() { return g_override ? *g_override : Native(); }

ScopedPlatform::ScopedPlatform(const Platform& replacement) : m_previous(g_override) {
    g_override = &replacement;
}

ScopedPlatform::~ScopedPlatform() { g_override = m_previous; }

}  // namespace platform
