#include <gtest/gtest.h>

#include <vector>

#include "platform/posix_system.h"
#include "wine/wine_prefix.h"
#include "prefix_fixture.h"
#include "temp_dir.h"
#include "text.h"

namespace fs = std::filesystem;
using wine::WinePrefix;

namespace {

const char* const Key = "SOFTWARE\\Maxis\\The Sims 4";
const char* const Value = "Install Dir";
constexpr std::size_t BufferBytes = 260;

// The answer of the prefix at `root` for the game's value, as text; "(nothing)" for none.
std::string InstallDirAnswer(const WinePrefix& prefix, std::size_t bufferBytes = BufferBytes) {
    const std::optional<std::string> bytes = prefix.ReadMachineFolderValue(Key, Value, bufferBytes);
    return bytes ? TextOfUtf16Value(*bytes) : std::string("(nothing)");
}

// A Wine prefix with a few folders whose names differ in case from the registry's
// spelling, a second drive d: and a dangling drive e:.
class WinePrefixTest : public testing::Test {
protected:
    WinePrefixTest() : prefix(temp / "wine") {
        prefix.MakeFolder("Program Files/ea games/The Sims 4/Game/Bin");
        prefix.MakeFolder("users/player/documents");
        prefix.MakeFolder("windows/system32");
        fs::create_directories(temp / "second disk/Games");
        prefix.LinkDrive('d', temp / "second disk");
        prefix.LinkDrive('e', temp / "unplugged");
        fs::create_directory_symlink("/dev/ttyS0", prefix.root() / "dosdevices" / "com1");
    }

    WinePrefix Prefix() const { return WinePrefix(prefix.root(), "player"); }
    std::string DriveC() const { return PathText(prefix.driveC()); }

    TempDir temp;
    PrefixFixture prefix;
};

struct PathCase {
    const char* name;
    const char* storedData;  // as written in system.reg after "Install Dir"=
    const char* expected;    // "{C}" stands for drive_c, "{T}" for the temporary folder
};

class InstallDirValueTest : public WinePrefixTest, public testing::WithParamInterface<PathCase> {};

// `pattern` with "{C}" and "{T}" replaced by the paths they stand for.
std::string Expand(std::string pattern, const std::string& driveC, const std::string& temp) {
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

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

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
    const std::vector<std::pair<const char*, std::optional<std::string>>> files{
        {"missing key", SystemRegText("[Software\\\\Maxis]\n\"Install Dir\"=\"C:\\\\x\"\n")},
        {"malformed value", SystemRegText(InstallDirEntry("\"C:\\\\x"))},
        {"not a registry file",
         std::string("[Software\\Maxis\\The Sims 4]\n\"Install Dir\"=\"C:\\\\x\"\n")},
        {"no system.reg", std::nullopt},
    };
    for (const auto& [name, text] : files) {
        fs::remove(prefix.root() / "system.reg");
        if (text) WriteFile(prefix.root() / "system.reg", *text);
        EXPECT_EQ(InstallDirAnswer(Prefix()), "(nothing)") << name;
    }
}

TEST_F(WinePrefixTest, BufferLimitAppliesToTheStoredValueNotToItsTranslation) {
    // 129 characters and the NUL fill the 260 bytes exactly; the Linux path is longer.
    const std::string folder(129 - 3, 'x');
    prefix.WriteSystemReg(InstallDirEntry("\"C:\\\\" + folder + "\""));
    const std::optional<std::string> fits = Prefix().ReadMachineFolderValue(Key, Value, 260);
    ASSERT_TRUE(fits);
    EXPECT_GT(fits->size(), 260u);
    EXPECT_EQ(TextOfUtf16Value(*fits), DriveC() + "/" + folder);

    prefix.WriteSystemReg(InstallDirEntry("\"C:\\\\" + folder + "y\""));
    EXPECT_FALSE(Prefix().ReadMachineFolderValue(Key, Value, 260));
}

// Steam keeps its folder in the player's registry, with forward slashes and in lower case.
TEST_F(WinePrefixTest, UserValuesComeFromUserReg) {
    const char* const SteamKey = "Software\\Valve\\Steam";
    prefix.WriteSystemReg("[Software\\\\Valve\\\\Steam]\n\"SteamPath\"=\"c:/windows\"\n");
    EXPECT_FALSE(Prefix().ReadUserFolderValue(SteamKey, "SteamPath", BufferBytes))
        << "no user.reg: system.reg does not stand in";
    prefix.MakeFolder("Program Files (x86)/Steam");
    prefix.WriteUserReg(
        "[Software\\\\Valve\\\\Steam] 1797385656\n"
        "\"SteamPath\"=\"c:/program files (x86)/steam\"\n");
    const std::optional<std::string> found =
        Prefix().ReadUserFolderValue(SteamKey, "SteamPath", BufferBytes);
    ASSERT_TRUE(found);
    EXPECT_EQ(TextOfUtf16Value(*found), DriveC() + "/Program Files (x86)/Steam");
    EXPECT_FALSE(Prefix().ReadUserFolderValue(SteamKey, "SteamPath", 10)) << "the buffer limit";
    const std::optional<std::string> machine =
        Prefix().ReadMachineFolderValue(SteamKey, "SteamPath", BufferBytes);
    ASSERT_TRUE(machine);
    EXPECT_EQ(TextOfUtf16Value(*machine), DriveC() + "/windows") << "the hives are apart";
}

TEST_F(WinePrefixTest, DrivesAreTheLettersDosdevicesLeadsSomewhere) {
    const std::uint32_t c = 1u << 2, d = 1u << 3, z = 1u << 25;
    EXPECT_EQ(Prefix().DriveMask(), c | d | z);
    EXPECT_EQ(Prefix().DriveRoot('C'), prefix.driveC() / "");
    EXPECT_EQ(Prefix().DriveRoot('D'), temp / "second disk" / "");
    EXPECT_EQ(Prefix().DriveRoot('Z'), fs::path("/"));
}

TEST_F(WinePrefixTest, WindowsPathOfALinuxPathGoesThroughTheClosestDrive) {
    struct Case {
        fs::path unixPath;
        std::optional<std::string> windowsPath;
    };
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
    fs::remove(prefix.root() / "dosdevices" / "z:");
    EXPECT_EQ(Prefix().WindowsPathOf("/opt/The Sims 4"), std::nullopt) << "no drive holds it";
}

TEST_F(WinePrefixTest, DocumentsAndSystemDirectoryAreFoldersOfDriveC) {
    EXPECT_EQ(Prefix().DocumentsFolder(), prefix.driveC() / "users/player/documents");
    EXPECT_EQ(Prefix().SystemDirectory(), prefix.driveC() / "windows/system32");
    EXPECT_EQ(WinePrefix(prefix.root(), "nobody").DocumentsFolder(), std::nullopt);
    EXPECT_EQ(WinePrefix(prefix.root(), "").DocumentsFolder(), std::nullopt);
}

TEST_F(WinePrefixTest, DocumentsLinkedToTheXdgFolderIsFollowed) {
    fs::remove_all(prefix.driveC() / "users/player/documents");
    fs::create_directories(temp / "home/Dokumente");
    fs::create_directory_symlink(temp / "home/Dokumente",
                                 prefix.driveC() / "users/player/Documents");
    EXPECT_EQ(Prefix().DocumentsFolder(), prefix.driveC() / "users/player/Documents");

    fs::remove_all(temp / "home/Dokumente");
    EXPECT_EQ(Prefix().DocumentsFolder(), std::nullopt);
}

TEST_F(WinePrefixTest, WithoutDriveCThereIsNoSystemDirectoryAndNoDocuments) {
    fs::remove(prefix.root() / "dosdevices" / "c:");
    EXPECT_EQ(Prefix().SystemDirectory(), std::nullopt);
    EXPECT_EQ(Prefix().DocumentsFolder(), std::nullopt);
    EXPECT_EQ(Prefix().DriveMask() & (1u << 2), 0u);
}

TEST(WinePrefixUser, IsSteamuserInAProtonPrefixElseTheLoginName) {
    EXPECT_EQ(WinePrefix::At("/games/steamapps/compatdata/1222670/pfx").WindowsUser(), "steamuser");
    EXPECT_EQ(WinePrefix::At("/games/steamapps/compatdata/1222670/pfx/").WindowsUser(),
              "steamuser");
    EXPECT_EQ(WinePrefix::At("/home/player/.wine").WindowsUser(), platform::LoginName());
    EXPECT_EQ(WinePrefix::At("/games/steamapps/compatdata/1222670").WindowsUser(),
              platform::LoginName());
}

// A Steam library with the game's Proton prefix.
class ProtonPrefixTest : public testing::Test {
protected:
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
    EXPECT_EQ(WinePrefix::At(prefix.root()).DocumentsFolder(),
              prefix.driveC() / "users/steamuser/Documents");
}

}  // namespace
