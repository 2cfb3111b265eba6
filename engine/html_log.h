// The installation log: an HTML document written into the wizard's HTML window, or into
// another page that takes its lines one by one.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include <wx/string.h>

class wxHtmlWindow;

// The four levels of a log line, each with its own markup and, in text, its own word.
enum class LogLevel { Info, Warning, Error, Notice };

// The markup that a line of one level wraps its text in. The closing ends with "\n".
struct LineMarkup {
    const wchar_t* opening;
    const wchar_t* closing;
};

// The markup of `level`: plain, orange warning, bold red error, italic violet notice.
// Never throws.
LineMarkup MarkupOf(LogLevel level);

// Where a log goes. The log hands it over in whole pieces: the document start, each line
// with its level, text and page source, and the document end.
class LogPage {
public:
    virtual ~LogPage() = default;

    // Takes the document's start or end, `markup` being its page source.
    // Throws what storing or writing it throws.
    virtual void AppendFrame(const wxString& markup) = 0;

    // Takes the next line: its level, its text as the caller gave it (converted from UTF-8
    // as for the page) and `markup`, its page source (the level's opening, the text, the
    // level's closing). Throws what storing or writing it throws.
    virtual void AppendLine(LogLevel level, const wxString& text, const wxString& markup) = 0;
};

// Writes log lines of four levels into a page's source. The document start is part of the
// page from construction, the document end from destruction.
class HtmlLog {
public:
    // Binds the log to `view`, which must outlive it, and writes "<html><body>\n".
    // Appending to a wxHtmlWindow re-lays out the whole page, so the pieces are gathered and
    // handed to the window in one append when the log is destroyed (also while an exception
    // unwinds). Throws std::bad_alloc only.
    explicit HtmlLog(wxHtmlWindow& view);

    // Binds the log to `page`, which must outlive it, and writes "<html><body>\n" into it.
    // Throws what the page's AppendFrame throws.
    explicit HtmlLog(LogPage& page);

    // Writes "</body></html>\n" (and, for a window, hands everything gathered to it).
    // Never throws.
    ~HtmlLog();

    HtmlLog(const HtmlLog&) = delete;
    HtmlLog& operator=(const HtmlLog&) = delete;

    // Each writes one line of its level: plain, orange warning, bold red error, italic
    // violet notice. `text` is UTF-8 and inserted verbatim (markup is not escaped).
    void Info(const std::string& text);
    void Warning(const std::string& text);
    void Error(const std::string& text);
    void Notice(const std::string& text);

    // The same with several values, streamed one after another with default formatting
    // into one line: Info("a", 'b', 3) writes the line "ab3".
    template <typename First, typename Second, typename... Rest>
    void Info(const First& first, const Second& second, const Rest&... rest) {
        Info(Compose(first, second, rest...));
    }
    template <typename First, typename Second, typename... Rest>
    void Warning(const First& first, const Second& second, const Rest&... rest) {
        Warning(Compose(first, second, rest...));
    }
    template <typename First, typename Second, typename... Rest>
    void Error(const First& first, const Second& second, const Rest&... rest) {
        Error(Compose(first, second, rest...));
    }
    template <typename First, typename Second, typename... Rest>
    void Notice(const First& first, const Second& second, const Rest&... rest) {
        Notice(Compose(first, second, rest...));
    }

private:
    template <typename... Values>
    static std::string Compose(const Values&... values) {
        std::ostringstream stream;
        (stream << ... << values);
        return stream.str();
    }

    void WriteLine(LogLevel level, const std::string& text);

    std::unique_ptr<LogPage> m_ownPage;
    LogPage& m_page;
};
