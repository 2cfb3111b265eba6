/*
 * Reads back what a log wrote by taking the page source from the HTML window's parser and cutting
 * off the page the window started with. LoggedLines runs a log on a fresh view and trims the
 * document's frame, while LineOf and LevelAndTextOf build and take apart single lines with the
 * same markup, so the two directions agree.
 */
#include "log_capture.h"

#include <wx/frame.h>
#include <wx/html/htmlwin.h>

#include "html_log.h"
#include "toolkit/wx_text.h"

LogView::LogView()
    : m_frame(new wxFrame(nullptr, wxID_ANY, "log")),
      m_window(new wxHtmlWindow(m_frame, wxID_ANY)),
      m_startPage(PageSourceOf(*m_window)) {}

// Destroying the frame also destroys its child window, so m_window needs no deletion of its own.
LogView::~LogView() { m_frame->Destroy(); }

std::string LogView::PageSource() const {
    const std::string source = PageSourceOf(*m_window);
    return source.rfind(m_startPage, 0) == 0 ? source.substr(m_startPage.size()) : source;
}

std::vector<std::string> LogView::Lines() const { return SplitLines(PageSource()); }

std::vector<std::string> LoggedLines(const std::function<void(HtmlLog&)>& body) {
    LogView view;
    {
        // The inner block ends the log's life before the page is read, so anything its destructor
        // writes is included.
        HtmlLog log(view.window());
        body(log);
    }
    std::vector<std::string> lines = view.Lines();
    // With fewer than two lines there is no frame to remove, and they are returned as they are.
    if (lines.size() >= 2) {
        lines.erase(lines.begin());
        lines.pop_back();
    }
    return lines;
}

std::string PageSourceOf(const wxHtmlWindow& window) {
    const wxString* source = window.GetParser()->GetSource();
    return source ? Utf8FromWx(*source) : std::string();
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // An empty line in the middle is kept: "a\n\nb\n" gives "a", "" and "b".
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

namespace {
// The page source of a line of `level` with `text`, as the log writes it, without the final
// "\n".
std::string LineOf(LogLevel level, const std::string& text) {
    const LineMarkup markup = MarkupOf(level);
    std::string line = Utf8FromWx(markup.opening) + text + Utf8FromWx(markup.closing);
    line.pop_back();
    return line;
}
}  // namespace

std::string InfoLine(const std::string& text) { return LineOf(LogLevel::Info, text); }
std::string WarningLine(const std::string& text) { return LineOf(LogLevel::Warning, text); }
std::string ErrorLine(const std::string& text) { return LineOf(LogLevel::Error, text); }
std::string NoticeLine(const std::string& text) { return LineOf(LogLevel::Notice, text); }

std::optional<std::pair<LogLevel, std::string>> LevelAndTextOf(const std::string& line) {
    for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Notice}) {
        const std::string empty = LineOf(level, "");
        const std::string opening = Utf8FromWx(MarkupOf(level).opening);
        const std::string closing = empty.substr(opening.size());
        // The length check keeps the opening and closing from overlapping in a short line. With an
        // opening of 3 bytes and a closing of 4, a line of 12 leaves 5 bytes of text.
        if (line.size() >= empty.size() && line.compare(0, opening.size(), opening) == 0 &&
            line.compare(line.size() - closing.size(), closing.size(), closing) == 0) {
            return std::make_pair(level, line.substr(opening.size(), line.size() - empty.size()));
        }
    }
    return std::nullopt;
}
