#include <gtest/gtest.h>

#include "fake_platform.h"
#include "html_log.h"
#include "library_checks.h"
#include "log_capture.h"
#include "temp_dir.h"
#include "test_text.h"
#include "text/path_text.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

class LibraryChecksTest : public testing::Test {
protected:
    // The list of names holds dbghelp.dll twice, so the second copy meets an existing file;
    // without overwrite_existing, copy_file would throw there.
    LibraryChecksTest() {
        fs::create_directories(system);
        fs::create_directories(local);
        for (const char* library : RequisiteLibraries()) {
            fs::copy_file(FixtureDir() / "x64.dll", system / library,
                          fs::copy_options::overwrite_existing);
        }
        fake.systemDirectory = system;
    }

    Lines Check() {
        ScopedFakePlatform scope(fake);
        return LoggedLines(
            [&](HtmlLog& log) { result = CheckRequisiteLibraries(temp.path(), log); });
    }

    // Builds the three lines that one successful library adds to the log, in order. Tests that
    // count lines rely on this being three.
    static Lines FoundLines(const char* found, const fs::path& path, const std::string& library) {
        return {InfoLine(std::string(found) + " Using \"" + PathText(path) + "\" for library \"" +
                         library + "\""),
                InfoLine("Testing loading library \"" + PathText(path) + "\"..."),
                InfoLine("Loading succeeded.")};
    }

    // Declaration order matters: system and local are initialised from temp, so temp has to come
    // first.
    TempDir temp;
    fs::path system = temp / "system32";
    fs::path local = temp / "Game" / "Bin";
    FakePlatform fake;
    bool result = false;
};

TEST_F(LibraryChecksTest, AllTwelveFromTheSystemDirectory) {
    Lines expected;
    for (const char* library : RequisiteLibraries()) {
        const Lines found = FoundLines("System DLL found.", system / library, library);
        expected.insert(expected.end(), found.begin(), found.end());
    }
    EXPECT_EQ(Check(), expected);
    EXPECT_TRUE(result);
    // The count is per list entry, not per distinct file: eleven different names give twelve loads
    // and 36 log lines.
    EXPECT_EQ(fake.loadCount, 12) << "dbghelp.dll is checked twice";
}

TEST_F(LibraryChecksTest, LocalCopyIsPreferred) {
    fs::copy_file(FixtureDir() / "x64.dll", local / "ole32.dll");
    const Lines lines = Check();
    const Lines found = FoundLines("A local DLL was found.", local / "ole32.dll", "ole32.dll");
    // The other libraries log before or after this one, so the test looks for the three lines as
    // an unbroken run instead of comparing the whole log.
    EXPECT_NE(std::search(lines.begin(), lines.end(), found.begin(), found.end()), lines.end());
    EXPECT_TRUE(result);
}

TEST_F(LibraryChecksTest, NoSystemDirectoryFailsBeforeAnyLibrary) {
    fake.systemDirectory.reset();
    EXPECT_EQ(Check(), Lines{ErrorLine("Unable to determine Windows' system directory")});
    EXPECT_FALSE(result);
    // Zero loads shows that the check gave up before trying a library, not merely that it reported
    // failure at the end.
    EXPECT_EQ(fake.loadCount, 0);
}

TEST_F(LibraryChecksTest, FirstMissingLibraryEndsTheCheck) {
    fs::remove(system / "ws2_32.dll");
    const Lines lines = Check();
    EXPECT_FALSE(result);
    // Five libraries come before ws2_32.dll in the list and log three lines each, then one error
    // ends the log: 5 * 3 + 1 = 16. Moving the entry within the list changes this number.
    EXPECT_EQ(lines.size(), 5u * 3 + 1);
    EXPECT_EQ(lines.back(),
              ErrorLine("No local DLL found. No system DLL found. We can't find library "
                        "\"ws2_32.dll\", which KWOB needs in order to function."));
}

// Finding a local file settles the choice: when it fails to load, there is no fallback to the good
// copy in the system directory. dbghelp.dll is the first entry, so the four expected lines are the
// entire log and nothing after it is tried.
TEST_F(LibraryChecksTest, LocalCopyThatDoesNotLoadFailsEvenWithAGoodSystemCopy) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
        const char* code;
    };
    const Case cases[] = {
        {"text file", [](const fs::path& p) { WriteFile(p, "not a library"); }, "193"},
        {"empty file", [](const fs::path& p) { WriteFile(p, ""); }, "193"},
        {"32-bit DLL", [](const fs::path& p) { fs::copy_file(FixtureDir() / "x86.dll", p); },
         "193"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "5"},
    };
    for (const Case& c : cases) {
        // The cases share one directory, so the previous file has to go first, or copy_file would
        // throw on it. On the first pass there is nothing to remove, which is not an error.
        fs::remove_all(local / "dbghelp.dll");
        c.make(local / "dbghelp.dll");
        const Lines lines = Check();
        EXPECT_FALSE(result) << c.name;
        const std::string path = PathText(local / "dbghelp.dll");
        EXPECT_EQ(
            lines,
            (Lines{InfoLine("A local DLL was found. Using \"" + path +
                            "\" for library \"dbghelp.dll\""),
                   InfoLine("Testing loading library \"" + path + "\"..."),
                   ErrorLine("Unable to load library \"" + path + "\". Error code: " + c.code),
                   ErrorLine("Requsite library found, but loading it failed")}))
            << c.name;
    }
}

TEST_F(LibraryChecksTest, ErrorCodeIsUnsignedDecimal) {
    // The top bit is set, so a signed 32-bit conversion would print -1073741515 instead of
    // 3221225781. The fake supplies the code by path; mod.dll is never created.
    fake.loadErrors[temp / "mod.dll"] = 0xC0000135u;
    ScopedFakePlatform scope(fake);
    // Starts as true so that the later false can only come from the call.
    bool loaded = true;
    const Lines lines =
        LoggedLines([&](HtmlLog& log) { loaded = TestLoadLibrary(log, temp / "mod.dll"); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(lines.back(), ErrorLine("Unable to load library \"" + PathText(temp / "mod.dll") +
                                      "\". Error code: 3221225781"));
}

TEST_F(LibraryChecksTest, D3D11ProbeAsksThePlatform) {
    for (bool supported : {true, false}) {
        fake.d3d11 = supported;
        ScopedFakePlatform scope(fake);
        EXPECT_EQ(IsD3D11Supported(), supported);
    }
}

TEST_F(LibraryChecksTest, UnblockRemovesTheZoneIdentifierStream) {
    const fs::path dll = local / "d3d11.dll";
    // On NTFS this name addresses an alternate data stream of the DLL; where a colon has no
    // special meaning it is an ordinary file beside it. The test needs only that it can be
    // written, found and removed.
    const fs::path stream = TextPath(PathText(dll) + ":Zone.Identifier");
    WriteFile(dll, "dll");
    EXPECT_EQ(LoggedLines([&](HtmlLog& log) { UnblockDll(dll, 0, log); }),
              Lines{InfoLine("KWOB DLL is not blocked")});

    WriteFile(stream, "[ZoneTransfer]\r\nZoneId=3\r\n");
    const std::string deleting = WarningLine("Deleting " + Q(stream));
    const std::string unblocked = NoticeLine("KWOB DLL unblocked");
    // The simulated run comes before the real one because it needs the stream and must leave it in
    // place. It logs the same warning and final notice, with the simulation notice between them.
    EXPECT_EQ(LoggedLines([&](HtmlLog& log) { UnblockDll(dll, SimulateFlag, log); }),
              (Lines{deleting, NoticeLine("Simulate: std::filesystem::remove"), unblocked}));
    EXPECT_TRUE(fs::exists(stream));
    EXPECT_EQ(LoggedLines([&](HtmlLog& log) { UnblockDll(dll, 0, log); }),
              (Lines{deleting, unblocked}));
    EXPECT_FALSE(fs::exists(stream));
    // Removing the stream must leave the DLL itself.
    EXPECT_TRUE(fs::exists(dll));
}

}  // namespace
