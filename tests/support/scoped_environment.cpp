/*
 * Saves a variable's value before its first change and puts the saved values back on destruction.
 * Both setters call Remember before they touch the variable, since the old value is lost
 * afterwards.
 */
#include "scoped_environment.h"

#include <cstdlib>

ScopedEnvironment::ScopedEnvironment(const std::map<std::string, const char*>& values) {
    for (const auto& [name, value] : values) {
        if (value) {
            Set(name, value);
        } else {
            Unset(name);
        }
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& [name, value] : m_saved) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value) {
    Remember(name);
    setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::Unset(const std::string& name) {
    Remember(name);
    unsetenv(name.c_str());
}

void ScopedEnvironment::Remember(const std::string& name) {
    // Only the first call saves: after two Sets of one name, the value from before both is
    // restored.
    if (m_saved.count(name)) return;
    const char* value = std::getenv(name.c_str());
    // An unset variable is kept as nullopt, distinct from an empty value.
    m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
}
