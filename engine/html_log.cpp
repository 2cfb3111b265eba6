#include "html_log.h"

#include <wx/html/htmlwin.h>

#include "toolkit/wx_text.h"

// The markup is wide text, so that a line costs no conversion of it from the narrow locale.
namespace {
constexpr const wchar_t* DocumentStart = L"<html><body>\n";
constexpr const wchar_t* DocumentEnd = L"</body></html>\n";

// Gathers the pieces and appends them to the window in one go when it is destroyed.
class WindowPage : public LogPage {
public:
    explicit WindowPage(wxHtmlWindow& view) : m_view(view) {}

    ~WindowPage() override {
        try {
            m_view.AppendToPage(m_pending);
        } catch (...) {
            // The only failure here is running out of memory; the page then stays as it was.
        }
    }

    void AppendFrame(const wxString& markup) override { m_pending += markup; }

    void AppendLine(LogLevel, const wxString&, const wxString& markup) override {
        m_pending += markup;
    }

private:
    wxHtmlWindow& m_view;
    wxString m_pending;
};
}  // namespace

LineMarkup MarkupOf(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return {L"<font face=\"Courier New\" color=\"#ffaa00\">", L"</font><br />\n"};
        case LogLevel::Error:
            return {L"<font face=\"Courier New\" color=\"#ff0000\"><b>", L"</b></font><br />\n"};
        case LogLevel::Notice:
            return {L"<font face=\"Courier New\" color=\"#aa55ff\"><i>", L"</i></font><br />\n"};
        case LogLevel::Info: break;
    }
    return {L"<font face=\"Courier New\">", L"</font><br />\n"};
}

HtmlLog::HtmlLog(wxHtmlWindow& view)
    : m_ownPage(std::make_unique<WindowPage>(view)), m_page(*m_ownPage) {
    m_page.AppendFrame(DocumentStart);
}

HtmlLog::HtmlLog(LogPage& page) : m_page(page) { m_page.AppendFrame(DocumentStart); }

HtmlLog::~HtmlLog() {
    try {
        m_page.AppendFrame(DocumentEnd);
    } catch (...) {
        // A destructor that runs while an exception unwinds must not throw; a page that
        // cannot take the end keeps what it has.
    }
}

void HtmlLog::Info(const std::string& text) { WriteLine(LogLevel::Info, text); }

void HtmlLog::Warning(const std::string& text) { WriteLine(LogLevel::Warning, text); }

void HtmlLog::Error(const std::string& text) { WriteLine(LogLevel::Error, text); }

void HtmlLog::Notice(const std::string& text) { WriteLine(LogLevel::Notice, text); }

void HtmlLog::WriteLine(LogLevel level, const std::string& text) {
    const LineMarkup markup = MarkupOf(level);
    const wxString shown = WxFromUtf8(text);
    wxString line(markup.opening);
    line += shown;
    line += markup.closing;
    m_page.AppendLine(level, shown, line);
}
