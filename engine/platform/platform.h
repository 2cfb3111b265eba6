// The one interface through which the engine asks the operating system anything that a
// portable C++ library cannot answer. Every type here is a standard type: no Windows or
// POSIX header leaks out of engine/platform/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

// What kept a registry change out: a Wine server that serves the prefix (or a Wine program
// about to start one), or anything else (no registry to write, a user.reg that cannot be
// rewritten safely, the OS's refusal).
enum class RegistryWriteCause { Other, ServerRunning };

// A registry change that the machine did not make. `what()` is a sentence for the player's
// log; `code` is the OS's error code, 0 when there is none; with ServerRunning,
// `serverLauncher` names who started the server ("Bottles (Flatpak)", "Steam's Proton"...),
// "" when that cannot be told.
class RegistryWriteError : public std::runtime_error {
public:
    RegistryWriteError(const std::string& message, std::uint32_t code = 0)
        : std::runtime_error(message), m_code(code) {}
    RegistryWriteError(const std::string& message, RegistryWriteCause cause,
                       std::string serverLauncher)
        : std::runtime_error(message),
          m_cause(cause),
          m_serverLauncher(std::move(serverLauncher)) {}
    std::uint32_t code() const { return m_code; }
    RegistryWriteCause cause() const { return m_cause; }
    const std::string& serverLauncher() const { return m_serverLauncher; }

private:
    std::uint32_t m_code = 0;
    RegistryWriteCause m_cause = RegistryWriteCause::Other;
    std::string m_serverLauncher;
};

// The Windows machine as the engine sees it: Windows itself (Win32), or on Linux a Wine
// prefix read from its files (wine::PrefixMachine), or the POSIX system without one, where
// no Windows machine answers. Tests install a fake with ScopedPlatform.
class Platform {
public:
    virtual ~Platform() = default;

    // Raw bytes of the value `value` of the key `key` under `hive`, read into a buffer of
    // `bufferBytes` bytes from the registry view `view`: the data as stored, on every machine
    // (a value that names a folder gives its Windows path; HostPath finds its folder here).
    // Returns nullopt when the key or value is missing, unreadable, or needs more than
    // `bufferBytes`. `key` and `value` are UTF-8. Never throws.
    virtual std::optional<std::string> ReadRegistryValue(RegistryHive hive, RegistryView view,
                                                         const std::string& key,
                                                         const std::string& value,
                                                         std::size_t bufferBytes) const = 0;

    // Whether the registry holds the value `value` under the key `key` of `hive` in the view
    // `view`, whatever its type, data or size. `key` and `value` are UTF-8. Never throws beyond
    // std::bad_alloc.
    virtual bool RegistryValueExists(RegistryHive hive, RegistryView view, const std::string& key,
                                     const std::string& value) const = 0;

    // Sets the text value (REG_SZ) `value` of the key `key` under HKEY_CURRENT_USER to `data`,
    // creating the key where it is missing; `key`, `value` and `data` are UTF-8. Throws
    // RegistryWriteError, whose message is a sentence for the player's log, when this machine
    // has no registry to write or must not change it now; std::bad_alloc.
    virtual void SetUserStringValue(const std::string& key, const std::string& value,
                                    const std::string& data);

    // Deletes the value `value` of the key `key` under HKEY_CURRENT_USER, then the key itself
    // when that leaves it without values and subkeys. Returns false when the value was not
    // there (nothing changed). Throws as SetUserStringValue.
    virtual bool DeleteUserValue(const std::string& key, const std::string& value);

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

    // The folder or file on this computer that the Windows path `windowsPath` (UTF-8, such
    // as a registry value's text) names for the machine's programs: on Windows the path as
    // it is; in a Wine prefix its Linux path through the prefix's drives, nullopt for a text
    // without a drive letter or on a drive that the prefix lacks; elsewhere a path on a
    // present drive through DriveRoot, any other text as it is. Throws as TextPath.
    virtual std::optional<std::filesystem::path> HostPath(const std::string& windowsPath) const;

    // True when this machine is Wine or Proton answering as Windows, so that a program that
    // wants its own d3d11.dll has to tell Wine to prefer it over Wine's. Never throws.
    virtual bool IsWine() const = 0;

    // The Linux folder of the Wine prefix that this machine is read from, when the program
    // reads the prefix from outside (the Linux program); nullopt on Windows, inside Wine and
    // on a Linux system without a prefix. Never throws beyond std::bad_alloc.
    virtual std::optional<std::filesystem::path> WinePrefixFolder() const;

    // The processes running now, in no particular order. A process that ends or cannot be
    // read while they are listed is left out. Never throws beyond std::bad_alloc.
    virtual std::vector<RunningProcess> RunningProcesses() const = 0;

    // The value of the process's environment variable `name` (UTF-8), or nullopt when it is
    // unset or, on Windows, has no UTF-8 form. The one place that reads the environment;
    // defined per operating system. Never throws beyond std::bad_alloc.
    std::optional<std::string> EnvironmentVariable(const std::string& name) const;

    // The line end of a text file on this machine, as a text-mode stream writes it: "\r\n" on
    // Windows and in a Wine prefix, "\n" elsewhere. Never throws.
    const char* TextLineEnd() const;

    // UserDocumentsFolder(), asked once per machine: the first answer that names a folder is
    // kept and answered from then on; nullopt is not kept, so the next call asks again. Never
    // throws beyond std::bad_alloc.
    std::optional<std::filesystem::path> KeptUserDocumentsFolder();

    // DesktopUserOfSession(), asked once per machine, so that the documents folder, the
    // per-user registry values and the log of a run follow the same answer: the first answer
    // that finds a user is kept; nullopt is not kept. Never throws beyond std::bad_alloc.
    std::optional<DesktopUser> KeptDesktopUser();

    // Forgets both kept answers, the documents folder and the desktop user, so the next
    // KeptUserDocumentsFolder and KeptDesktopUser ask again. For tests that change what the
    // machine answers. Never throws.
    void ForgetKeptUserAnswers();

private:
    std::optional<std::filesystem::path> m_documentsFolder;
    std::optional<DesktopUser> m_desktopUser;
};

// The machine that the engine asks now: the innermost ScopedPlatform's, else the last one
// that InstallMachine installed, else Native(). The chief operations and the program's
// start-up ask for it, and hand it to everything below them; the machine lives while the
// answer is held. Never throws.
std::shared_ptr<Platform> Current();

// Makes `machine` Current() from now on, while no ScopedPlatform is alive: the program's
// choice of the Windows machine, such as the game's Wine prefix. Never throws.
void InstallMachine(std::shared_ptr<Platform> machine);

// Makes `replacement` Current() for the lifetime of this object, over any installed machine,
// then restores what was current before. For tests (a fake machine stays the machine whatever
// the code under test installs) and for questions to a machine on trial; not thread-safe,
// like the rest of the engine.
class ScopedPlatform {
public:
    explicit ScopedPlatform(Platform& replacement);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    Platform* m_previous;
};

// The build's own machine, without any Wine prefix: Windows (Win32), or the POSIX system
// itself. Defined in the platform's own .cpp file. Never throws.
Platform& Native();

}  // namespace platform
