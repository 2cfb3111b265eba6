/*
 * Builds the text of launcher settings files by joining strings, with no parser or serializer
 * behind it. Small writers for KeyValues, YAML and JSON each give one line, block or value, and
 * the public functions put these together in the order the file needs. Nesting is only an
 * argument: nothing tracks open blocks, so a caller must pass matching depths and close what it
 * opens. The builders keep no state and return text; WriteSteamLaunchOptions alone writes to disk,
 * and CapturedLauncherFile alone reads from it.
 */
#include "launcher_files.h"

#include <algorithm>

#include "temp_dir.h"
#include "text/path_text.h"
#include "text/quoting.h"

namespace fs = std::filesystem;

namespace {

// A KeyValues line "key"<two tabs>"value" at `depth` tabs.
std::string VdfLine(int depth, const std::string& key, const std::string& value) {
    // Key and value both go through BackslashQuoted, so callers pass plain text; text that is
    // escaped already would be escaped twice.
    return std::string(depth, '\t') + BackslashQuoted(key) + "\t\t" + BackslashQuoted(value) + "\n";
}

// The brace stands on its own line at the key's depth. What belongs inside goes at depth + 1, and
// a VdfClose with the same depth must follow.
std::string VdfOpen(int depth, const std::string& key) {
    return std::string(depth, '\t') + BackslashQuoted(key) + "\n" + std::string(depth, '\t') +
           "{\n";
}

std::string VdfClose(int depth) { return std::string(depth, '\t') + "}\n"; }

// PyYAML's safe_dump writes the empty text quoted and other texts of these files plain.
std::string YamlScalar(const std::string& text) { return text.empty() ? "''" : text; }

// "key: value" at `indent` spaces as PyYAML writes it: a plain value that runs past column 80
// goes on at the next single space, on a line indented `step` spaces deeper.
std::string YamlLine(int indent, int step, const std::string& key, const std::string& value) {
    // The key and its indent count towards the column, so where a value folds depends on them.
    // With indent 2 and key "exe" the value starts at column 7, and the first space that can fold
    // is the one after 74 bytes of value (7 + 74 = 81).
    std::string line = std::string(indent, ' ') + key + ": ";
    std::size_t column = line.size();
    const std::string text = YamlScalar(value);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A line break inside a plain YAML value reads back as one space. Only a space without a
        // space beside it may become a break; folding within a run of spaces would change the
        // value.
        const bool singleSpace = text[i] == ' ' && (i == 0 || text[i - 1] != ' ') &&
                                 (i + 1 == text.size() || text[i + 1] != ' ');
        if (singleSpace && column > 80) {
            line += "\n" + std::string(indent + step, ' ');
            // The space is dropped, since the break stands for it, and counting starts again at
            // the new line's indent, so a long value can fold several times.
            column = indent + step;
        } else {
            line += text[i];
            ++column;
        }
    }
    return line + "\n";
}

// A mapping of texts under `key`, its keys sorted as PyYAML sorts them; "key: {}" when empty.
std::string YamlMap(int indent, int step, const std::string& key, Settings settings) {
    if (settings.empty()) return std::string(indent, ' ') + key + ": {}\n";
    // The settings came by value, so sorting leaves the caller's order alone. Names compare byte
    // by byte, which puts capitals before small letters: "WINEDEBUG" comes before "dxgi".
    std::sort(settings.begin(), settings.end());
    std::string text = std::string(indent, ' ') + key + ":\n";
    // Entries lie one step below the key, and their folded lines one step deeper still: with
    // indent 2 and step 2, entries start at 4 spaces and continuations at 6.
    for (const auto& [name, value] : settings) text += YamlLine(indent + step, step, name, value);
    return text;
}

// HeroicGameJson uses these words too, as YAML and JSON spell the two values alike.
const char* YamlBool(bool value) { return value ? "true" : "false"; }

// Lutris' "wine:" section, and the "system:" one when it sets an environment.
std::string LutrisWineSections(const LutrisWine& wine) {
    // The keys are added by hand in sorted order: "system" before "wine", then dxvk, overrides,
    // version. A new option has to go in at its sorted place.
    std::string text;
    if (!wine.environment.empty()) text += "system:\n" + YamlMap(2, 2, "env", wine.environment);
    text += "wine:\n";
    // Three states: an unset option writes no line, while false writes "dxvk: false", so a reader
    // can tell a missing option from one switched off.
    if (wine.dxvk) text += YamlLine(2, 2, "dxvk", YamlBool(*wine.dxvk));
    if (!wine.overrides.empty()) text += YamlMap(2, 2, "overrides", wine.overrides);
    return text + YamlLine(2, 2, "version", "lutris-GE-Proton8-26-x86_64");
}

// `text` as JSON.stringify writes a string.
std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            const char* const hex = "0123456789abcdef";
            quoted += std::string("\\u00") + hex[(c >> 4) & 0xf] + hex[c & 0xf];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Heroic's enviromentOptions: an array of {key, value} objects at 4 spaces.
std::string HeroicEnvironment(const Settings& environment) {
    if (environment.empty()) return "[]";
    std::string text = "[";
    for (std::size_t i = 0; i < environment.size(); ++i) {
        // The comma goes before each object except the first, so none trails the last one. Objects
        // sit at 6 spaces because HeroicGameJson places the array's key at 4. Unlike YamlMap, this
        // keeps the order of the settings.
        text += (i ? ",\n" : "\n") + std::string("      {\n        \"key\": ") +
                JsonString(environment[i].first) +
                ",\n        \"value\": " + JsonString(environment[i].second) + "\n      }";
    }
    return text + "\n    ]";
}

}  // namespace

std::string LibraryFoldersVdf(const std::vector<std::string>& libraries) {
    std::string vdf = VdfOpen(0, "libraryfolders");
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        // The keys are the positions "0", "1" and so on, and contentid grows with the position, so
        // no two libraries share one. Each library lists just the app 228980, so the game's own
        // id, 1222670, appears nowhere in this file.
        vdf += VdfOpen(1, std::to_string(i)) + VdfLine(2, "path", libraries[i]) +
               VdfLine(2, "label", "") +
               VdfLine(2, "contentid", std::to_string(4207265466184239231ULL + i)) +
               VdfLine(2, "totalsize", i == 0 ? "0" : "1000186310656") +
               VdfLine(2, "update_clean_bytes_tally", "0") +
               VdfLine(2, "time_last_update_verified", "1709379321") + VdfOpen(2, "apps") +
               VdfLine(3, "228980", "287813433") + VdfClose(2) + VdfClose(1);
    }
    return vdf + VdfClose(0);
}

std::string LocalConfigVdf(const std::string& launchOptions) {
    // Six blocks open at depths 0 to 5 and close in reverse, with the app's values at depth 6.
    // Empty launch options still give a LaunchOptions line, with an empty value.
    return VdfOpen(0, "UserLocalConfigStore") + VdfOpen(1, "Software") + VdfOpen(2, "Valve") +
           VdfOpen(3, "Steam") + VdfOpen(4, "apps") + VdfOpen(5, "1222670") +
           VdfLine(6, "LastPlayed", "1709379321") + VdfLine(6, "Playtime", "95") +
           VdfLine(6, "LaunchOptions", launchOptions) + VdfClose(5) + VdfClose(4) + VdfClose(3) +
           VdfClose(2) + VdfClose(1) + VdfClose(0);
}

void WriteSteamLaunchOptions(const fs::path& steamRoot, const std::string& account,
                             const std::string& launchOptions) {
    WriteFile(steamRoot / "userdata" / account / "config" / "localconfig.vdf",
              LocalConfigVdf(launchOptions));
}

std::string LutrisGameYml(const fs::path& prefix, const LutrisWine& wine) {
    const std::string root = PathText(prefix);
    // LutrisWineSections leaves out "system:" when there is no environment, so the empty mapping
    // is added here for exactly that case; otherwise the key would be missing or stand twice. The
    // exe line often folds: with a prefix path of 22 to 32 bytes without spaces, it breaks once,
    // before the last "Desktop/EALauncher.exe".
    return "game:\n" + YamlLine(2, 2, "arch", "win64") +
           YamlLine(2, 2, "exe",
                    root +
                        "/drive_c/Program Files/Electronic Arts/EA Desktop/EA "
                        "Desktop/EALauncher.exe") +
           YamlLine(2, 2, "prefix", root) + (wine.environment.empty() ? "system: {}\n" : "") +
           LutrisWineSections(wine);
}

// No "system: {}" is added here, so without an environment the text starts at "wine:".
std::string LutrisRunnerYml(const LutrisWine& wine) { return LutrisWineSections(wine); }

std::string HeroicGameJson(const HeroicGame& game) {
    // This one flag picks the bin, the name and the type below, so the three always describe the
    // same Wine build.
    const bool proton = game.wine == HeroicWine::Proton;
    const std::string bin =
        proton ? "/usr/share/steam/compatibilitytools.d/GE-Proton9-5/proton" : "/usr/bin/wine";
    const std::string name = proton ? "Proton - GE-Proton9-5" : "Wine Default - wine-9.0";
    return "{\n  " + JsonString(game.app) +
           ": {\n    \"autoInstallDxvk\": " + YamlBool(game.autoInstallDxvk) +
           ",\n    \"autoInstallDxvkNvapi\": false,\n    \"autoInstallVkd3d\": true,\n"
           "    \"preferSystemLibs\": false,\n    \"enableEsync\": true,\n"
           "    \"enableMsync\": false,\n    \"enableFSR\": false,\n    \"enableFsync\": true,\n"
           "    \"maxSharpness\": 5,\n    \"launcherArgs\": \"\",\n    \"nvidiaPrime\": false,\n"
           "    \"offlineMode\": false,\n    \"enviromentOptions\": " +
           HeroicEnvironment(game.environment) +
           ",\n    \"wrapperOptions\": [],\n    \"savesPath\": \"\",\n    \"showFps\": false,\n"
           "    \"showMangohud\": false,\n    \"targetExe\": \"\",\n    \"useGameMode\": false,\n"
           "    \"language\": \"\",\n    \"wineVersion\": {\n      \"bin\": " +
           JsonString(bin) + ",\n      \"name\": " + JsonString(name) +
           ",\n      \"type\": " + JsonString(proton ? "proton" : "wine") +
           "\n    },\n    \"winePrefix\": " + JsonString(PathText(game.prefix)) +
           "\n  },\n  \"version\": \"v0\",\n  \"explicit\": true\n}";
}

std::string BottleYml(const Bottle& bottle) {
    // YamlMap writes these texts without quotes, so a YAML reader sees "true" as a boolean and
    // "96" as a number.
    const Settings parameters{
        {"custom_dpi", "96"},
        {"decorated", "true"},
        {"discrete_gpu", "false"},
        {"dxvk", YamlBool(bottle.dxvk)},
        {"dxvk_nvapi", "false"},
        {"fixme_logs", "false"},
        {"fsr", "false"},
        {"gamemode", "false"},
        {"latencyflex", "false"},
        {"mangohud", "false"},
        {"renderer", "gl"},
        {"sync", "fsync"},
        {"use_runtime", "false"},
        {"virtual_desktop", "false"},
        {"virtual_desktop_res", "1280x720"},
        {"vkd3d", "true"},
    };
    // Top-level keys are in byte order, so those with small first letters come last; keep that
    // order when adding one. The two dates carry their quotes in the literal because YamlLine
    // quotes only empty text, and a bare date would read as a timestamp. The bottle's name is also
    // its Path.
    return YamlLine(0, 4, "Arch", "win64") + YamlLine(0, 4, "CompatData", "") +
           "Creation_Date: '2024-03-02 18:21:09.163042'\n" + YamlLine(0, 4, "Custom_Path", "") +
           YamlMap(0, 4, "DLL_Overrides", bottle.dllOverrides) +
           YamlLine(0, 4, "DXVK", "dxvk-2.3") + YamlLine(0, 4, "Environment", "Gaming") +
           YamlMap(0, 4, "Environment_Variables", bottle.environment) +
           "External_Programs: {}\nInstalled_Dependencies:\n- arial32\n- vcredist2019\n" +
           YamlLine(0, 4, "Language", "sys") + YamlLine(0, 4, "LatencyFleX", "latencyflex-v0.1.1") +
           YamlLine(0, 4, "NVAPI", "dxvk-nvapi-v0.7.0") + YamlLine(0, 4, "Name", bottle.name) +
           YamlMap(0, 4, "Parameters", parameters) + YamlLine(0, 4, "Path", bottle.name) +
           YamlLine(0, 4, "Runner", "soda-7.0-9") + YamlLine(0, 4, "RunnerPath", "") +
           "Sandbox:\n    share_net: false\n    share_sound: false\nState: 0\n"
           "Uninstallers: {}\nUpdate_Date: '2024-03-02 18:24:51.780114'\n" +
           YamlLine(0, 4, "VKD3D", "vkd3d-proton-2.11") +
           "Versioning: false\nVersioning_Exclusion_Patterns: []\n" +
           YamlLine(0, 4, "Windows", "win10") + YamlLine(0, 4, "WorkingDir", "") +
           "data: {}\nrun_in_terminal: false\n" + YamlLine(0, 4, "session_arguments", "");
}

std::string CapturedLauncherFile(const fs::path& fixture, const fs::path& home) {
    // `fixture` must be relative: joining an absolute path would drop the fixtures folder in front
    // of it.
    std::string text = ReadFile(fs::u8path(KWOB_LAUNCHER_FIXTURES) / fixture);
    const std::string placeholder = "@HOME@";
    const std::string homeText = PathText(home);
    // The search goes on behind the inserted text, so a home path that itself holds the
    // placeholder cannot make the loop endless. A 7-byte home put in at 10 continues the search at
    // 17.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + homeText.size()))
        text.replace(at, placeholder.size(), homeText);
    return text;
}
