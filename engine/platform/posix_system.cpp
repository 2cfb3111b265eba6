#include "platform/posix_system.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {
namespace {

const passwd* Account() { return getpwuid(getuid()); }

}  // namespace

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string LoginName() {
    const std::string user = EnvironmentValue("USER");
    if (!user.empty()) return user;
    const passwd* account = Account();
    return account && account->pw_name ? account->pw_name : "";
}

bool IsDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace platform
