// A real wxHtmlWindow in a hidden frame, for reading back what a log wrote.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "html_log.h"
#include "non_copyable.h"

class wxFrame;
class wxHtmlWindow;

class LogView : NonCopyable {
public:
    // Creates a frame with an HTML window. Needs the toolkit to be initialised (the test
    // main does that) and a display.
    LogView();
    ~LogView();

    wxHtmlWindow& window() { return *m_window; }

    // What was appended to the window's page source since it was created (a new window
    // starts with the toolkit's empty page), UTF-8.
    std::string PageSource() const;

    // PageSource() split after each "\n" (each element keeps no line end).
    std::vector<std::string> Lines() const;

private:
    wxFrame* m_frame;
    wxHtmlWindow* m_window;
    std::string m_startPage;
};

// Runs `body` with a log on a fresh LogView and returns the lines it wrote, without the
// document's opening and closing lines.
std::vector<std::string> LoggedLines(const std::function<void(HtmlLog&)>& body);

// The page source of `window`, UTF-8.
std::string PageSourceOf(const wxHtmlWindow& window);

// Splits `text` at "\n"; a final empty piece after the last "\n" is dropped.
std::vector<std::string> SplitLines(const std::string& text);

// The markup of one log line, as the log writes it (the engine's markup of its level),
// without the final "\n". The log's own suite asserts the literal markup of each level.
std::string InfoLine(const std::string& text);
std::string WarningLine(const std::string& text);
std::string ErrorLine(const std::string& text);
std::string NoticeLine(const std::string& text);

// The level of `line`, a line of page source without its "\n", and the text between its
// level's markup; nullopt for a line of no level's form, such as the document's frame.
std::optional<std::pair<LogLevel, std::string>> LevelAndTextOf(const std::string& line);
