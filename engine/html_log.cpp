#include "html_log.h"

#include <wx/html/htmlwin.h>

#include "text.h"

namespace {
constexpr const char* DocumentStart = "<html><body>\n";
constexpr const char* DocumentEnd = "</body></html>\n";
constexpr const char* LineEnd = "</font><br />\n";
}  // namespace

HtmlLog::HtmlLog(wxHtmlWindow& view) : m_view(view) { Write(DocumentStart); }

HtmlLog::~HtmlLog() {
    try {
        Write(DocumentEnd);
        m_view.AppendToPage(m_pending);
    } catch (...) {
        // A destructor that runs while an exception unwinds must not throw; the only
        // failure here is running out of memory, and then the page stays as it was.
    }
}

void HtmlLog::Info(const std::string& text) {
    WriteLine("<font face=\"Courier New\">", text, LineEnd);
}

void HtmlLog::Warning(const std::string& text) {
    WriteLine("<font face=\"Courier New\" color=\"#ffaa00\">", text, LineEnd);
}

void HtmlLog::Error(const std::string& text) {
    WriteLine("<font face=\"Courier New\" color=\"#ff0000\"><b>", text, "</b></font><br />\n");
}

void HtmlLog::Notice(const std::string& text) {
    WriteLine("<font face=\"Courier New\" color=\"#aa55ff\"><i>", text, "</i></font><br />\n");
}

void HtmlLog::WriteLine(const char* opening, const std::string& text, const char* closing) {
    Write(opening);
    Write(WxFromUtf8(text));
    Write(closing);
}

void HtmlLog::Write(const wxString& piece) { m_pending += piece; }
