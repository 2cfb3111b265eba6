// Real Wine against the native program's edit of user.reg, in a fresh prefix of its own: Wine
// reads what the native program wrote, the native program refuses while Wine's server runs,
// and deleting gives Wine's own file back byte for byte. Run by scripts/test-windows, where
// Wine is installed; without Wine every case fails.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "text/path_text.h"
#include "platform/platform.h"
#include "text/quoting.h"
#include "temp_dir.h"
#include "wine/prefix_machine.h"
#include "wine/user_registry_edit.h"
#include "wine/wine_servers.h"

namespace fs = std::filesystem;

namespace {

const char* const Key = "Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides";
const char* const Value = "d3d11";
const char* const Data = "native,builtin";
const char* const QueryKey = "HKCU\\Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides";

// `text` quoted for the shell.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// One prefix for the whole suite: wineboot takes the better part of a minute.
class WineRegistryTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        temp = new TempDir();
        prefix = new fs::path(temp->path() / "prefix");
        ASSERT_EQ(Run("wineboot -i"), 0) << "wineboot failed: is Wine installed?";
        ASSERT_EQ(Run("wineserver -w"), 0);
        ASSERT_TRUE(fs::is_regular_file(*prefix / "user.reg"));
    }

    static void TearDownTestSuite() {
        Run("wineserver -k");
        Run("wineserver -w");
        delete prefix;
        delete temp;
    }

    void TearDown() override {
        // No case leaves a server behind for the next.
        Run("wineserver -k");
        Run("wineserver -w");
    }

    // Runs `command` with this suite's prefix; returns its exit status, its output in `output`.
    static int Run(const std::string& command, std::string* output = nullptr) {
        const std::string line = "WINEPREFIX=" + ShellQuoted(PathText(*prefix)) +
                                 " WINEDEBUG=-all " + command + " 2>/dev/null";
        FILE* pipe = popen(line.c_str(), "r");
        if (!pipe) return -1;
        char buffer[4096];
        std::string text;
        while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, count);
        const int status = pclose(pipe);
        if (output) *output = text;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // What Wine's own "reg query" finds for the value; "" when it finds nothing.
    static std::string WineQuery() {
        std::string output;
        if (Run("wine reg query " + ShellQuoted(QueryKey) + " /v d3d11", &output) != 0) return "";
        // "    d3d11    REG_SZ    native,builtin\r\n"
        const std::size_t at = output.find("REG_SZ");
        if (at == std::string::npos) return "(" + output + ")";
        std::string data = output.substr(at + 6);
        data.erase(0, data.find_first_not_of(" \t"));
        return data.substr(0, data.find_first_of("\r\n"));
    }

    static fs::path UserReg() { return *prefix / "user.reg"; }

    static TempDir* temp;
    static fs::path* prefix;
};

TempDir* WineRegistryTest::temp = nullptr;
fs::path* WineRegistryTest::prefix = nullptr;

TEST_F(WineRegistryTest, DeleteGivesWinesOwnFileBackByteForByte) {
    const std::string before = ReadFile(UserReg());
    const auto machine = wine::PrefixMachine::At(*prefix);
    machine->SetUserStringValue(Key, Value, Data);
    EXPECT_NE(ReadFile(UserReg()), before);
    EXPECT_TRUE(machine->DeleteUserValue(Key, Value));
    EXPECT_EQ(ReadFile(UserReg()), before);
}

TEST_F(WineRegistryTest, WineReadsTheNativeEditAndNoLongerFindsItAfterTheDelete) {
    const auto machine = wine::PrefixMachine::At(*prefix);
    machine->SetUserStringValue(Key, Value, Data);
    EXPECT_EQ(WineQuery(), Data);
    // The server saves what changed when it ends; the delete comes after, with none running.
    ASSERT_EQ(Run("wineserver -w"), 0);
    const std::string savedByWine = ReadFile(UserReg());
    EXPECT_TRUE(machine->DeleteUserValue(Key, Value));
    EXPECT_EQ(WineQuery(), "");
    std::string output;
    EXPECT_NE(Run("wine reg query " + ShellQuoted(QueryKey), &output), 0)
        << "the key went with its last value: " << output;
    ASSERT_EQ(Run("wineserver -w"), 0);
    // Set again on Wine's own file: set and delete undo each other there too.
    const std::string again = ReadFile(UserReg());
    machine->SetUserStringValue(Key, Value, Data);
    EXPECT_TRUE(machine->DeleteUserValue(Key, Value));
    EXPECT_EQ(ReadFile(UserReg()), again);
    EXPECT_NE(savedByWine.find("\"d3d11\"=\"native,builtin\""), std::string::npos);
}

TEST_F(WineRegistryTest, RunningServerMakesTheEditRefuseAndChangeNothing) {
    ASSERT_EQ(Run("wineserver -p"), 0);
    const std::string before = ReadFile(UserReg());
    const auto machine = wine::PrefixMachine::At(*prefix);
    try {
        machine->SetUserStringValue(Key, Value, Data);
        ADD_FAILURE() << "the value was written while Wine's server ran";
    } catch (const platform::RegistryWriteError& error) {
        EXPECT_NE(std::string(error.what()).find("A Wine program in this prefix is running"),
                  std::string::npos)
            << error.what();
        EXPECT_EQ(error.cause(), platform::RegistryWriteCause::ServerRunning);
    }
    EXPECT_THROW(machine->DeleteUserValue(Key, Value), platform::RegistryWriteError);
    EXPECT_EQ(ReadFile(UserReg()), before);
    ASSERT_EQ(Run("wineserver -k"), 0);
    ASSERT_EQ(Run("wineserver -w"), 0);
    machine->SetUserStringValue(Key, Value, Data);
    EXPECT_EQ(WineQuery(), Data) << "once the server ended";
    ASSERT_EQ(Run("wineserver -w"), 0);
    EXPECT_TRUE(machine->DeleteUserValue(Key, Value));
}

// Wine's own server, started for the suite's prefix in a private mount namespace whose /tmp
// (and, with `runtimeFolder`, /run/user) is a tmpfs of its own, as Flatpak and Snap give a
// launcher: Debian's Wine puts its folder in TMPDIR's folder that the prefix's "wineserver"
// file names, or in /run/user/<uid>/wine when that is there. The prefix is bound to /mnt
// there: a bound folder keeps its device and inode.
class NamespacedServer {
public:
    NamespacedServer(const fs::path& prefix, bool runtimeFolder) {
        const std::string script =
            "mount --make-rprivate / && mount --bind " + ShellQuoted(PathText(prefix)) +
            " /mnt && mount -t tmpfs tmpfs /tmp && " +
            (runtimeFolder ? "mount -t tmpfs tmpfs /run/user && mkdir -m 700 /run/user/0 && "
                           : "") +
            "exec env -u TMPDIR WINEPREFIX=/mnt WINEDEBUG=-all wineserver -f -p";
        m_pid = fork();
        if (m_pid == 0) {
            execlp("unshare", "unshare", "-m", "sh", "-c", script.c_str(), (char*)nullptr);
            _exit(127);
        }
    }
    ~NamespacedServer() {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }

private:
    pid_t m_pid = -1;
};

class NamespacedServerTest : public WineRegistryTest, public testing::WithParamInterface<bool> {};

// A real Wine server whose folder and lock lie in a /tmp out of this process's sight: /proc
// shows it, the native edit writes nothing and says why; once it ended, the edit goes through.
TEST_P(NamespacedServerTest, ServerInAPrivateTmpStopsTheEdit) {
    if (geteuid() != 0) GTEST_SKIP() << "a private mount namespace needs root";
    const std::string before = ReadFile(UserReg());
    const std::optional<platform::FileIdentity> id = platform::IdentityOf(*prefix);
    ASSERT_TRUE(id);
    {
        const NamespacedServer server(*prefix, GetParam());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (wine::ServingProcesses(*id).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_FALSE(wine::ServingProcesses(*id).empty()) << "the server did not start";
        const auto machine = wine::PrefixMachine::At(*prefix);
        try {
            machine->SetUserStringValue(Key, Value, Data);
            ADD_FAILURE() << "the value was written while Wine's server ran";
        } catch (const platform::RegistryWriteError& error) {
            EXPECT_EQ(error.cause(), platform::RegistryWriteCause::ServerRunning);
            EXPECT_NE(std::string(error.what()).find("A Wine program in this prefix is running"),
                      std::string::npos)
                << error.what();
        }
        EXPECT_EQ(ReadFile(UserReg()), before);
    }
    const auto machine = wine::PrefixMachine::At(*prefix);
    machine->SetUserStringValue(Key, Value, Data);
    EXPECT_EQ(WineQuery(), Data);
    ASSERT_EQ(Run("wineserver -w"), 0);
    EXPECT_TRUE(machine->DeleteUserValue(Key, Value));
}

INSTANTIATE_TEST_SUITE_P(DebianLayouts, NamespacedServerTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "RunUserFolder" : "TmpDirFolder";
                         });

}  // namespace
