#include "text_log.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "text.h"

namespace {

// The four line forms the log writes, with the word that marks each level in text.
struct LineForm {
    const char* opening;
    const char* closing;
    const char* marker;
};

constexpr LineForm LineForms[] = {
    {"<font face=\"Courier New\">", "</font><br />\n", ""},
    {"<font face=\"Courier New\" color=\"#ffaa00\">", "</font><br />\n", "warning: "},
    {"<font face=\"Courier New\" color=\"#ff0000\"><b>", "</b></font><br />\n", "error: "},
    {"<font face=\"Courier New\" color=\"#aa55ff\"><i>", "</i></font><br />\n", "note: "},
};

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Utf8OfCodePoint(std::uint32_t code) {
    std::string bytes;
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
    return bytes;
}

// The text that the reference `name` (between "&" and ";") stands for, or nullopt for a
// name this log never meets: that one stays as written.
std::optional<std::string> DecodeReference(const std::string& name) {
    if (name == "amp") return "&";
    if (name == "lt") return "<";
    if (name == "gt") return ">";
    if (name == "quot") return "\"";
    if (name == "apos") return "'";
    if (name == "nbsp") return Utf8OfCodePoint(0xA0);
    if (name.size() < 2 || name[0] != '#') return std::nullopt;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 7) return std::nullopt;
    for (char c : digits) {
        const auto uc = static_cast<unsigned char>(c);
        if (!(hex ? std::isxdigit(uc) : std::isdigit(uc))) return std::nullopt;
    }
    const unsigned long code = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return Utf8OfCodePoint(0xFFFD);
    }
    return Utf8OfCodePoint(static_cast<std::uint32_t>(code));
}

// A "<" opens a tag only when a name, "/" or "!" follows, as in HTML: "a < b" stays text.
bool OpensTag(const std::string& text, std::size_t at) {
    if (at + 1 >= text.size()) return false;
    const auto next = static_cast<unsigned char>(text[at + 1]);
    return std::isalpha(next) || next == '/' || next == '!' || next == '?';
}

// `markup` with its tags dropped and its character references decoded.
std::string TextOfMarkup(const std::string& markup) {
    std::string text;
    std::size_t at = 0;
    while (at < markup.size()) {
        const char c = markup[at];
        if (c == '<' && OpensTag(markup, at)) {
            const std::size_t end = markup.find('>', at);
            if (end != std::string::npos) {
                at = end + 1;
                continue;
            }
        }
        if (c == '&') {
            const std::size_t end = markup.find(';', at);
            if (end != std::string::npos) {
                if (auto decoded = DecodeReference(markup.substr(at + 1, end - at - 1))) {
                    text += *decoded;
                    at = end + 1;
                    continue;
                }
            }
        }
        text += c;
        ++at;
    }
    return text;
}

}  // namespace

std::optional<std::string> LogLineText(const std::string& html) {
    if (html == "<html><body>\n" || html == "</body></html>\n") return std::nullopt;
    for (const LineForm& form : LineForms) {
        const std::string opening = form.opening;
        const std::string closing = form.closing;
        if (html.size() >= opening.size() + closing.size() && StartsWith(html, opening) &&
            EndsWith(html, closing)) {
            const std::string inner =
                html.substr(opening.size(), html.size() - opening.size() - closing.size());
            return form.marker + TextOfMarkup(inner);
        }
    }
    std::string text = TextOfMarkup(html);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

TextLogPage::TextLogPage(std::ostream& text, std::ostream* html) : m_text(text), m_html(html) {}

void TextLogPage::Append(const wxString& html) {
    const std::string piece = Utf8FromWx(html);
    if (m_html) *m_html << piece << std::flush;
    if (std::optional<std::string> line = LogLineText(piece)) m_text << *line << '\n' << std::flush;
}
