// Names compared without regard to case: the UTF-8 file names that Wine looks up and the
// UTF-16 registry names follow one rule, so that a name matches in both or in neither.
#include <gtest/gtest.h>

#include "wine/case_fold.h"
#include "text/unicode.h"

namespace {

TEST(CaseFoldTest, FileAndRegistryNamesFollowOneRule) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"D3D11.DLL", "d3d11.dll", true},
        {"J\xc3\x9cRGEN", "j\xc3\xbcrgen", true},  // U+00DC, U+00FC
        {"\xd0\x98\xd0\x93\xd0\xa0\xd0\x90", "\xd0\xb8\xd0\xb3\xd1\x80\xd0\xb0", true},  // Cyrillic
        {"\xce\xa3", "\xcf\x83", true},  // Greek sigma
        // Outside the Basic Multilingual Plane Windows compares UTF-16 code units, which have
        // no case: U+10400 and U+10428 (Deseret) differ.
        {"\xf0\x90\x90\x80", "\xf0\x90\x90\xa8", false},
        {"\xf0\x90\x90\x80", "\xf0\x90\x90\x80", true},
        {"abc", "abd", false},
        {"abc", "abcd", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wine::SameNameIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(wine::EqualIgnoringCase(Utf16FromUtf8(c.a), Utf16FromUtf8(c.b)), c.equal)
            << c.a << " / " << c.b;
    }
}

}  // namespace
