// Real Wine against the native program's edit of user.reg, in a fresh prefix of its own: Wine
// reads what the native program wrote, the native program refuses while Wine's server runs,
// and deleting gives Wine's own file back byte for byte. Run by scripts/test-windows, where
// Wine is installed; without Wine every case fails.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "temp_dir.h"
#include "text/path_text.h"
#include "text/quoting.h"
#include "text/unicode.h"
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

// One prefix for the whole suite: wineboot takes the better part of a minute. It is made as
// scripts/new-wine-prefix makes each test's prefix: a copy of the run's first prefix when there
// is one, else by wineboot. Its home is its own and empty at first, as a copy needs it.
class WineRegistryTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        temp = new TempDir();
        prefix = new fs::path(temp->path() / "prefix");
        fs::create_directory(temp->path() / "home");
        ASSERT_EQ(Run(ShellQuoted(KWOB_NEW_WINE_PREFIX)), 0)
            << "no new prefix (wineboot failed): is Wine installed?";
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

    // The shell line that runs `command` with this suite's prefix and home, its errors dropped.
    static std::string Line(const std::string& command) {
        return "WINEPREFIX=" + ShellQuoted(PathText(*prefix)) +
               " HOME=" + ShellQuoted(PathText(temp->path() / "home")) + " WINEDEBUG=-all " +
               command + " 2>/dev/null";
    }

    // Runs `command` with this suite's prefix; returns its exit status, its output in `output`.
    static int Run(const std::string& command, std::string* output = nullptr) {
        FILE* pipe = popen(Line(command).c_str(), "r");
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

    // Ends the prefix's server and waits until it has saved the registry.
    static void EndServer() {
        Run("wineserver -k");
        Run("wineserver -w");
    }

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

// A Wine program started in the prefix at the moment the edit has read user.reg and not yet
// replaced it: the server it starts would read the file before the edit and, when its session
// ends, save its own copy over it, unless the edit keeps that server from starting.
class ProgramStartedMidEdit : public wine::EditPause {
public:
    explicit ProgramStartedMidEdit(std::string line) : m_line(std::move(line)) {}
    ~ProgramStartedMidEdit() override { Wait(); }

    void BeforeRewrite() override {
        m_pid = fork();
        if (m_pid == 0) {
            execl("/bin/sh", "sh", "-c", m_line.c_str(), (char*)nullptr);
            _exit(127);
        }
        // Long enough for the program to ask for a server and its server to start or find the
        // lock held; well within the five seconds for which the program then tries again.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_endedDuringEdit = true;
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_pid = -1;
        }
    }

    // Waits for the program; returns its exit status.
    int Wait() {
        if (m_pid > 0) {
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_pid = -1;
        }
        return m_status;
    }

    bool EndedDuringEdit() const { return m_endedDuringEdit; }

private:
    std::string m_line;
    pid_t m_pid = -1;
    int m_status = -1;
    bool m_endedDuringEdit = false;
};

TEST_F(WineRegistryTest, ProgramStartedDuringTheEditLosesNothing) {
    ProgramStartedMidEdit program(
        Line("wine reg add 'HKCU\\Software\\KWOB Test' /v other /d 'started mid-edit' /f "
             ">/dev/null"));
    wine::SetUserRegistryString(*prefix, Key, Value, Data, std::nullopt, &program);
    EXPECT_FALSE(program.EndedDuringEdit()) << "its server ran while user.reg was replaced";
    EXPECT_EQ(program.Wait(), 0);
    ASSERT_EQ(Run("wineserver -w"), 0);
    const std::string saved = ReadFile(UserReg());
    EXPECT_NE(saved.find("\"d3d11\"=\"native,builtin\""), std::string::npos) << "the edit was lost";
    EXPECT_NE(saved.find("\"other\"=\"started mid-edit\""), std::string::npos);
    EXPECT_TRUE(wine::DeleteUserRegistryValue(*prefix, Key, Value));
}

// Every value of HKEY_CURRENT_USER\Software as Wine's own "reg export" writes it: "key|line",
// each value's continuation lines joined to it, sorted.
std::vector<std::string> ExportedValues(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    std::u16string wide;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2)
        wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
    if (!wide.empty() && wide.front() == u'\xfeff') wide.erase(0, 1);
    const std::string text = Utf8FromUtf16(wide);
    std::vector<std::string> values;
    std::string key, pending;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!pending.empty())
            line = pending + line.substr(std::min(line.find_first_not_of(' '), line.size()));
        pending.clear();
        if (!line.empty() && line.back() == '\\') {
            pending = line.substr(0, line.size() - 1);
            continue;
        }
        if (!line.empty() && line.front() == '[') key = line;
        if (!line.empty() && (line.front() == '"' || line.front() == '@'))
            values.push_back(key + "|" + line);
    }
    std::sort(values.begin(), values.end());
    return values;
}

// Hex data that goes on over the next line, as other tools and hand edits leave it, at the end
// of Wine's own user.reg.
struct ContinuationRow {
    const char* name;
    const char* tail;
};

void PrintTo(const ContinuationRow& row, std::ostream* out) { *out << row.name; }

class ContinuationUnderWineTest : public WineRegistryTest,
                                  public testing::WithParamInterface<ContinuationRow> {
protected:
    // Wine's own export of HKEY_CURRENT_USER\Software, as ExportedValues; Wine's server ended.
    std::vector<std::string> WineExport() {
        const fs::path file = temp->path() / "export.reg";
        fs::remove(file);
        std::string dos = "Z:" + PathText(file);
        std::replace(dos.begin(), dos.end(), '/', '\\');
        EXPECT_EQ(Run("wine reg export 'HKCU\\Software' " + ShellQuoted(dos) + " /y >/dev/null"),
                  0);
        EndServer();
        return ExportedValues(file);
    }
};

// After the native set and delete on a file that Wine reads with continuation lines, Wine's
// own export shows every other value as it was, and the new value while it is set.
TEST_P(ContinuationUnderWineTest, WinesExportOfEveryOtherValueStays) {
    const std::string winesOwn = ReadFile(UserReg());
    const std::string crafted = winesOwn + GetParam().tail;
    WriteFile(UserReg(), crafted);
    const std::vector<std::string> before = WineExport();
    ASSERT_FALSE(before.empty());

    WriteFile(UserReg(), crafted);
    wine::SetUserRegistryString(*prefix, Key, Value, Data);
    const std::string set = ReadFile(UserReg());
    std::vector<std::string> afterSet = WineExport();
    const std::string ours =
        "[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides]|"
        "\"d3d11\"=\"native,builtin\"";
    const auto found = std::find(afterSet.begin(), afterSet.end(), ours);
    EXPECT_NE(found, afterSet.end()) << "Wine does not see the value:\n" << set;
    if (found != afterSet.end()) afterSet.erase(found);
    EXPECT_EQ(afterSet, before) << set;

    WriteFile(UserReg(), set);
    EXPECT_TRUE(wine::DeleteUserRegistryValue(*prefix, Key, Value));
    EXPECT_EQ(ReadFile(UserReg()), crafted);
    EXPECT_EQ(WineExport(), before);
    WriteFile(UserReg(), winesOwn);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ContinuationUnderWineTest,
    testing::Values(
        ContinuationRow{"LastValueBeforeAnEmptyLine",
                        "\n[Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\DllOverrides] 1\n"
                        "\"dxgi\"=hex:01,\\\n\n"},
        ContinuationRow{"LastValueWithoutAnEmptyLine",
                        "\n[Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\DllOverrides] 1\n"
                        "\"dxgi\"=hex:01,\\\n"},
        ContinuationRow{"KeysLastValueBeforeTheNextKeysBlankLine",
                        "\n[Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\DllOverrides] 1\n"
                        "\"dxgi\"=hex(3):01,\\\n\n[Software\\\\Zed] 1\n@=\"z\"\n"},
        ContinuationRow{"ContinuationSwallowsAValueLine",
                        "\n[Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\DllOverrides] 1\n"
                        "\"dxgi\"=hex:01,\\\n\"ddraw\"=\"n\"\n\"x\"=\"1\"\n"},
        ContinuationRow{"ContinuationSwallowsAKeyLine",
                        "\n[Software\\\\KWOB Test] 1\n\"y\"=hex:02,\\\n"
                        "[Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\DllOverrides] 1\n"
                        "\"dxgi\"=\"n\"\n"},
        ContinuationRow{"NewKeyAfterAFileThatEndsInAContinuation",
                        "\n[Software\\\\Zed] 1\n@=hex:03,04,\\\n  05,\\\n"},
        ContinuationRow{"SeveralContinuationLines",
                        "\n[Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\DllOverrides] 1\n"
                        "\"dxgi\"=hex:01,\\\n  02,\\\n  03\n\n[Software\\\\Zed] 1\n@=\"z\"\n"}),
    [](const testing::TestParamInfo<ContinuationRow>& info) { return info.param.name; });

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
    // The server's process id: unshare, the shell and env each replace themselves with the
    // next, so the forked child ends as the server.
    pid_t pid() const { return m_pid; }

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
        // Waits for this server, not for any process that serves a folder of the prefix's
        // name: Wine names it by the prefix folder's inode, which a new folder takes over from
        // a removed one at once, and a server that lingers for a removed prefix would be gone
        // by the edit.
        const auto serves = [&] {
            const auto serving = wine::ServingProcesses(*id);
            return std::any_of(serving.begin(), serving.end(), [&](const wine::ServingProcess& p) {
                return p.pid == server.pid();
            });
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!serves() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(serves()) << "the server did not start";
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
