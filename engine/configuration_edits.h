// The two configuration files that an installation edits.
#pragma once

#include <filesystem>
#include <string>

#include "install_types.h"

class HtmlLog;

// The text that Tillwick.ini holds for `installDir`: "[general]", a line end, then
// installDirectory = "<dir>" with backslashes and double quotes escaped, the directory in the
// form that Windows programs on this machine use (its DOS form in a Wine prefix). Throws as
// PathText, and InstallError when that form is not valid UTF-8 (a Linux name in another
// encoding), which no Windows program could open.
std::string TillwickSettingsText(const std::filesystem::path& installDir);

// Writes `modDocsFolder`\Tillwick.ini, replacing an older one (a link there is replaced,
// never written through); a failed write leaves the older file as it was. Throws
// std::ios_base::failure naming the file and the system's reason when the file cannot be
// created or written, InstallError as TillwickSettingsText.
void WriteTillwickSettings(const std::filesystem::path& modDocsFolder,
                           const std::filesystem::path& installDir, InstallFlags flags,
                           HtmlLog& log);

// With the configuration bit set, backs up `optionsFile` and overwrites the byte after the
// first "forcedx9 = " with '0'. Returns true when it did; false when the bit is clear, in
// simulate mode, or after logging why it could not. The file is edited in place, through a
// link too. Throws std::ios_base::failure naming the file and the system's reason on a
// device error, before anything reports success, and the backup's
// std::filesystem::filesystem_error.
bool ModifyOptionsIni(const std::filesystem::path& optionsFile, InstallFlags flags, HtmlLog& log);
