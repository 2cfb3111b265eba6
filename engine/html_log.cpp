#include "html_log.h"

#include <wx/html/htmlwin.h>

#include "text.h"

// The markup is wide text, so that a line costs no conversion of it from the narrow locale.
namespace {
constexpr const wchar_t* DocumentStart = L"<html><body>\n";
constexpr const wchar_t* DocumentEnd = L"</body></html>\n";
constexpr const wchar_t* LineEnd = L"</font><br />\n";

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

    void Append(const wxString& html) override { m_pending += html; }

private:
    wxHtmlWindow& m_view;
    wxString m_pending;
};
}  // namespace

HtmlLog::HtmlLog(wxHtmlWindow& view)
    : m_ownPage(std::make_unique<WindowPage>(view)), m_page(*m_ownPage) {
    m_page.Append(DocumentStart);
}

HtmlLog::HtmlLog(LogPage& page) : m_page(page) { m_page.Append(DocumentStart); }

HtmlLog::~HtmlLog() {
    try {
        m_page.Append(DocumentEnd);
    } catch (...) {
        // A destructor that runs while an exception unwinds must not throw; a page that
        // cannot take the end keeps what it has.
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
    wxString line(opening);
    line += WxFromUtf8(text);
    line += closing;
    m_page.Append(line);
}
