// Keeps an error of the engine from leaving a wizard's event handler: the toolkit would end
// the program, and the player would lose the wizard with no word of what went wrong.
#pragma once

#include <exception>
#include <functional>

#include <wx/string.h>

// Runs `body`. A std::exception that leaves it is shown in an error message box with
// `caption` and the exception's message, and the wizard goes on. Returns false after such an
// error, true otherwise. Throws what the message box throws (std::bad_alloc) and every
// exception not derived from std::exception.
bool ReportingErrors(const wxString& caption, const std::function<void()>& body);
