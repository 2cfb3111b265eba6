// The parts of a launcher's YAML file that Lutris and Bottles write alike, read with yaml-cpp.
// Private to the launcher modules, which include yaml-cpp themselves.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <yaml-cpp/yaml.h>

namespace wine {

// A YAML scalar as text; nullopt for a missing or non-scalar node.
inline std::optional<std::string> ScalarText(const YAML::Node& node) {
    if (!node || !node.IsScalar()) return std::nullopt;
    return node.Scalar();
}

// A YAML switch: true or false as yaml-cpp reads it, `otherwise` when missing or not a switch.
inline bool Switch(const YAML::Node& node, bool otherwise) {
    if (!node || !node.IsScalar()) return otherwise;
    bool value = otherwise;
    return YAML::convert<bool>::decode(node, value) ? value : otherwise;
}

// The (name, value) entries of a YAML map of DLL overrides, in the map's order; a value that
// is no text counts as empty.
inline std::vector<std::pair<std::string, std::string>> OverrideEntries(const YAML::Node& map) {
    std::vector<std::pair<std::string, std::string>> entries;
    if (!map || !map.IsMap()) return entries;
    for (const auto& entry : map) {
        const std::optional<std::string> name = ScalarText(entry.first);
        if (name) entries.emplace_back(*name, ScalarText(entry.second).value_or(std::string()));
    }
    return entries;
}

// "name=value" entries of a YAML map of DLL overrides, in the map's order.
inline std::string OverridesOfMap(const YAML::Node& map) {
    std::string overrides;
    for (const auto& [name, value] : OverrideEntries(map)) {
        if (!overrides.empty()) overrides += ';';
        overrides += name + "=" + value;
    }
    return overrides;
}

// The WINEDLLOVERRIDES of a YAML map of environment variables, when it sets one.
inline std::optional<std::string> OverridesVariable(const YAML::Node& variables) {
    if (!variables || !variables.IsMap()) return std::nullopt;
    return ScalarText(variables["WINEDLLOVERRIDES"]);
}

}  // namespace wine
