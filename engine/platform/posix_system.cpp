#include "platform/posix_system.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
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
    const passwd* account = Account();
    if (account && account->pw_name && *account->pw_name) return account->pw_name;
    return EnvironmentValue("USER");
}

std::string ReadWholeFile(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::string();
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

bool IsDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace platform
