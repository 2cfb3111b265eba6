/*
 * Cuts KeyValues text into tokens in one forward pass over a shared position, m_pos. Next moves
 * past whitespace, comments and conditions, then lets the character it stands on decide whether a
 * brace, a quoted or a bare string is read. Each helper leaves m_pos just past what it consumed,
 * and the following call resumes there.
 */
#include "steam/key_values.h"

#include <cctype>

namespace steam {

std::optional<Token> TokenReader::Next() {
    for (;;) {
        SkipSpaces();
        if (m_pos >= m_text.size()) return std::nullopt;
        if (m_text.compare(m_pos, 2, "//") == 0) {
            SkipPast('\n');
        } else if (m_text[m_pos] == '[') {
            SkipPast(']');
        } else {
            break;
        }
    }
    const char c = m_text[m_pos];
    if (c == '{' || c == '}') {
        ++m_pos;
        return Token{c == '{' ? Token::Open : Token::Close, {}};
    }
    if (c == '"') return Quoted();
    return Bare();
}

void TokenReader::SkipSpaces() {
    while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
        ++m_pos;
}

void TokenReader::SkipPast(char end) {
    const std::size_t found = m_text.find(end, m_pos);
    m_pos = found == std::string::npos ? m_text.size() : found + 1;
}

std::optional<Token> TokenReader::Quoted() {
    std::string text;
    for (++m_pos; m_pos < m_text.size(); ++m_pos) {
        char c = m_text[m_pos];
        if (c == '"') {
            ++m_pos;
            return Token{Token::Text, text};
        }
        // A backslash takes the next character as text, so \" does not end the string and
        // D:\\Games reads as D:\Games.
        if (c == '\\' && m_pos + 1 < m_text.size()) {
            c = m_text[++m_pos];
            if (c == 'n') c = '\n';
            if (c == 't') c = '\t';
        }
        text.push_back(c);
    }
    // m_pos is at the end of the text here, so later calls return nullopt too.
    return std::nullopt;
}

std::optional<Token> TokenReader::Bare() {
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_pos])) &&
           m_text[m_pos] != '"' && m_text[m_pos] != '{' && m_text[m_pos] != '}')
        ++m_pos;
    return Token{Token::Text, m_text.substr(start, m_pos - start)};
}

}  // namespace steam
