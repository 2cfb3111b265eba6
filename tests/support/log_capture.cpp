#include "log_capture.h"

#include <wx/frame.h>
#include <wx/html/htmlwin.h>

#include "text.h"

LogView::LogView()
    : m_frame(new wxFrame(nullptr, wxID_ANY, "log")),
      m_window(new wxHtmlWindow(m_frame, wxID_ANY)) {}

LogView::~LogView() { m_frame->Destroy(); }

std::string LogView::PageSource() const { return PageSourceOf(*m_window); }

std::vector<std::string> LogView::Lines() const { return SplitLines(PageSource()); }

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
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string InfoLine(const std::string& text) {
    return "<font face=\"Courier New\">" + text + "</font><br />";
}
std::string WarningLine(const std::string& text) {
    return "<font face=\"Courier New\" color=\"#ffaa00\">" + text + "</font><br />";
}
std::string ErrorLine(const std::string& text) {
    return "<font face=\"Courier New\" color=\"#ff0000\"><b>" + text + "</b></font><br />";
}
std::string NoticeLine(const std::string& text) {
    return "<font face=\"Courier New\" color=\"#aa55ff\"><i>" + text + "</i></font><br />";
}
