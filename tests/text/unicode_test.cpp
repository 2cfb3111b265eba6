/*
 * Checks the UTF-8 decoder one sequence at a time through a table of cases, then the appending of
 * UTF-16 units and the lenient conversion to wide text. The decoder is judged on two results: the
 * character it returns, or nothing, and the position it leaves for the next read.
 */
#include <gtest/gtest.h>

#include "text/unicode.h"

namespace {

struct SequenceCase {
    const char* name;
    std::string text;
    std::size_t start;
    std::optional<char32_t> code;
    std::size_t next;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name.
void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

class DecodeUtf8SequenceTest : public testing::TestWithParam<SequenceCase> {};

// A malformed sequence moves on by one byte, so that a reader that passes over it loses no
// character that follows.
TEST_P(DecodeUtf8SequenceTest, GivesTheCharacterOrNothingAndMovesOn) {
    const SequenceCase& c = GetParam();
    std::size_t pos = c.start;
    EXPECT_EQ(DecodeUtf8Sequence(c.text, pos), c.code);
    EXPECT_EQ(pos, c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8SequenceTest,
    testing::Values(SequenceCase{"Ascii", "ab", 1, U'b', 2},
                    SequenceCase{"TwoBytes", "x\xc3\xa9y", 1, U'\u00e9', 3},
                    SequenceCase{"ThreeBytes", "\xe2\x82\xac", 0, U'\u20ac', 3},
                    SequenceCase{"FourBytes", "\xf0\x9f\x8e\xae", 0, U'\U0001F3AE', 4},
                    SequenceCase{"StrayContinuation", "\x80\x80", 0, std::nullopt, 1},
                    SequenceCase{"TruncatedAtTheEnd", "a\xe2\x82", 1, std::nullopt, 2},
                    SequenceCase{"BrokenByAnAsciiByte", "\xc3(", 0, std::nullopt, 1},
                    SequenceCase{"Overlong", "\xc0\x80", 0, std::nullopt, 1},
                    SequenceCase{"OverlongThreeBytes", "\xe0\x80\x80", 0, std::nullopt, 1},
                    SequenceCase{"Surrogate", "\xed\xa0\x80", 0, std::nullopt, 1},
                    SequenceCase{"AboveTheLastCode", "\xf4\x90\x80\x80", 0, std::nullopt, 1},
                    SequenceCase{"NoLeadByte", "\xff", 0, std::nullopt, 1}));

TEST(AppendUtf16Test, WritesAPairAboveTheBasicPlane) {
    std::u16string out = u"a";
    AppendUtf16(out, U'\u00e9');
    AppendUtf16(out, U'\U0001D11E');
    EXPECT_EQ(out, u"a\u00e9\U0001D11E");
    // One unit each for the first two characters and a surrogate pair for U+1D11E: 1 + 1 + 2 = 4.
    EXPECT_EQ(out.size(), 4u);
}

TEST(WideFromUtf8ReplacingTest, ShowsEachMalformedByteAsTheReplacementCharacter) {
    // 0xff and the lone 0xc3 give one U+FFFD each. The bracket after 0xc3 survives because only
    // the lead byte is passed over, and the last two bytes are a whole U+00E9.
    EXPECT_EQ(WideFromUtf8Replacing("a\xff\xc3(\xc3\xa9"), L"a\uFFFD\uFFFD(\u00e9");
}

}  // namespace
