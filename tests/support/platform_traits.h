// What the platform under test writes and can do, for expectations that hold on Linux and on
// Windows alike.
#pragma once

#include <string>

// The line end that a text-mode stream writes: "\r\n" on Windows, "\n" elsewhere.
const std::string& TextModeLineEnd();

// The exact bytes of a Tillwick.ini for the installation directory text `installDir`.
std::string TillwickIniContent(const std::string& installDir);

// Whether std::filesystem can create symbolic links here (MinGW's cannot).
bool CanCreateLinks();
