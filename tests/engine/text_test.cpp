/*
 * Converts UTF-8 text to wide strings, wx strings and paths and back, and checks that malformed
 * bytes throw std::range_error on the wide route but turn into U+FFFD on the wx route.
 */
#include <gtest/gtest.h>

#include <wx/string.h>

#include "text.h"

namespace {

TEST(TextTest, Utf8AndWideRoundTrip) {
    const std::string samples[] = {"", "plain", "J\xc3\xbcrgen", "\xe2\x82\xac",
                                   "\xf0\x9f\x8e\xae game", "C:\\Users\\\xc3\x9f"};
    for (const std::string& text : samples) {
        EXPECT_EQ(Utf8FromWide(WideFromUtf8(text)), text);
        EXPECT_EQ(PathText(TextPath(text)), text);
        EXPECT_EQ(Utf8FromWx(WxFromUtf8(text)), text);
        EXPECT_EQ(PathText(PathFromWx(WxFromPath(TextPath(text)))), text);
    }
    EXPECT_EQ(WideFromUtf8("J\xc3\xbcrgen"), L"J\u00fcrgen");
}

TEST(TextTest, InvalidUtf8) {
    // In order: a byte UTF-8 never uses, a lead byte cut short, an overlong slash, the surrogate
    // U+D800 and a stray continuation byte.
    const std::string invalid[] = {"\xff", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "a\x80"};
    for (const std::string& text : invalid) {
        EXPECT_THROW(WideFromUtf8(text), std::range_error) << text;
        EXPECT_EQ(WxFromUtf8(text).Find(wxUniChar(0xFFFD)) != wxNOT_FOUND, true) << text;
    }
}

}  // namespace
