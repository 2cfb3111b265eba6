#include "configuration_edits.h"

#include <fstream>

#include "file_operations.h"
#include "html_log.h"
#include "platform/platform.h"
#include "text.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* TillwickFileName = "Tillwick.ini";
const std::string ForcedDx9Setting = "forcedx9 = ";
constexpr char ForcedDx9Off = '0';

// `text` between double quotes, with a backslash before every backslash and double quote.
std::string QuotedForIni(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Position of the value byte of "forcedx9 = " in `line` (read without its line feed), or
// npos when the setting is not there or nothing follows it on the line. A carriage return
// that ends the line is its line end, not a value: overwriting it would break the file.
std::string::size_type ForcedDx9ValueIn(const std::string& line) {
    const auto found = line.find(ForcedDx9Setting);
    if (found == std::string::npos) return std::string::npos;
    const auto value = found + ForcedDx9Setting.size();
    const bool lineEndsHere =
        value >= line.size() || (value + 1 == line.size() && line[value] == '\r');
    return lineEndsHere ? std::string::npos : value;
}

// File offset of the first forcedx9 value byte, or -1. Lines are read whole, however long,
// so a long line before the setting neither hides it nor stops the search.
std::streamoff FindForcedDx9Value(std::fstream& file) {
    std::streamoff lineStart = 0;
    std::string line;
    while (std::getline(file, line)) {
        const auto value = ForcedDx9ValueIn(line);
        if (value != std::string::npos) return lineStart + static_cast<std::streamoff>(value);
        lineStart += static_cast<std::streamoff>(line.size()) + 1;
    }
    return -1;
}

}  // namespace

std::string TillwickSettingsText(const fs::path& installDir) {
    // Tillwick is a Windows program: under Wine it needs the folder's Windows form.
    return "[general]\ninstallDirectory = " +
           QuotedForIni(platform::Current().WindowsPathText(installDir));
}

void WriteTillwickSettings(const fs::path& modDocsFolder, const fs::path& installDir,
                           InstallFlags flags, HtmlLog& log) {
    log.Info("Writing KWOB Tillwick settings file...");
    if (IsSimulated(flags)) {
        log.Notice("Simulate: Write inital settings file for Tillwick");
        return;
    }
    std::ofstream file;
    file.exceptions(std::ios::failbit | std::ios::badbit);
    file.open(modDocsFolder / TillwickFileName, std::ios::out | std::ios::trunc);
    file << TillwickSettingsText(installDir);
    file.close();
}

bool ModifyOptionsIni(const fs::path& optionsFile, InstallFlags flags, HtmlLog& log) {
    if ((flags & ModifyConfigFlag) == 0) return false;
    const std::string quotedPath = "\"" + PathText(optionsFile) + "\"";
    if (IsSimulated(flags)) {
        log.Notice("Simulate: Modify Sims 4 configuration file " + quotedPath);
        return false;
    }
    BackupFile(optionsFile, flags, log);
    std::fstream file(optionsFile, std::ios::in | std::ios::out | std::ios::binary);
    if (!file.is_open()) {
        log.Error("Unable to modify configuration file " + quotedPath + ": unable to open file.");
        return false;
    }
    file.exceptions(std::ios::badbit);
    const std::streamoff value = FindForcedDx9Value(file);
    if (value < 0) {
        log.Warning("Unable to modify configuration file " + quotedPath + ": line not found.");
        return false;
    }
    file.clear();
    file.seekp(value);
    file.put(ForcedDx9Off);
    log.Info("Configuration modified sucessfully.");
    return true;
}
