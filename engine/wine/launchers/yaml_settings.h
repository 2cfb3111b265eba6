// The parts of a launcher's YAML file that Lutris and Bottles write alike, read with yaml-cpp.
// Private to the launcher modules, which include yaml-cpp themselves.
#pragma once

#include <optional>
#include <string>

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

// "name=value" entries of a YAML map of DLL overrides, in the map's order.
inline std::string OverridesOfMap(const YAML::Node& map) {
    std::string overrides;
    if (!map || !map.IsMap()) return overrides;
    for (const auto& entry : map) {
        const std::optional<std::string> name = ScalarText(entry.first);
        if (!name) continue;
        if (!overrides.empty()) overrides += ';';
        overrides += *name + "=" + ScalarText(entry.second).value_or(std::string());
    }
    return overrides;
}

// The WINEDLLOVERRIDES of a YAML map of environment variables, when it sets one.
inline std::optional<std::string> OverridesVariable(const YAML::Node& variables) {
    if (!variables || !variables.IsMap()) return std::nullopt;
    return ScalarText(variables["WINEDLLOVERRIDES"]);
}

}  // namespace wine
