// The game found in the Wine prefixes of the player's launchers, laid out on disk as each
// launcher lays them out: which prefixes count, in which order, which one a run uses, and the
// launchers' own files when they are broken.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "game_directories.h"
#include "game/prefixes.h"
#include "launcher_files.h"
#include "launcher_home.h"
#include "platform/platform.h"
#include "prefix_fixture.h"
#include "temp_dir.h"
#include "text/path_text.h"
#include "platform/posix_system.h"
#include "wine/prefix_candidates.h"

namespace fs = std::filesystem;

namespace {

// Relative to the Windows user's Documents folder. Prefix() creates this path and DocsIn() expects
// it, so both take it from here.
const char* const GameDocuments = "Electronic Arts/The Sims 4";

// A home without any launcher, no WINEPREFIX, and no prefix chosen yet.
class LauncherTest : public testing::Test, public LauncherHome {
public:
    // A prefix at `root` (relative to the home) as the EA app leaves it, with the game when
    // `withGame`: its "Install Dir", its folder and its documents folder.
    fs::path Prefix(const fs::path& root, bool withGame = true) {
        PrefixFixture prefix(home / root);
        // An empty system.reg is enough to make the folder count as a prefix: the tests expect
        // such prefixes among the candidates, but not a bare folder without that file.
        if (!withGame) {
            prefix.WriteSystemReg("");
            return prefix.root();
        }
        // Four backslashes in the source become two in system.reg, where registry strings escape
        // each one, so the value stands for C:\Program Files\EA Games\The Sims 4 and matches the
        // folder made on the next line.
        prefix.WriteSystemReg(InstallDirEntry("\"C:\\\\Program Files\\\\EA Games\\\\The Sims 4\""));
        WriteFile(prefix.driveC() / "Program Files/EA Games/The Sims 4/Game/Bin/TS4_x64.exe", "MZ");
        // Plain Wine names the Windows user after the login name. DocsIn() builds the same path
        // again, so a change here has to be made there too.
        const fs::path docs =
            prefix.driveC() / "users" / platform::LoginName() / "Documents" / GameDocuments;
        fs::create_directories(docs / "Mods");
        WriteFile(docs / "Options.ini", "forcedx9 = 1\r\n");
        return prefix.root();
    }

    // A Lutris game file in `folder` (relative to the home) that names `prefix`.
    void LutrisGame(const fs::path& folder, const std::string& name, const fs::path& prefix) {
        WriteFile(home / folder / (name + ".yml"), LutrisGameYml(prefix));
    }

    // A Heroic game setting in `folder` (relative to the home) that names `prefix`, run with
    // the Wine build `wine`.
    void HeroicGame(const fs::path& folder, const std::string& app, const fs::path& prefix,
                    HeroicWine wine = HeroicWine::Wine) {
        // `app` goes into the JSON as well as into the file name.
        WriteFile(home / folder / (app + ".json"), HeroicGameJson({app, prefix, wine}));
    }

    // Only builds the path Prefix() uses and never looks at the disk, so it gives an expected
    // value even where no game was made.
    fs::path GameIn(const fs::path& prefix) const {
        return prefix / "drive_c/Program Files/EA Games/The Sims 4";
    }
    fs::path DocsIn(const fs::path& prefix) const {
        return prefix / "drive_c/users" / platform::LoginName() / "Documents" / GameDocuments;
    }
};

using Labels = std::vector<std::pair<std::string, fs::path>>;

// Reduces each candidate to its launcher's name and its root and keeps the order, so that one
// comparison checks the order, the label and the absence of duplicates.
Labels LabelsOf(const std::vector<wine::PrefixCandidate>& candidates) {
    Labels labels;
    for (const auto& candidate : candidates)
        labels.emplace_back(wine::LauncherName(candidate.launcher), candidate.root);
    return labels;
}

struct LauncherCase {
    // Becomes part of the test's name through the generator lambda below, so it has to be unique
    // within the suite and made of letters, digits and underscores, as GoogleTest requires.
    const char* name;
    const char* launcher;
    // Lays the launcher out in the test's home; returns the prefix that holds the game.
    std::function<fs::path(LauncherTest&)> layOut;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the bytes of
// the struct instead of the case's name.
void PrintTo(const LauncherCase& c, std::ostream* out) { *out << c.name; }

// The fixture doubles as the argument of `layOut`: cases are built before a test or its home
// exists, so each layout is a function that the running test calls with itself.
class EachLauncherAlone : public LauncherTest, public testing::WithParamInterface<LauncherCase> {};

TEST_P(EachLauncherAlone, ItsPrefixIsUsedForTheGameAndItsDocuments) {
    const fs::path prefix = GetParam().layOut(*this);
    // The two Find functions below take no prefix: they answer for the one this call puts in use,
    // so the layout must be on disk before it and the searches must come after it.
    const std::vector<wine::PrefixCandidate> holding = ChooseGamePrefix(std::nullopt, {});
    EXPECT_EQ(LabelsOf(holding), (Labels{{GetParam().launcher, prefix}}));
    EXPECT_EQ(FindInstallDirectory(), GameIn(prefix));
    EXPECT_EQ(FindDocumentsDirectory(), DocsIn(prefix));
    EXPECT_TRUE(platform::Current()->IsWine());
}

// A layout with the game in `root` (relative to the home), which the launcher's own file in
// `folder` names: a Lutris game file named `name`...
std::function<fs::path(LauncherTest&)> LutrisGameIn(const char* folder, const char* name,
                                                    const char* root = "Games/ea-app") {
    // Captures by value, because the closure runs long after this function has returned. Only the
    // pointers are copied, though, so callers have to pass string literals or text that lives as
    // long.
    return [=](LauncherTest& t) {
        const fs::path prefix = t.Prefix(root);
        t.LutrisGame(folder, name, prefix);
        return prefix;
    };
}

// ... or a Heroic game setting of the game `app`.
std::function<fs::path(LauncherTest&)> HeroicGameIn(const char* folder, const char* app,
                                                    const char* root = "Wine Prefixes/sims") {
    // Nothing but the JSON names this prefix, as "Wine Prefixes/sims" is not a folder Heroic uses
    // by itself; the case fails if the setting is not read. The Wine build stays at the default of
    // HeroicGame().
    return [=](LauncherTest& t) {
        const fs::path prefix = t.Prefix(root);
        t.HeroicGame(folder, app, prefix);
        return prefix;
    };
}

// A layout where the launcher keeps the prefix at `root` (relative to the home) itself.
std::function<fs::path(LauncherTest&)> PrefixAt(const char* root) {
    // Writes no launcher file, so the place alone has to tell the launcher: .wine gives "Wine",
    // .local/share/bottles/bottles/EA gives "Bottles".
    return [=](LauncherTest& t) { return t.Prefix(root); };
}

// Lutris, Heroic and Bottles each appear with their ordinary folders and with those of their
// Flatpak under .var/app, and both must yield the same launcher name.
INSTANTIATE_TEST_SUITE_P(
    Launchers, EachLauncherAlone,
    testing::Values(
        LauncherCase{"PlainWine", "Wine", PrefixAt(".wine")},
        LauncherCase{"Lutris", "Lutris",
                     LutrisGameIn(".local/share/lutris/games", "ea-app-1712345678")},
        LauncherCase{"LutrisOlderConfigFolder", "Lutris",
                     LutrisGameIn(".config/lutris/games", "ea-app")},
        LauncherCase{"LutrisFlatpak", "Lutris",
                     LutrisGameIn(".var/app/net.lutris.Lutris/data/lutris/games", "ea-app")},
        LauncherCase{"HeroicDefaultPrefix", "Heroic",
                     PrefixAt("Games/Heroic/Prefixes/default/The Sims 4")},
        LauncherCase{"HeroicGameSetting", "Heroic",
                     HeroicGameIn(".config/heroic/GamesConfig", "Origin.OFR.50.0002694")},
        LauncherCase{
            "HeroicFlatpak", "Heroic",
            HeroicGameIn(".var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig", "sims")},
        LauncherCase{"Bottles", "Bottles", PrefixAt(".local/share/bottles/bottles/EA")},
        LauncherCase{"BottlesFlatpak", "Bottles",
                     PrefixAt(".var/app/com.usebottles.bottles/data/bottles/bottles/Sims-4")}),
    [](const testing::TestParamInfo<LauncherCase>& info) { return std::string(info.param.name); });

// Steam's Proton prefix of the game in a second library, the game in that library.
TEST_F(LauncherTest, SteamPrefixInASecondLibrary) {
    const fs::path library = temp / "SteamLibrary";
    const PrefixFixture proton = ProtonPrefixInLibrary(home, library);
    // Steam keeps the game beside compatdata and not inside the prefix, so the expected install
    // folder is built from the library here and not with GameIn().
    WriteFile(library / "steamapps/common/The Sims 4/Game/Bin/TS4_x64.exe", "MZ");
    EXPECT_EQ(LabelsOf(ChooseGamePrefix(std::nullopt, {})), (Labels{{"Steam", proton.root()}}));
    EXPECT_EQ(FindInstallDirectory(), library / "steamapps/common/The Sims 4");
}

TEST_F(LauncherTest, CandidatesComeInTheLaunchersOrderEachOnce) {
    // None of these prefixes holds the game: GamePrefixCandidates() lists them all the same, and
    // picking those with the game is left to ChooseGamePrefix().
    const fs::path lutris = Prefix("Games/ea-app", false);
    LutrisGame(".local/share/lutris/games", "a", lutris);
    LutrisGame(".config/lutris/games", "again", lutris);
    const fs::path heroic = Prefix("Games/Heroic/Prefixes/default/The Sims 4", false);
    HeroicGame(".config/heroic/GamesConfig", "sims", heroic);
    const fs::path bottle = Prefix(".local/share/bottles/bottles/EA", false);
    // Plain Wine's default place now leads to the Lutris prefix. With the two game files that
    // makes three ways to one folder, yet one entry is expected, labelled by the launcher that
    // comes first in the order and with the real path as its root.
    fs::create_directory_symlink(lutris, home / ".wine");  // the same prefix under another name
    // Lies where Bottles keeps its bottles but has no system.reg, so it must not be listed.
    fs::create_directories(home / ".local/share/bottles/bottles/not a prefix");
    EXPECT_EQ(LabelsOf(GamePrefixCandidates({})),
              (Labels{{"Lutris", lutris}, {"Heroic", heroic}, {"Bottles", bottle}}));
}

TEST_F(LauncherTest, APrefixWithoutTheGameGivesWayToALaterOneWithIt) {
    const fs::path lutris = Prefix("Games/ea-app", false);
    LutrisGame(".local/share/lutris/games", "ea-app", lutris);
    const fs::path bottle = Prefix(".local/share/bottles/bottles/EA");
    // Lutris comes before Bottles in the order, but the result holds only prefixes with the game,
    // so the bottle is its first entry and the one in use.
    EXPECT_EQ(LabelsOf(ChooseGamePrefix(std::nullopt, {})), (Labels{{"Bottles", bottle}}));
    EXPECT_EQ(FindDocumentsDirectory(), DocsIn(bottle));
}

TEST_F(LauncherTest, WithoutTheGameAnywhereTheFirstPrefixIsUsed) {
    const fs::path lutris = Prefix("Games/ea-app", false);
    LutrisGame(".local/share/lutris/games", "ea-app", lutris);
    Prefix(".wine", false);
    // An empty result does not mean that no prefix was chosen: with no game found, the first
    // candidate is still put in use, here Lutris ahead of .wine.
    EXPECT_TRUE(ChooseGamePrefix(std::nullopt, {}).empty());
    EXPECT_TRUE(IsPrefixInUse(GamePrefixOf(*platform::Current()), lutris));
}

// Two launchers with the game: the first is used unless --prefix or WINEPREFIX names one.
TEST_F(LauncherTest, TwoLaunchersHoldingTheGame) {
    const fs::path lutris = Prefix("Games/ea-app");
    LutrisGame(".local/share/lutris/games", "ea-app", lutris);
    const fs::path heroic = Prefix("Games/Heroic/Prefixes/default/The Sims 4");
    // Both are returned so that a caller can ask which one is meant, while the first is already in
    // use.
    EXPECT_EQ(LabelsOf(ChooseGamePrefix(std::nullopt, {})),
              (Labels{{"Lutris", lutris}, {"Heroic", heroic}}));
    EXPECT_EQ(FindInstallDirectory(), GameIn(lutris));

    // A prefix given outright settles the matter, so the list is empty although two prefixes hold
    // the game, and the given one is in use.
    EXPECT_TRUE(ChooseGamePrefix(heroic, {}).empty()) << "--prefix asks nothing";
    EXPECT_EQ(FindInstallDirectory(), GameIn(heroic));
    EXPECT_EQ(FindDocumentsDirectory(), DocsIn(heroic));

    environment.Set("WINEPREFIX", PathText(heroic));
    EXPECT_TRUE(ChooseGamePrefix(std::nullopt, {}).empty()) << "WINEPREFIX asks nothing";
    EXPECT_EQ(FindInstallDirectory(), GameIn(heroic));
    // GameIn(lutris) does lie in another prefix, but WINEPREFIX fixes the choice, so no switch is
    // offered. Without WINEPREFIX the same kind of question gets an answer, as in
    // BrowsingIntoAnotherPrefixNamesIt.
    EXPECT_EQ(OtherPrefixHolding(GamePrefixOf(*platform::Current()), GameIn(lutris)), std::nullopt)
        << "a fixed prefix stays";
}

// --install-dir inside a prefix of each kind makes that prefix the first, ahead of a launcher
// that also holds the game.
TEST_F(LauncherTest, AFolderNamedInsideAPrefixComesFirst) {
    const fs::path lutris = Prefix("Games/ea-app");
    LutrisGame(".local/share/lutris/games", "ea-app", lutris);
    const fs::path library = temp / "SteamLibrary";
    // The test writes no Steam file that names this library. The prefix has to be reached from the
    // game folder given, from steamapps/common across to steamapps/compatdata/1222670/pfx.
    PrefixFixture proton(library / "steamapps/compatdata/1222670/pfx");
    proton.WriteSystemReg("");
    WriteFile(library / "steamapps/common/The Sims 4/Game/Bin/TS4_x64.exe", "MZ");
    struct Case {
        const char* name;
        fs::path prefix;
        // The folder handed over as the player's; `prefix` above is the one it must lead to.
        fs::path named;
        const char* launcher;
    };
    const fs::path heroic = Prefix("Games/Heroic/Prefixes/default/The Sims 4");
    const fs::path bottle = Prefix(".local/share/bottles/bottles/EA");
    const fs::path flatpakBottle =
        Prefix(".var/app/com.usebottles.bottles/data/bottles/bottles/Sims-4");
    // No launcher's file or usual folder leads here, so it becomes a candidate only by being
    // named, and gets the label "Wine".
    const fs::path unknown = Prefix("elsewhere/prefix");
    // With nothing named, the Lutris prefix would be first, so a case passes only if its folder
    // moves its own prefix to the front. In the dosdevices case, c: is Wine's link to drive_c, so
    // that path means the same folder as GameIn(bottle).
    const Case cases[] = {
        {"Heroic", heroic, GameIn(heroic), "Heroic"},
        {"Bottles", bottle, GameIn(bottle), "Bottles"},
        {"Bottles' Flatpak", flatpakBottle, GameIn(flatpakBottle), "Bottles"},
        {"a prefix no launcher knows", unknown, GameIn(unknown), "Wine"},
        {"documents only", bottle, DocsIn(bottle), "Bottles"},
        {"through dosdevices", bottle, bottle / "dosdevices/c:/Program Files/EA Games/The Sims 4",
         "Bottles"},
        {"Steam's game folder", proton.root(), library / "steamapps/common/The Sims 4", "Steam"},
    };
    // Each call replaces the choice of the one before, so the cases do not depend on their order.
    for (const Case& c : cases) {
        const std::vector<wine::PrefixCandidate> holding =
            ChooseGamePrefix(std::nullopt, {c.named});
        // Stops the test before front() is called on an empty vector, which would be undefined.
        // Only the front is compared, because the other launchers' prefixes with the game may
        // follow it.
        ASSERT_FALSE(holding.empty()) << c.name;
        EXPECT_EQ(LabelsOf({holding.front()}), (Labels{{c.launcher, c.prefix}})) << c.name;
        EXPECT_TRUE(IsPrefixInUse(GamePrefixOf(*platform::Current()), c.prefix)) << c.name;
    }
    // The root drive z: reaches every prefix's folders, so a path through it names none.
    EXPECT_EQ(
        LabelsOf({ChooseGamePrefix(std::nullopt, {lutris / "dosdevices/z:" / home.relative_path()})
                      .front()}),
        (Labels{{"Lutris", lutris}}));
}

TEST_F(LauncherTest, BrowsingIntoAnotherPrefixNamesIt) {
    const fs::path lutris = Prefix("Games/ea-app");
    LutrisGame(".local/share/lutris/games", "ea-app", lutris);
    const fs::path bottle = Prefix(".local/share/bottles/bottles/EA");
    // Called for its effect: it puts the Lutris prefix in use, against which the three questions
    // below are asked.
    ChooseGamePrefix(std::nullopt, {});
    // A folder in the prefix already in use calls for no switch, and neither does the next one,
    // which is in no prefix. Only the bottle's game folder gives a root to switch to.
    EXPECT_EQ(OtherPrefixHolding(GamePrefixOf(*platform::Current()), GameIn(lutris)), std::nullopt);
    EXPECT_EQ(OtherPrefixHolding(GamePrefixOf(*platform::Current()), temp / "elsewhere"),
              std::nullopt);
    EXPECT_EQ(OtherPrefixHolding(GamePrefixOf(*platform::Current()), GameIn(bottle)), bottle);
}

// Launcher files are the player's: broken ones are passed over, the good one beside them
// still counts, and nothing hangs or crashes.
TEST_F(LauncherTest, BrokenLauncherFilesArePassedOver) {
    const fs::path good = Prefix("Games/ea-app");
    const fs::path lutrisGames = home / ".local/share/lutris/games";
    const fs::path heroicGames = home / ".config/heroic/GamesConfig";
    // Already as long as the limit, so whatever text is put in front takes the file over it by
    // exactly that text's length. Blanks leave the syntax around them intact.
    const std::string huge(wine::MaxLauncherFileBytes, ' ');
    // "deep" would exhaust the stack of a parser that recurses without a bound, and the list in
    // "anchors" contains itself. "binary" needs its length spelled out, since it begins with a
    // zero byte and would otherwise be an empty string; the 10 counts nine written bytes and the
    // literal's closing zero.
    const std::pair<const char*, std::string> yaml[] = {
        {"empty", ""},
        {"unclosed", "game: [\n  prefix: " + PathText(good)},
        {"list", "- game\n- prefix\n"},
        {"scalar game", "game: x\n"},
        {"relative prefix", "game:\n  prefix: Games/ea-app\n"},
        {"list prefix", "game:\n  prefix: [a, b]\n"},
        {"deep", std::string(100000, '[')},
        {"binary", std::string("\0\xff\xfe\x01game:", 10)},
        {"huge", "game:\n  prefix: " + PathText(good) + "\n" + huge},
        {"tab indent", "game:\n\tprefix: " + PathText(good) + "\n"},
        {"anchors", "a: &a [*a, *a]\ngame: *a\n"},
    };
    for (const auto& [name, text] : yaml)
        WriteFile(lutrisGames / (std::string(name) + ".yml"), text);
    // Some of these are no JSON at all, such as the text cut short or the byte \xff; others parse
    // but hold the wrong thing, such as the number 7 or a relative path. Both kinds have to be
    // passed over.
    const std::pair<const char*, std::string> json[] = {
        {"empty", ""},
        {"unclosed", "{\"sims\": {\"winePrefix\": \"" + PathText(good) + "\""},
        {"array", "[\"winePrefix\"]"},
        {"number prefix", "{\"winePrefix\": 7}"},
        {"relative prefix", "{\"sims\": {\"winePrefix\": \"Games/ea-app\"}}"},
        {"deep", std::string(100000, '[')},
        {"bad utf8", "{\"winePrefix\": \"/\xff\"}"},
        {"huge", "{\"winePrefix\": \"" + PathText(good) + "\"}" + huge},
    };
    for (const auto& [name, text] : json)
        WriteFile(heroicGames / (std::string(name) + ".json"), text);
    for (const fs::path& folder : {lutrisGames, heroicGames}) {
        const std::string ext = folder == lutrisGames ? ".yml" : ".json";
        // The two links point at each other, so opening either one fails. Their targets are
        // relative to the folder that holds them, and the first may be made before its target
        // exists.
        fs::create_symlink("loop b" + ext, folder / ("loop a" + ext));
        fs::create_symlink("loop a" + ext, folder / ("loop b" + ext));
        // Opening a pipe for reading waits for a writer, and none ever comes here: code that
        // opened every matching name without looking at its type would hang.
        ASSERT_EQ(mkfifo((folder / ("pipe" + ext)).c_str(), 0600), 0);
        // Matches by extension but is a folder, so the name alone does not make something a
        // launcher file.
        fs::create_directories(folder / ("folder" + ext));
        WriteFile(folder / ("unreadable" + ext), "game:\n  prefix: " + PathText(good) + "\n");
        // Comes after the writing, because a file without permissions could not be opened for it.
        fs::permissions(folder / ("unreadable" + ext), fs::perms::none);
    }
    // Sorts behind the broken names, so a reader that goes by name and gives up at the first bad
    // file would miss it.
    LutrisGame(".local/share/lutris/games", "zz good", good);
    EXPECT_EQ(LabelsOf(GamePrefixCandidates({})), (Labels{{"Lutris", good}}));
}

struct ProtonCase {
    const char* name;
    const char* launcher;
    // Returns the places the layout made. Launcher files are given `folder`, while the test
    // expects `root` to be reported, whichever of the two was named.
    std::function<ProtonMade(LauncherTest&)> layOut;
};

void PrintTo(const ProtonCase& c, std::ostream* out) { *out << c.name; }

class EachProtonLayout : public LauncherTest, public testing::WithParamInterface<ProtonCase> {};

// The layout is found with nothing given, and means the same prefix whichever way the player
// names it: its folder or the prefix in WINEPREFIX or --prefix, the game's or the documents'
// folder alone, or a folder picked with Browse.
TEST_P(EachProtonLayout, ItsOwnPrefixUserAndDocumentsWhateverNamesIt) {
    const ProtonMade made = GetParam().layOut(*this);
    const Labels expected{{GetParam().launcher, made.root}};
    // Takes only a description: everything it checks is the state left by the ChooseGamePrefix()
    // call just before it.
    const auto expectFound = [&](const std::string& how) {
        EXPECT_TRUE(IsPrefixInUse(GamePrefixOf(*platform::Current()), made.root)) << how;
        EXPECT_EQ(FindInstallDirectory(), made.game) << how;
        EXPECT_EQ(FindDocumentsDirectory(), made.docs) << how;
        const std::optional<wine::PrefixCandidate> used = GamePrefixOf(*platform::Current()).inUse;
        // Guards the dereference below. It leaves only this lambda, so the remaining ways of
        // naming the prefix are still tried.
        ASSERT_TRUE(used) << how;
        EXPECT_EQ(LabelsOf({*used}), expected) << how;
    };
    EXPECT_EQ(LabelsOf(ChooseGamePrefix(std::nullopt, {})), expected);
    expectFound("nothing given");
    for (const fs::path& named : {made.folder, made.root}) {
        EXPECT_TRUE(ChooseGamePrefix(named, {}).empty());
        expectFound("--prefix " + PathText(named));
        environment.Set("WINEPREFIX", PathText(named));
        EXPECT_TRUE(ChooseGamePrefix(std::nullopt, {}).empty());
        expectFound("WINEPREFIX=" + PathText(named));
        // With WINEPREFIX left set, the next round's --prefix check would not stand alone, and the
        // loop below would get an empty list and call front() on it.
        environment.Unset("WINEPREFIX");
    }
    // The game's or the documents' folder may lie outside the prefix, and `folder` need not be the
    // root itself; each one given alone must still lead to the same candidate.
    for (const fs::path& named : {made.game, made.docs, made.folder}) {
        EXPECT_EQ(LabelsOf({ChooseGamePrefix(std::nullopt, {named}).front()}), expected);
        expectFound("--install-dir or --docs-dir " + PathText(named));
    }
    // Drops the choice made above. A folder in the prefix already in use gives no other prefix, so
    // without this the question below would be answered with nothing.
    UseGamePrefix(std::nullopt);
    EXPECT_EQ(OtherPrefixHolding(GamePrefixOf(*platform::Current()), made.folder), made.root)
        << "Browse";
}

INSTANTIATE_TEST_SUITE_P(
    ProtonOutsideSteam, EachProtonLayout,
    testing::Values(
        ProtonCase{"HeroicWithTheGameOutsideThePrefix", "Heroic",
                   [](LauncherTest& t) {
                       // Here the game is put in Games/Heroic/The Sims 4, so naming made.game
                       // alone has to lead to a prefix that does not contain it.
                       const ProtonMade made = MakeProtonPrefix(
                           t.home, "Games/Heroic/Prefixes/default/The Sims 4", true,
                           ProtonDocuments::InPrefix, "Games/Heroic/The Sims 4");
                       t.HeroicGame(".config/heroic/GamesConfig", "Origin.OFR.50.0002694",
                                    made.folder, HeroicWine::Proton);
                       return made;
                   }},
        ProtonCase{"HeroicDefaultPrefixesFolder", "Heroic",
                   [](LauncherTest& t) {
                       // No game setting is written: the prefix has to be found because it lies in
                       // Heroic's default folder.
                       return MakeProtonPrefix(t.home, "Games/Heroic/Prefixes/default/Sims", true);
                   }},
        ProtonCase{
            "HeroicFlatpakDefaultPrefixesFolder", "Heroic",
            [](LauncherTest& t) {
                return MakeProtonPrefix(
                    t.home,
                    ".var/app/com.heroicgameslauncher.hgl/Games/Heroic/Prefixes/default/Sims",
                    true);
            }},
        ProtonCase{"HeroicFlatpakGameSettingWithWine", "Heroic",
                   [](LauncherTest& t) {
                       // Prefixes/sims is not a default folder, so the Flatpak's setting has to
                       // lead to it. That setting names a Wine build, as HeroicGame() does by
                       // default, and the prefix found must be the same even so.
                       const ProtonMade made = MakeProtonPrefix(t.home, "Prefixes/sims", true);
                       t.HeroicGame(
                           ".var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig", "sims",
                           made.folder);
                       return made;
                   }},
        ProtonCase{"LutrisSteamuserPrefix", "Lutris",
                   [](LauncherTest& t) {
                       // With the link below, the folder and its pfx are two paths to one prefix,
                       // and the test expects a single entry for it.
                       const ProtonMade made = MakeProtonPrefix(t.home, "Games/ea-app", false);
                       // umu's link from pfx to the prefix itself, which Proton expects.
                       fs::create_directory_symlink(".", made.folder / "pfx");
                       t.LutrisGame(".local/share/lutris/games", "ea-app", made.folder);
                       return made;
                   }},
        ProtonCase{"DocumentsOnAnotherDrive", "Wine",
                   [](LauncherTest& t) {
                       return MakeProtonPrefix(t.home, ".wine", false, ProtonDocuments::OnDriveD);
                   }},
        ProtonCase{"DocumentsInALinuxFolder", "Heroic",
                   [](LauncherTest& t) {
                       const ProtonMade made = MakeProtonPrefix(
                           t.home, "Games/Heroic/Prefixes/default/Sims", true,
                           ProtonDocuments::InLinuxFolder, "Games/Heroic/The Sims 4");
                       t.HeroicGame(".config/heroic/GamesConfig", "sims", made.folder,
                                    HeroicWine::Proton);
                       return made;
                   }}),
    [](const testing::TestParamInfo<ProtonCase>& info) { return std::string(info.param.name); });

// A prefix's own system.reg wins over a prefix in a pfx folder below it.
TEST_F(LauncherTest, APrefixWithAPfxFolderBelowStaysThePrefix) {
    const fs::path outer = Prefix("Games/Heroic/Prefixes/default/Sims");
    // Lies inside the outer prefix, in the very place where a Proton folder keeps its prefix.
    PrefixFixture inner(outer / "pfx");
    inner.WriteSystemReg("");
    // The outer folder has a system.reg of its own, so the search stops there and does not go on
    // to pfx. Naming the inner one directly still gives the inner one, and Games gives nothing,
    // since prefixes further down do not count for it.
    EXPECT_EQ(wine::PrefixOfFolder(outer), outer);
    EXPECT_EQ(wine::PrefixOfFolder(inner.root()), inner.root());
    EXPECT_EQ(wine::PrefixOfFolder(home / "Games"), std::nullopt);
    EXPECT_EQ(LabelsOf(ChooseGamePrefix(std::nullopt, {})), (Labels{{"Heroic", outer}}));
    environment.Set("WINEPREFIX", PathText(outer));
    ChooseGamePrefix(std::nullopt, {});
    EXPECT_TRUE(IsPrefixInUse(GamePrefixOf(*platform::Current()), outer));
}

// A WINEPREFIX that stands for no prefix yet is taken as it is, as Wine takes it.
TEST_F(LauncherTest, ANamedFolderWithoutAPrefixIsTakenAsItIs) {
    // Nothing is created at this path. The choice must keep it instead of falling back to another
    // prefix, and it is labelled "Wine" because no launcher names it.
    environment.Set("WINEPREFIX", PathText(home / "new prefix"));
    ChooseGamePrefix(std::nullopt, {});
    EXPECT_TRUE(IsPrefixInUse(GamePrefixOf(*platform::Current()), home / "new prefix"));
    ASSERT_TRUE(GamePrefixOf(*platform::Current()).inUse);
    EXPECT_EQ(LabelsOf({*GamePrefixOf(*platform::Current()).inUse}),
              (Labels{{"Wine", home / "new prefix"}}));
}

// What the uninstall question shows of each prefix: the mod's parts in the game found there,
// with the DLL counted only when it is the mod's; the machine in use stays.
TEST_F(LauncherTest, ThePartsOfTheModInAPrefixAreCounted) {
    // The three flags say which files are laid out. The DLL has the same bytes in each case, so
    // its content does not tell whose it is: alone it gives None, but together with the mod folder
    // and the documents it makes up Whole.
    const struct {
        const char* name;
        bool dll, modFolder, documents;
        ModPresence presence;
    } cases[] = {
        {"nothing", false, false, false, ModPresence::None},
        {"another program's d3d11.dll alone", true, false, false, ModPresence::None},
        {"the documents folder left", false, false, true, ModPresence::Partly},
        {"the mod folder and its DLL", true, true, false, ModPresence::Partly},
        {"all three", true, true, true, ModPresence::Whole},
    };
    const fs::path inUse = Prefix("Games/ea-app");
    UseGamePrefix(inUse);
    const TempDir elsewhere;  // a working folder without the package
    // Declared after `elsewhere`, so it is destroyed first and the working directory is left
    // before that folder goes away.
    const ScopedWorkingDirectory away(elsewhere.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A prefix of its own for each case, so that files laid out for one do not count in the
        // next.
        const fs::path prefix = Prefix(fs::path("Bottles") / c.name);
        if (c.dll) WriteFile(GameIn(prefix) / "Game/Bin/d3d11.dll", "MZ dll");
        if (c.modFolder) WriteFile(DocsIn(prefix) / "Mods/KWOB Mod/kwob.package", "mod");
        if (c.documents) WriteFile(DocsIn(prefix) / "KWOB/Settings.ini", "");
        EXPECT_EQ(ModPresenceIn(prefix), c.presence);
        // ModPresenceIn() has to look into another prefix without leaving it in use, so this is
        // checked again after each case.
        EXPECT_TRUE(IsPrefixInUse(GamePrefixOf(*platform::Current()), inUse));
    }
    // A prefix without the game and a folder that does not exist both count as None; neither is an
    // error for the caller to handle.
    EXPECT_EQ(ModPresenceIn(Prefix("Bottles/no game", false)), ModPresence::None);
    EXPECT_EQ(ModPresenceIn(home / "missing"), ModPresence::None);
}

}  // namespace
