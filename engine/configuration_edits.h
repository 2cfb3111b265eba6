// The two configuration files that an installation edits.
#pragma once

#include <filesystem>
#include <string>

#include "install_types.h"

class HtmlLog;

// The text that Tillwick.ini holds for `installDir`: "[general]", a line end, then
// installDirectory = "<dir>" with backslashes and double quotes escaped, the directory in the
// form that Windows programs on this machine use (its DOS form in a Wine prefix). Throws as
// PathText.
std::string TillwickSettingsText(const std::filesystem::path& installDir);

// Writes `modDocsFolder`\Tillwick.ini, replacing an older one. Throws
// std::ios_base::failure when the file cannot be created or written.
void WriteTillwickSettings(const std::filesystem::path& modDocsFolder,
                           const std::filesystem::path& installDir, InstallFlags flags,
                           HtmlLog& log);

// With the configuration bit set, backs up `optionsFile` and overwrites the byte after the
// first "forcedx9 = " with '0'. Returns true when it did; false when the bit is clear, in
// simulate mode, or after logging why it could not. Throws std::ios_base::failure on a
// device error and the backup's std::filesystem::filesystem_error.
bool ModifyOptionsIni(const std::filesystem::path& optionsFile, InstallFlags flags,
                      HtmlLog& log);
