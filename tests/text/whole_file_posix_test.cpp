// What only a POSIX machine has: pipes among a folder's files, and files whose size the
// system does not tell.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "temp_dir.h"
#include "text/whole_file.h"

namespace {

// A pipe that nobody writes to would block the read for ever.
TEST(ReadWholeFilePosixTest, GivesNothingForAPipe) {
    TempDir temp;
    ASSERT_EQ(mkfifo((temp / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(ReadWholeFile(temp / "pipe"), std::nullopt);
    EXPECT_EQ(ReadWholeFile(temp / "pipe", 1024), std::nullopt);
}

// /proc reports a size of 0 for a process's command line, which has bytes all the same.
TEST(ReadWholeFilePosixTest, ReadsAFileWhoseSizeIsNotTold) {
    const std::string path = "/proc/" + std::to_string(getpid()) + "/cmdline";
    const std::optional<std::string> whole = ReadWholeFile(path);
    ASSERT_TRUE(whole.has_value());
    EXPECT_FALSE(whole->empty());
    EXPECT_EQ(ReadWholeFile(path, whole->size()), whole);
    EXPECT_EQ(ReadWholeFile(path, whole->size() - 1), std::nullopt);
}

}  // namespace
