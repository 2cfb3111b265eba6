// The game's "Install Dir" value read through the real registry of a Wine prefix, set up
// with reg.exe as an installer would leave it.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <type_traits>
#include <string>

#include "game_directories.h"
#include "path_text.h"
#include "unicode.h"
#include "wine_machine.h"

namespace {

std::string Repeated(char c, std::size_t count) { return std::string(count, c); }

// reg.exe's hex form of the UTF-16LE bytes of `text`, without a terminating NUL.
std::string Utf16Hex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (wchar_t unit : WideFromUtf8(text)) {
        for (unsigned byte : {unit & 0xffu, (unit >> 8) & 0xffu}) {
            hex += digits[byte >> 4];
            hex += digits[byte & 0xf];
        }
    }
    return hex;
}

struct RegistryCase {
    const char* name;
    const char* type;  // reg.exe's name of the value's type
    std::string data;  // as reg.exe takes it: text, or hex bytes for REG_BINARY
    const char* view;  // the registry view written to
    std::optional<std::string> expected;
};

void PrintTo(const RegistryCase& c, std::ostream* os) { *os << c.name; }

class RegistryValue : public testing::TestWithParam<RegistryCase> {};

TEST_P(RegistryValue, IsReadAsTheInstallationDirectory) {
    ScopedGameRegistryKey key;
    const RegistryCase& c = GetParam();
    ASSERT_EQ(RunReg({"add", GameRegistryKey, "/v", "Install Dir", "/t", c.type, "/d", c.data, "/f",
                      c.view}),
              0);
    const std::optional<std::filesystem::path> found = ReadRegistryInstallDirectory();
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
        EXPECT_EQ(PathText(*found), *c.expected);
    }
}

// 129 UTF-16 units and the NUL fill the 260-byte buffer exactly; one more does not fit.
const std::string Fits = "C:\\" + Repeated('x', 126);
const std::string TooLong = "C:\\" + Repeated('x', 127);

INSTANTIATE_TEST_SUITE_P(
    WineRegistry, RegistryValue,
    testing::Values(RegistryCase{"plain", "REG_SZ", "C:\\Games\\The Sims 4", "/reg:64",
                                 "C:\\Games\\The Sims 4"},
                    RegistryCase{"non_ascii", "REG_SZ", "D:\\Spiele\\Die Sims 4 J\xC3\xBCrgen",
                                 "/reg:64", "D:\\Spiele\\Die Sims 4 J\xC3\xBCrgen"},
                    RegistryCase{"fills_the_buffer", "REG_SZ", Fits, "/reg:64", Fits},
                    RegistryCase{"one_unit_too_long", "REG_SZ", TooLong, "/reg:64", std::nullopt},
                    RegistryCase{"expand_string_unexpanded", "REG_EXPAND_SZ",
                                 "%ProgramFiles%\\EA Games\\The Sims 4", "/reg:64",
                                 "%ProgramFiles%\\EA Games\\The Sims 4"},
                    RegistryCase{"binary_without_nul", "REG_BINARY", Utf16Hex("C:\\Bin\\Sims"),
                                 "/reg:64", "C:\\Bin\\Sims"},
                    RegistryCase{"only_in_the_32_bit_view", "REG_SZ", "C:\\Games\\The Sims 4",
                                 "/reg:32", std::nullopt}),
    [](const testing::TestParamInfo<RegistryCase>& info) { return std::string(info.param.name); });

TEST(WineRegistry, MissingKeyGivesNothing) {
    ScopedGameRegistryKey key;
    EXPECT_FALSE(ReadRegistryInstallDirectory().has_value());
}

TEST(WineRegistry, KeyWithOtherValuesOnlyGivesNothing) {
    ScopedGameRegistryKey key;
    ASSERT_EQ(RunReg({"add", GameRegistryKey, "/v", "Version", "/d", "1.0", "/f"}), 0);
    EXPECT_FALSE(ReadRegistryInstallDirectory().has_value());
}

// reg.exe always stores a string with its NUL; a program may leave it out.
TEST(WineRegistry, StringWithoutTerminatingNulIsReadWhole) {
    ScopedGameRegistryKey key;
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maxis\\The Sims 4", 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &created, nullptr),
              ERROR_SUCCESS);
    const std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)> owner(created,
                                                                                     &RegCloseKey);
    const std::wstring text = L"E:\\Origin\\The Sims 4";
    ASSERT_EQ(RegSetValueExW(created, L"Install Dir", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(text.data()),
                             static_cast<DWORD>(text.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
    const auto found = ReadRegistryInstallDirectory();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(PathText(*found), "E:\\Origin\\The Sims 4");
}

// The game's 32-bit installers write the value into the 32-bit view only: the detection
// finds it there when the own view has none, and the own view's value wins when both exist.
TEST(WineRegistry, ValueOfThe32BitViewIsFoundWhenTheOwnViewHasNone) {
    ScopedGameRegistryKey key;
    ASSERT_EQ(RunReg({"add", GameRegistryKey, "/v", "Install Dir", "/d", "D:\\Spiele\\Sims 4", "/f",
                      "/reg:32"}),
              0);
    const auto found32 = Read32BitRegistryInstallDirectory();
    ASSERT_TRUE(found32.has_value());
    EXPECT_EQ(PathText(*found32), "D:\\Spiele\\Sims 4");
    const auto found = FindInstallDirectory();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(PathText(*found), "D:\\Spiele\\Sims 4");

    ASSERT_EQ(
        RunReg({"add", GameRegistryKey, "/v", "Install Dir", "/d", "E:\\Sims", "/f", "/reg:64"}),
        0);
    EXPECT_EQ(PathText(FindInstallDirectory().value()), "E:\\Sims");
}

}  // namespace
