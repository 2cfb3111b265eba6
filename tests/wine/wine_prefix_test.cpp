/*
 * Builds throwaway Wine prefixes on disk and checks what WinePrefix and PrefixMachine answer about
 * registry values, drives, folders and the Windows user. A test first writes system.reg or
 * user.reg and makes folders and drive links, then constructs a WinePrefix, because a prefix keeps
 * the registry it has read. Registry answers go through FolderAnswer, which reads the stored
 * bytes, turns them into text and looks that text up through the prefix's drives. The tables of
 * rows cover spellings and fallbacks, with marks in the expected text replaced by the temporary
 * paths when a row runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/posix_system.h"
#include "wine/prefix_machine.h"
#include "wine/wine_prefix.h"
#include "text/registry_text.h"
#include "prefix_fixture.h"
#include "temp_dir.h"
#include "text/path_text.h"

namespace fs = std::filesystem;
using wine::WinePrefix;

namespace {

// The registry path as callers pass it, with single backslashes once the C++ escapes are gone. The
// key lines written into the registry files double each backslash once more, so their literals
// show four.
const char* const Key = "SOFTWARE\\Maxis\\The Sims 4";
const char* const Value = "Install Dir";
// Counted in bytes of the stored UTF-16 data with its closing NUL, so it has room for 129
// characters, not 260.
constexpr std::size_t BufferBytes = 260;

// The folder that the value `value` of `key` names, read from the prefix's machine as
// stored and found through its drives, as text; "(nothing)" for none.
std::string FolderAnswer(const WinePrefix& prefix, platform::RegistryHive hive, const char* key,
                         const char* value, std::size_t bufferBytes = BufferBytes) {
    const wine::PrefixMachine machine(prefix);
    const std::optional<std::string> bytes =
        machine.ReadRegistryValue(hive, platform::RegistryView::Own, key, value, bufferBytes);
    // A value that can't be read and a value that names no folder give the same answer. A test
    // that must tell the two apart asks the prefix directly, as the buffer limit test does with
    // ReadMachineValue.
    if (!bytes) return "(nothing)";
    std::optional<fs::path> folder;
    // A std::range_error from the conversion or the lookup counts as no folder: `folder` stays
    // empty and the answer is "(nothing)". An exception of another type still goes on to the test
    // and fails it.
    try {
        folder = machine.HostPath(Utf8FromRegistryText(*bytes));
    } catch (const std::range_error&) {
    }
    return folder ? PathText(*folder) : std::string("(nothing)");
}

// The answer of the prefix for the game's value, as FolderAnswer.
std::string InstallDirAnswer(const WinePrefix& prefix, std::size_t bufferBytes = BufferBytes) {
    return FolderAnswer(prefix, platform::RegistryHive::LocalMachine, Key, Value, bufferBytes);
}

// A Wine prefix with a few folders whose names differ in case from the registry's
// spelling, a second drive d: and a dangling drive e:.
class WinePrefixTest : public testing::Test {
protected:
    WinePrefixTest() : prefix(temp / "wine") {
        // The lower-case "ea games" is deliberate input: rows that ask for "EA Games" must come
        // back with the spelling on disk.
        prefix.MakeFolder("Program Files/ea games/The Sims 4/Game/Bin");
        prefix.MakeFolder("users/player/documents");
        prefix.MakeFolder("windows/system32");
        fs::create_directories(temp / "second disk/Games");
        prefix.LinkDrive('d', temp / "second disk");
        // The target is never created. A symbolic link may point at nothing, so the entry e:
        // exists in dosdevices but leads nowhere.
        prefix.LinkDrive('e', temp / "unplugged");
        // An entry of dosdevices that is no drive letter. The DriveMask test expects just c, d and
        // z, so this name must not be counted.
        fs::create_directory_symlink("/dev/ttyS0", prefix.root() / "dosdevices" / "com1");
    }

    // Makes a new prefix object on each call, so a test that rewrites a registry file or removes a
    // drive link between two calls gets an answer from the new state. The user is given here, not
    // worked out from the folder.
    WinePrefix Prefix() const { return WinePrefix(prefix.root(), "player"); }
    std::string DriveC() const { return PathText(prefix.driveC()); }

    // Must stay above `prefix`: members are constructed in the order of declaration, and the path
    // of `prefix` is built from `temp`. Destruction runs the other way, so the temporary folder is
    // the last to go.
    TempDir temp;
    PrefixFixture prefix;
};

// The stored data passes through two layers of escapes. Four backslashes in the C++ literal are
// two in system.reg and one in the value: "C:\\\\windows" here is C:\\windows in the file and
// C:\windows when read.
struct PathCase {
    const char* name;
    const char* storedData;  // as written in system.reg after "Install Dir"=
    const char* expected;    // "{C}" stands for drive_c, "{T}" for the temporary folder
};

class InstallDirValueTest : public WinePrefixTest, public testing::WithParamInterface<PathCase> {};

// `pattern` with "{C}" and "{T}" replaced by the paths they stand for.
std::string Expand(std::string pattern, const std::string& driveC, const std::string& temp) {
    // Replaces the first occurrence of each mark, which is enough because no pattern holds the
    // same mark twice. With drive_c at /t/drive_c, "{C}/windows" becomes "/t/drive_c/windows". The
    // 3 in the replacement is the length of a mark, so a new mark needs three characters too.
    for (const auto& [mark, text] : {std::pair{"{C}", driveC}, std::pair{"{T}", temp}}) {
        const std::size_t at = pattern.find(mark);
        if (at != std::string::npos) pattern.replace(at, 3, text);
    }
    return pattern;
}

TEST_P(InstallDirValueTest, IsTheLinuxPathOfTheStoredWindowsPath) {
    prefix.WriteSystemReg(InstallDirEntry(GetParam().storedData));
    EXPECT_EQ(InstallDirAnswer(Prefix()),
              Expand(GetParam().expected, DriveC(), PathText(temp.path())));
}

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of PathCase. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

// Folders that exist take the spelling on disk, and from the first missing one on the text stays
// as stored: "EA Games\Die Sims 4\Game" gives "ea games/Die Sims 4/Game". In the binary row the
// text ends at the unit 00,00, so the ff,ff behind it adds nothing. Each row's name becomes part
// of a test name, so it must be unique in the list and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Paths, InstallDirValueTest,
    testing::Values(
        PathCase{"FolderNamesFoundWithoutRegardToCase",
                 "\"C:\\\\PROGRAM FILES\\\\EA Games\\\\the sims 4\"",
                 "{C}/Program Files/ea games/The Sims 4"},
        PathCase{"TrailingSeparatorStays", "\"c:\\\\Program Files\\\\EA Games\\\\The Sims 4\\\\\"",
                 "{C}/Program Files/ea games/The Sims 4/"},
        PathCase{"MissingFoldersKeptAsWritten",
                 "\"C:\\\\Program Files\\\\EA Games\\\\Die Sims 4\\\\Game\"",
                 "{C}/Program Files/ea games/Die Sims 4/Game"},
        PathCase{"DotsAndForwardSlashesApplied",
                 "\"C:/windows/../Program Files/./EA Games//The Sims 4\"",
                 "{C}/Program Files/ea games/The Sims 4"},
        PathCase{"DotsDoNotLeaveTheDrive", "\"C:\\\\..\\\\..\\\\windows\"", "{C}/windows"},
        PathCase{"VerbatimStartIgnored", "\"\\\\\\\\?\\\\C:\\\\windows\"", "{C}/windows"},
        PathCase{"DriveRootAlone", "\"C:\\\\\"", "{C}/"},
        PathCase{"SecondDrive", "\"D:\\\\games\\\\The Sims 4\"",
                 "{T}/second disk/Games/The Sims 4"},
        PathCase{"DriveZIsTheLinuxRoot", "\"Z:\\\\opt\\\\The Sims 4\"", "/opt/The Sims 4"},
        PathCase{"NonAsciiFromEscapes", "\"C:\\\\Spi\\xe9le\\\\\\x30b2\\x30fc\\x30e0\"",
                 "{C}/Spi\xc3\xa9le/\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0"},
        PathCase{"ExpandStringTakenAsItIs", "str(2):\"C:\\\\windows\"", "{C}/windows"},
        PathCase{"BinaryTakenAsUtf16", "hex:43,00,3a,00,5c,00,77,00,00,00,ff,ff", "{C}/w"},
        PathCase{"DwordIsNoPath", "dword:00000001", "(nothing)"},
        PathCase{"DanglingDrive", "\"E:\\\\The Sims 4\"", "(nothing)"},
        PathCase{"DriveThatDosdevicesLacks", "\"F:\\\\The Sims 4\"", "(nothing)"},
        PathCase{"RelativePath", "\"The Sims 4\"", "(nothing)"},
        PathCase{"NetworkPath", "\"\\\\\\\\server\\\\share\\\\The Sims 4\"", "(nothing)"},
        PathCase{"EmptyText", "\"\"", "(nothing)"},
        PathCase{"UnpairedSurrogate", "\"C:\\\\\\xd834x\"", "(nothing)"}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(WinePrefixTest, MissingKeyMalformedOrMissingFileGiveNothing) {
    // The malformed value opens a quote and never closes it. The third text is written without
    // going through SystemRegText, unlike the two before it, and the last entry stands for no file
    // at all.
    const std::vector<std::pair<const char*, std::optional<std::string>>> files{
        {"missing key", SystemRegText("[Software\\\\Maxis]\n\"Install Dir\"=\"C:\\\\x\"\n")},
        {"malformed value", SystemRegText(InstallDirEntry("\"C:\\\\x"))},
        {"not a registry file",
         std::string("[Software\\Maxis\\The Sims 4]\n\"Install Dir\"=\"C:\\\\x\"\n")},
        {"no system.reg", std::nullopt},
    };
    for (const auto& [name, text] : files) {
        // Clears the file of the round before, without which the last entry would still find one.
        // Removing a file that isn't there is no error, so the first round passes too.
        fs::remove(prefix.root() / "system.reg");
        if (text) WriteFile(prefix.root() / "system.reg", *text);
        EXPECT_EQ(InstallDirAnswer(Prefix()), "(nothing)") << name;
    }
}

TEST_F(WinePrefixTest, BufferLimitAppliesToTheStoredValueNotToItsTranslation) {
    // 129 characters and the NUL fill the 260 bytes exactly; the Linux path is longer.
    const std::string folder(129 - 3, 'x');
    // "C:\" takes 3 characters and the folder name 126, which makes the 129 that fit.
    prefix.WriteSystemReg(InstallDirEntry("\"C:\\\\" + folder + "\""));
    const std::optional<std::string> fits = Prefix().ReadMachineValue(Key, Value, 260);
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->size(), 260u) << "the data as stored";
    EXPECT_EQ(TextOfUtf16Value(*fits), "C:\\" + folder);
    EXPECT_EQ(InstallDirAnswer(Prefix(), 260), DriveC() + "/" + folder);

    // One character more makes 130 and the NUL, or 262 bytes. The read must then give nothing at
    // all, not a value cut to 260 bytes.
    prefix.WriteSystemReg(InstallDirEntry("\"C:\\\\" + folder + "y\""));
    EXPECT_FALSE(Prefix().ReadMachineValue(Key, Value, 260));
}

// Steam keeps its folder in the player's registry, with forward slashes and in lower case.
TEST_F(WinePrefixTest, UserValuesComeFromUserReg) {
    const char* const SteamKey = "Software\\Valve\\Steam";
    // The same key and value name go into system.reg with another folder, so an answer taken from
    // the wrong hive would show up as drive_c/windows.
    prefix.WriteSystemReg("[Software\\\\Valve\\\\Steam]\n\"SteamPath\"=\"c:/windows\"\n");
    const auto user = platform::RegistryHive::CurrentUser;
    EXPECT_EQ(FolderAnswer(Prefix(), user, SteamKey, "SteamPath"), "(nothing)")
        << "no user.reg: system.reg does not stand in";
    prefix.MakeFolder("Program Files (x86)/Steam");
    prefix.WriteUserReg(
        "[Software\\\\Valve\\\\Steam] 1797385656\n"
        "\"SteamPath\"=\"c:/program files (x86)/steam\"\n");
    EXPECT_EQ(FolderAnswer(Prefix(), user, SteamKey, "SteamPath"),
              DriveC() + "/Program Files (x86)/Steam");
    EXPECT_EQ(TextOfUtf16Value(*Prefix().ReadUserValue(SteamKey, "SteamPath", BufferBytes)),
              "c:/program files (x86)/steam")
        << "the data as stored";
    // The stored text has 28 characters, so with its NUL it needs 58 bytes and can't fit in 10.
    EXPECT_FALSE(Prefix().ReadUserValue(SteamKey, "SteamPath", 10)) << "the buffer limit";
    EXPECT_EQ(FolderAnswer(Prefix(), platform::RegistryHive::LocalMachine, SteamKey, "SteamPath"),
              DriveC() + "/windows")
        << "the hives are apart";
}

TEST_F(WinePrefixTest, DrivesAreTheLettersDosdevicesLeadsSomewhere) {
    // Bit 0 stands for A:, so C: is bit 2 and Z: is bit 25. The constructor's e: must be missing
    // because its link leads nowhere.
    const std::uint32_t c = 1u << 2, d = 1u << 3, z = 1u << 25;
    EXPECT_EQ(Prefix().DriveMask(), c | d | z);
    // Joining an empty path adds a trailing separator, and paths with and without one compare as
    // different. The drive roots are thus expected to end in a slash, as "/" does for Z: anyway.
    EXPECT_EQ(Prefix().DriveRoot('C'), prefix.driveC() / "");
    EXPECT_EQ(Prefix().DriveRoot('D'), temp / "second disk" / "");
    EXPECT_EQ(Prefix().DriveRoot('Z'), fs::path("/"));
}

TEST_F(WinePrefixTest, WindowsPathOfALinuxPathGoesThroughTheClosestDrive) {
    struct Case {
        fs::path unixPath;
        std::optional<std::string> windowsPath;
    };
    // Drive z: leads to the root and so holds every one of these paths; the rows for drive_c and
    // the second disk show that the deeper drive root wins. The folders needn't exist: "EA Games"
    // keeps its spelling although the disk has "ea games". A trailing separator is kept, and a
    // drive's own root gets one.
    const Case cases[] = {
        {prefix.driveC() / "Program Files" / "EA Games" / "The Sims 4",
         "C:\\Program Files\\EA Games\\The Sims 4"},
        {prefix.driveC() / "Games" / "", "C:\\Games\\"},
        {prefix.driveC(), "C:\\"},
        {temp / "second disk" / "Games" / "The Sims 4", "D:\\Games\\The Sims 4"},
        {fs::path("/opt/The Sims 4"), "Z:\\opt\\The Sims 4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Prefix().WindowsPathOf(c.unixPath), c.windowsPath) << c.unixPath;
    }
    // With z: gone, /opt lies under neither remaining drive, and the answer must be empty instead
    // of a path on some other drive.
    fs::remove(prefix.root() / "dosdevices" / "z:");
    EXPECT_EQ(Prefix().WindowsPathOf("/opt/The Sims 4"), std::nullopt) << "no drive holds it";
}

TEST_F(WinePrefixTest, DocumentsAndSystemDirectoryAreFoldersOfDriveC) {
    EXPECT_EQ(Prefix().DocumentsFolder(), prefix.driveC() / "users/player/documents");
    EXPECT_EQ(Prefix().SystemDirectory(), prefix.driveC() / "windows/system32");
    // A user without a folder under users, and an empty user name, both give no documents folder.
    EXPECT_EQ(WinePrefix(prefix.root(), "nobody").DocumentsFolder(), std::nullopt);
    EXPECT_EQ(WinePrefix(prefix.root(), "").DocumentsFolder(), std::nullopt);
}

TEST_F(WinePrefixTest, DocumentsLinkedToTheXdgFolderIsFollowed) {
    fs::remove_all(prefix.driveC() / "users/player/documents");
    fs::create_directories(temp / "home/Dokumente");
    fs::create_directory_symlink(temp / "home/Dokumente",
                                 prefix.driveC() / "users/player/Documents");
    // The answer is the path of the link inside drive_c, not the folder it points to. The link
    // must still lead somewhere: once its target is removed below, there is no documents folder.
    EXPECT_EQ(Prefix().DocumentsFolder(), prefix.driveC() / "users/player/Documents");

    fs::remove_all(temp / "home/Dokumente");
    EXPECT_EQ(Prefix().DocumentsFolder(), std::nullopt);
}

TEST_F(WinePrefixTest, WithoutDriveCThereIsNoSystemDirectoryAndNoDocuments) {
    // Only the link in dosdevices goes; the drive_c folder stays on disk. The empty answers show
    // that the folders are reached through the drive and not by the fixed name drive_c.
    fs::remove(prefix.root() / "dosdevices" / "c:");
    EXPECT_EQ(Prefix().SystemDirectory(), std::nullopt);
    EXPECT_EQ(Prefix().DocumentsFolder(), std::nullopt);
    EXPECT_EQ(Prefix().DriveMask() & (1u << 2), 0u);
}

TEST(WinePrefixUser, IsSteamuserInAProtonPrefixElseTheLoginName) {
    // The pfx folder inside compatdata is what marks a Proton prefix here: the same path without
    // pfx gives the login name. A trailing slash must not matter, although std::filesystem then
    // sees an empty last name.
    EXPECT_EQ(WinePrefix::At("/games/steamapps/compatdata/1222670/pfx").WindowsUser(), "steamuser");
    EXPECT_EQ(WinePrefix::At("/games/steamapps/compatdata/1222670/pfx/").WindowsUser(),
              "steamuser");
    EXPECT_EQ(WinePrefix::At("/home/player/.wine").WindowsUser(), platform::LoginName());
    EXPECT_EQ(WinePrefix::At("/games/steamapps/compatdata/1222670").WindowsUser(),
              platform::LoginName());
}

// A prefix's user and documents folder, from its own user.reg and users folder. "{L}" stands
// for the login name, "{C}" for drive_c and "{T}" for the temporary folder, which drive d:
// ("{T}/second disk") and z: (the root) reach.
struct UserCase {
    const char* name;
    std::vector<const char*> userFolders;  // under drive_c/users, each with a Documents folder
    std::string userReg;                   // user.reg's body
    const char* user;
    const char* documents;  // "(none)" for nullopt
};

void PrintTo(const UserCase& c, std::ostream* out) { *out << c.name; }

// `data` is written as user.reg spells it, with quotes or a type in front, so that rows can store
// an expandable string, a number or raw bytes. Quoted gives the plain string form.
std::string Shell(const std::string& data) { return DocumentsFolderEntry("Shell Folders", data); }
std::string UserShell(const std::string& data) {
    return DocumentsFolderEntry("User Shell Folders", data);
}
std::string Quoted(const std::string& windowsPath) {
    return "\"" + RegistryFilePath(windowsPath) + "\"";
}
const std::string SteamuserShell = Shell(Quoted("C:/users/steamuser/Documents"));

class PrefixUserTest : public testing::TestWithParam<UserCase> {
protected:
    PrefixUserTest() : prefix(temp / "prefix") {
        fs::create_directories(temp / "second disk/My Documents");
        fs::create_directories(temp / "linux docs");
        prefix.LinkDrive('d', temp / "second disk");
    }

    // The login name is known only when the test runs, so the rows carry a mark for it. Expand
    // knows just the other two marks, and this adds the third.
    std::string Expanded(const char* pattern) const {
        std::string text = Expand(pattern, PathText(prefix.driveC()), PathText(temp.path()));
        const std::size_t at = text.find("{L}");
        if (at != std::string::npos) text.replace(at, 3, platform::LoginName());
        return text;
    }

    TempDir temp;
    PrefixFixture prefix;
};

// The rows fix how the user is found: a folder named in Shell Folders decides, as with bob beside
// ann; otherwise a single folder under users that isn't a shared profile; otherwise, with two such
// folders or none, the login name.
TEST_P(PrefixUserTest, TheUserAndDocumentsAreThePrefixsOwn) {
    for (const char* folder : GetParam().userFolders)
        prefix.MakeFolder(fs::path("users") / Expanded(folder) / "Documents");
    // A row with an empty body leaves user.reg unwritten, which isn't the same as an empty file.
    // The marks are replaced only now, after Quoted has run, so the temporary folder's path goes
    // into the file with its Linux slashes.
    if (!GetParam().userReg.empty()) prefix.WriteUserReg(Expanded(GetParam().userReg.c_str()));
    const WinePrefix own = WinePrefix::At(prefix.root());
    EXPECT_EQ(own.WindowsUser(), Expanded(GetParam().user));
    const std::optional<fs::path> documents = own.DocumentsFolder();
    EXPECT_EQ(documents ? PathText(*documents) : "(none)", Expanded(GetParam().documents));
}

// For the documents folder, User Shell Folders comes before Shell Folders, and the user's own
// Documents folder is last. A value that gives no path on a known drive is passed over: a number,
// broken UTF-16, an unknown variable, drive Q:. A path on a known drive is final even when its
// folder is missing, so D:/Gone gives "(none)" although Shell Folders names a folder that exists.
INSTANTIATE_TEST_SUITE_P(
    Users, PrefixUserTest,
    testing::Values(UserCase{"AsProtonWritesIt",
                             {"Public", "steamuser"},
                             SteamuserShell + UserShell("str(2):\"%UserProfile%\\\\Documents\""),
                             "steamuser",
                             "{C}/users/steamuser/Documents"},
                    UserCase{"TheOneUserFolder",
                             {"Public", "steamuser"},
                             "",
                             "steamuser",
                             "{C}/users/steamuser/Documents"},
                    UserCase{"SharedProfilesAreNoUsers",
                             {"Public", "Default", "All Users", "steamuser"},
                             "",
                             "steamuser",
                             "{C}/users/steamuser/Documents"},
                    UserCase{"TwoUserFoldersLeaveTheLoginName",
                             {"Public", "steamuser", "{L}"},
                             "",
                             "{L}",
                             "{C}/users/{L}/Documents"},
                    UserCase{"NoUserFolderLeavesTheLoginName", {"Public"}, "", "{L}", "(none)"},
                    UserCase{"ShellFoldersNameTheUser",
                             {"Public", "ann", "bob"},
                             Shell(Quoted("C:/users/bob/Documents")),
                             "bob",
                             "{C}/users/bob/Documents"},
                    UserCase{"UserShellFoldersWinOnAnotherDrive",
                             {"Public", "steamuser"},
                             SteamuserShell + UserShell(Quoted("D:/My Documents")),
                             "steamuser",
                             "{T}/second disk/My Documents"},
                    UserCase{"ALinuxFolderThroughZ",
                             {"Public", "steamuser"},
                             UserShell(Quoted("Z:{T}/linux docs")),
                             "steamuser",
                             "{T}/linux docs"},
                    UserCase{"ShellFoldersAlone",
                             {"Public", "steamuser"},
                             Shell(Quoted("D:/My Documents")),
                             "steamuser",
                             "{T}/second disk/My Documents"},
                    UserCase{"ANumberIsPassedOver",
                             {"Public", "steamuser"},
                             UserShell("dword:00000001") + Shell(Quoted("D:/My Documents")),
                             "steamuser",
                             "{T}/second disk/My Documents"},
                    UserCase{"AnUnpairedSurrogateIsPassedOver",
                             {"Public", "steamuser"},
                             UserShell("hex(2):00,d8,00,00") + Shell("hex(2):3a,00"),
                             "steamuser",
                             "{C}/users/steamuser/Documents"},
                    UserCase{"AnotherVariableIsPassedOver",
                             {"Public", "steamuser"},
                             UserShell("str(2):\"%HOMEPATH%\\\\Documents\""),
                             "steamuser",
                             "{C}/users/steamuser/Documents"},
                    UserCase{"UnexpandableTextKeepsItsVariable",
                             {"Public", "steamuser"},
                             UserShell(Quoted("%USERPROFILE%/Documents")),
                             "steamuser",
                             "{C}/users/steamuser/Documents"},
                    UserCase{"ADriveThePrefixLacksIsPassedOver",
                             {"Public", "steamuser"},
                             UserShell(Quoted("Q:/Documents")),
                             "steamuser",
                             "{C}/users/steamuser/Documents"},
                    UserCase{"AFolderThatIsNotThereIsNone",
                             {"Public", "steamuser"},
                             UserShell(Quoted("D:/Gone")) + SteamuserShell,
                             "steamuser",
                             "(none)"},
                    UserCase{"AnEmptyOrBrokenFile",
                             {"Public", "steamuser"},
                             "\x01[\"Personal\"=\n[",
                             "steamuser",
                             "{C}/users/steamuser/Documents"}),
    [](const testing::TestParamInfo<UserCase>& info) { return std::string(info.param.name); });

// A Steam library with the game's Proton prefix.
class ProtonPrefixTest : public testing::Test {
protected:
    // The path has the compatdata and pfx parts from which WinePrefix::At takes the user
    // steamuser, so these folders are part of what is tested.
    ProtonPrefixTest() : prefix(temp / "library/steamapps/compatdata/1222670/pfx") {
        prefix.MakeFolder("users/steamuser/Documents");
    }

    fs::path GameFolder() const { return temp / "library/steamapps/common/The Sims 4"; }

    TempDir temp;
    PrefixFixture prefix;
};

// What stands in for a value that Proton never writes is the engine's rule about its game;
// the prefix answers only what its registry holds.
TEST_F(ProtonPrefixTest, OnlyWhatSystemRegHoldsAnswers) {
    // With the game's folder in place in the library, an answer guessed from the library's layout
    // would have something to find. "(nothing)" shows that the prefix makes no such guess.
    fs::create_directories(GameFolder());
    prefix.WriteSystemReg("");
    const WinePrefix proton = WinePrefix::At(prefix.root());
    EXPECT_EQ(InstallDirAnswer(proton), "(nothing)");
    EXPECT_FALSE(proton.HasMachineValue(Key, Value));
    prefix.WriteSystemReg(InstallDirEntry("\"Z:\\\\opt\\\\The Sims 4\""));
    // The prefix keeps the registry it read; the prefix of a new run reads the new one.
    const WinePrefix later = WinePrefix::At(prefix.root());
    EXPECT_TRUE(later.HasMachineValue(Key, Value));
    EXPECT_EQ(InstallDirAnswer(later), "/opt/The Sims 4");
}

TEST_F(ProtonPrefixTest, DocumentsAreSteamusers) {
    // No user.reg is written here, so the answer rests on the prefix's path and its users folder
    // alone.
    EXPECT_EQ(WinePrefix::At(prefix.root()).DocumentsFolder(),
              prefix.driveC() / "users/steamuser/Documents");
}

}  // namespace
