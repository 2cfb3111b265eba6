// The Wine servers of a prefix, wherever they run. A server keeps its socket and its lock in a
// folder named after the prefix folder's device and inode ("server-<dev>-<inode>", hex), and
// works in that folder. The folder lies below a temporary folder that depends on the Wine
// build and on the /tmp the server sees:
// - upstream Wine, and Proton's (Valve's Wine keeps upstream's place; TMPDIR plays no part):
//   /tmp/.wine-<uid>;
// - Debian's Wine (and its derivatives): /run/user/<uid>/wine when /run/user/<uid> is there,
//   else the folder that the prefix's "wineserver" file names below TMPDIR (or /tmp), made
//   once with a random name;
// - a sandbox (Flatpak, Snap, Steam's pressure-vessel) gives the server a /tmp or /run/user of
//   its own, which another process reaches only through /proc/<pid>/root; the prefix folder,
//   bound into the sandbox, keeps its device and inode, so the folder keeps its name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix_system.h"

namespace wine {

// A process that serves the prefix or is about to: a Wine server working in the prefix's
// server folder, or a Wine program there while it connects to one.
struct ServingProcess {
    int pid = 0;
    // Who started it, as far as its sandbox or environment tells: "Bottles (Flatpak)",
    // "Steam (Snap)", "Steam's Proton"...; "" when nothing tells.
    std::string launcher;
};

// The name of the server folder of the prefix folder `prefix`: "server-<dev>-<inode>" in hex,
// as Wine forms it. Never throws beyond std::bad_alloc.
std::string ServerFolderName(const platform::FileIdentity& prefix);

// The folders that a server of the prefix at `prefix`, whose folder has the identity `id`,
// would work in, as seen from the file-system root `root` ("/", or /proc/<pid>/root of a
// sandboxed process), with the TMPDIR `tmpDir` of that root's processes ("" when unset), by
// each build's rule above. Never throws beyond std::bad_alloc.
std::vector<std::filesystem::path> ServerFolders(const std::filesystem::path& prefix,
                                                 const platform::FileIdentity& id,
                                                 const std::filesystem::path& root,
                                                 const std::string& tmpDir);

// The processes of the prefix's owner that serve the prefix with the identity `id`, by /proc:
// those whose working folder is its server folder (wherever it lies), and Wine servers that
// hold a file of that folder open (a server leaves its folder for a moment while it saves the
// registry). What cannot be read is passed over. Never throws beyond std::bad_alloc.
std::vector<ServingProcess> ServingProcesses(const platform::FileIdentity& id);

// Who started the process whose /proc folder is `procFolder`, as ServingProcess::launcher
// names it: a Flatpak app by its sandbox's .flatpak-info, a Snap by SNAP_NAME, Steam's Proton
// by its pressure-vessel container or its STEAM_COMPAT_DATA_PATH; "" otherwise. Never throws
// beyond std::bad_alloc.
std::string LauncherOfProcess(const std::filesystem::path& procFolder);

// The locks that keep a Wine server of one prefix from starting while they are held: every
// lock file of the folders where a server of the prefix would start, on this machine's root
// and on the root of every sandbox that a process of the prefix's owner runs in now. A
// starting server that finds its lock held ends at once, and its program waits and tries
// again for about five seconds: the lock is held for the edit alone.
class ServerStartLocks {
public:
    enum class Outcome { Held, ServerRuns, Unknown };

    // Takes the locks for the prefix at `prefix` with the identity `id`, creating missing
    // server folders (mode 0700) as Wine would. Held: all are held; ServerRuns: a server holds
    // one (none is held then); Unknown: a lock file cannot be locked, in `failed`. Never throws
    // beyond std::bad_alloc.
    Outcome Take(const std::filesystem::path& prefix, const platform::FileIdentity& id,
                 std::filesystem::path& failed);

    // Gives up every lock. Never throws.
    void Release() { m_locks.clear(); }

private:
    std::vector<platform::FileLock> m_locks;
};

}  // namespace wine
