#include <windows.h>

#include <string>

#include "platform/program_folder.h"

namespace platform {

std::optional<std::filesystem::path> ProgramFolder() {
    // The path may be longer than MAX_PATH; the buffer grows until the whole path fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::nullopt;
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        if (buffer.size() >= 32768) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    // The wide path goes into the path as it is: no narrow conversion on the way.
    const std::filesystem::path program(buffer);
    if (!program.has_parent_path()) return std::nullopt;
    return program.parent_path();
}

std::optional<std::filesystem::path> TemporaryFolder() {
    // %TEMP% is often given in 8.3 short names (C:\Users\ANNA~1\AppData), while the program's
    // own path has the long ones: the long form is what compares with it.
    std::wstring buffer(MAX_PATH + 1, L'\0');
    const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0 || length >= buffer.size()) return std::nullopt;
    buffer.resize(length);
    std::wstring longForm(32768, L'\0');
    const DWORD longLength =
        GetLongPathNameW(buffer.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
    if (longLength == 0 || longLength >= longForm.size()) return std::filesystem::path(buffer);
    longForm.resize(longLength);
    return std::filesystem::path(longForm);
}

}  // namespace platform
