// Valve's KeyValues text, as Steam writes its libraryfolders.vdf and localconfig.vdf: a
// tree of quoted or bare strings and braces, with comments and conditions.
#pragma once

#include <optional>
#include <string>

namespace steam {

// One token of Valve's KeyValues text: a string (quoted or bare) or a brace.
struct Token {
    enum Kind { Text, Open, Close } kind = Text;
    std::string text;
};

// Reads the KeyValues tokens of a text one by one; comments ("// ...") and conditions
// ("[$LINUX]") are skipped. The text must outlive the reader.
class TokenReader {
public:
    explicit TokenReader(const std::string& text) : m_text(text) {}

    // The next token, or nullopt at the end of the text or at a string without its closing
    // quote. Never throws beyond std::bad_alloc.
    std::optional<Token> Next();

private:
    void SkipSpaces();
    void SkipPast(char end);
    std::optional<Token> Quoted();
    std::optional<Token> Bare();

    const std::string& m_text;
    std::size_t m_pos = 0;
};

}  // namespace steam
