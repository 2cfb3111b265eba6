#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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
constexpr std::int64_t Now = 1797385656;

// The key's lines as the editor writes them at `Now`, and its value line.
const std::string NewKey =
    "[Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\DllOverrides] 1797385656\n"
    "#time=1dd8cff6cbf2c00\n";
const std::string NewValue = "\"d3d11\"=\"native,builtin\"\n";

// Keys as Wine writes them: a key line, its time line, its values.
std::string KeyText(const std::string& escapedName, const std::string& values) {
    return "[" + escapedName + "] 1700000000\n#time=1d9c0e1b7e0a3b2\n" + values;
}

const std::string Wine = KeyText("Software\\\\Wine", "\"Version\"=\"win10\"\n");
const std::string Global = KeyText("Software\\\\Wine\\\\DllOverrides", "\"d3d9\"=\"native\"\n");
const std::string Zed = KeyText("Software\\\\Zed", "@=\"z\"\n");
const std::string Ours = "[Software\\\\Wine\\\\AppDefaults\\\\TS4_x64.exe\\\\DllOverrides] 1\n";

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::optional<std::string> Set(const std::string& text, const std::string& key = Key,
                               const std::string& value = Value, const std::string& data = Data) {
    return wine::TextWithStringValue(wine::RegistryIndex(text), key, value, data, Now);
}

std::optional<std::string> Delete(const std::string& text) {
    return wine::TextWithoutValue(wine::RegistryIndex(text), Key, Value);
}

struct EditCase {
    const char* name;
    std::string before;
    std::optional<std::string> after;  // nullopt: nothing changes
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class SetValueTest : public testing::TestWithParam<EditCase> {};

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
    for (const std::string& before :
         {UserRegText(Wine + "\n" + Global + "\n" + Zed), UserRegText(Wine), UserRegText(""),
          WithCrLf(UserRegText(Wine + "\n" + Zed)), UserRegText(Ours + "\"ddraw\"=\"n\"\n\n" + Zed),
          RegistryHeader("User") + "\n" + Global + "\n" + RegistryFiller(4000)}) {
        const std::optional<std::string> set = Set(before);
        ASSERT_TRUE(set);
        EXPECT_EQ(Delete(*set), before);
    }
}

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
    EXPECT_NE(text->find("\n[" + c.keyLine + "] 1797385656\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("\n" + c.valueLine + "\n"), std::string::npos) << *text;
    const std::optional<wine::RegistryValue> read = wine::FindRegistryValue(*text, c.key, c.value);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type, wine::RegSz);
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
        try {
            wine::SetUserRegistryString(prefix.root(), Key, Value, Data);
            return "";
        } catch (const platform::RegistryWriteError& error) {
            return error.what();
        }
    }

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

struct BadFileCase {
    const char* name;
    void (*make)(const fs::path& userReg, const fs::path& temp);
    const char* sentence;
};

void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

class BadUserRegTest : public UserRegFileTest, public testing::WithParamInterface<BadFileCase> {};

// What the file was, link or not, and what it pointed to, as bytes and kinds.
std::string Snapshot(const fs::path& userReg, const fs::path& temp) {
    std::string shot = std::to_string(static_cast<int>(fs::symlink_status(userReg).type()));
    for (const fs::path& file : {userReg, temp / "elsewhere.reg"}) {
        std::error_code error;
        if (fs::is_regular_file(fs::symlink_status(file, error)) && fs::file_size(file) < 4096)
            shot += "|" + ReadFile(file);
    }
    return shot;
}

TEST_P(BadUserRegTest, LeftUntouchedWithASentenceThatSaysWhy) {
    GetParam().make(UserReg(), temp.path());
    const std::string before = Snapshot(UserReg(), temp.path());
    const std::string error = SetError();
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

TEST_F(UserRegFileTest, DeletingFromAPrefixWithoutUserRegChangesNothing) {
    EXPECT_FALSE(wine::DeleteUserRegistryValue(prefix.root(), Key, Value));
    EXPECT_FALSE(fs::exists(UserReg()));
}

// A process that holds the write lock on the first byte of `lock`, as a Wine server holds
// it, until it is ended.
class LockHolder {
public:
    explicit LockHolder(const fs::path& lock) {
        fs::create_directories(lock.parent_path());
        int ready[2];
        if (pipe(ready) != 0) throw std::runtime_error("pipe");
        m_pid = fork();
        if (m_pid == 0) {
            const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
            struct flock hold {};
            hold.l_type = F_WRLCK;
            hold.l_len = 1;
            const char answer = fd >= 0 && fcntl(fd, F_SETLK, &hold) == 0 ? 'y' : 'n';
            (void)!write(ready[1], &answer, 1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char answer = 'n';
        (void)!read(ready[0], &answer, 1);
        close(ready[0]);
        if (answer != 'y') throw std::runtime_error("the lock was not taken");
    }
    ~LockHolder() {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }

private:
    pid_t m_pid = -1;
};

// The name of a server folder for the prefix at `root`.
std::string ServerFolderName(const fs::path& root) {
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
