/*
 * Runs backup, copy and delete operations on real files in a temporary folder and checks both what
 * they log and what they leave on disk. A typical test builds a small tree, runs one operation
 * through LoggedLines, which hands it a log and returns the lines written, and compares these with
 * an exact list. Flags of 0 change the disk, while SimulateFlag must leave it alone and log a
 * notice for a step instead. Where both modes share one tree that the real run alters, the
 * simulated run goes first. The link tests check that what a link points to survives, and they are
 * skipped where links cannot be created.
 */
#include <gtest/gtest.h>

#include <functional>

#include "file_operations.h"
#include "html_log.h"
#include "log_capture.h"
#include "temp_dir.h"
#include "test_text.h"
#include "text/path_text.h"
#include "tree_snapshot.h"
#include "platform_traits.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Complete log lines, each standing for one file-system call that a simulated run leaves out.
// Tests compare them by position and by count, so an added, dropped or moved notice in the
// operations breaks the expectations here.
const std::string NoticeRemove = NoticeLine("Simulate: std::filesystem::remove");
const std::string NoticeCopy = NoticeLine("Simulate: std::filesystem::copy_file");
const std::string NoticeCreate = NoticeLine("Simulate: std::filesystem::create_directories");

class FileOperationsTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so tests do not see each other's files. Cases
    // looped over inside one test do share this folder and have to clean up, use separate names or
    // take a folder of their own.
    TempDir temp;
};

// --- Backup -----------------------------------------------------------------------------

TEST_F(FileOperationsTest, BackupOfMissingFileWarnsInBothModes) {
    // Written 0u because a braced list in a range-for needs a single element type, and
    // SimulateFlag is unsigned. The missing source is noticed in both modes, so a simulated run
    // gives the same warning and no copy notice.
    for (InstallFlags flags : {0u, SimulateFlag}) {
        const fs::path file = temp / "Settings.ini";
        const Lines lines = LoggedLines([&](HtmlLog& log) { BackupFile(file, flags, log); });
        EXPECT_EQ(lines, (Lines{InfoLine("Backing up file " + Q(file) + " to " +
                                         Q(temp / "Settings.ini.backup") + "..."),
                                WarningLine("Backup failed. Source file doesn't exist.")}));
        EXPECT_FALSE(fs::exists(temp / "Settings.ini.backup"));
    }
}

TEST_F(FileOperationsTest, BackupReplacesAnOlderBackup) {
    struct Case {
        InstallFlags flags;
        bool olderBackup;
        Lines notices;
        // Expected content of the backup after the run. An empty string means that no backup file
        // may exist, as after a simulated run that had no older backup.
        std::string backupAfter;
    };
    const Case cases[] = {
        {0, false, {}, "new"},
        {0, true, {}, "new"},
        {SimulateFlag, false, {NoticeCopy}, ""},
        {SimulateFlag, true, {NoticeRemove, NoticeCopy}, "old"},
    };
    for (const Case& c : cases) {
        // A folder for each case, because the real runs leave a backup behind. In a shared folder
        // the third case, which expects no backup, would find the one from the second.
        TempDir dir;
        const fs::path file = dir / "Options.ini";
        WriteFile(file, "new");
        if (c.olderBackup) WriteFile(dir / "Options.ini.backup", "old");
        const Lines lines = LoggedLines([&](HtmlLog& log) { BackupFile(file, c.flags, log); });
        Lines expected{InfoLine("Backing up file " + Q(file) + " to " +
                                Q(dir / "Options.ini.backup") + "...")};
        expected.insert(expected.end(), c.notices.begin(), c.notices.end());
        EXPECT_EQ(lines, expected) << "flags " << c.flags << " older " << c.olderBackup;
        if (c.backupAfter.empty()) {
            EXPECT_FALSE(fs::exists(dir / "Options.ini.backup"));
        } else {
            EXPECT_EQ(ReadFile(dir / "Options.ini.backup"), c.backupAfter);
        }
        EXPECT_EQ(ReadFile(file), "new");
    }
}

TEST_F(FileOperationsTest, BackupKeepsNonAsciiNames) {
    // The bytes C3 BC are the UTF-8 form of a u with umlaut. Going through TextPath instead of a
    // plain string keeps the name independent of the platform's narrow encoding, and the backup
    // suffix must be added without damaging it.
    const fs::path file = TextPath(PathText(temp.path()) + "/J\xc3\xbcrgen.ini");
    WriteFile(file, "x");
    LoggedLines([&](HtmlLog& log) { BackupFile(file, 0, log); });
    EXPECT_EQ(ReadFile(TextPath(PathText(temp.path()) + "/J\xc3\xbcrgen.ini.backup")), "x");
}

// --- Copy -------------------------------------------------------------------------------

TEST_F(FileOperationsTest, CopyFileCreatesMissingParentsAndReportsThemOnce) {
    WriteFile(temp / "src.txt", "data");
    const fs::path destination = temp / "a" / "b" / "dst.txt";
    const Lines lines =
        LoggedLines([&](HtmlLog& log) { CopyPath(temp / "src.txt", destination, 0, log); });
    // Both "a" and "b" are missing, yet a single line names only the deepest folder. It follows
    // the "Copying" line, because parents are made once the copy has been announced.
    EXPECT_EQ(lines, (Lines{InfoLine("Copying " + Q(temp / "src.txt") + " to " + Q(destination)),
                            InfoLine("Created directory " + Q(temp / "a" / "b"))}));
    EXPECT_EQ(ReadFile(destination), "data");
}

TEST_F(FileOperationsTest, CopyFileOverExistingFile) {
    WriteFile(temp / "src.txt", "new");
    WriteFile(temp / "dst.txt", "old");
    const std::string copying =
        InfoLine("Copying " + Q(temp / "src.txt") + " to " + Q(temp / "dst.txt"));
    const std::string replacing = WarningLine("Replacing file " + Q(temp / "dst.txt") + "...");

    // Simulated first, since the real run would replace the "old" content that line-by-line
    // comparison and the check below depend on. The create notice appears even though the parent
    // folder exists; the real run logs nothing for a parent that is already there.
    const Lines simulated = LoggedLines(
        [&](HtmlLog& log) { CopyPath(temp / "src.txt", temp / "dst.txt", SimulateFlag, log); });
    EXPECT_EQ(simulated, (Lines{copying, NoticeCreate, replacing, NoticeRemove, NoticeCopy}));
    EXPECT_EQ(ReadFile(temp / "dst.txt"), "old");

    const Lines real =
        LoggedLines([&](HtmlLog& log) { CopyPath(temp / "src.txt", temp / "dst.txt", 0, log); });
    EXPECT_EQ(real, (Lines{copying, replacing}));
    EXPECT_EQ(ReadFile(temp / "dst.txt"), "new");
}

// Each source folder holds a single entry, so the exact log does not depend on the order in which
// a directory is listed. No "Created directory" line is expected because "dst" and "dst/sub"
// already exist.
TEST_F(FileOperationsTest, CopyTreeMergesIntoExistingFolder) {
    WriteFile(temp / "src" / "sub" / "f.txt", "new");
    WriteFile(temp / "dst" / "sub" / "f.txt", "old");
    WriteFile(temp / "dst" / "keep.txt", "mine");
    const Lines lines =
        LoggedLines([&](HtmlLog& log) { CopyPath(temp / "src", temp / "dst", 0, log); });
    EXPECT_EQ(lines,
              (Lines{
                  InfoLine("Copying " + Q(temp / "src") + " to " + Q(temp / "dst")),
                  InfoLine("Recursively copying directory " + Q(temp / "src") + "..."),
                  InfoLine("Copying " + Q(temp / "src" / "sub") + " to " + Q(temp / "dst" / "sub")),
                  InfoLine("Recursively copying directory " + Q(temp / "src" / "sub") + "..."),
                  InfoLine("Copying " + Q(temp / "src" / "sub" / "f.txt") + " to " +
                           Q(temp / "dst" / "sub" / "f.txt")),
                  WarningLine("Replacing file " + Q(temp / "dst" / "sub" / "f.txt") + "..."),
              }));
    EXPECT_EQ(ReadFile(temp / "dst" / "sub" / "f.txt"), "new");
    EXPECT_EQ(ReadFile(temp / "dst" / "keep.txt"), "mine");
}

TEST_F(FileOperationsTest, CopyTreeCreatesTheDestinationAsParentOfItsFirstEntry) {
    WriteFile(temp / "src" / "f.txt", "x");
    fs::create_directories(temp / "src" / "empty");
    const fs::path destination = temp / "out" / "dst";
    const Lines lines =
        LoggedLines([&](HtmlLog& log) { CopyPath(temp / "src", destination, 0, log); });
    // The call for the tree itself creates only the parent of its destination, here "out". The
    // folder "dst" comes into being later, when the call for an entry inside it creates that
    // entry's parent.
    EXPECT_EQ(lines[1], InfoLine("Created directory " + Q(temp / "out")));
    // Searched for instead of indexed, because "f.txt" and "empty" may be listed in either order
    // and the line's position shifts with it.
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), InfoLine("Created directory " + Q(destination))),
        lines.end());
    EXPECT_EQ(ReadFile(destination / "f.txt"), "x");
    EXPECT_FALSE(fs::exists(destination / "empty")) << "an empty folder is not created";
}

TEST_F(FileOperationsTest, SimulatedCopyOfTreeChangesNothing) {
    WriteFile(temp / "src" / "a" / "f.txt", "x");
    WriteFile(temp / "dst" / "a" / "f.txt", "old");
    const auto before = SnapshotTree(temp.path());
    const Lines lines =
        LoggedLines([&](HtmlLog& log) { CopyPath(temp / "src", temp / "dst", SimulateFlag, log); });
    EXPECT_EQ(SnapshotTree(temp.path()), before);
    // The three calls are for "src", "src/a" and "src/a/f.txt"; each logs the notice once for the
    // parent of its own destination.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), NoticeCreate), 3) << "one per file and folder";
}

TEST_F(FileOperationsTest, CopyOfMissingSourceFailsOnlyInRealMode) {
    EXPECT_THROW(
        LoggedLines([&](HtmlLog& log) { CopyPath(temp / "missing", temp / "dst", 0, log); }),
        fs::filesystem_error);
    const Lines simulated = LoggedLines(
        [&](HtmlLog& log) { CopyPath(temp / "missing", temp / "dst", SimulateFlag, log); });
    // The three lines are "Copying", the create notice and the copy notice. Simulation does not
    // check that the source exists, so a clean simulated run is no proof that the real one will
    // succeed.
    EXPECT_EQ(simulated.size(), 3u);
    EXPECT_EQ(simulated.back(), NoticeCopy);
}

TEST_F(FileOperationsTest, CopyOfTreeWithLinkCycleEndsInError) {
    if (!CanCreateLinks()) GTEST_SKIP() << "no symbolic links on this platform";
    WriteFile(temp / "src" / "f.txt", "x");
    // The link leads back to its own parent, so "src/loop/loop/..." can be followed again and
    // again. The copy has to stop with an InstallError instead of recursing without end.
    fs::create_directory_symlink(temp / "src", temp / "src" / "loop");
    EXPECT_THROW(LoggedLines([&](HtmlLog& log) { CopyPath(temp / "src", temp / "dst", 0, log); }),
                 InstallError);
}

TEST_F(FileOperationsTest, CopyReplacesALinkedDestinationFolderAndKeepsItsTarget) {
    if (!CanCreateLinks()) GTEST_SKIP() << "no symbolic links on this platform";
    WriteFile(temp / "src" / "f.txt", "new");
    WriteFile(temp / "user" / "f.txt", "mine");
    // Lines common to both modes, in the order they are logged. The cases below pick them by index
    // and put the mode's own lines between them, so reordering this list changes both
    // expectations.
    const Lines copyLines{
        InfoLine("Copying " + Q(temp / "src") + " to " + Q(temp / "dst")),
        WarningLine("Replacing file " + Q(temp / "dst") + "..."),
        InfoLine("Recursively copying directory " + Q(temp / "src") + "..."),
        InfoLine("Copying " + Q(temp / "src" / "f.txt") + " to " + Q(temp / "dst" / "f.txt"))};
    struct Case {
        InstallFlags flags;
        Lines expected;
    };
    const Case cases[] = {
        // The folder behind the link is never looked into, so "f.txt" there is not replaced.
        {SimulateFlag,
         {copyLines[0], NoticeCreate, copyLines[1], NoticeRemove, copyLines[2], copyLines[3],
          NoticeCreate, NoticeCopy}},
        {0,
         {copyLines[0], copyLines[1], copyLines[2], copyLines[3],
          InfoLine("Created directory " + Q(temp / "dst"))}},
    };
    for (const Case& c : cases) {
        // Clears the result of the previous case, as creating a link fails where something already
        // exists. remove_all removes a link itself and does not follow it, so "user" is untouched.
        fs::remove_all(temp / "dst");
        fs::create_directory_symlink(temp / "user", temp / "dst");
        const Lines lines =
            LoggedLines([&](HtmlLog& log) { CopyPath(temp / "src", temp / "dst", c.flags, log); });
        EXPECT_EQ(lines, c.expected) << "flags " << c.flags;
        EXPECT_EQ(ReadFile(temp / "user" / "f.txt"), "mine");
        // The link survives exactly when the run was simulated; a real run puts an ordinary folder
        // in its place.
        EXPECT_EQ(fs::is_symlink(temp / "dst"), IsSimulated(c.flags));
    }
    // Relies on the real run being the last case. After a simulated one, "dst" would still be the
    // link and this would read "mine".
    EXPECT_EQ(ReadFile(temp / "dst" / "f.txt"), "new");
}

TEST_F(FileOperationsTest, CopyAndBackupReplaceALinkedFileAndKeepItsTarget) {
    if (!CanCreateLinks()) GTEST_SKIP() << "no symbolic links on this platform";
    WriteFile(temp / "Options.ini", "new");
    WriteFile(temp / "mine.txt", "mine");
    struct Case {
        const char* name;
        fs::path link;
        std::function<void(HtmlLog&)> run;
    };
    const Case cases[] = {
        {"copy", temp / "dst.txt",
         [&](HtmlLog& log) { CopyPath(temp / "Options.ini", temp / "dst.txt", 0, log); }},
        {"backup", temp / "Options.ini.backup",
         [&](HtmlLog& log) { BackupFile(temp / "Options.ini", 0, log); }},
    };
    for (const Case& c : cases) {
        // A copy that opened its destination through this link would overwrite "mine.txt". The
        // checks below therefore want the link gone, the new content in its place and the old
        // target unchanged. The two cases use different link names, so neither needs clearing
        // away.
        fs::create_symlink(temp / "mine.txt", c.link);
        LoggedLines(c.run);
        EXPECT_FALSE(fs::is_symlink(c.link)) << c.name;
        EXPECT_EQ(ReadFile(c.link), "new") << c.name;
        EXPECT_EQ(ReadFile(temp / "mine.txt"), "mine") << c.name;
    }
}

TEST_F(FileOperationsTest, AFailedCopyLeavesTheDestinationFolderAsItWas) {
    WriteFile(temp / "src.txt", "new");
    WriteFile(temp / "dst" / "Options.ini", "options");
    WriteFile(temp / "dst" / "busy" / "inside.txt", "kept");
    // A folder with content stands where the backup file should go. It can be neither overwritten
    // by a file nor removed as an empty folder, which forces the failure.
    WriteFile(temp / "dst" / "Options.ini.backup" / "inside.txt", "kept");
    struct Case {
        const char* name;
        fs::path named;  // the path that the error names
        std::function<void(HtmlLog&)> run;
    };
    const Case cases[] = {
        {"copy onto a folder that is not empty", temp / "dst" / "busy",
         [&](HtmlLog& log) { CopyPath(temp / "src.txt", temp / "dst" / "busy", 0, log); }},
        {"backup onto a folder that is not empty", temp / "dst" / "Options.ini.backup",
         [&](HtmlLog& log) { BackupFile(temp / "dst" / "Options.ini", 0, log); }},
        {"copy of a missing source", temp / "dst" / "new.txt",
         [&](HtmlLog& log) { CopyPath(temp / "missing.txt", temp / "dst" / "new.txt", 0, log); }},
    };
    for (const Case& c : cases) {
        // Taken again for each case, and compared even when no error was thrown, since ADD_FAILURE
        // does not end the test. Comparing the whole folder also catches a temporary file left
        // behind under another name.
        const auto before = SnapshotTree(temp / "dst");
        try {
            LoggedLines(c.run);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const fs::filesystem_error& error) {
            // A file-system error carries one path or two. With two, the second is the
            // destination; with one, the first must be it. Either way the error has to name the
            // destination, even when the source is what is missing.
            EXPECT_EQ(error.path2().empty() ? error.path1() : error.path2(), c.named) << c.name;
        }
        EXPECT_EQ(SnapshotTree(temp / "dst"), before) << c.name;
    }
}

TEST_F(FileOperationsTest, CopyRelativeJoinsBothBases) {
    WriteFile(temp / "pkg" / "d3d11.dll", "dll");
    // The second base ends in a separator because of the empty last component, while the first
    // does not. Both must join to a plain path without a doubled separator.
    const Lines lines = LoggedLines([&](HtmlLog& log) {
        CopyRelative(temp / "pkg", temp / "Game" / "Bin" / "", "d3d11.dll", 0, log);
    });
    EXPECT_EQ(lines[0], InfoLine("Copying " + Q(temp / "pkg" / "d3d11.dll") + " to " +
                                 Q(temp / "Game" / "Bin" / "d3d11.dll")));
    EXPECT_EQ(ReadFile(temp / "Game" / "Bin" / "d3d11.dll"), "dll");
}

// --- Delete -----------------------------------------------------------------------------

TEST_F(FileOperationsTest, DeleteTreeDepthFirst) {
    WriteFile(temp / "a" / "b" / "f.txt", "x");
    for (InstallFlags flags : {SimulateFlag, 0u}) {
        const Lines lines = LoggedLines([&](HtmlLog& log) { DeletePath(temp / "a", flags, log); });
        // Folders are logged on the way in, before their content, although they can only be
        // removed once empty.
        Lines expected{InfoLine("Recursively deleting directory " + Q(temp / "a")),
                       InfoLine("Recursively deleting directory " + Q(temp / "a" / "b")),
                       WarningLine("Deleting " + Q(temp / "a" / "b" / "f.txt"))};
        // Simulation adds one remove notice for each of the three entries: "f.txt" directly after
        // its own line, then "b" and "a" as the recursion returns. Position 3 is the end of the
        // list at this point, so all three notices close the log.
        if (flags == SimulateFlag) {
            expected.insert(expected.begin() + 3, NoticeRemove);
            expected.push_back(NoticeRemove);
            expected.push_back(NoticeRemove);
        }
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(fs::exists(temp / "a" / "b" / "f.txt"), flags == SimulateFlag);
    }
    EXPECT_FALSE(fs::exists(temp / "a"));
}

TEST_F(FileOperationsTest, DeleteOfMissingPath) {
    const std::string deleting = WarningLine("Deleting " + Q(temp / "gone"));
    // The error is caught inside the callback so that LoggedLines can still return what was
    // logged. This shows that the "Deleting" line is written before the missing path is reported.
    Lines real = LoggedLines([&](HtmlLog& log) {
        try {
            DeletePath(temp / "gone", 0, log);
            ADD_FAILURE() << "no error";
        } catch (const InstallError& error) {
            EXPECT_STREQ(error.what(), "Unable to remove file: file doesn't exist");
        }
    });
    EXPECT_EQ(real, Lines{deleting});
    EXPECT_EQ(LoggedLines([&](HtmlLog& log) { DeletePath(temp / "gone", SimulateFlag, log); }),
              (Lines{deleting, NoticeRemove}));
}

TEST_F(FileOperationsTest, DeleteRemovesLinksWithoutFollowingThem) {
    if (!CanCreateLinks()) GTEST_SKIP() << "no symbolic links on this platform";
    WriteFile(temp / "user" / "save.txt", "precious");
    WriteFile(temp / "mod" / "file.txt", "mod");
    fs::create_directory_symlink(temp / "user", temp / "mod" / "link");
    // The target does not exist, so a check that follows links would take this entry for missing.
    // It must still be removed, or the folder around it could not be.
    fs::create_symlink(temp / "nowhere", temp / "mod" / "dangling");
    LoggedLines([&](HtmlLog& log) { DeletePath(temp / "mod", 0, log); });
    // symlink_status looks at the entry itself, so a leftover link at this path would count as
    // existing even if its target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "mod")));
    EXPECT_EQ(ReadFile(temp / "user" / "save.txt"), "precious");
}

TEST_F(FileOperationsTest, DeleteOfLinkToFolderLogsItAsAFile) {
    if (!CanCreateLinks()) GTEST_SKIP() << "no symbolic links on this platform";
    fs::create_directories(temp / "user");
    fs::create_directory_symlink(temp / "user", temp / "link");
    const Lines lines = LoggedLines([&](HtmlLog& log) { DeletePath(temp / "link", 0, log); });
    // The link is treated as one file, so there is no "Recursively deleting" line, and the folder
    // it points to has to remain.
    EXPECT_EQ(lines, Lines{WarningLine("Deleting " + Q(temp / "link"))});
    EXPECT_TRUE(fs::is_directory(temp / "user"));
}

}  // namespace
