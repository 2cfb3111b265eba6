// Where the installer takes the mod's files from: the parts a package folder must hold, the
// order in which folders are looked at (--package, the working folder, the program's own
// folder), the folder chooser when none holds them, and the unattended run without them.
#include <gtest/gtest.h>

#include <sstream>

#include "dialog_script.h"
#include "game_machine.h"
#include "kwob_installer.h"
#include "package_chooser.h"
#include "package_location.h"
#include "platform/program_folder.h"
#include "temp_dir.h"
#include "test_text.h"
#include "text/path_text.h"
#include "toolkit/wx_text.h"
#include "unattended.h"

namespace fs = std::filesystem;

namespace {

// Which of the package's parts a folder gets; the others are left out.
enum Parts : unsigned { Dll = 1, Docs = 2, Mod = 4, All = Dll | Docs | Mod };

// Makes `folder` with the parts in `parts`, each of the right kind.
fs::path MakePackage(const fs::path& folder, unsigned parts) {
    // Needed for parts == 0 as well, where the folder must exist but stay empty. The bits pick the
    // files: Docs | Mod is 6, and 6 & Dll is 0, so such a folder gets no DLL.
    fs::create_directories(folder);
    if (parts & Dll) WriteFile(folder / "d3d11.dll", "dll");
    if (parts & Docs) WriteFile(folder / "KWOB" / "Settings.ini", "[settings]\n");
    if (parts & Mod) WriteFile(folder / "KWOB Mod" / "kwob.package", "mod");
    return folder;
}

// Goes through all eight combinations of the three parts, so that no part's absence hides
// another's and the list keeps the order DLL, KWOB, KWOB Mod.
TEST(PackageParts, EveryMissingPartIsNamedInOrder) {
    TempDir root;
    const struct {
        const char* name;
        unsigned parts;
        std::vector<std::string> missing;
    } cases[] = {
        {"all", All, {}},
        {"none", 0, {"d3d11.dll", "KWOB", "KWOB Mod"}},
        {"no dll", Docs | Mod, {"d3d11.dll"}},
        {"no docs", Dll | Mod, {"KWOB"}},
        {"no mod", Dll | Docs, {"KWOB Mod"}},
        {"dll only", Dll, {"KWOB", "KWOB Mod"}},
        {"docs only", Docs, {"d3d11.dll", "KWOB Mod"}},
        {"mod only", Mod, {"d3d11.dll", "KWOB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MissingPackageParts(MakePackage(root / c.name, c.parts)), c.missing);
    }
    // A part of the wrong kind is no part, and a folder that is not there lacks them all.
    fs::create_directories(root / "kinds" / "d3d11.dll");
    MakePackage(root / "kinds", Docs);
    // Now d3d11.dll is a folder and KWOB Mod a file, each the opposite of what is wanted; only
    // KWOB has the right kind and stays off the list.
    WriteFile(root / "kinds" / "KWOB Mod", "not a folder");
    EXPECT_EQ(MissingPackageParts(root / "kinds"),
              (std::vector<std::string>{"d3d11.dll", "KWOB Mod"}));
    // A missing folder is answered like an empty one, not with an exception.
    EXPECT_EQ(MissingPackageParts(root / "no such folder"),
              (std::vector<std::string>{"d3d11.dll", "KWOB", "KWOB Mod"}));
}

TEST(PackageParts, PartsReadAsProse) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"KWOB"}, "KWOB"},
        {{"d3d11.dll", "KWOB Mod"}, "d3d11.dll and KWOB Mod"},
        {{"d3d11.dll", "KWOB", "KWOB Mod"}, "d3d11.dll, KWOB and KWOB Mod"},
    };
    for (const auto& [parts, prose] : cases) EXPECT_EQ(PartsInProse(parts), prose);
}

// The folders that Explorer, 7-Zip and WinRAR make in the temporary folder for a file opened
// from an archive, and names that only look like them.
TEST(InsideArchive, TheArchiveToolsFolderNames) {
    // The cases pin down each pattern's edges. Explorer's needs a number between Temp and the
    // underscore and a name before .zip; the extension may be in capitals, but the start may not
    // change its case. Something must follow 7zO and Rar$EX, and a hyphen after the one or a space
    // after the other rules the name out.
    const std::pair<const char*, bool> cases[] = {
        {"Temp1_KWOB-Installer-0.2-win64.zip", true},
        {"Temp23_KWOB-Installer-0.2-win64.zip", true},
        {"Temp1_KWOB Installer (1).zip", true},
        {"Temp1_KWOB-Installer-0.2-win64.ZIP", true},
        {"Temp1_J\xc3\xbcrgens Mods.zip", true},
        {"7zO8A3B1C2D", true},
        {"7zOC4F6", true},
        {"Rar$EXa1234.5678", true},
        {"Rar$EXb20344.11297", true},
        {"Temp_KWOB.zip", false},
        {"TempA_KWOB.zip", false},
        {"Temp1KWOB.zip", false},
        {"Temp1_.zip", false},
        {"Temp1_KWOB.zipx", false},
        {"Temp1_KWOB.7z", false},
        {"Temp1_KWOB", false},
        {"temp1_KWOB.zip", false},
        {"xTemp1_KWOB.zip", false},
        {"7zO", false},
        {"7zo8A3B1C2D", false},
        {"7zO8A3B-1C2D", false},
        {"7zS8A3B1C2D", false},
        {"Rar$EX", false},
        {"Rar$EXa 1234", false},
        {"Rar$DIa1234.5678", false},
        {"rar$exa1234.5678", false},
        {"Temp", false},
        {"", false},
    };
    for (const auto& [name, made] : cases)
        EXPECT_EQ(IsArchiveOpeningFolderName(name), made) << name;
}

TEST(InsideArchive, OnlyDirectlyUnderTheTemporaryFolder) {
    // The test makes none of these folders, so the answer has to come from the paths alone.
    const fs::path temp = fs::path("C:") / "Users" / "Anna" / "AppData" / "Local" / "Temp";
    const fs::path explorer = temp / "Temp1_KWOB-Installer-0.2-win64.zip";
    const struct {
        const char* name;
        std::optional<fs::path> program;
        std::optional<fs::path> temporary;
        bool inside;
    } cases[] = {
        {"Explorer, the zip's own folder", explorer / "KWOB-Installer-0.2-win64", temp, true},
        {"Explorer, at the zip's top", explorer, temp, true},
        {"7-Zip", temp / "7zO8A3B1C2D", temp, true},
        {"WinRAR, deeper folders of the zip", temp / "Rar$EXa1234.5678" / "KWOB" / "win64", temp,
         true},
        {"the temporary folder with a trailing separator", explorer, temp / "", true},
        {"the temporary folder in other letter case", explorer,
         fs::path("c:") / "USERS" / "anna" / "AppData" / "Local" / "TEMP", true},
        {"dots in the program's path", temp / "x" / ".." / "7zO8A3B1C2D" / ".", temp, true},
        {"in the temporary folder itself", temp, temp, false},
        {"a folder of its own in the temporary folder", temp / "KWOB-Installer-0.2-win64", temp,
         false},
        {"nested below another folder", temp / "downloads" / "7zO8A3B1C2D", temp, false},
        {"a look-alike inside the archive's folder", temp / "KWOB" / "Temp1_KWOB.zip", temp, false},
        {"not under the temporary folder", fs::path("C:") / "Downloads" / "7zO8A3B1C2D", temp,
         false},
        {"a sibling with the same start", fs::path(PathText(temp) + "2") / "7zO8A3B1C2D", temp,
         false},
        {"no temporary folder", explorer, std::nullopt, false},
        {"no program folder", std::nullopt, temp, false},
        {"an empty temporary folder", explorer, fs::path(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first folder below the temporary one decides. For Temp/Rar$EXa1234.5678/KWOB/win64
        // that is Rar$EXa1234.5678, so the answer is yes however deep the program lies; for
        // Temp/downloads/7zO8A3B1C2D it is downloads, so the answer is no. Whole names are
        // compared, which keeps Temp2 out of Temp, and dots are resolved first:
        // Temp/x/../7zO8A3B1C2D/. counts as Temp/7zO8A3B1C2D. When either path is not known the
        // answer is no.
        EXPECT_EQ(RunsFromInsideArchive(c.program, c.temporary), c.inside);
    }
}

TEST(PackageSearchOrder, GivenElseWorkingFolderElseProgramFolder) {
    TempDir root;
    // Two complete folders, so that the result shows which of them was taken, and two that lack
    // different parts, so that each entry of the incomplete list can be told from the other.
    const fs::path complete = MakePackage(root / "complete", All);
    const fs::path otherComplete = MakePackage(root / "other complete", All);
    const fs::path noMod = MakePackage(root / "no mod", Dll | Docs);
    const fs::path noDll = MakePackage(root / "no dll", Docs | Mod);
    const struct {
        const char* name;
        std::optional<fs::path> given;
        fs::path working;
        std::optional<fs::path> program;
        std::optional<fs::path> found;
        // Expected in the order the folders were looked at, and empty as soon as one folder holds
        // the package: a first folder that lacked a part is then not reported.
        std::vector<std::pair<fs::path, std::vector<std::string>>> incomplete;
    } cases[] = {
        {"working folder first", std::nullopt, complete, otherComplete, complete, {}},
        {"working folder decides when it holds it", std::nullopt, complete, noMod, complete, {}},
        {"program folder when the working one lacks a part",
         std::nullopt,
         noMod,
         complete,
         complete,
         {}},
        {"neither",
         std::nullopt,
         noMod,
         noDll,
         std::nullopt,
         {{noMod, {"KWOB Mod"}}, {noDll, {"d3d11.dll"}}}},
        {"program folder unknown",
         std::nullopt,
         noDll,
         std::nullopt,
         std::nullopt,
         {{noDll, {"d3d11.dll"}}}},
        {"program folder is the working folder",
         std::nullopt,
         noMod,
         noMod / ".",
         std::nullopt,
         {{noMod, {"KWOB Mod"}}}},
        {"given wins over a complete working folder",
         otherComplete,
         complete,
         complete,
         otherComplete,
         {}},
        {"given is the only folder looked at",
         noDll,
         complete,
         otherComplete,
         std::nullopt,
         {{noDll, {"d3d11.dll"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PackageSearch search = FindPackage(c.given, c.working, c.program, std::nullopt);
        // A given folder replaces the search instead of leading it: with noDll given, the result
        // is empty although the working folder is complete.
        EXPECT_EQ(search.folder, c.found);
        // Stops here on a different count, since the loop below indexes both lists. A program
        // folder spelled as the working folder with a dot is the same folder and must appear once.
        ASSERT_EQ(search.incomplete.size(), c.incomplete.size());
        for (std::size_t i = 0; i < c.incomplete.size(); ++i) {
            EXPECT_EQ(search.incomplete[i].folder, c.incomplete[i].first);
            EXPECT_EQ(search.incomplete[i].missingParts, c.incomplete[i].second);
        }
    }
}

// The program alone in a folder that Explorer made for it in the temporary folder, as when it
// is opened from inside its zip.
TEST(PackageSearchOrder, SaysWhenTheProgramRunsFromInsideItsZip) {
    TempDir root;
    const fs::path temp = root / "Temp";
    const fs::path opened =
        temp / "Temp1_KWOB-Installer-0.2-win64.zip" / "KWOB-Installer-0.2-win64";
    const fs::path complete = MakePackage(root / "complete", All);
    const fs::path empty = MakePackage(root / "empty", 0);
    fs::create_directories(opened);
    const struct {
        const char* name;
        std::optional<fs::path> given;
        fs::path working;
        std::optional<fs::path> temporary;
        bool inside;
    } cases[] = {
        {"started there", std::nullopt, opened, temp, true},
        {"started from another folder", std::nullopt, empty, temp, true},
        {"the system has no temporary folder", std::nullopt, opened, std::nullopt, false},
        {"the working folder holds the package", std::nullopt, complete, temp, false},
        {"the player named a folder", empty, opened, temp, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The program folder is the archive's in every case; only the given, working and temporary
        // folders vary.
        const PackageSearch search = FindPackage(c.given, c.working, opened, c.temporary);
        // Being inside an archive matters only when the folders searched by default lack the
        // package. A complete working folder or a folder given by the player turns it off, even
        // with the program still in the same place.
        EXPECT_EQ(search.fromInsideArchive, c.inside);
        EXPECT_EQ(search.folder.has_value(), c.working == complete);
    }
}

TEST(PackageSearchOrder, TheMessageNamesEachFolderItsMissingPartsAndTheOption) {
    PackageSearch search;
    search.incomplete = {{"/home/player", {"d3d11.dll", "KWOB Mod"}},
                         {"/opt/KWOB Installer", {"KWOB Mod"}}};
    // All three parts are named once in front; then each folder follows in search order with its
    // own missing parts, parted by semicolons.
    const std::string notFound =
        "The KWOB mod's files (d3d11.dll, KWOB and KWOB Mod) were not found: "
        "\"/home/player\" lacks d3d11.dll and KWOB Mod; \"/opt/KWOB Installer\" lacks KWOB "
        "Mod. Give their folder with --package DIR.\n";
    EXPECT_EQ(PackageNotFoundText(search), notFound);
    // Started from inside the zip: then also what to do about it, on a line of its own.
    search.fromInsideArchive = true;
    EXPECT_EQ(PackageNotFoundText(search),
              notFound +
                  "KWOBInstaller.exe was started from inside its zip, where the mod's files are "
                  "not beside it: extract the whole zip (right-click it, \xe2\x80\x9c"
                  "Extract All\xe2\x80\xa6\xe2\x80\x9d), then start KWOBInstaller.exe from the "
                  "extracted folder.\n");
}

TEST(PackageSearchOrder, TheProgramFolderIsTheTestProgramsOwn) {
    const std::optional<fs::path> folder = platform::ProgramFolder();
    ASSERT_TRUE(folder.has_value());
    // Either name may be right: programs end in .exe on Windows only. The test depends on its own
    // program being called wizard_tests.
    EXPECT_TRUE(fs::exists(*folder / "wizard_tests") || fs::exists(*folder / "wizard_tests.exe"))
        << PathText(*folder);
}

TEST(EnteringThePackageFolder, RelativePathsKeepNamingTheSamePlaces) {
    TempDir root;
    const fs::path package = MakePackage(root / "package", All);
    fs::create_directories(root / "start");
    ScopedWorkingDirectory start(root / "start");
    // Read from root/start, this names root/game. Once the working folder changes, a relative path
    // is read from the new one, so EnterFolder has to make it absolute before it leaves.
    fs::path relative = fs::path("..") / "game";
    fs::path absolute = root / "elsewhere";
    EnterFolder(package, {&relative, &absolute});
    // equivalent asks whether both name the same folder, so another spelling, such as one through
    // a symbolic link, still passes.
    EXPECT_TRUE(fs::equivalent(fs::current_path(), package));
    EXPECT_TRUE(relative.is_absolute());
    // weakly_canonical resolves the dots and accepts a path whose end does not exist, as root/game
    // is never made.
    EXPECT_EQ(fs::weakly_canonical(relative), fs::weakly_canonical(root / "game"));
    EXPECT_EQ(absolute, root / "elsewhere");

    // Already there: nothing changes, not even the form of a path.
    fs::path unchanged = "game";
    EnterFolder(package / ".", {&unchanged});
    EXPECT_EQ(unchanged, "game");
    // A folder that cannot be entered throws and leaves the paths alone.
    EXPECT_THROW(EnterFolder(root / "no such folder", {&unchanged}), fs::filesystem_error);
    // The folder is entered or nothing is done: a failed call must not leave half of it, neither
    // rewritten paths nor another working folder.
    EXPECT_EQ(unchanged, "game");
    EXPECT_TRUE(fs::equivalent(fs::current_path(), package));
}

TEST(PackageChooser, RefusesAFolderThatLacksPartsNamingThemAllAndAsksAgain) {
    TempDir root;
    const fs::path docsOnly = MakePackage(root / "docs only", Docs);
    const fs::path complete = MakePackage(root / "Größe package", All);
    DialogScript script;
    // The first choice lacks two parts, which brings up the message; its OK leads back to the
    // chooser, and the second choice ends the loop. That makes the three entries checked below:
    // chooser, message, chooser.
    script.Choose(PathText(docsOnly)).Answer(wxID_OK).Choose(PathText(complete));
    std::optional<fs::path> chosen;
    script.Run([&] { chosen = AskForPackageFolder(); });
    EXPECT_EQ(chosen, complete);
    ASSERT_EQ(script.Shown().size(), 3u);
    EXPECT_EQ(script.Shown()[0].kind, "chooser");
    EXPECT_EQ(script.Shown()[0].text,
              "Where are the KWOB mod's files (d3d11.dll, KWOB and KWOB Mod)?");
    EXPECT_EQ(script.Shown()[1].kind, "message");
    EXPECT_EQ(script.Shown()[1].caption, "KWOB Mod Files Missing");
    EXPECT_TRUE(Contains(script.Shown()[1].text, Q(docsOnly) + " lacks d3d11.dll and KWOB Mod."))
        << script.Shown()[1].text;
    EXPECT_EQ(script.Shown()[2].text, script.Shown()[0].text);

    DialogScript cancelled;
    cancelled.CancelChooser();
    // Set to a folder first, so that an empty result can only come from the cancelled chooser.
    chosen = complete;
    cancelled.Run([&] { chosen = AskForPackageFolder(); });
    EXPECT_EQ(chosen, std::nullopt);
}

TEST(PackageChooser, AsksOnlyWhenNoFolderHoldsThePackage) {
    TempDir root;
    const fs::path complete = MakePackage(root / "package", All);
    const fs::path empty = MakePackage(root / "empty", 0);
    struct Case {
        const char* name;
        fs::path working;
        std::optional<fs::path> given;
        bool asks;
    };
    // The last case is the strict one: the player's folder lacks a part, so the chooser opens
    // although the working folder is complete.
    const Case cases[] = {
        {"the working folder holds it", complete, std::nullopt, false},
        {"--package names it", empty, complete, false},
        {"nothing holds it", empty, std::nullopt, true},
        {"--package names a folder that lacks a part", complete, empty, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWorkingDirectory start(c.working);
        // A relative directory, to see whether it is still read from the folder the program
        // started in.
        GivenDirectories given{fs::path("game"), std::nullopt};
        bool entered = false;
        if (c.asks) {
            DialogScript script;
            script.Choose(PathText(complete));
            script.Run([&] { entered = EnterPackageFolderOrAsk(c.given, given); });
        } else {
            RunExpectingNoDialog([&] { entered = EnterPackageFolderOrAsk(c.given, given); });
        }
        EXPECT_TRUE(entered);
        EXPECT_TRUE(fs::equivalent(fs::current_path(), complete));
        // When the program starts in the complete folder, no change of folder is needed and the
        // path stays as typed, even after the chooser. Started in the empty folder, "game" becomes
        // empty/game before the working folder changes.
        EXPECT_EQ(given.installDir, c.working == complete ? fs::path("game") : empty / "game");
    }
    // Cancelled: the program ends, in the folder it started in.
    ScopedWorkingDirectory start(empty);
    DialogScript script;
    script.CancelChooser();
    bool entered = true;
    GivenDirectories given;
    script.Run([&] { entered = EnterPackageFolderOrAsk(std::nullopt, given); });
    EXPECT_FALSE(entered);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), empty));
}

TEST(PackageCommandLine, GivesThePackageFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"-m install", nullptr},
        {"--package /mods/KWOB", "/mods/KWOB"},
        {"-u -m install --package=\"J\xc3\xbcrgen's KWOB\"", "J\xc3\xbcrgen's KWOB"},
    };
    for (const auto& [arguments, package] : cases) {
        SCOPED_TRACE(arguments);
        wxCmdLineParser parser(WxFromUtf8(arguments));
        DeclareCommandLine(parser);
        // false keeps the parser from showing its usage text; the result 0 means that the line was
        // parsed without error.
        ASSERT_EQ(parser.Parse(false), 0);
        const std::optional<fs::path> found = PackageFromCommandLine(parser);
        ASSERT_EQ(found.has_value(), package != nullptr);
        if (package) EXPECT_EQ(PathText(*found), package);
        std::ostringstream err;
        const auto request = UnattendedRequestFromCommandLine(parser, err);
        // Not each line has to make an unattended request; one that does must carry the same
        // folder as the parser gave.
        if (request) EXPECT_EQ(request->package, found);
    }
}

// Unattended, on a game machine whose working folder is an empty one.
TEST(UnattendedPackage, InstallsFromTheGivenFolderAndEndsWithTwoWithout) {
    GameMachine machine(GameMachine::Found::Both);
    const fs::path package = machine.root() / "package";
    const fs::path noMod = MakePackage(machine.root() / "no mod", Dll | Docs);
    // The machine starts in its complete package folder, where an install could find its files by
    // itself; this moves the run to an empty folder, so only the given one counts.
    ScopedWorkingDirectory start(MakePackage(machine.root() / "start", 0));
    const auto before = machine.GameSnapshot();
    const fs::path installedDll = machine.installDir() / "Game" / "Bin" / "d3d11.dll";

    std::ostringstream out, err;
    // The folder is checked before the game is touched: the run is refused with its reason on the
    // error stream alone, and the game's folders and the working folder stay as they were.
    EXPECT_EQ(RunUnattended({InstallMode, 0, {}, std::nullopt, noMod}, out, err), UsageError);
    EXPECT_EQ(err.str(), "The KWOB mod's files (d3d11.dll, KWOB and KWOB Mod) were not found: \"" +
                             PathText(noMod) +
                             "\" lacks KWOB Mod. Give their folder with "
                             "--package DIR.\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(machine.GameSnapshot(), before);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), machine.root() / "start"));

    // An uninstall needs no package.
    std::ostringstream uninstallOut, uninstallErr;
    // Any other result will do, since only the complaint about the package is ruled out here.
    EXPECT_NE(RunUnattended({UninstallMode, 0, {}, std::nullopt, std::nullopt}, uninstallOut,
                            uninstallErr),
              UsageError);
    EXPECT_FALSE(Contains(uninstallErr.str(), "--package")) << uninstallErr.str();

    std::ostringstream installOut, installErr;
    // Comes last, because a completed install changes the game and leaves the process in the
    // package folder, which would spoil the checks above.
    EXPECT_EQ(RunUnattended({InstallMode, 0, {}, std::nullopt, package}, installOut, installErr),
              RunCompleted)
        << installOut.str() << installErr.str();
    EXPECT_EQ(ReadFile(installedDll), ReadFile(package / "d3d11.dll"));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), package));
}

}  // namespace
