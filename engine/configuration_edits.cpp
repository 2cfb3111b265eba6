#include "configuration_edits.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "file_operations.h"
#include "html_log.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "text/quoting.h"
#include "text/unicode.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* TillwickFileName = "Tillwick.ini";
const std::string ForcedDx9Setting = "forcedx9 = ";
constexpr char ForcedDx9Off = '0';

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

// A stream failure that names the file and the system's reason for it.
[[noreturn]] void ThrowWriteFailure(const fs::path& file, const std::error_code& reason) {
    throw std::ios_base::failure("Unable to write " + QuotedPath(file), reason);
}

// The reason of the last failed call, or the stream's own error when the system gave none.
std::error_code LastSystemError() {
    return errno != 0 ? std::error_code(errno, std::generic_category())
                      : std::make_error_code(std::io_errc::stream);
}

// `text` with each "\n" turned into the text-file line end of `machine`.
std::string WithTextLineEnds(const std::string& text, const platform::Platform& machine) {
    std::string lines;
    for (char c : text) {
        if (c == '\n') {
            lines += machine.TextLineEnd();
        } else {
            lines += c;
        }
    }
    return lines;
}

// Overwrites the byte at `offset` with `value` and makes sure that it reached the file.
void OverwriteByte(std::fstream& file, const fs::path& path, std::streamoff offset, char value) {
    file.exceptions(std::ios::goodbit);
    file.clear();
    errno = 0;
    file.seekp(offset);
    file.put(value);
    file.flush();
    if (!file) ThrowWriteFailure(path, LastSystemError());
    file.close();
    if (file.fail()) ThrowWriteFailure(path, LastSystemError());
}

}  // namespace

std::string TillwickSettingsText(const fs::path& installDir) {
    // Tillwick is a Windows program: under Wine it needs the folder's Windows form.
    const std::string windowsPath = platform::Current()->WindowsPathText(installDir);
    // A name that is not UTF-8 has no Windows form that Tillwick could open.
    if (!IsValidUtf8(windowsPath)) {
        throw InstallError("Unable to write the Tillwick settings: the name of the game folder " +
                           QuotedPath(installDir) + " is not valid UTF-8");
    }
    return "[general]\ninstallDirectory = " + BackslashQuoted(windowsPath);
}

void WriteTillwickSettings(const fs::path& modDocsFolder, const fs::path& installDir,
                           InstallFlags flags, HtmlLog& log) {
    log.Info("Writing KWOB Tillwick settings file...");
    if (IsSimulated(flags)) {
        log.Notice("Simulate: Write inital settings file for Tillwick");
        return;
    }
    const fs::path file = modDocsFolder / TillwickFileName;
    const std::string content =
        WithTextLineEnds(TillwickSettingsText(installDir), *platform::Current());
    try {
        WriteFileIntoPlace(file, content);
    } catch (const fs::filesystem_error& error) {
        ThrowWriteFailure(file, error.code());
    }
}

bool ModifyOptionsIni(const fs::path& optionsFile, InstallFlags flags, HtmlLog& log) {
    if ((flags & ModifyConfigFlag) == 0) return false;
    const std::string quotedPath = QuotedPath(optionsFile);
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
    OverwriteByte(file, optionsFile, value, ForcedDx9Off);
    log.Info("Configuration modified sucessfully.");
    return true;
}
