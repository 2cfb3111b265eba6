// The Windows program under Wine: the launcher's part of the game's d3d11 load order is the
// WINEDLLOVERRIDES that the program itself was started with (protontricks-launch hands it the
// game's Proton environment); the prefix's registry answers through a fake machine here.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_platform.h"
#include "game/load_order.h"
#include "game/prefixes.h"
#include "log_capture.h"

namespace {

const char* const AppKey = "Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides";

// Sets the process's WINEDLLOVERRIDES for the lifetime of this object (nullptr: unset).
class OwnOverrides {
public:
    explicit OwnOverrides(const wchar_t* value) {
        const wchar_t* before = _wgetenv(L"WINEDLLOVERRIDES");
        if (before) m_before = before;
        Set(value);
    }
    ~OwnOverrides() { Set(m_before ? m_before->c_str() : nullptr); }

private:
    static void Set(const wchar_t* value) {
        _wputenv((std::wstring(L"WINEDLLOVERRIDES=") + (value ? value : L"")).c_str());
    }
    std::optional<std::wstring> m_before;
};

TEST(WineLoadOrder, TheProgramsOwnOverridesAreTheLaunchers) {
    const struct {
        const wchar_t* overrides;
        const char* opening;
        const char* reason;
        bool written;
    } cases[] = {
        {nullptr, "The game will load the mod's d3d11.dll: ", "the installer set", true},
        {L"dxgi=n", "The game will load the mod's d3d11.dll: ", "the installer set", true},
        {L"d3d11=n;dxgi=n", "The game will load the mod's d3d11.dll: ",
         "the WINEDLLOVERRIDES that the installer was started with", false},
        {L"dxgi,d3d11=b", "The game will not load the mod's d3d11.dll: ",
         "Set d3d11=n,b in the WINEDLLOVERRIDES of the game's launcher", false},
    };
    for (const auto& c : cases) {
        const OwnOverrides own(c.overrides);
        FakePlatform fake;
        fake.underWine = true;
        const ScopedFakePlatform scope(fake);
        const std::vector<std::string> lines = LoggedLines([&](HtmlLog& log) {
            SetAndReportGameLoadOrder(*platform::Current(), GamePrefixOf(*platform::Current()),
                                      "C:\\Games\\Die Sims 4", 0, log);
        });
        ASSERT_FALSE(lines.empty());
        const auto last = LevelAndTextOf(lines.back());
        ASSERT_TRUE(last);
        EXPECT_EQ(last->second.rfind(c.opening, 0), 0u) << last->second;
        EXPECT_NE(last->second.find(c.reason), std::string::npos) << last->second;
        EXPECT_EQ(fake.userValueChanges.size(), c.written ? 1u : 0u) << last->second;
        if (c.written) {
            EXPECT_EQ(fake.userValueChanges[0].key, AppKey);
        }
    }
}

}  // namespace
