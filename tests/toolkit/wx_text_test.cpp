/*
 * Converts the same texts between UTF-8, wide strings, UTF-16, paths and wxString, and expects
 * each round trip to give back the bytes it began with. Malformed input splits the conversions in
 * two: the strict ones throw std::range_error, while the one to wxString puts in a replacement
 * character.
 */
#include <gtest/gtest.h>

#include <wx/string.h>

#include "text/path_text.h"
#include "text/registry_text.h"
#include "text/unicode.h"
#include "toolkit/wx_text.h"

namespace {

TEST(TextTest, Utf8AndWideRoundTrip) {
    const std::string samples[] = {"",
                                   "plain",
                                   "J\xc3\xbcrgen",
                                   "\xe2\x82\xac",
                                   "\xf0\x9f\x8e\xae game",
                                   "C:\\Users\\\xc3\x9f"};
    for (const std::string& text : samples) {
        EXPECT_TRUE(IsValidUtf8(text)) << text;
        EXPECT_EQ(Utf8FromWide(WideFromUtf8(text)), text);
        EXPECT_EQ(PathText(TextPath(text)), text);
        EXPECT_EQ(Utf8FromWx(WxFromUtf8(text)), text);
        EXPECT_EQ(PathText(PathFromWx(WxFromPath(TextPath(text)))), text);
    }
    EXPECT_EQ(WideFromUtf8("J\xc3\xbcrgen"), L"J\u00fcrgen");
}

TEST(TextTest, Utf16AndItsLittleEndianBytes) {
    const std::pair<std::string, std::u16string> samples[] = {{"", u""},
                                                              {"C:\\x", u"C:\\x"},
                                                              {"J\xc3\xbcrgen", u"J\u00fcrgen"},
                                                              {"\xf0\x9f\x8e\xae", u"\U0001F3AE"}};
    for (const auto& [utf8, utf16] : samples) {
        EXPECT_EQ(Utf16FromUtf8(utf8), utf16) << utf8;
        EXPECT_EQ(Utf8FromUtf16(utf16), utf8) << utf8;
        EXPECT_EQ(Utf16FromLeBytes(LeBytesFromUtf16(utf16)), utf16) << utf8;
    }
    // Low byte first: 0x0041 gives 41 00 and 0x20AC gives AC 20. The length of 4 keeps the zero
    // byte in the expected string.
    EXPECT_EQ(LeBytesFromUtf16(u"A\u20ac"), std::string("A\0\xac\x20", 4));
    // Three bytes hold one whole unit, and the odd last byte is dropped.
    EXPECT_EQ(Utf16FromLeBytes(std::string("A\0B", 3)), u"A");
    // A high surrogate with nothing after it; the next line tries a low one with nothing before
    // it.
    EXPECT_THROW(Utf8FromUtf16(u"a\xd800"), std::range_error);
    EXPECT_THROW(Utf8FromUtf16(std::u16string(1, char16_t(0xdc00))), std::range_error);
    // These three bytes would spell the surrogate U+D800, which UTF-8 does not allow.
    EXPECT_THROW(Utf16FromUtf8("\xed\xa0\x80"), std::range_error);
}

TEST(TextTest, InvalidUtf8) {
    // In turn: a byte that leads no sequence, a lead byte cut short, an overlong slash, a
    // surrogate and a stray continuation byte.
    const std::string invalid[] = {"\xff", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "a\x80"};
    for (const std::string& text : invalid) {
        EXPECT_FALSE(IsValidUtf8(text)) << text;
        EXPECT_THROW(WideFromUtf8(text), std::range_error) << text;
        EXPECT_EQ(WxFromUtf8(text).Find(wxUniChar(0xFFFD)) != wxNOT_FOUND, true) << text;
    }
}

}  // namespace
