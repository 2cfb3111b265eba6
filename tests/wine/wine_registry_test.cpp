/*
 * Looks up one fixed key and value name in the text of Wine registry files and checks what comes
 * back. Each table row holds a whole file as a string with the answer expected for it, and a
 * single parameterized test compares presence, type and raw bytes. Expected strings are first
 * turned into bytes with their closing zero, so text and binary rows go through the same
 * comparison. A separate test checks how a key name is rewritten for the 32-bit view.
 */
#include <gtest/gtest.h>

#include "prefix_builder.h"
#include "text/registry_text.h"
#include "wine/wine_registry.h"

using wine::FindRegistryValue;
using wine::RegistryValue;

namespace {

// Holds single backslashes at run time, while key lines in the files double them, and has SOFTWARE
// where CrLfLineEnds has Software. The lookup has to bridge both differences.
const char* const Key = "SOFTWARE\\Maxis\\The Sims 4";
const char* const Value = "Install Dir";

// Must stay above WrittenByWine, which is joined from this and GameKey: objects at namespace scope
// in one file are built in the order of their definitions.
const std::string Header = RegistryHeader("Machine");
const std::string GameKey = GameKeyLines();

// Adds the zero that ends a registry string. For MultiString the four units a, 0, b, 0 become
// five, and the two zeros at the end close the list.
RegistryValue Text(std::uint32_t type, const std::u16string& text) {
    return RegistryValue{type, LeBytesFromUtf16(text + u'\0')};
}

// Takes the bytes as they are, with no zero added. HexContinuedOnNextLines expects just its six
// bytes although the type is a string type, and Dword expects 0000012a as 2a 01 00 00, lowest byte
// first.
RegistryValue Bytes(std::uint32_t type, const std::string& bytes) {
    return RegistryValue{type, bytes};
}

struct Case {
    // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
    // but letters, digits and underscores.
    const char* name;
    std::string file;
    // Empty when the lookup finds nothing. A line that is found but cannot be read is a different
    // answer: type RegNone with no bytes.
    std::optional<RegistryValue> expected;
};

// GoogleTest finds this through the namespace of Case, so the two must stay together. Without it a
// failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class FindRegistryValueTest : public testing::TestWithParam<Case> {};

TEST_P(FindRegistryValueTest, AnswersAsWineLoadsTheFile) {
    const Case& c = GetParam();
    const std::optional<RegistryValue> found = FindRegistryValue(c.file, Key, Value);
    // Stops the test on a mismatch, so below this line both sides have a value or neither has.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (!found) return;
    EXPECT_EQ(found->type, c.expected->type);
    EXPECT_EQ(found->data, c.expected->data);
}

// The key as Wine 8 itself wrote it after "reg add" of a few values.
const std::string WrittenByWine = Header + "#arch=win64\n\n" + GameKey +
                                  "\"Bin\"=hex:43,00,3a,00,5c,00\n"
                                  "\"Ctl\"=\"a\\tb\"\n"
                                  "\"D\"=dword:00000005\n"
                                  "\"Exp\"=str(2):\"%ProgramFiles%\\\\x\"\n"
                                  "\"Install Dir\"=\"C:\\\\Program Files\\\\EA Games\\\\Die Sims 4 "
                                  "\\xfc\\x20ac\\xd834\\xdd1e \\\"q\\\"\"\n"
                                  "\"Multi\"=str(7):\"a\\0b\\0\"\n\n";

// Four backslashes in a row's source are two in the file and one in the value. An escape ends at
// its digit limit: \1012 gives octal 101, an A, and then a plain 2, while \xq has no hex digit and
// gives xq. A later line for the same value replaces an earlier one even when it is broken, as in
// UnterminatedStringIsAnEmptyValue, but a line without an equals sign leaves the earlier value in
// force.
INSTANTIATE_TEST_SUITE_P(
    Values, FindRegistryValueTest,
    testing::Values(
        Case{"FileWrittenByWine", WrittenByWine,
             Text(wine::RegSz,
                  u"C:\\Program Files\\EA Games\\Die Sims 4 \u00fc\u20ac\U0001D11E \"q\"")},
        Case{"PlainString", Header + GameKey + "\"Install Dir\"=\"C:\\\\Games\\\\The Sims 4\"\n",
             Text(wine::RegSz, u"C:\\Games\\The Sims 4")},
        Case{"LetterEscapes", Header + GameKey + "\"Install Dir\"=\"\\a\\b\\e\\f\\n\\r\\t\\v\"\n",
             Text(wine::RegSz, u"\a\b\x1b\f\n\r\t\v")},
        Case{"HexEscapeTakesAtMostFourDigits",
             Header + GameKey + "\"Install Dir\"=\"\\x00e9\\x20ac1\\x41z\\xq\"\n",
             Text(wine::RegSz,
                  u"\u00e9\u20ac"
                  u"1Azxq")},
        Case{"OctalEscapeTakesAtMostThreeDigits",
             Header + GameKey + "\"Install Dir\"=\"\\101\\1012\\7x\"\n",
             Text(wine::RegSz, u"AA2\ax")},
        Case{"OtherEscapesStandForTheirCharacter",
             Header + GameKey + "\"Install Dir\"=\"\\\\\\\"\\q\\[\"\n",
             Text(wine::RegSz, u"\\\"q[")},
        Case{"TextAfterTheClosingQuoteIsIgnored",
             Header + GameKey + "\"Install Dir\"=\"C:\\\\x\" trailing\n",
             Text(wine::RegSz, u"C:\\x")},
        Case{"RawUtf8IsDecoded",
             Header + GameKey + "\"Install Dir\"=\"C:\\\\Spi\xc3\xa9le \xf0\x9f\x8e\xae\"\n",
             Text(wine::RegSz, u"C:\\Spi\u00e9le \U0001F3AE")},
        Case{"InvalidUtf8IsDropped",
             Header + GameKey +
                 "\"Install Dir\"=\"a\xff\x80"
                 "b\xc3(\xe0\x80\x80"
                 "c\"\n",
             Text(wine::RegSz, u"ab(c")},
        Case{"ExpandString", Header + GameKey + "\"Install Dir\"=str(2):\"%ProgramFiles%\\\\EA\"\n",
             Text(wine::RegExpandSz, u"%ProgramFiles%\\EA")},
        Case{"StrTagIsAPlainString", Header + GameKey + "\"Install Dir\"=str:\"C:\\\\x\"\n",
             Text(wine::RegSz, u"C:\\x")},
        Case{"MultiString", Header + GameKey + "\"Install Dir\"=str(7):\"a\\0b\\0\"\n",
             Text(wine::RegMultiSz, std::u16string(u"a\0b\0", 4))},
        Case{"Binary", Header + GameKey + "\"Install Dir\"=hex:43,00,3a,00\n",
             Bytes(wine::RegBinary, std::string("C\0:\0", 4))},
        Case{"HexContinuedOnNextLines",
             Header + GameKey +
                 "\"Install Dir\"=hex(2):43,00,3a,\\\n  00,5c,\\\n  00\n\"After\"=\"x\"\n",
             Bytes(wine::RegExpandSz, std::string("C\0:\0\\\0", 6))},
        Case{"OtherHexType", Header + GameKey + "\"Install Dir\"=hex(100):ff\n",
             Bytes(0x100, "\xff")},
        Case{"Dword", Header + GameKey + "\"Install Dir\"=dword:0000012a\n",
             Bytes(wine::RegDword, std::string("\x2a\x01\0\0", 4))},
        Case{"CrLfLineEnds",
             "WINE REGISTRY Version 2\r\n\r\n[Software\\\\Maxis\\\\The Sims 4] 1\r\n\"Install "
             "Dir\"=\"C:\\\\x\"\r\n",
             Text(wine::RegSz, u"C:\\x")},
        Case{"KeyAndValueNamesIgnoreCase",
             Header + "[software\\\\MAXIS\\\\the sims 4]\n\"install dir\"=\"C:\\\\x\"\n",
             Text(wine::RegSz, u"C:\\x")},
        Case{"LastOfTwoLinesCounts",
             Header + GameKey +
                 "\"Install Dir\"=\"C:\\\\first\"\n\n[Other]\n\"Install Dir\"=\"C:\\\\other\"\n\n" +
                 GameKey + "\"Install Dir\"=\"C:\\\\second\"\n",
             Text(wine::RegSz, u"C:\\second")},
        Case{"ValueOfASubkeyDoesNotCount",
             Header + "[Software\\\\Maxis\\\\The Sims 4\\\\Sub]\n\"Install Dir\"=\"C:\\\\x\"\n",
             std::nullopt},
        Case{"ValueOfAParentKeyDoesNotCount",
             Header + "[Software\\\\Maxis]\n\"Install Dir\"=\"C:\\\\x\"\n", std::nullopt},
        Case{"WowNodeIsAnotherView",
             Header +
                 "[Software\\\\Wow6432Node\\\\Maxis\\\\The Sims 4]\n\"Install Dir\"=\"C:\\\\x\"\n",
             std::nullopt},
        Case{"MissingKey",
             Header + "[Software\\\\Maxis\\\\The Sims 3]\n\"Install Dir\"=\"C:\\\\x\"\n",
             std::nullopt},
        Case{"MissingValue", Header + GameKey + "\"Install\"=\"C:\\\\x\"\n@=\"C:\\\\y\"\n",
             std::nullopt},
        Case{"NoHeader", GameKey + "\"Install Dir\"=\"C:\\\\x\"\n", std::nullopt},
        Case{"OtherHeader", "REGEDIT4\n\n" + GameKey + "\"Install Dir\"=\"C:\\\\x\"\n",
             std::nullopt},
        Case{"EmptyFile", "", std::nullopt},
        Case{"UnterminatedStringIsAnEmptyValue",
             Header + GameKey + "\"Install Dir\"=\"C:\\\\x\"\n\"Install Dir\"=\"C:\\\\y\n",
             Bytes(wine::RegNone, "")},
        Case{"UnknownTypeIsAnEmptyValue", Header + GameKey + "\"Install Dir\"=qword:1\n",
             Bytes(wine::RegNone, "")},
        Case{"BadHexIsAnEmptyValue", Header + GameKey + "\"Install Dir\"=hex:43,1ff\n",
             Bytes(wine::RegNone, "")},
        Case{"HexContinuationAtTheEndIsAnEmptyValue",
             Header + GameKey + "\"Install Dir\"=hex:43,\\\n", Bytes(wine::RegNone, "")},
        Case{"ValueLineWithoutEqualsSignIsIgnored",
             Header + GameKey + "\"Install Dir\"=\"C:\\\\x\"\n\"Install Dir\" \"C:\\\\y\"\n",
             Text(wine::RegSz, u"C:\\x")},
        Case{"MalformedKeyLineEndsTheKey",
             Header + GameKey + "[Software\\\\Broken\n\"Install Dir\"=\"C:\\\\x\"\n",
             std::nullopt}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Wow6432Node goes in right after a first component that is SOFTWARE in any of the spellings used
// here. SOFTWAREX shows that the whole component has to match, not just its beginning, and a key
// already below the node must not get it twice.
TEST(MachineKeyIn32BitView, SoftwareKeysLieBelowWow6432Node) {
    const std::pair<const char*, const char*> cases[] = {
        {"SOFTWARE\\Maxis\\The Sims 4", "SOFTWARE\\Wow6432Node\\Maxis\\The Sims 4"},
        {"Software\\Valve\\Steam", "Software\\Wow6432Node\\Valve\\Steam"},
        {"SOFTWARE", "SOFTWARE\\Wow6432Node"},
        {"SOFTWARE\\WOW6432Node\\Valve\\Steam", "SOFTWARE\\WOW6432Node\\Valve\\Steam"},
        {"SYSTEM\\CurrentControlSet", "SYSTEM\\CurrentControlSet"},
        {"SOFTWAREX\\Maxis", "SOFTWAREX\\Maxis"},
        {"", ""},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(wine::MachineKeyIn32BitView(key), expected) << key;
    }
}

}  // namespace
