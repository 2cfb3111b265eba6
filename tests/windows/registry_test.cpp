// The game's "Install Dir" value read through the real registry of a Wine prefix, set up
// through the registry API as an installer would leave it.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <type_traits>
#include <string>

#include "game_directories.h"
#include "text/path_text.h"
#include "platform/platform.h"
#include "text/registry_text.h"
#include "text/unicode.h"
#include "wine_machine.h"

namespace {

std::string Repeated(char c, std::size_t count) { return std::string(count, c); }

// The UTF-16LE bytes of `text`, without a terminating NUL.
std::string Utf16Bytes(const std::string& text) {
    std::string bytes;
    for (wchar_t unit : WideFromUtf8(text)) {
        bytes += static_cast<char>(unit & 0xff);
        bytes += static_cast<char>((unit >> 8) & 0xff);
    }
    return bytes;
}

using test_registry::Type;
using test_registry::View;

struct RegistryCase {
    const char* name;
    Type type;
    std::string data;  // text, or the bytes of a binary value
    View view;         // the registry view written to
    std::optional<std::string> expected;
};

void PrintTo(const RegistryCase& c, std::ostream* os) { *os << c.name; }

class RegistryValue : public testing::TestWithParam<RegistryCase> {};

TEST_P(RegistryValue, IsReadAsTheInstallationDirectory) {
    ScopedGameRegistryKey key;
    const RegistryCase& c = GetParam();
    ASSERT_EQ(test_registry::SetValue(GameRegistryKey, "Install Dir", c.data, c.type, c.view), 0);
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
    testing::Values(RegistryCase{"plain", Type::String, "C:\\Games\\The Sims 4", View::Bits64,
                                 "C:\\Games\\The Sims 4"},
                    RegistryCase{"non_ascii", Type::String, "D:\\Spiele\\Die Sims 4 J\xC3\xBCrgen",
                                 View::Bits64, "D:\\Spiele\\Die Sims 4 J\xC3\xBCrgen"},
                    RegistryCase{"fills_the_buffer", Type::String, Fits, View::Bits64, Fits},
                    RegistryCase{"one_unit_too_long", Type::String, TooLong, View::Bits64,
                                 std::nullopt},
                    RegistryCase{"expand_string_unexpanded", Type::ExpandString,
                                 "%ProgramFiles%\\EA Games\\The Sims 4", View::Bits64,
                                 "%ProgramFiles%\\EA Games\\The Sims 4"},
                    RegistryCase{"binary_without_nul", Type::Binary, Utf16Bytes("C:\\Bin\\Sims"),
                                 View::Bits64, "C:\\Bin\\Sims"},
                    RegistryCase{"only_in_the_32_bit_view", Type::String, "C:\\Games\\The Sims 4",
                                 View::Bits32, std::nullopt}),
    [](const testing::TestParamInfo<RegistryCase>& info) { return std::string(info.param.name); });

TEST(WineRegistry, MissingKeyGivesNothing) {
    ScopedGameRegistryKey key;
    EXPECT_FALSE(ReadRegistryInstallDirectory().has_value());
}

TEST(WineRegistry, KeyWithOtherValuesOnlyGivesNothing) {
    ScopedGameRegistryKey key;
    ASSERT_EQ(test_registry::SetValue(GameRegistryKey, "Version", "1.0"), 0);
    EXPECT_FALSE(ReadRegistryInstallDirectory().has_value());
}

// reg.exe and the fixtures always store a string with its NUL; a program may leave it out.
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
    ASSERT_EQ(test_registry::SetValue(GameRegistryKey, "Install Dir", "D:\\Spiele\\Sims 4",
                                      Type::String, View::Bits32),
              0);
    const auto found32 = Read32BitRegistryInstallDirectory();
    ASSERT_TRUE(found32.has_value());
    EXPECT_EQ(PathText(*found32), "D:\\Spiele\\Sims 4");
    const auto found = FindInstallDirectory();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(PathText(*found), "D:\\Spiele\\Sims 4");

    ASSERT_EQ(test_registry::SetValue(GameRegistryKey, "Install Dir", "E:\\Sims", Type::String,
                                      View::Bits64),
              0);
    EXPECT_EQ(PathText(FindInstallDirectory().value()), "E:\\Sims");
}

// The installer's own change to the player's registry, through the registry API of Wine: the
// per-program DLL override that makes Wine load the mod's d3d11.dll.
const char* const OverrideKey = "Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides";
const char* const TestRoot = "Software\\KWOB Tests";

// Deletes a key of HKEY_CURRENT_USER with everything below it, now and again when it goes.
class ScopedUserKey {
public:
    explicit ScopedUserKey(std::string key) : m_key(std::move(key)) { Delete(); }
    ~ScopedUserKey() { Delete(); }
    ScopedUserKey(const ScopedUserKey&) = delete;
    ScopedUserKey& operator=(const ScopedUserKey&) = delete;

private:
    void Delete() const { test_registry::DeleteKey("HKCU\\" + m_key); }
    std::string m_key;
};

// The text that the machine reads back for the value; nullopt when it is not there.
std::optional<std::string> UserText(const std::string& key, const std::string& value) {
    const std::optional<std::string> bytes = platform::Native().ReadRegistryValue(
        platform::RegistryHive::CurrentUser, platform::RegistryView::Own, key, value, 1024);
    if (!bytes) return std::nullopt;
    return Utf8FromRegistryText(*bytes);
}

bool UserKeyExists(const std::string& key) { return test_registry::KeyExists("HKCU\\" + key); }

TEST(WineRegistryWrite, SetsTheOverrideThatWineReadsAndDeletesItWithItsEmptyKey) {
    ScopedUserKey cleanup("Software\\Wine\\AppDefaults\\TS4_x64.exe");
    platform::Native().SetUserStringValue(OverrideKey, "d3d11", "native,builtin");
    EXPECT_EQ(UserText(OverrideKey, "d3d11"), "native,builtin");
    EXPECT_TRUE(test_registry::ValueExists(std::string("HKCU\\") + OverrideKey, "d3d11"));
    const std::optional<std::string> bytes = platform::Native().ReadRegistryValue(
        platform::RegistryHive::CurrentUser, platform::RegistryView::Own, OverrideKey, "d3d11", 64);
    EXPECT_EQ(bytes, RegistryTextFromUtf8("native,builtin")) << "REG_SZ with its NUL";

    EXPECT_TRUE(platform::Native().DeleteUserValue(OverrideKey, "d3d11"));
    EXPECT_FALSE(UserText(OverrideKey, "d3d11"));
    EXPECT_FALSE(UserKeyExists(OverrideKey));
    EXPECT_TRUE(UserKeyExists("Software\\Wine")) << "only the emptied key goes";
    EXPECT_FALSE(platform::Native().DeleteUserValue(OverrideKey, "d3d11")) << "nothing there";
}

struct WriteCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> before;  // "sub key|value" -> data
    const char* value;
    bool keyStays;  // after the delete
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WineRegistryWriteCase : public testing::TestWithParam<WriteCase> {};

TEST_P(WineRegistryWriteCase, SetReplacesAndDeleteKeepsWhatElseTheKeyHolds) {
    const WriteCase& c = GetParam();
    ScopedUserKey cleanup(TestRoot);
    const std::string key = std::string(TestRoot) + "\\Key J\xC3\xBCrgen";
    for (const auto& [where, data] : c.before) {
        const std::size_t bar = where.find('|');
        platform::Native().SetUserStringValue(key + where.substr(0, bar), where.substr(bar + 1),
                                              data);
    }
    platform::Native().SetUserStringValue(key, c.value, "native,builtin");
    EXPECT_EQ(UserText(key, c.value), "native,builtin");
    EXPECT_TRUE(platform::Native().DeleteUserValue(key, c.value));
    EXPECT_FALSE(UserText(key, c.value));
    EXPECT_EQ(UserKeyExists(key), c.keyStays);
    for (const auto& [where, data] : c.before) {
        const std::size_t bar = where.find('|');
        if (where.substr(bar + 1) == c.value) continue;
        EXPECT_EQ(UserText(key + where.substr(0, bar), where.substr(bar + 1)), data) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WineRegistryWriteCase,
    testing::Values(WriteCase{"new_key", {}, "d3d11", false},
                    WriteCase{"value_replaced", {{"|d3d11", "builtin"}}, "d3d11", false},
                    WriteCase{"other_values_stay", {{"|ddraw", "native"}}, "d3d11", true},
                    WriteCase{"subkey_stays", {{"\\Sub|x", "1"}}, "d3d11", true},
                    WriteCase{"non_ascii_value", {{"|dxgi", "b"}}, "S\xC3\xA9\xE2\x82\xAC", true}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(WineRegistryWrite, DeletingWhatIsNotThereChangesNothing) {
    ScopedUserKey cleanup(TestRoot);
    EXPECT_FALSE(platform::Native().DeleteUserValue(std::string(TestRoot) + "\\None", "d3d11"));
    platform::Native().SetUserStringValue(TestRoot, "other", "x");
    EXPECT_FALSE(platform::Native().DeleteUserValue(TestRoot, "d3d11"));
    EXPECT_EQ(UserText(TestRoot, "other"), "x");
}

}  // namespace
