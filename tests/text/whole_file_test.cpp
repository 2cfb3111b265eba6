/*
 * Checks that a file is read back byte for byte, and that a missing file, a folder or a file over
 * the limit gives nothing.
 */
#include <gtest/gtest.h>

#include "temp_dir.h"
#include "text/whole_file.h"

namespace fs = std::filesystem;

namespace {

TEST(ReadWholeFileTest, GivesEveryByte) {
    TempDir temp;
    // The length of 11 is given because a plain literal would end at the zero byte.
    const std::string bytes("MZ\0\r\n\xff tail", 11);
    WriteFile(temp / "file.bin", bytes);
    EXPECT_EQ(ReadWholeFile(temp / "file.bin"), bytes);
    WriteFile(temp / "empty", "");
    EXPECT_EQ(ReadWholeFile(temp / "empty"), std::string());
}

TEST(ReadWholeFileTest, GivesNothingForWhatIsNoReadableFile) {
    TempDir temp;
    fs::create_directories(temp / "folder");
    EXPECT_EQ(ReadWholeFile(temp / "missing"), std::nullopt);
    EXPECT_EQ(ReadWholeFile(temp / "folder"), std::nullopt);
}

TEST(ReadWholeFileTest, GivesNothingForAFileAboveTheLimit) {
    TempDir temp;
    WriteFile(temp / "five", "12345");
    EXPECT_EQ(ReadWholeFile(temp / "five", 5), "12345");
    // The limit is inclusive: five bytes pass at 5 and not at 4.
    EXPECT_EQ(ReadWholeFile(temp / "five", 4), std::nullopt);
    EXPECT_EQ(ReadWholeFile(temp / "five", 0), std::nullopt);
}

}  // namespace
