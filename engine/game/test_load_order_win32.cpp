// The Windows program under Wine loads the mod's DLL through Wine's loader, which reads the
// overrides of the program's own file name and the WINEDLLOVERRIDES it was started with.
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "game/load_order.h"
#include "game/test_load_order.h"
#include "platform/platform.h"
#include "text/unicode.h"
#include "wine/dll_load_order.h"

namespace {

// The file name of the program's executable, as Wine names its AppDefaults key; empty when
// it cannot be told.
std::string ProgramFileName() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            const std::size_t slash = path.find_last_of(L"\\/");
            try {
                return Utf8FromWide(path.substr(slash == std::wstring::npos ? 0 : slash + 1));
            } catch (const std::exception&) {
                return {};
            }
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> OwnEnvironmentOverrides() {
    const wchar_t* own = _wgetenv(L"WINEDLLOVERRIDES");
    if (!own) return std::nullopt;
    try {
        return Utf8FromWide(own);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<OwnDllOverrides> OwnDllOverridesUnderWine() {
    if (!platform::Current().IsWine()) return std::nullopt;
    OwnDllOverrides overrides;
    overrides.program = ProgramFileName();
    overrides.environment = OwnEnvironmentOverrides();
    if (!overrides.program.empty())
        overrides.perProgram = OverrideValue(wine::AppDllOverridesKey(overrides.program));
    overrides.global = OverrideValue(wine::DllOverridesKey);
    return overrides;
}
