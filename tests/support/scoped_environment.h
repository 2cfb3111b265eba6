// Environment variables changed for a test and restored afterwards.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "non_copyable.h"

class ScopedEnvironment : NonCopyable {
public:
    // Sets each variable to its value, or unsets it for a null value.
    explicit ScopedEnvironment(const std::map<std::string, const char*>& values = {});
    // Restores every variable it changed as it was before.
    ~ScopedEnvironment();

    void Set(const std::string& name, const std::string& value);
    void Unset(const std::string& name);

private:
    void Remember(const std::string& name);
    std::map<std::string, std::optional<std::string>> m_saved;
};
