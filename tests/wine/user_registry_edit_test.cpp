#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/posix_system.h"
#include "prefix_builder.h"
#include "text/registry_text.h"
#include "scoped_environment.h"
#include "temp_dir.h"
#include "wine/prefix_machine.h"
#include "wine/user_registry_edit.h"
#include "wine/wine_registry.h"

namespace fs = std::filesystem;

namespace {

const char* const Key = "Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides";
const char* const Value = "d3d11";
const char* const Data = "native,builtin";
// Seconds since 1970. NewKey holds this moment twice: in decimal on the key line, and on the time
// line as 100 ns ticks since 1601 in hex. (1797385656 + 11644473600) * 10000000 =
// 134418592560000000, which is 1dd8cff6cbf2c00. Change one and both lines must follow.
constexpr std::int64_t Now = 1797385656;

// The key's lines as the editor writes them at `Now`, and its value line.
const std::string NewKey =
    "[Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\DllOverrides] 1797385656\n"
    "#time=1dd8cff6cbf2c00\n";
const std::string NewValue = "\"d3d11\"=\"native,builtin\"\n";

// Keys as Wine writes them: a key line, its time line, its values.
std::string KeyText(const std::string& escapedName, const std::string& values) {
    // The times differ from `Now`, so a neighbouring key whose time was touched shows up in a
    // comparison. No blank line follows the values; the cases add the "\n" between keys
    // themselves.
    return "[" + escapedName + "] 1700000000\n#time=1d9c0e1b7e0a3b2\n" + values;
}

// The new key's neighbours in sort order: Wine is its ancestor and comes before it, Global comes
// after it because "AppDefaults" precedes "DllOverrides", and Zed follows everything below
// Software\Wine.
const std::string Wine = KeyText("Software\\\\Wine", "\"Version\"=\"win10\"\n");
const std::string Global = KeyText("Software\\\\Wine\\\\DllOverrides", "\"d3d9\"=\"native\"\n");
const std::string Zed = KeyText("Software\\\\Zed", "@=\"z\"\n");
// The edited key when it exists already. Its time of 1 stays in the expected texts, so they also
// fix that editing an existing key leaves its key line alone.
const std::string Ours = "[Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\DllOverrides] 1\n";

// Expects bare "\n" line ends; a "\r\n" in the input would become "\r\r\n".
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// Builds a new index for the given text on each call, so an edit of an edited text does not work
// from the old positions.
std::optional<std::string> Set(const std::string& text, const std::string& key = Key,
                               const std::string& value = Value, const std::string& data = Data) {
    return wine::TextWithStringValue(wine::RegistryIndex(text), key, value, data, Now);
}

std::optional<std::string> Delete(const std::string& text) {
    return wine::TextWithoutValue(wine::RegistryIndex(text), Key, Value);
}

// One edit as whole file texts. The suites pass no name generator, so GoogleTest numbers the cases
// and `name` is what tells them apart in a failure.
struct EditCase {
    const char* name;
    std::string before;
    std::optional<std::string> after;  // nullopt: nothing changes
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// EditCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class SetValueTest : public testing::TestWithParam<EditCase> {};

// The comparison covers presence as well as text: an edit that returns an unchanged copy where
// nullopt is expected fails. For an existing key, a new value goes after the last value and before
// the blank line that ends the key. A replaced value keeps its place but takes the given spelling,
// "D3D11" becoming "d3d11", and a hex value whose line ends in a backslash loses its continuation
// line too.
TEST_P(SetValueTest, WritesAsWineAndKeepsEveryOtherByte) {
    EXPECT_EQ(Set(GetParam().before), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetValueTest,
    testing::Values(
        EditCase{"NewKeyWhereWineSortsIt", UserRegText(Wine + "\n" + Global + "\n" + Zed),
                 UserRegText(Wine + "\n" + NewKey + NewValue + "\n" + Global + "\n" + Zed)},
        EditCase{"NewKeyAfterItsParentAndBeforeALongerSiblingWhateverTheCase",
                 UserRegText(KeyText("software\\\\WINE\\\\appdefaults\\\\ts4_x64.exe", "") + "\n" +
                             KeyText("Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\"
                                     "DllOverridesX",
                                     "")),
                 UserRegText(KeyText("software\\\\WINE\\\\appdefaults\\\\ts4_x64.exe", "") + "\n" +
                             NewKey + NewValue + "\n" +
                             KeyText("Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\"
                                     "DllOverridesX",
                                     ""))},
        EditCase{"NewKeyAmongNamesWithEscapes",
                 UserRegText(KeyText("Software\\\\Wine\\\\\\[x", "") + "\n" +
                             KeyText("Software\\\\Wine\\\\\\xe9t\\xe9", "")),
                 UserRegText(KeyText("Software\\\\Wine\\\\\\[x", "") + "\n" + NewKey + NewValue +
                             "\n" + KeyText("Software\\\\Wine\\\\\\xe9t\\xe9", ""))},
        EditCase{"NewKeyAtTheEnd", UserRegText(Wine), UserRegText(Wine + "\n" + NewKey + NewValue)},
        EditCase{"NewKeyInAnEmptyRegistry", UserRegText(""), UserRegText("\n" + NewKey + NewValue)},
        EditCase{"LastLineWithoutItsEnd", UserRegText(Wine + "\"X\"=\"1\""),
                 UserRegText(Wine + "\"X\"=\"1\"\n\n" + NewKey + NewValue)},
        EditCase{"ExistingKeyGetsTheValueAfterItsLast",
                 UserRegText(Ours + "\"ddraw\"=\"native\"\n\n" + Zed),
                 UserRegText(Ours + "\"ddraw\"=\"native\"\n" + NewValue + "\n" + Zed)},
        EditCase{
            "ExistingKeyFoundWithoutRegardToCase",
            UserRegText("[software\\\\WINE\\\\appdefaults\\\\ts4_X64.EXE\\\\dlloverrides] 1\n"),
            UserRegText("[software\\\\WINE\\\\appdefaults\\\\ts4_X64.EXE\\\\dlloverrides] 1\n" +
                        NewValue)},
        EditCase{"OtherValueReplacedInItsOwnLine",
                 UserRegText(Ours + "\"D3D11\"=\"builtin\"\n\"dxgi\"=\"n\"\n"),
                 UserRegText(Ours + NewValue + "\"dxgi\"=\"n\"\n")},
        EditCase{"ValueOfAnotherTypeReplaced", UserRegText(Ours + "\"d3d11\"=hex:01,\\\n  02\n\n"),
                 UserRegText(Ours + NewValue + "\n")},
        EditCase{"SameValueChangesNothing", UserRegText(Ours + NewValue), std::nullopt},
        EditCase{"CrLfFileGetsCrLfLines", WithCrLf(UserRegText(Wine + "\n" + Zed)),
                 WithCrLf(UserRegText(Wine + "\n" + NewKey + NewValue + "\n" + Zed))},
        EditCase{"CrLfValueLineKeepsItsEnd", WithCrLf(UserRegText(Ours + "\"d3d11\"=\"b\"\n")),
                 WithCrLf(UserRegText(Ours + NewValue))}));

class DeleteValueTest : public testing::TestWithParam<EditCase> {};

// A key is dropped once it has neither values nor subkeys; its "#time" line does not count as a
// value. The value's definitions all go, whatever their case, since one left behind would still
// set it.
TEST_P(DeleteValueTest, RemovesTheValueAndAnEmptyKey) {
    EXPECT_EQ(Delete(GetParam().before), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteValueTest,
    testing::Values(
        EditCase{"LastKeyLeftEmptyGoesWithTheBlankLineBeforeIt",
                 UserRegText(Wine + "\n" + Ours + NewValue), UserRegText(Wine)},
        EditCase{"KeyLeftEmptyGoesUpToTheNextKey",
                 UserRegText(Wine + "\n" + Ours + "#time=1\n" + NewValue + "\n" + Zed),
                 UserRegText(Wine + "\n" + Zed)},
        EditCase{"KeyWithOtherValuesStays",
                 UserRegText(Ours + "\"ddraw\"=\"n\"\n" + NewValue + "\"dxgi\"=\"n\"\n"),
                 UserRegText(Ours + "\"ddraw\"=\"n\"\n\"dxgi\"=\"n\"\n")},
        EditCase{"KeyWithSubkeysStays",
                 UserRegText(Ours + NewValue + "\n" +
                             KeyText("Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\"
                                     "DllOverrides\\\\Sub",
                                     "")),
                 UserRegText(Ours + "\n" +
                             KeyText("Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\"
                                     "DllOverrides\\\\Sub",
                                     ""))},
        EditCase{"EveryDefinitionAndItsContinuationLinesGo",
                 UserRegText(Ours + "\"d3d11\"=hex:01,\\\n  02\n\"x\"=\"1\"\n\"D3D11\"=\"n\"\n"),
                 UserRegText(Ours + "\"x\"=\"1\"\n")},
        EditCase{"MissingValueChangesNothing", UserRegText(Ours + "\"ddraw\"=\"n\"\n"),
                 std::nullopt},
        EditCase{"MissingKeyChangesNothing", UserRegText(Wine), std::nullopt},
        EditCase{"CrLfFile", WithCrLf(UserRegText(Wine + "\n" + Ours + NewValue + "\n" + Zed)),
                 WithCrLf(UserRegText(Wine + "\n" + Zed))}));

// Setting the value and deleting it again gives the file back byte for byte, wherever the
// new key lands.
TEST(UserRegistryEditTest, DeleteUndoesSetByteForByte) {
    // The texts put the new key in the middle, at the end and into an empty registry, with both
    // kinds of line end. The one with Ours has the key already: "ddraw" keeps it from being empty,
    // so the delete must take the value line and leave the key.
    for (const std::string& before :
         {UserRegText(Wine + "\n" + Global + "\n" + Zed), UserRegText(Wine), UserRegText(""),
          WithCrLf(UserRegText(Wine + "\n" + Zed)), UserRegText(Ours + "\"ddraw\"=\"n\"\n\n" + Zed),
          RegistryHeader("User") + "\n" + Global + "\n" + RegistryFiller(4000)}) {
        const std::optional<std::string> set = Set(before);
        // Stops here on nullopt, because the next line dereferences the result.
        ASSERT_TRUE(set);
        EXPECT_EQ(Delete(*set), before);
    }
}

// `key`, `value` and `data` are UTF-8 as a caller passes them; `keyLine` is the escaped name
// without its brackets and time. Some literals in the cases are split, as in "\xbc" "a", because a
// C++ hex escape would otherwise take the following "a" as another digit.
struct EscapeCase {
    const char* name;
    std::string key, value, data;
    std::string keyLine, valueLine;  // as written in the file
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class EscapeTest : public testing::TestWithParam<EscapeCase> {};

// Written as Wine's server writes them, and read back by the one reader as given.
TEST_P(EscapeTest, WritesWinesEscapesThatTheReaderReadsBack) {
    const EscapeCase& c = GetParam();
    const std::optional<std::string> text = Set(UserRegText(""), c.key, c.value, c.data);
    ASSERT_TRUE(text);
    // The line ends around the pattern make it match a whole line, so extra text before or after
    // the escaped name fails.
    EXPECT_NE(text->find("\n[" + c.keyLine + "] 1797385656\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("\n" + c.valueLine + "\n"), std::string::npos) << *text;
    const std::optional<wine::RegistryValue> read = wine::FindRegistryValue(*text, c.key, c.value);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type, wine::RegSz);
    // The reader answers in the registry's own UTF-16 bytes, so the expected text is converted
    // before comparing.
    EXPECT_EQ(read->data, RegistryTextFromUtf8(c.data));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeTest,
    testing::Values(EscapeCase{"Backslashes", "Software\\A", "p", "C:\\x\\", "Software\\\\A",
                               "\"p\"=\"C:\\\\x\\\\\""},
                    EscapeCase{"QuotesInNameAndData", "K", "say \"hi\"", "\"q\"", "K",
                               "\"say \\\"hi\\\"\"=\"\\\"q\\\"\""},
                    EscapeCase{"BracketsInTheKey", "Software\\[x]", "v", "d", "Software\\\\\\[x\\]",
                               "\"v\"=\"d\""},
                    EscapeCase{"NonAsciiAsHex", "Software\\Spi\xc3\xa9le", "\xc3\xbc",
                               "\xe2\x82\xac z", "Software\\\\Spi\\xe9le",
                               "\"\\xfc\"=\"\\x20ac z\""},
                    EscapeCase{"FourHexDigitsBeforeAHexDigit", "K", "v",
                               "\xc3\xbc"
                               "a\xc3\xbc"
                               "g",
                               "K", "\"v\"=\"\\x00fca\\xfcg\""},
                    EscapeCase{"OutsideTheBasicPlaneAsTwoUnits", "K", "v", "\xf0\x9d\x84\x9e", "K",
                               "\"v\"=\"\\xd834\\xdd1e\""},
                    EscapeCase{"ControlCharacters", "K", "v",
                               "a\tb\n\x1b\x01"
                               "7\x02",
                               "K", "\"v\"=\"a\\tb\\n\\e\\0017\\2\""},
                    EscapeCase{"DefaultValue", "K", "", "d", "K", "@=\"d\""},
                    // Wine 8's own user.reg after "reg add" of the same key, value and data.
                    EscapeCase{"AsWineWroteIt", "Software\\KwobT\\Spi\xc3\xa9l[x]", "\xc3\xbc\"q",
                               "C:\\\xe2\x82\xac"
                               "a\\\xc3\x9fg\tt",
                               "Software\\\\KwobT\\\\Spi\\xe9l\\[x\\]",
                               "\"\\xfc\\\"q\"=\"C:\\\\\\x20aca\\\\\\xdfg\\tt\""}));

// A prefix folder with a user.reg, without a Wine server.
class UserRegFileTest : public testing::Test {
protected:
    UserRegFileTest() : prefix(temp / "prefix") {}
    fs::path UserReg() const { return prefix.root() / "user.reg"; }

    // The RegistryWriteError's sentence of setting the value; "" when it is set.
    std::string SetError() const {
        // Catches the one exception type that carries a refusal; another exception leaves the
        // helper and fails the test.
        try {
            wine::SetUserRegistryString(prefix.root(), Key, Value, Data);
            return "";
        } catch (const platform::RegistryWriteError& error) {
            return error.what();
        }
    }

    // Has to be declared before `prefix`, whose initializer uses it. The prefix is a subfolder, so
    // files that a test puts beside it do not count as entries of the prefix.
    TempDir temp;
    PrefixBuilder prefix;
};

TEST_F(UserRegFileTest, SetThenDeleteThroughTheMachineKeepsTheModeAndLeavesNoTemporaryFile) {
    prefix.WriteUserReg(Wine);
    const std::string before = ReadFile(UserReg());
    fs::permissions(UserReg(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto machine = wine::PrefixMachine::At(prefix.root());
    const auto read = [&] {
        return machine->ReadRegistryValue(platform::RegistryHive::CurrentUser,
                                          platform::RegistryView::Own, Key, Value, 64);
    };
    EXPECT_FALSE(read());

    machine->SetUserStringValue(Key, Value, Data);
    EXPECT_EQ(read(), RegistryTextFromUtf8(Data));
    EXPECT_EQ(fs::status(UserReg()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    EXPECT_TRUE(machine->DeleteUserValue(Key, Value));
    EXPECT_FALSE(read());
    EXPECT_FALSE(machine->DeleteUserValue(Key, Value));
    EXPECT_EQ(ReadFile(UserReg()), before);
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(prefix.root())) entries.push_back(entry.path());
    EXPECT_EQ(entries.size(), 3u) << "dosdevices, drive_c, user.reg";
}

// `make` puts something at the path of user.reg, with `temp` for what must lie outside the prefix.
// It is a plain function pointer, so the lambdas cannot capture. `sentence` need only be a part of
// the error.
struct BadFileCase {
    const char* name;
    void (*make)(const fs::path& userReg, const fs::path& temp);
    const char* sentence;
};

void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

// UserRegFileTest is a testing::Test already, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadUserRegTest : public UserRegFileTest, public testing::WithParamInterface<BadFileCase> {};

// What the file was, link or not, and what it pointed to, as bytes and kinds.
std::string Snapshot(const fs::path& userReg, const fs::path& temp) {
    // symlink_status looks at the link itself, so a link replaced by a regular file changes the
    // snapshot even when the bytes are the same.
    std::string shot = std::to_string(static_cast<int>(fs::symlink_status(userReg).type()));
    for (const fs::path& file : {userReg, temp / "elsewhere.reg"}) {
        std::error_code error;
        // Reading is limited to small regular files: opening a FIFO would wait for a writer, and
        // the case above the size cap would load more than 64 MB.
        if (fs::is_regular_file(fs::symlink_status(file, error)) && fs::file_size(file) < 4096)
            shot += "|" + ReadFile(file);
    }
    return shot;
}

TEST_P(BadUserRegTest, LeftUntouchedWithASentenceThatSaysWhy) {
    GetParam().make(UserReg(), temp.path());
    const std::string before = Snapshot(UserReg(), temp.path());
    const std::string error = SetError();
    // Also fails when the value was set, since the error is then "" and holds no sentence.
    EXPECT_NE(error.find(GetParam().sentence), std::string::npos) << error;
    EXPECT_EQ(Snapshot(UserReg(), temp.path()), before);
    EXPECT_FALSE(fs::exists(UserReg().string() + ".kwob-" + std::to_string(getpid()) + "-0"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadUserRegTest,
    testing::Values(
        BadFileCase{"Link",
                    [](const fs::path& reg, const fs::path& temp) {
                        WriteFile(temp / "elsewhere.reg", UserRegText(Wine));
                        fs::create_symlink(temp / "elsewhere.reg", reg);
                    },
                    "is a link, so it was left unchanged."},
        BadFileCase{
            "Fifo",
            [](const fs::path& reg, const fs::path&) { ASSERT_EQ(mkfifo(reg.c_str(), 0600), 0); },
            "is not a regular file, so it was left unchanged."},
        BadFileCase{"Folder",
                    [](const fs::path& reg, const fs::path&) { fs::create_directory(reg); },
                    "is not a regular file"},
        BadFileCase{"LargerThanTheReadersCap",
                    [](const fs::path& reg, const fs::path&) {
                        WriteFile(reg, UserRegText(Wine));
                        // Sparse: no disk space is taken.
                        fs::resize_file(reg, wine::MaxRegistryFileBytes + 1);
                    },
                    "is larger than 64 MB, so it was left unchanged."},
        BadFileCase{"NotARegistryFile",
                    [](const fs::path& reg, const fs::path&) { WriteFile(reg, "[Software] 1\n"); },
                    "is not a Wine registry file, so it was left unchanged."},
        BadFileCase{"Missing", [](const fs::path&, const fs::path&) {},
                    "The Wine prefix has no registry file"}));

// Unlike setting, which reports a missing user.reg as an error, deleting has nothing to do here
// and returns false.
TEST_F(UserRegFileTest, DeletingFromAPrefixWithoutUserRegChangesNothing) {
    EXPECT_FALSE(wine::DeleteUserRegistryValue(prefix.root(), Key, Value));
    EXPECT_FALSE(fs::exists(UserReg()));
}

// A forked process that holds the write lock on the first byte of a lock file, as a Wine
// server holds it, until it is ended. `openLock` runs in the child and answers the lock
// file's descriptor, negative when the file could not be opened; throws std::runtime_error
// with `failure` when the child does not hold the lock.
class LockHoldingProcess {
public:
    LockHoldingProcess(const std::function<int()>& openLock, const char* failure) {
        int ready[2];
        if (pipe(ready) != 0) throw std::runtime_error("pipe");
        m_pid = fork();
        if (m_pid == 0) HoldLock(openLock(), ready[1]);
        close(ready[1]);
        char answer = 'n';
        (void)!read(ready[0], &answer, 1);
        close(ready[0]);
        if (answer != 'y') {
            End();
            throw std::runtime_error(failure);
        }
    }
    ~LockHoldingProcess() { End(); }
    LockHoldingProcess(const LockHoldingProcess&) = delete;
    LockHoldingProcess& operator=(const LockHoldingProcess&) = delete;

private:
    // In the child: locks `fd`, says 'y' or 'n' on `report` and waits to be ended.
    [[noreturn]] static void HoldLock(int fd, int report) {
        struct flock hold {};
        hold.l_type = F_WRLCK;
        hold.l_len = 1;
        const char answer = fd >= 0 && fcntl(fd, F_SETLK, &hold) == 0 ? 'y' : 'n';
        (void)!write(report, &answer, 1);
        pause();
        _exit(0);
    }

    void End() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    pid_t m_pid = -1;
};

// A process that holds the lock file `lock` as a Wine server holds it, until it is ended.
class LockHolder : public LockHoldingProcess {
public:
    explicit LockHolder(const fs::path& lock)
        : LockHoldingProcess(
              [&lock] {
                  std::error_code error;
                  fs::create_directories(lock.parent_path(), error);
                  return open(lock.c_str(), O_RDWR | O_CREAT, 0600);
              },
              "the lock was not taken") {}
};

// The name of a server folder for the prefix at `root`.
std::string ServerFolderName(const fs::path& root) {
    // `root` must exist, as the identity is used without a check. Device and inode are written in
    // lower-case hex without padding: device 2049 and inode 255 give "server-801-ff".
    const std::optional<platform::FileIdentity> id = platform::IdentityOf(root);
    char name[64];
    std::snprintf(name, sizeof name, "server-%llx-%llx",
                  static_cast<unsigned long long>(id->device),
                  static_cast<unsigned long long>(id->inode));
    return name;
}

struct ServerCase {
    const char* name;
    bool locked;       // the lock held by another process
    bool staleFolder;  // a lock file without its holder
};

void PrintTo(const ServerCase& c, std::ostream* out) { *out << c.name; }

class ServerLockTest : public UserRegFileTest, public testing::WithParamInterface<ServerCase> {};

// Debian's Wine: the prefix's "wineserver" file names the server's folder in TMPDIR; the
// folder and its lock file stay after the server ends.
TEST_P(ServerLockTest, OnlyAHeldLockStopsTheEdit) {
    ScopedEnvironment environment;
    environment.Set("TMPDIR", (temp / "tmp").string());
    prefix.WriteUserReg(Wine);
    WriteFile(prefix.root() / "wineserver", "wine-Kw0b1x");
    const fs::path lock = temp / "tmp" / "wine-Kw0b1x" / ServerFolderName(prefix.root()) / "lock";
    std::optional<LockHolder> holder;
    if (GetParam().locked) holder.emplace(lock);
    if (GetParam().staleFolder) WriteFile(lock, "");
    const std::string before = ReadFile(UserReg());

    EXPECT_EQ(wine::WineServerServes(prefix.root()), GetParam().locked);
    const std::string error = SetError();
    if (GetParam().locked) {
        EXPECT_NE(error.find("A Wine program in this prefix is running"), std::string::npos)
            << error;
        EXPECT_NE(error.find("Close the game and its launcher (the EA app too), or end the "
                             "server with: WINEPREFIX='" +
                             prefix.root().string() + "' wineserver -k;"),
                  std::string::npos)
            << error;
        EXPECT_EQ(ReadFile(UserReg()), before);
    } else {
        EXPECT_EQ(error, "");
        EXPECT_NE(ReadFile(UserReg()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerLockTest,
                         testing::Values(ServerCase{"Running", true, false},
                                         ServerCase{"Ended", false, true},
                                         ServerCase{"NeverStarted", false, false}));

}  // namespace

namespace {

// Hex data that goes on over the next line, as other tools and hand edits leave it: Wine
// reads the next line as its continuation, whatever it holds.
struct ContinuationCase {
    const char* name;
    std::string before;
};

void PrintTo(const ContinuationCase& c, std::ostream* out) { *out << c.name; }

// Every value that Wine reads from `text`, by key and name, as the one reader reads it.
std::vector<std::string> EveryValue(const std::string& text) {
    std::vector<std::string> values;
    for (const char* key : {"Software\\Wine", Key, "Software\\Zed", "Software\\A"}) {
        for (const char* name : {"Version", "dxgi", "ddraw", "d3d11", "", "x", "y"}) {
            const std::optional<wine::RegistryValue> value =
                wine::FindRegistryValue(text, key, name);
            if (value)
                values.push_back(std::string(key) + "|" + name + "|" + std::to_string(value->type) +
                                 "|" + value->data);
        }
    }
    return values;
}

class ContinuationTest : public testing::TestWithParam<ContinuationCase> {};

// A line that the editor adds or removes never joins or parts another value's continuation:
// every other value reads as before, the new one reads as set, and the deletion gives the
// file back byte for byte.
TEST_P(ContinuationTest, EveryOtherValueStaysAsWineReadsIt) {
    const std::string& before = GetParam().before;
    const std::vector<std::string> others = EveryValue(before);
    const std::optional<std::string> set = Set(before);
    ASSERT_TRUE(set);
    const std::optional<wine::RegistryValue> ours = wine::FindRegistryValue(*set, Key, Value);
    ASSERT_TRUE(ours) << *set;
    EXPECT_EQ(ours->data, RegistryTextFromUtf8(Data)) << *set;
    std::vector<std::string> afterSet = EveryValue(*set);
    afterSet.erase(std::remove_if(afterSet.begin(), afterSet.end(),
                                  [](const std::string& v) {
                                      return v.rfind(std::string(Key) + "|d3d11|", 0) == 0;
                                  }),
                   afterSet.end());
    EXPECT_EQ(afterSet, others) << *set;
    EXPECT_EQ(Delete(*set), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContinuationTest,
    testing::Values(
        // The file's end: the key's last value asks for a continuation, then an empty line.
        ContinuationCase{"LastValueOfTheFileBeforeAnEmptyLine",
                         UserRegText(Wine + "\n" + Ours + "\"dxgi\"=hex:01,\\\n\n")},
        ContinuationCase{"LastValueOfTheFileWithoutAnEmptyLine",
                         UserRegText(Wine + "\n" + Ours + "\"dxgi\"=hex:01,\\\n")},
        ContinuationCase{"LastLineWithoutItsEnd",
                         UserRegText(Wine + "\n" + Ours + "\"dxgi\"=hex:01,\\")},
        ContinuationCase{"KeysLastValueBeforeTheNextKeysBlankLine",
                         UserRegText(Ours + "\"dxgi\"=hex(3):01,\\\n\n" + Zed)},
        ContinuationCase{"ContinuationSwallowsAKeyLine",
                         UserRegText(Wine + "\"y\"=hex:02,\\\n" + Ours + "\"dxgi\"=\"n\"\n")},
        ContinuationCase{
            "NewKeyAfterAFileThatEndsInAContinuation",
            UserRegText(Wine + "\n" + KeyText("Software\\\\Zed", "@=hex:03,04,\\\n  05,\\\n"))},
        ContinuationCase{"ContinuationSwallowsAValueLine",
                         UserRegText(Ours + "\"dxgi\"=hex:01,\\\n\"ddraw\"=\"n\"\n\"x\"=\"1\"\n")},
        ContinuationCase{"SeveralContinuationLines",
                         UserRegText(Ours + "\"dxgi\"=hex:01,\\\n  02,\\\n  03\n\n" + Zed)}));

// The issue's own case: the key's one value asks for a continuation, and Wine reads the
// line after it as part of it; the key is not empty for Wine, so the deletion keeps it.
TEST(ContinuationReadingTest, AValueLineReadAsAContinuationIsNoValue) {
    const std::string text = UserRegText(Ours + "\"dxgi\"=hex:01,\\\n" + NewValue);
    EXPECT_FALSE(wine::FindRegistryValue(text, Key, Value));
    const std::optional<wine::RegistryValue> dxgi = wine::FindRegistryValue(text, Key, "dxgi");
    ASSERT_TRUE(dxgi);
    EXPECT_EQ(dxgi->type, wine::RegNone) << "Wine reads it as malformed";
    EXPECT_EQ(Delete(text), std::nullopt);
    const std::string keyLine = UserRegText(Wine + "\"y\"=hex:02,\\\n" + Ours + NewValue);
    EXPECT_FALSE(wine::FindRegistryValue(keyLine, Key, Value)) << "the key line is data";
}

bool RunsAsRoot() { return geteuid() == 0; }

// As root on a file another user owns, the rewrite gives the new file that owner and group.
TEST_F(UserRegFileTest, RewriteKeepsOwnerAndGroup) {
    if (!RunsAsRoot()) GTEST_SKIP() << "needs root to give the file another owner";
    prefix.WriteUserReg(Wine);
    ASSERT_EQ(chown(UserReg().c_str(), 12345, 23456), 0);
    ASSERT_EQ(chmod(UserReg().c_str(), 0600), 0);
    EXPECT_EQ(SetError(), "");
    struct stat status {};
    ASSERT_EQ(stat(UserReg().c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 12345u);
    EXPECT_EQ(status.st_gid, 23456u);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// A process that works in the server folder `folder` and holds its lock, as a Wine server
// does, in a file-system view of its own: `inNamespace` a private mount namespace whose /tmp is
// a fresh tmpfs, as Flatpak and Snap give a launcher; `chrootTo` a root folder (a Flatpak
// sandbox's, with its .flatpak-info). `folder` is as the process sees it.
class SandboxedServer : public LockHoldingProcess {
public:
    SandboxedServer(const fs::path& folder, bool inNamespace, const fs::path& chrootTo = {})
        : LockHoldingProcess([&] { return OpenLockInView(folder, inNamespace, chrootTo); },
                             "the sandboxed server did not start") {}

private:
    // In the child: enters the view, makes `folder` and opens its lock; negative on failure.
    static int OpenLockInView(const fs::path& folder, bool inNamespace, const fs::path& chrootTo) {
        bool ok = true;
        if (inNamespace)
            ok = unshare(CLONE_NEWNS) == 0 &&
                 mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                 mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") == 0;
        if (ok && !chrootTo.empty()) ok = chroot(chrootTo.c_str()) == 0;
        std::error_code error;
        fs::create_directories(folder, error);
        ok = ok && !error && chdir(folder.c_str()) == 0;
        return ok ? open("lock", O_RDWR | O_CREAT, 0600) : -1;
    }
};

struct SandboxCase {
    const char* name;
    bool flatpak;       // a Flatpak sandbox's root with Bottles' .flatpak-info
    const char* place;  // the server's temporary folder in its own view
    const char* sentence;
};

void PrintTo(const SandboxCase& c, std::ostream* out) { *out << c.name; }

class SandboxedServerTest : public UserRegFileTest,
                            public testing::WithParamInterface<SandboxCase> {};

// The server's folder and lock lie in a /tmp that this process does not see: /proc shows the
// server, the file stays as it was, and the sentence says whose server runs.
TEST_P(SandboxedServerTest, ServerInAnotherTmpStopsTheEditAndIsNamed) {
    if (!RunsAsRoot()) GTEST_SKIP() << "a private mount namespace or chroot needs root";
    prefix.WriteUserReg(Wine);
    const std::string before = ReadFile(UserReg());
    const fs::path folder = fs::path(GetParam().place) / ServerFolderName(prefix.root());
    std::optional<SandboxedServer> server;
    if (GetParam().flatpak) {
        const fs::path root = temp / "sandbox";
        WriteFile(root / ".flatpak-info", "[Application]\nname=com.usebottles.bottles\n");
        server.emplace(folder, false, root);
    } else {
        server.emplace(folder, true);
    }
    EXPECT_NE(platform::FirstByteLockedByOther(folder / "lock"), std::optional<bool>(true))
        << "the server's lock is out of this process's sight";
    EXPECT_TRUE(wine::WineServerServes(prefix.root()));
    const std::string error = SetError();
    EXPECT_NE(error.find(GetParam().sentence), std::string::npos) << error;
    EXPECT_EQ(ReadFile(UserReg()), before);
    server.reset();
    EXPECT_EQ(SetError(), "") << "once the server ended";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SandboxedServerTest,
    testing::Values(SandboxCase{"UpstreamLayoutInAPrivateTmp", false, "/tmp/.wine-0",
                                "A Wine program in this prefix is running"},
                    SandboxCase{"DebianLayoutInAPrivateTmp", false, "/tmp/wine-Kw0b1x",
                                "A Wine program in this prefix is running"},
                    SandboxCase{"FlatpakBottles", true, "/tmp/.wine-0",
                                "Wine's server of Bottles (Flatpak) is running for the prefix"}));

}  // namespace
