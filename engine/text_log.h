// The installation log as plain text, for a run without windows: one line of text per log
// line, marked with its level, and optionally the HTML page itself in a file.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "html_log.h"

// The plain text of one piece of the log's page source (UTF-8): a plain line's text as it
// is, a warning line's after "warning: ", an error line's after "error: ", a notice line's
// after "note: ". Tags inside the text are dropped and character references decoded, so the
// text reads as the window shows it. The document's start and end give nullopt; a piece
// of another form gives its own text, tags dropped. Throws std::bad_alloc only.
std::optional<std::string> LogLineText(const std::string& html);

// A log page that prints each line's text to `text` as soon as it comes, followed by "\n",
// and, when `html` is given, writes the page source unchanged (UTF-8) to it as well.
class TextLogPage : public LogPage {
public:
    // Both streams must outlive the page. Never throws.
    explicit TextLogPage(std::ostream& text, std::ostream* html = nullptr);

    // Throws what the streams throw (nothing, unless their exceptions are switched on).
    void Append(const wxString& html) override;

private:
    std::ostream& m_text;
    std::ostream* m_html;
};
