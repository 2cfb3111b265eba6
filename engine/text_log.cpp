#include "text_log.h"

#include "toolkit/wx_text.h"

const char* LevelWord(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        case LogLevel::Notice: return "note: ";
        case LogLevel::Info: break;
    }
    return "";
}

TextLogPage::TextLogPage(std::ostream& text, std::ostream* html) : m_text(text), m_html(html) {}

void TextLogPage::AppendFrame(const wxString& markup) { WriteSource(markup); }

void TextLogPage::AppendLine(LogLevel level, const wxString& text, const wxString& markup) {
    WriteSource(markup);
    // Flushing per line keeps earlier lines visible if the run stops abruptly.
    m_text << LevelWord(level) << Utf8FromWx(text) << '\n' << std::flush;
}

void TextLogPage::WriteSource(const wxString& markup) {
    if (m_html) *m_html << Utf8FromWx(markup) << std::flush;
}
