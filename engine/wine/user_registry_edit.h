// Changing the registry of a Wine or Proton prefix from outside, as the Windows program would
// change it inside: a text value under HKEY_CURRENT_USER, which the prefix keeps in user.reg.
// Wine's server holds the registry in memory while it runs and writes the whole file back
// when it saves, so the file is only edited while no server serves the prefix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "wine/wine_registry.h"

namespace wine {

// The text of the registry file that `index` holds with the text value (REG_SZ) `value` of
// the key `key` set to `data` (all UTF-8), as Wine writes them: a value of the key replaced in
// its own lines, else a new value line after the key's last one, else a new key with the
// timestamp lines of `unixSeconds`, placed where Wine's save would put it. Every other byte
// stays. nullopt when the value already holds exactly that text. Throws the conversion error
// of Utf16FromUtf8 for text that is not UTF-8; std::bad_alloc.
std::optional<std::string> TextWithStringValue(const RegistryIndex& index, const std::string& key,
                                               const std::string& value, const std::string& data,
                                               std::int64_t unixSeconds);

// The text of the registry file that `index` holds without the value `value` of the key
// `key`, and without the key's lines when that leaves it with no value and no subkey. Every
// other byte stays. nullopt when the key has no such value. Throws only std::bad_alloc.
std::optional<std::string> TextWithoutValue(const RegistryIndex& index, const std::string& key,
                                            const std::string& value);

// What an edit of user.reg lets its caller do at the moment a server that started would lose
// the edit: after the file was read, before its new text replaces it, while the edit holds
// the locks (ServerStartLocks). Tests start a Wine program there.
class EditPause {
public:
    virtual ~EditPause() = default;
    // Called once per edit that rewrites the file. May throw; the file is then left as it was.
    virtual void BeforeRewrite() = 0;
};

// Whether a Wine server serves the prefix at `prefix` now, or a Wine program is starting one
// (ServingProcesses), wherever its server folder lies, or another process holds the lock of a
// folder where a server would start. Throws platform::RegistryWriteError when that cannot be
// told; std::bad_alloc.
bool WineServerServes(const std::filesystem::path& prefix);

// Sets the text value `value` of the HKEY_CURRENT_USER key `key` to `data` in the user.reg of
// the prefix at `prefix` (TextWithStringValue), rewriting the file whole with its mode, owner
// and group. `known`, the index read before, is used when the file is still the one it
// indexes; `pause`, when given, is called before the rewrite. No Wine server can start for the
// prefix while the file is read and rewritten (ServerStartLocks); a server that serves the prefix
// is waited for a few seconds, as one ends a few seconds after its last program. Throws
// platform::RegistryWriteError, with a sentence for the player's log, and leaves the file as it
// was, when a server still serves the prefix (cause ServerRunning, with the launcher that started
// it where that can be told), user.reg is missing, a link, not a regular file, larger than
// MaxRegistryFileBytes, no Wine registry file, or cannot be read or rewritten; std::bad_alloc.
void SetUserRegistryString(const std::filesystem::path& prefix, const std::string& key,
                           const std::string& value, const std::string& data,
                           const std::optional<StampedIndex>& known = std::nullopt,
                           EditPause* pause = nullptr);

// Deletes the value `value` of the HKEY_CURRENT_USER key `key`, and the key when that leaves
// it empty (TextWithoutValue), from the user.reg of the prefix at `prefix`, as
// SetUserRegistryString changes it. Returns false when the value is not there, or the prefix
// has no user.reg; nothing changed. Throws as SetUserRegistryString.
bool DeleteUserRegistryValue(const std::filesystem::path& prefix, const std::string& key,
                             const std::string& value,
                             const std::optional<StampedIndex>& known = std::nullopt,
                             EditPause* pause = nullptr);

}  // namespace wine
