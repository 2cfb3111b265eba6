#include "html_log.h"

#include <wx/html/htmlwin.h>

#include "text.h"

// The markup is wide text, so that a line costs no conversion of it from the narrow locale.
namespace {
constexpr const wchar_t* DocumentStart = L"<html><body>\n";
constexpr const wchar_t* DocumentEnd = L"</body></html>\n";
constexpr const wchar_t* LineEnd = L"</font><br />\n";
}  // namespace

HtmlLog::HtmlLog(wxHtmlWindow& view) : m_view(view), m_pending(DocumentStart) {}

HtmlLog::~HtmlLog() {
    try {
        m_pending += DocumentEnd;
        m_view.AppendToPage(m_pending);
    } catch (...) {
        // A destructor that runs while an exception unwinds must not throw; the only
        // failure here is running out of memory, and then the page stays as it was.
    }
}

void HtmlLog::Info(const std::string& text) {
    WriteLine(L"<font face=\"Courier New\">", text, LineEnd);
}

void HtmlLog::Warning(const std::string& text) {
    WriteLine(L"<font face=\"Courier New\" color=\"#ffaa00\">", text, LineEnd);
}

void HtmlLog::Error(const std::string& text) {
    WriteLine(L"<font face=\"Courier New\" color=\"#ff0000\"><b>", text, L"</b></font><br />\n");
}

void HtmlLog::Notice(const std::string& text) {
    WriteLine(L"<font face=\"Courier New\" color=\"#aa55ff\"><i>", text, L"</i></font><br />\n");
}

void HtmlLog::WriteLine(const wchar_t* opening, const std::string& text, const wchar_t* closing) {
    m_pending += opening;
    m_pending += WxFromUtf8(text);
    m_pending += closing;
}
