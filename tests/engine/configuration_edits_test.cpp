/*
 * Checks the two configuration edits against real files in a temporary folder: writing the
 * Tillwick settings file and setting the forcedx9 value in Options.ini to 0. Each test puts a
 * starting file in place or leaves it out, runs the edit with a set of flags while its log is
 * captured, then compares both the log lines and the bytes left on disk. The flags decide whether
 * an edit happens, is only announced, or is skipped.
 */
#include <gtest/gtest.h>

#include "configuration_edits.h"
#include "fake_platform.h"
#include "html_log.h"
#include "log_capture.h"
#include "temp_dir.h"
#include "test_text.h"
#include "text/path_text.h"
#include "platform_traits.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

class ConfigurationEditsTest : public testing::Test {
protected:
    // Declared before the scope that refers to it, so it is built first and destroyed last;
    // likewise the temporary folder precedes the path derived from it.
    FakePlatform fake;  // a machine without a Wine prefix, whatever this one has
    ScopedFakePlatform scope{fake};
    TempDir temp;
    fs::path options = temp / "Options.ini";

    // The result is checked inside the callback because only the log lines come back. A mismatch
    // is non-fatal, so callers still get the lines to compare.
    Lines Modify(InstallFlags flags, bool expectedResult) {
        return LoggedLines([&](HtmlLog& log) {
            EXPECT_EQ(ModifyOptionsIni(options, flags, log), expectedResult);
        });
    }
};

TEST_F(ConfigurationEditsTest, TillwickSettingsQuoteTheDirectory) {
    WriteFile(temp / "KWOB" / "Tillwick.ini", "old content that is longer than the new one");
    const fs::path installDir = TextPath("C:\\Games\\The \"Sims\" 4\\");
    const Lines lines = LoggedLines(
        [&](HtmlLog& log) { WriteTillwickSettings(temp / "KWOB", installDir, 0, log); });
    EXPECT_EQ(lines, Lines{InfoLine("Writing KWOB Tillwick settings file...")});
    // Inside the quotes, each backslash is doubled and each quote gets a backslash. The
    // directory's final backslash needs this too, or it would escape the closing quote. Comparing
    // the whole text also proves that nothing of the old content stays.
    EXPECT_EQ(ReadFile(temp / "KWOB" / "Tillwick.ini"),
              "[general]" + TextModeLineEnd() +
                  "installDirectory = \"C:\\\\Games\\\\The \\\"Sims\\\" 4\\\\\"");
}

TEST_F(ConfigurationEditsTest, TillwickSettingsSimulatedOrImpossible) {
    const Lines lines = LoggedLines([&](HtmlLog& log) {
        WriteTillwickSettings(temp / "KWOB", temp.path(), SimulateFlag, log);
    });
    EXPECT_EQ(lines, (Lines{InfoLine("Writing KWOB Tillwick settings file..."),
                            NoticeLine("Simulate: Write inital settings file for Tillwick")}));
    EXPECT_FALSE(fs::exists(temp / "KWOB"));
    // The failure names the file and the system's reason, not only the stream's state.
    const std::string named =
        "Unable to write \"" + PathText(temp / "KWOB" / "Tillwick.ini") + "\": ";
    // Without the simulate flag the same missing folder must raise an exception; the writer does
    // not create it.
    try {
        LoggedLines(
            [&](HtmlLog& log) { WriteTillwickSettings(temp / "KWOB", temp.path(), 0, log); });
        ADD_FAILURE() << "a missing folder was written to";
    } catch (const std::ios_base::failure& error) {
        const std::string message = error.what();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(message.rfind(named, 0), 0u) << message;
        EXPECT_GT(message.size(), named.size()) << "no reason given";
        EXPECT_EQ(message.find("iostream error"), std::string::npos) << message;
    }
    EXPECT_FALSE(fs::exists(temp / "KWOB"));
}

TEST_F(ConfigurationEditsTest, ForcedDx9IsSwitchedOffInPlace) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    const std::string longLine(300, 'x');
    // Only the value's digit may change; line ends, indentation and trailing text stay. In "
    // forcedx9 = 2 ; comment" the key starts at offset 2 and "forcedx9 = " takes 11 characters, so
    // the character at offset 13 becomes 0. A value that is already 0 still counts as success.
    const Case cases[] = {
        {"CRLF file", "[options]\r\nforcedx9 = 1\r\nfullscreen = 1\r\n",
         "[options]\r\nforcedx9 = 0\r\nfullscreen = 1\r\n"},
        {"already 0", "forcedx9 = 0\n", "forcedx9 = 0\n"},
        {"last line without end", "a = 1\nforcedx9 = 1", "a = 1\nforcedx9 = 0"},
        {"only the first of two", "forcedx9 = 1\nforcedx9 = 1\n", "forcedx9 = 0\nforcedx9 = 1\n"},
        {"anywhere in the line", "  forcedx9 = 2 ; comment\n", "  forcedx9 = 0 ; comment\n"},
        {"after a long line", longLine + "\r\nforcedx9 = 1\r\n", longLine + "\r\nforcedx9 = 0\r\n"},
        {"inside a long line", longLine + "forcedx9 = 1\n", longLine + "forcedx9 = 0\n"},
        {"value-less match skipped", "forcedx9 = \r\nforcedx9 = 1\r\n",
         "forcedx9 = \r\nforcedx9 = 0\r\n"},
    };
    for (const Case& c : cases) {
        WriteFile(options, c.before);
        const Lines lines = Modify(ModifyConfigFlag, true);
        EXPECT_EQ(lines.back(), InfoLine("Configuration modified sucessfully.")) << c.name;
        EXPECT_EQ(ReadFile(options), c.after) << c.name;
        // The cases share one folder, so each run must replace the previous backup.
        EXPECT_EQ(ReadFile(temp / "Options.ini.backup"), c.before) << c.name;
    }
}

TEST_F(ConfigurationEditsTest, LineNotFoundLeavesTheFileUnchanged) {
    // Near misses: no spaces, different case, an empty file, and a key with nothing after it.
    const std::string cases[] = {"forcedx9=1\n", "ForcedDx9 = 1\n", "", "forcedx9 = "};
    for (const std::string& content : cases) {
        WriteFile(options, content);
        const Lines lines = Modify(ModifyConfigFlag, false);
        EXPECT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines.back(), WarningLine("Unable to modify configuration file " + Q(options) +
                                            ": line not found."));
        EXPECT_EQ(ReadFile(options), content);
        // The backup precedes the search, so it exists even when no line matches.
        EXPECT_EQ(ReadFile(temp / "Options.ini.backup"), content);
    }
}

TEST_F(ConfigurationEditsTest, MissingFileIsReportedAfterTheBackupWarning) {
    // A failed backup does not end the edit; opening the file is still tried and gives the error.
    EXPECT_EQ(Modify(ModifyConfigFlag, false),
              (Lines{InfoLine("Backing up file " + Q(options) + " to \"" + PathText(options) +
                              ".backup\"..."),
                     WarningLine("Backup failed. Source file doesn't exist."),
                     ErrorLine("Unable to modify configuration file " + Q(options) +
                               ": unable to open file.")}));
    EXPECT_FALSE(fs::exists(options));
}

TEST_F(ConfigurationEditsTest, WithoutTheBitOrSimulatedNothingIsTouched) {
    WriteFile(options, "forcedx9 = 1\r\n");
    // False without a log line means the edit was not asked for. With both flags the result is
    // still false, but a notice tells what would be done.
    EXPECT_EQ(Modify(0, false), Lines{});
    EXPECT_EQ(Modify(SimulateFlag, false), Lines{});
    EXPECT_EQ(Modify(SimulateFlag | ModifyConfigFlag, false),
              Lines{NoticeLine("Simulate: Modify Sims 4 configuration file " + Q(options))});
    EXPECT_EQ(ReadFile(options), "forcedx9 = 1\r\n");
    EXPECT_FALSE(fs::exists(temp / "Options.ini.backup"));
}

}  // namespace
