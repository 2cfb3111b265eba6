// Installations on a real Linux disk that goes wrong: a device that refuses a write (through
// the preloaded write-fault shim), a full disk (a small tmpfs), links and mount points that a
// player placed in the mod's folders, and names that are not UTF-8. Whatever fails, every
// file is either as it was or as a finished installation leaves it, and nothing outside the
// mod's folders changes.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <cstring>
#include <functional>
#include <optional>

#include "fake_platform.h"
#include "html_log.h"
#include "install.h"
#include "log_capture.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "prefix_builder.h"
#include "scoped_environment.h"
#include "system_libraries.h"
#include "temp_dir.h"
#include "test_text.h"
#include "text/path_text.h"
#include "text/unicode.h"
#include "wine/prefix_machine.h"
#include "tree_snapshot.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Tree = std::map<std::string, std::string>;

namespace {

bool WriteFaultShimLoaded() {
    return dlsym(RTLD_DEFAULT, "kwob_write_fault_shim_loaded") != nullptr;
}

// A file system mounted on `target` for the object's lifetime, detached when it goes.
class ScopedMount {
public:
    ScopedMount(const char* source, const fs::path& target, const char* type, unsigned long flags,
                const char* options)
        : m_target(target) {
        if (::mount(source, target.c_str(), type, flags, options) == 0) {
            m_mounted = true;
        } else {
            m_failure = std::strerror(errno);
        }
    }
    ~ScopedMount() {
        if (m_mounted) ::umount2(m_target.c_str(), MNT_DETACH);
    }
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& failure() const { return m_failure; }

private:
    fs::path m_target;
    bool m_mounted = false;
    std::string m_failure;
};

// Writes page after page into a new file under `folder` until the file system is full.
void FillUp(const fs::path& folder) {
    std::error_code error;
    platform::OsFile filler = platform::OsFile::CreateNew(folder / "filler", error);
    ASSERT_FALSE(error) << error.message();
    const std::string page(4096, 'x');
    while (!error) filler.WriteAll(page.data(), page.size(), error);
    ASSERT_EQ(error, std::errc::no_space_on_device) << error.message();
}

// A game, a documents folder, a package, a system directory and a folder of the player's
// own, on real disk. The game and documents folders start empty, so that a test can mount
// a file system there before it fills them.
struct Machine {
    Machine() {
        for (const fs::path& folder : {game, docs, user, package}) fs::create_directories(folder);
        fs::copy_file(FixtureDir() / "x64.dll", package / "d3d11.dll");
        WriteFile(package / "KWOB" / "readme.txt", "docs");
        WriteFile(package / "KWOB Mod" / "kwob.package", "mod");
        MakeSystemDirectory(system);
        fake.systemDirectory = system;
    }

    // The game and its documents, as the game itself leaves them.
    void AddGame() {
        WriteFile(game / "Game" / "Bin" / "TS4_x64.exe", "exe");
        fs::create_directories(docs / "Mods");
        WriteFile(docs / "Options.ini", "[options]\r\nforcedx9 = 1\r\n");
    }

    // What an earlier installation left, each file with content of its own.
    void AddOldInstallation() {
        WriteFile(game / "Game" / "Bin" / "d3d11.dll", "old dll");
        WriteFile(docs / "KWOB" / "readme.txt", "old readme");
        WriteFile(docs / "KWOB" / "Tillwick.ini", "old tillwick");
        WriteFile(docs / "Mods" / "KWOB Mod" / "old.package", "old mod");
        WriteFile(docs / "Options.ini.backup", "old backup");
    }

    Lines Install() {
        ScopedFakePlatform scope(fake);
        ScopedWorkingDirectory cwd(package);
        return LoggedLines([&](HtmlLog& log) { InstallMod(game, docs, ModifyConfigFlag, log); });
    }

    // Everything under the machine's folder, with the folder's own text in file contents
    // (Tillwick.ini names the game) replaced, so that two machines compare.
    Tree Snapshot() const {
        Tree tree = SnapshotTree(temp.path());
        const std::string root = PathText(temp.path());
        for (auto& entry : tree) {
            for (auto at = entry.second.find(root); at != std::string::npos;
                 at = entry.second.find(root)) {
                entry.second.replace(at, root.size(), "<root>");
            }
        }
        return tree;
    }

    std::string FailureInformation() const {
        return InfoLine("Further Information: Install Dir Valid? Yes. Docs Dir Valid? Yes.");
    }

    TempDir temp;
    fs::path game = temp / "game";
    fs::path docs = temp / "docs";
    fs::path package = temp / "package";
    fs::path system = temp / "system32";
    fs::path user = temp / "user";
    FakePlatform fake;
};

// Whether the snapshot name `name` lies in one of the three folders or files that an
// installation puts in place.
bool InModPaths(const std::string& name) {
    for (const char* modPath : {"game/Game/Bin/d3d11.dll", "docs/KWOB", "docs/Mods/KWOB Mod"}) {
        const std::string prefix(modPath);
        if (name == prefix || name.rfind(prefix + "/", 0) == 0) return true;
    }
    return false;
}

// After a failed run every entry is as it was before or as a finished installation leaves
// it (no partial file under any name, no stray temporary file), and everything outside the
// mod's paths and the options file and its backup is exactly as before.
void ExpectOnlyOldOrNew(const Tree& after, const Tree& before, const Tree& finished) {
    for (const auto& [name, value] : after) {
        const auto old = before.find(name);
        const auto done = finished.find(name);
        const bool asBefore = old != before.end() && old->second == value;
        const bool asFinished = done != finished.end() && done->second == value;
        EXPECT_TRUE(asBefore || asFinished) << name << " holds " << value.substr(0, 60);
        if (!InModPaths(name) && name.rfind("docs/Options.ini", 0) != 0) {
            EXPECT_TRUE(asBefore) << name << " changed outside the mod's paths";
        }
    }
    for (const auto& [name, value] : before) {
        if (!InModPaths(name)) EXPECT_EQ(after.count(name), 1u) << name << " was removed";
    }
}

// The last two lines of a failed run: the error line "Installer failed!: " with a message
// that holds every one of `parts`, and the "Further Information" line.
void ExpectFailureLines(const Lines& lines, const Machine& m,
                        const std::vector<std::string>& parts) {
    ASSERT_GE(lines.size(), 2u);
    const std::string& line = lines[lines.size() - 2];
    const std::string start = ErrorLine("Installer failed!: ");
    EXPECT_EQ(line.rfind(start.substr(0, start.find("</b>")), 0), 0u) << line;
    for (const std::string& part : parts) {
        EXPECT_NE(line.find(part), std::string::npos) << "'" << part << "' not in " << line;
    }
    EXPECT_EQ(lines.back(), m.FailureInformation());
}

// What the message of a run that could not write `failingFile` (a snapshot name) for
// `reason` holds: a stream's failure says 'Unable to write "<file>": <reason>'; a
// file-system error names the reason and the file.
std::vector<std::string> WriteFailureParts(const Machine& m, const std::string& failingFile,
                                           bool streamFailure, const std::string& reason) {
    const fs::path file = m.temp / TextPath(failingFile);
    if (streamFailure) return {"Unable to write " + Q(file) + ": " + reason};
    return {reason, PathText(file)};
}

// The file at which a run failed is exactly as it was before, or still absent.
void ExpectKept(const Tree& after, const Tree& before, const std::string& failingFile) {
    const auto old = before.find(failingFile);
    const auto now = after.find(failingFile);
    if (old == before.end()) {
        EXPECT_EQ(now, after.end()) << failingFile;
    } else {
        ASSERT_NE(now, after.end()) << failingFile;
        EXPECT_EQ(now->second, old->second) << failingFile;
    }
}

// A run that fails at one file, which the write-fault shim refuses to write.
struct FailingWrite {
    std::string pattern;      // the shim's name pattern
    std::string failingFile;  // snapshot name of the file
    bool streamFailure;       // reported by a stream, not by a file-system operation
};

TEST(DiskFaultsTest, AWriteThatTheDeviceRefusesFailsTheRunAndKeepsTheOldFile) {
    if (!WriteFaultShimLoaded()) {
        GTEST_SKIP() << "the write-fault shim is not preloaded (run through ctest)";
    }
    const FailingWrite cases[] = {
        {"d3d11.dll*", "game/Game/Bin/d3d11.dll", false},
        {"readme.txt*", "docs/KWOB/readme.txt", false},
        {"Tillwick.ini*", "docs/KWOB/Tillwick.ini", true},
        {"kwob.package*", "docs/Mods/KWOB Mod/kwob.package", false},
        {"Options.ini.backup*", "docs/Options.ini.backup", false},
        {"Options.ini", "docs/Options.ini", true},
    };
    Machine reference;
    reference.AddGame();
    reference.AddOldInstallation();
    reference.Install();
    const Tree finished = reference.Snapshot();
    for (const FailingWrite& c : cases) {
        SCOPED_TRACE(c.pattern);
        Machine m;
        m.AddGame();
        m.AddOldInstallation();
        const Tree before = m.Snapshot();
        Lines lines;
        {
            ScopedEnvironment fault;
            fault.Set("KWOB_FAIL_WRITES_TO", c.pattern);
            lines = m.Install();
        }
        ExpectFailureLines(
            lines, m, WriteFailureParts(m, c.failingFile, c.streamFailure, std::strerror(EIO)));
        EXPECT_EQ(
            std::count(lines.begin(), lines.end(), InfoLine("Configuration modified sucessfully.")),
            0);
        const Tree after = m.Snapshot();
        ExpectOnlyOldOrNew(after, before, finished);
        ExpectKept(after, before, c.failingFile);
    }
}

// The DLL override written into a prefix's user.reg when the write fails: the device refuses
// the new file's bytes (the shim), or the disk is full (the shim's ENOSPC, and a real small
// tmpfs). The old user.reg stays byte for byte, no temporary file is left, and the sentence
// for the log says why.
struct RegistryWriteFault {
    const char* name;
    const char* shimErrno;  // nullptr: no shim; a full tmpfs instead
};

TEST(DiskFaultsTest, AFailedRegistryWriteKeepsTheOldUserReg) {
    const char* const key = "Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides";
    for (const RegistryWriteFault c :
         {RegistryWriteFault{"device error", "5"}, RegistryWriteFault{"disk full (shim)", "28"},
          RegistryWriteFault{"disk full (tmpfs)", nullptr}}) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const fs::path root = temp / "prefix";
        fs::create_directories(root);
        std::optional<ScopedMount> tmpfs;
        if (!c.shimErrno) {
            tmpfs.emplace("tmpfs", root, "tmpfs", 0, "size=1m");
            if (!tmpfs->mounted()) {
                std::cout << "skipped: cannot mount a tmpfs here: " << tmpfs->failure() << "\n";
                continue;
            }
        } else if (!WriteFaultShimLoaded()) {
            GTEST_SKIP() << "the write-fault shim is not preloaded (run through ctest)";
        }
        const PrefixBuilder prefix(root);
        // 600 kB: a second copy does not fit beside it on the 1 MB disk.
        prefix.WriteUserReg(RegistryFiller(600 * 1024));
        const std::string before = ReadFile(root / "user.reg");
        std::string sentence;
        {
            ScopedEnvironment fault;
            if (c.shimErrno) {
                fault.Set("KWOB_FAIL_WRITES_TO", "user.reg.kwob-*");
                fault.Set("KWOB_FAIL_WRITES_ERRNO", c.shimErrno);
            }
            try {
                wine::PrefixMachine::At(root)->SetUserStringValue(key, "d3d11", "native,builtin");
            } catch (const platform::RegistryWriteError& error) {
                sentence = error.what();
            }
        }
        const std::string reason = std::strerror(c.shimErrno ? std::atoi(c.shimErrno) : ENOSPC);
        EXPECT_NE(sentence.find("user.reg\" cannot be rewritten (" + reason +
                                "), so it was left unchanged."),
                  std::string::npos)
            << sentence;
        EXPECT_EQ(ReadFile(root / "user.reg"), before);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(root))
            left.push_back(PathText(entry.path().filename()));
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"dosdevices", "drive_c", "user.reg"}));
    }
}

// A run on a full disk: which of the two folders lies on the small file system, how many
// pages stay free for the run, what the machine holds beforehand, and where the run fails.
struct FullDisk {
    const char* name;
    bool docsOnSmallDisk;  // else the game's folder
    bool onePageFree;
    std::string failingFile;  // snapshot name of the file; it holds "old" beforehand
    bool streamFailure;
};

TEST(DiskFaultsTest, AFullDiskFailsTheRunAndLeavesNoPartialFile) {
    // The package's documents and mod files are empty, so that they take no page of the
    // full disk, and the run gets as far as the file of each case.
    const auto prepare = [](Machine& m, const std::string& failingFile) {
        WriteFile(m.package / "KWOB" / "readme.txt", "");
        WriteFile(m.package / "KWOB Mod" / "kwob.package", "");
        m.AddGame();
        WriteFile(m.temp / TextPath(failingFile), "old");
    };
    const FullDisk cases[] = {
        {"d3d11.dll on a full game drive", false, false, "game/Game/Bin/d3d11.dll", false},
        {"Tillwick.ini on a full documents drive", true, false, "docs/KWOB/Tillwick.ini", true},
        {"Options.ini.backup, one page left for Tillwick.ini", true, true,
         "docs/Options.ini.backup", false},
    };
    for (const FullDisk& c : cases) {
        SCOPED_TRACE(c.name);
        Machine reference;
        prepare(reference, c.failingFile);
        reference.Install();
        const Tree finished = reference.Snapshot();

        Machine m;
        const fs::path smallDisk = c.docsOnSmallDisk ? m.docs : m.game;
        ScopedMount tmpfs("tmpfs", smallDisk, "tmpfs", 0, "size=1m");
        if (!tmpfs.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << tmpfs.failure();
        prepare(m, c.failingFile);
        if (c.onePageFree) WriteFile(smallDisk / "spare", std::string(4096, 's'));
        FillUp(smallDisk);
        if (c.onePageFree) fs::remove(smallDisk / "spare");
        const Tree before = m.Snapshot();

        const Lines lines = m.Install();
        ExpectFailureLines(
            lines, m, WriteFailureParts(m, c.failingFile, c.streamFailure, std::strerror(ENOSPC)));
        const Tree after = m.Snapshot();
        ExpectOnlyOldOrNew(after, before, finished);
        ExpectKept(after, before, c.failingFile);
    }
}

// A folder or file of the player's own, linked into a place that the installation writes.
struct LinkedEntry {
    std::string link;    // relative to the machine's folder
    std::string target;  // relative to the player's folder
    bool folder;
};

TEST(DiskFaultsTest, LinksInTheModsPathsAreReplacedAndTheirTargetsKept) {
    const LinkedEntry cases[] = {
        {"docs/KWOB/presets", "presets", true},
        {"docs/KWOB", "kwob documents", true},
        {"docs/KWOB/Tillwick.ini", "tillwick.ini", false},
        {"docs/KWOB/readme.txt", "readme.txt", false},
        {"docs/KWOB/Settings.ini.backup", "settings backup", false},
        {"game/Game/Bin/d3d11.dll", "d3d11.dll", false},
        {"docs/Options.ini.backup", "options backup", false},
    };
    for (const LinkedEntry& c : cases) {
        SCOPED_TRACE(c.link);
        Machine m;
        m.AddGame();
        WriteFile(m.package / "KWOB" / "presets" / "preset.ini", "package preset");
        WriteFile(m.docs / "KWOB" / "Settings.ini", "settings");
        const fs::path target = m.user / c.target;
        if (c.folder) {
            WriteFile(target / "preset.ini", "my preset");
            WriteFile(target / "readme.txt", "my notes");
            WriteFile(target / "Tillwick.ini", "my tillwick");
            fs::remove_all(m.temp / c.link);
            fs::create_directories((m.temp / c.link).parent_path());
            fs::create_directory_symlink(target, m.temp / c.link);
        } else {
            WriteFile(target, "mine");
            fs::create_symlink(target, m.temp / c.link);
        }
        const Tree userBefore = SnapshotTree(m.user);

        const Lines lines = m.Install();
        EXPECT_EQ(lines.back(),
                  InfoLine("Installation complete. Looks like everything worked ok."));
        EXPECT_EQ(SnapshotTree(m.user), userBefore);
        EXPECT_FALSE(fs::is_symlink(m.temp / c.link));
        EXPECT_TRUE(fs::exists(m.temp / c.link));
        if (c.folder) {
            EXPECT_EQ(std::count(lines.begin(), lines.end(),
                                 WarningLine("Replacing file " + Q(m.temp / c.link) + "...")),
                      1);
        }
        EXPECT_EQ(ReadFile(m.docs / "KWOB" / "presets" / "preset.ini"), "package preset");
        EXPECT_EQ(ReadFile(m.docs / "Options.ini"), "[options]\r\nforcedx9 = 0\r\n");
    }
}

TEST(DiskFaultsTest, ALinkedOptionsFileIsEditedThroughTheLinkAndBackedUpAsACopy) {
    Machine m;
    m.AddGame();
    fs::rename(m.docs / "Options.ini", m.user / "Options.ini");
    fs::create_symlink(m.user / "Options.ini", m.docs / "Options.ini");
    const Lines lines = m.Install();
    EXPECT_EQ(lines.back(), InfoLine("Installation complete. Looks like everything worked ok."));
    EXPECT_TRUE(fs::is_symlink(m.docs / "Options.ini"));
    EXPECT_EQ(ReadFile(m.user / "Options.ini"), "[options]\r\nforcedx9 = 0\r\n");
    EXPECT_FALSE(fs::is_symlink(m.docs / "Options.ini.backup"));
    EXPECT_EQ(ReadFile(m.docs / "Options.ini.backup"), "[options]\r\nforcedx9 = 1\r\n");
}

// A folder of the player's own, mounted inside the installed mod folder: a bind mount of a
// folder on the same disk, or a file system of its own.
struct MountInModFolder {
    const char* name;
    bool bind;
};

TEST(DiskFaultsTest, DeletionNeverDescendsIntoAMountPoint) {
    const std::string busy = std::strerror(EBUSY);
    for (const MountInModFolder c : {MountInModFolder{"bind mount", true}, {"tmpfs", false}}) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.AddGame();
        m.AddOldInstallation();
        const fs::path shared = m.user / "shared";
        const fs::path mountPoint = m.docs / "Mods" / "KWOB Mod" / "shared";
        fs::create_directories(shared);
        fs::create_directories(mountPoint);
        const std::string source = c.bind ? PathText(shared) : "tmpfs";
        ScopedMount mount(source.c_str(), mountPoint, c.bind ? nullptr : "tmpfs",
                          c.bind ? MS_BIND : 0, nullptr);
        if (!mount.mounted()) GTEST_SKIP() << "cannot mount here: " << mount.failure();
        WriteFile(mountPoint / "keep.package", "mine");
        const Tree playersBefore = SnapshotTree(mountPoint);

        const Lines lines = m.Install();
        ExpectFailureLines(lines, m, {busy, PathText(mountPoint)});
        EXPECT_EQ(std::count(lines.begin(), lines.end(), WarningLine("Deleting " + Q(mountPoint))),
                  1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             InfoLine("Recursively deleting directory " + Q(mountPoint))),
                  0);
        EXPECT_EQ(SnapshotTree(mountPoint), playersBefore);

        ScopedFakePlatform scope(m.fake);
        try {
            LoggedLines([&](HtmlLog& log) { UninstallMod(m.game, m.docs, 0, log); });
            ADD_FAILURE() << "the uninstallation removed a mount point";
        } catch (const fs::filesystem_error& error) {
            EXPECT_EQ(error.code(), std::errc::device_or_resource_busy);
        }
        EXPECT_EQ(SnapshotTree(mountPoint), playersBefore);
    }
}

TEST(DiskFaultsTest, AGameFolderWhoseNameIsNotUtf8FailsAtTheTillwickFile) {
    Machine m;
    const fs::path latin1Game = m.temp / TextPath("Spi\xe9le");
    fs::rename(m.game, latin1Game);
    m.game = latin1Game;
    m.AddGame();
    // Linux names are bytes: they pass through text and back unchanged.
    EXPECT_EQ(TextPath(PathText(latin1Game)), latin1Game);
    EXPECT_FALSE(IsValidUtf8(PathText(latin1Game)));

    const Lines lines = m.Install();
    ExpectFailureLines(lines, m,
                       {"Unable to write the Tillwick settings: the name of the game folder",
                        "is not valid UTF-8"});
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], InfoLine("Writing KWOB Tillwick settings file..."));
    EXPECT_FALSE(fs::exists(m.docs / "KWOB" / "Tillwick.ini"));
}

}  // namespace
