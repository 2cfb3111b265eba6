// The ":Zone.Identifier" mark of a downloaded file, under Wine. Wine keeps no NTFS streams:
// opening "file:Zone.Identifier" for writing creates a plain file of that name beside the
// DLL, and the status query of the stream name answers for that file. So a DLL is blocked
// exactly when such a file is there, and unblocking removes it.
#include <gtest/gtest.h>

#include <algorithm>

#include "file_operations.h"
#include "html_log.h"
#include "library_checks.h"
#include "log_capture.h"
#include "platform/platform.h"
#include "temp_dir.h"
#include "test_text.h"
#include "text/path_text.h"

namespace fs = std::filesystem;

namespace {

const char* const ZoneIdentifier = "[ZoneTransfer]\r\nZoneId=3\r\n";

fs::path StreamOf(const fs::path& dll) { return TextPath(PathText(dll) + ":Zone.Identifier"); }

// Marks `dll` as downloaded, the way a browser does: by writing the stream.
void Block(const fs::path& dll) { WriteFile(StreamOf(dll), ZoneIdentifier); }

class WineZoneIdentifier : public testing::Test {
protected:
    void SetUp() override {
        m_dll = m_folder / TextPath("J\xC3\xBCrgen") / "d3d11.dll";
        fs::create_directories(m_dll.parent_path());
        fs::copy_file(FixtureDir() / "x64.dll", m_dll);
    }

    // Runs UnblockDll and returns the log's lines.
    std::vector<std::string> Unblock(InstallFlags flags) {
        LogView view;
        {
            HtmlLog log(view.window());
            UnblockDll(m_dll, flags, log);
        }
        return view.Lines();
    }

    TempDir m_folder;
    fs::path m_dll;
};

TEST_F(WineZoneIdentifier, StatusOfAMissingStreamIsNotFound) {
    EXPECT_EQ(platform::Native().LinkStatus(StreamOf(m_dll)), platform::EntryKind::NotFound);
    EXPECT_EQ(Unblock(0),
              (std::vector<std::string>{"<html><body>", InfoLine("KWOB DLL is not blocked"),
                                        "</body></html>"}));
}

TEST_F(WineZoneIdentifier, WrittenStreamIsFoundAndRemoved) {
    Block(m_dll);
    ASSERT_EQ(platform::Native().LinkStatus(StreamOf(m_dll)), platform::EntryKind::File);
    EXPECT_EQ(Unblock(0), (std::vector<std::string>{
                              "<html><body>", WarningLine("Deleting " + Q(StreamOf(m_dll))),
                              NoticeLine("KWOB DLL unblocked"), "</body></html>"}));
    EXPECT_EQ(platform::Native().LinkStatus(StreamOf(m_dll)), platform::EntryKind::NotFound);
    EXPECT_EQ(ReadFile(m_dll), ReadFile(FixtureDir() / "x64.dll"));
}

TEST_F(WineZoneIdentifier, SimulatedUnblockLeavesTheStream) {
    Block(m_dll);
    const std::vector<std::string> lines = Unblock(SimulateFlag);
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), NoticeLine("Simulate: std::filesystem::remove")),
        lines.end());
    EXPECT_EQ(platform::Native().LinkStatus(StreamOf(m_dll)), platform::EntryKind::File);
}

}  // namespace
