// The one interface through which the engine asks the operating system anything that a
// portable C++ library cannot answer. Every type here is a standard type: no Windows or
// POSIX header leaks out of engine/platform/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "wine/prefix_candidates.h"

namespace platform {

// Outcome of loading a library for a test. `errorCode` is the platform's code for the
// failed load (GetLastError on Windows) and 0 when `loaded` is true.
struct LoadOutcome {
    bool loaded = false;
    std::uint32_t errorCode = 0;
};

// What is at a path, looked at without following a final link.
enum class EntryKind { NotFound, File, Directory, Link };

// The registry's root keys that the engine reads. Users is HKEY_USERS, where the hive of each
// signed-in account lies under the text of its SID ("S-1-5-21-...\Software\...").
enum class RegistryHive { LocalMachine, CurrentUser, Users };

// Which registry a 64-bit Windows shows: the process's own (64-bit) one, or the one that
// 32-bit programs see and write (their HKEY_LOCAL_MACHINE\SOFTWARE lies under
// SOFTWARE\WOW6432Node).
enum class RegistryView { Own, Bits32 };

// One process of the machine, as the platform can see it.
struct RunningProcess {
    // The full path of the program file the process runs, when the platform can read it
    // (Windows' image path); nullopt otherwise.
    std::optional<std::filesystem::path> imagePath;
    // UTF-8 text that names the program: on Windows the image's file name; on POSIX the
    // first element of the command line as the process shows it (Wine puts the Windows
    // program's path there, sometimes with the whole Windows command line after it).
    std::string programText;
    // False only when the platform can tell that another user runs the process.
    bool ownedByCurrentUser = true;
};

// The account whose desktop started the program: the user of the shell (Explorer) of the
// process's session. An administrator's account that elevates the program for a standard
// account runs it as another user than this one.
struct DesktopUser {
    // The account's SID as text ("S-1-5-21-..."), which names its hive under HKEY_USERS.
    std::string sid;
    // The account's name (UTF-8), or its SID's text when the name cannot be looked up.
    std::string name;
    // Whether the process runs as this same account.
    bool runsTheProcess = true;
    // The name (UTF-8) of the account the process runs as, or its SID's text when the name
    // cannot be looked up.
    std::string processUserName;
    // The account's documents folder (CSIDL_PERSONAL), asked with the account's own token;
    // nullopt when it cannot be asked.
    std::optional<std::filesystem::path> documentsFolder;
};

// The operating system as the engine sees it. The real implementation is chosen by the
// build (Win32 or POSIX); tests install a fake with ScopedPlatform.
class Platform {
public:
    virtual ~Platform() = default;

    // Raw bytes of the value `value` of the key `key` under `hive`, read into a buffer of
    // `bufferBytes` bytes from the registry view `view`. Returns nullopt when the key or
    // value is missing, unreadable, or needs more than `bufferBytes`. `key` and `value` are
    // UTF-8. In a Wine prefix a value that names a folder answers with that folder's Linux
    // path instead, which may need more than `bufferBytes`: the limit is the registry's, on
    // the value as stored. Never throws.
    virtual std::optional<std::string> ReadRegistryValue(RegistryHive hive, RegistryView view,
                                                         const std::string& key,
                                                         const std::string& value,
                                                         std::size_t bufferBytes) const = 0;

    // Bit mask of the present drives: bit n stands for drive letter 'A' + n. Never throws.
    virtual std::uint32_t LogicalDriveMask() const = 0;

    // The root folder of drive `letter` ('A'..'Z'), ending with a separator: "X:\" on
    // Windows. Only called for letters whose bit LogicalDriveMask() sets. Never throws.
    virtual std::filesystem::path DriveRoot(char letter) const = 0;

    // The current user's documents folder (CSIDL_PERSONAL), or nullopt when the platform
    // cannot tell. Never throws.
    virtual std::optional<std::filesystem::path> UserDocumentsFolder() const = 0;

    // The user whose desktop started the program, or nullopt when the platform cannot tell
    // (no shell in the session, its process or token closed to this one, a platform without
    // Windows accounts). Never throws beyond std::bad_alloc.
    virtual std::optional<DesktopUser> DesktopUserOfSession() const;

    // The system's default locale name in its Windows form ("en-US"), UTF-8, or nullopt
    // when the platform cannot tell. Never throws.
    virtual std::optional<std::string> SystemDefaultLocaleName() const = 0;

    // The Windows system directory, or nullopt when the platform has none or cannot tell.
    // Never throws.
    virtual std::optional<std::filesystem::path> SystemDirectory() const = 0;

    // What is at `path`, without following a final symbolic link or (Windows) junction,
    // which answer Link, as does a folder where another file system is mounted. Works on
    // NTFS stream names ("file:stream"). Throws std::filesystem::filesystem_error when the
    // query fails for another reason than a missing entry.
    virtual EntryKind LinkStatus(const std::filesystem::path& path) const = 0;

    // Removes one file, link (never its target) or empty directory, or an NTFS stream.
    // Returns false when nothing was there. Throws std::filesystem::filesystem_error for
    // every other failure.
    virtual bool RemoveEntry(const std::filesystem::path& path) const = 0;

    // Whether an entry of any kind exists at `path`, with file names matched the way the
    // platform's library loader matches them: without regard to case on Windows and in a
    // Wine prefix. Throws std::filesystem::filesystem_error when the status query fails for
    // another reason than a missing entry.
    virtual bool LibraryExists(const std::filesystem::path& path) const = 0;

    // Loads the library at `path` and unloads it again at once. Returns whether it loaded
    // and, if not, the platform's error code of the failed load. Never throws.
    virtual LoadOutcome TestLoadLibrary(const std::filesystem::path& path) const = 0;

    // True when a hardware Direct3D 11 device at feature level 11_0 can be created.
    // Never throws.
    virtual bool CanCreateD3D11Device() const = 0;

    // The text under which a Windows program on this machine, such as the game's tools,
    // finds `path`: on Windows the path's own UTF-8 text; in a Wine prefix its DOS form
    // through the prefix's drives ("C:\\...", or "Z:\\..." for the rest of the file system).
    // Throws as PathText.
    virtual std::string WindowsPathText(const std::filesystem::path& path) const;

    // True when the game runs under Wine or Proton on this machine, so the player has to
    // tell Wine to prefer the mod's d3d11.dll over its own. Never throws.
    virtual bool GameRunsUnderWine() const = 0;

    // When this machine is a Proton prefix whose registry lacks the value `value` under the
    // HKEY_LOCAL_MACHINE key `key` (UTF-8): the steamapps folder of the Steam library that
    // holds the prefix. Proton starts a game without the installer that writes such values,
    // so the game's folder in that library stands in for them. nullopt on Windows, in other
    // prefixes and when the value is there. Never throws beyond std::bad_alloc.
    virtual std::optional<std::filesystem::path> ProtonSteamAppsLacking(
        const std::string& key, const std::string& value) const;

    // The processes running now, in no particular order. A process that ends or cannot be
    // read while they are listed is left out. Never throws beyond std::bad_alloc.
    virtual std::vector<RunningProcess> RunningProcesses() const = 0;

    // Where the machine is one of the player's Wine prefixes, the choice among them; a
    // platform without prefixes (Windows) has none to offer and ignores the choice. Each
    // throws only std::bad_alloc.
    // Whether the environment names the prefix (WINEPREFIX).
    virtual bool EnvironmentNamesPrefix() const;
    // The prefixes that may hold the game (wine::PrefixCandidates), for the player whose
    // home and XDG folders the environment names.
    virtual std::vector<wine::PrefixCandidate> CandidatePrefixes(
        const std::string& steamAppId,
        const std::vector<std::filesystem::path>& namedFolders) const;
    // The prefix that holds `folder` (wine::PrefixHoldingFolder), or nullopt.
    virtual std::optional<std::filesystem::path> PrefixHolding(const std::filesystem::path& folder,
                                                               const std::string& steamAppId) const;
    // Whether the platform answers from the prefix at `root` now.
    virtual bool IsPrefixInUse(const std::filesystem::path& root) const;
    // Makes the platform answer from the prefix at `root` from now on; nullopt goes back to
    // the prefix that the environment gives.
    virtual void UsePrefix(const std::optional<std::filesystem::path>& root) const;
};

// The platform that the engine uses: the installed override, else the build's real one.
// Never throws.
const Platform& Current();

// Installs `replacement` as Current() for the lifetime of this object, then restores the
// previous platform. For tests; not thread-safe, like the rest of the engine.
class ScopedPlatform {
public:
    explicit ScopedPlatform(const Platform& replacement);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    const Platform* m_previous;
};

// The build's real platform (Win32 or POSIX). Defined in the platform's own .cpp file.
const Platform& Native();

// The Steam app id of the game that the engine serves, as Steam names the game's Proton
// prefix (steamapps/compatdata/<app id>/pfx); the POSIX platform finds the Windows machine by
// it. The platform knows no game: the engine's game module defines this. Never throws.
const char* GameSteamAppId();

}  // namespace platform
