// The installation log as plain text, for a run without windows: one line of text per log
// line, marked with its level, and optionally the HTML page itself in a file.
#pragma once

#include <ostream>

#include "html_log.h"

// The word that marks a line of `level` in text, before its text: "" for a plain line,
// "warning: ", "error: " and "note: " for the others. Never throws.
const char* LevelWord(LogLevel level);

// A log page that prints each line's level word and text (UTF-8, exactly as the caller gave
// it: markup in it is printed, not interpreted) to `text` as soon as it comes, followed by
// "\n", and, when `html` is given, writes the page source unchanged (UTF-8) to it as well.
class TextLogPage : public LogPage {
public:
    // Both streams must outlive the page. Never throws.
    explicit TextLogPage(std::ostream& text, std::ostream* html = nullptr);

    // Both throw what the streams throw (nothing, unless their exceptions are switched on).
    void AppendFrame(const wxString& markup) override;
    void AppendLine(LogLevel level, const wxString& text, const wxString& markup) override;

private:
    // Writes `markup` to the page source's stream, when there is one.
    void WriteSource(const wxString& markup);

    std::ostream& m_text;
    std::ostream* m_html;
};
