// The Windows program under Wine loads the mod's DLL through Wine's loader, which reads the
// overrides of the program's own file name and the WINEDLLOVERRIDES it was started with.
#include <windows.h>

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

}  // namespace

std::optional<OwnDllOverrides> OwnDllOverridesUnderWine(platform::Platform& machine,
                                                        const std::filesystem::path& dll) {
    if (!machine.IsWine()) return std::nullopt;
    OwnDllOverrides overrides;
    overrides.program = ProgramFileName();
    overrides.environment = machine.EnvironmentVariable("WINEDLLOVERRIDES");
    for (const std::string& name : wine::LoadOrderNames(machine.WindowsPathText(dll))) {
        wine::NamedOverrides value{name, std::nullopt,
                                   OverrideValue(machine, wine::DllOverridesKey, name)};
        if (!overrides.program.empty())
            value.perProgram =
                OverrideValue(machine, wine::AppDllOverridesKey(overrides.program), name);
        overrides.names.push_back(value);
    }
    return overrides;
}
