/*
 * Tests ReplacementFile, which writes through a temporary file that replaces a regular target only
 * on Commit. Write runs Open, Write and Commit in that order and reports the first step that
 * fails, with its error text. OnlyFilesAre lists the current folder, so tests can show that no
 * temporary file is left behind. A write function passed to the constructor lets a test simulate a
 * full disk.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "base/ReplacementFile.h"
#include "common/TestEnv.h"

namespace {

// Returns "ok", or the failing step's name followed by the error text it set.
std::string Write(const std::string& path, const std::string& bytes) {
  ReplacementFile f;
  std::string error;
  if (!f.Open(path, &error)) return "open: " + error;
  if (!f.Write(bytes, &error)) return "write: " + error;
  if (!f.Commit(&error)) return "commit: " + error;
  return "ok";
}

// Compares the sorted names exactly, so a leftover temporary file makes the check fail, and
// callers must list names in sorted order.
bool OnlyFilesAre(const std::vector<std::string>& names) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(".")) found.push_back(e.path().filename().string());
  std::sort(found.begin(), found.end());
  return found == names;
}

TEST(ReplacementFile, ReplacesRegularFileKeepingItsMode) {
  testenv::WriteFile("out.txt", "old");
  // Mode 0640 must survive the replacement, checked in the low twelve bits.
  ASSERT_EQ(::chmod("out.txt", 0640), 0);
  EXPECT_EQ(Write("out.txt", "new"), "ok");
  EXPECT_EQ(testenv::ReadFile("out.txt"), "new");
  struct stat st {};
  ASSERT_EQ(::stat("out.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(OnlyFilesAre({"out.txt"}));
}

TEST(ReplacementFile, DiscardLeavesTargetAndNoTemporaryFile) {
  testenv::WriteFile("out.txt", "old");
  {
    // Destroying the object without Commit discards the temporary file and leaves the target as it
    // was.
    ReplacementFile f;
    std::string error;
    ASSERT_TRUE(f.Open("out.txt", &error));
    ASSERT_TRUE(f.Write("half", &error));
  }  // never committed
  EXPECT_EQ(testenv::ReadFile("out.txt"), "old");
  EXPECT_TRUE(OnlyFilesAre({"out.txt"}));
}

TEST(ReplacementFile, LinkIsFollowedNotReplaced) {
  testenv::WriteFile("real.txt", "old");
  // After the write the link must still be a link, with the new bytes in the file it points to.
  ASSERT_EQ(::symlink("real.txt", "link.txt"), 0);
  EXPECT_EQ(Write("link.txt", "new"), "ok");
  struct stat st {};
  ASSERT_EQ(::lstat("link.txt", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(testenv::ReadFile("real.txt"), "new");
}

// A pipe stands for every file that is not a plain one.
TEST(ReplacementFile, PipesAreWrittenInPlaceNeverReplaced) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  // A non-blocking reader opens at once and stands ready before the write, which is what lets the
  // write to the pipe go through.
  const int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Write("pipe", "bytes"), "ok");
  char read[16] = {};
  EXPECT_EQ(::read(reader, read, sizeof read), 5);
  ::close(reader);
  EXPECT_STREQ(read, "bytes");
  struct stat st {};
  ASSERT_EQ(::lstat("pipe", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(OnlyFilesAre({"pipe"}));
}

// Fails every write from the second on, as a full disk does.
int writeCalls = 0;
// Has the same shape as write(2). writeCalls is global, so each test sets it back to 0 first.
ssize_t FullFromSecondWrite(int fd, const void* data, std::size_t size) {
  if (++writeCalls >= 2) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, data, size);
}

TEST(ReplacementFile, FailedWriteLeavesTargetAndNoTemporaryFile) {
  testenv::WriteFile("out.txt", "old");
  writeCalls = 0;
  ReplacementFile f(FullFromSecondWrite);
  std::string error;
  ASSERT_TRUE(f.Open("out.txt", &error));
  ASSERT_TRUE(f.Write("first", &error));
  // After the failure the object closes itself, so Commit fails too and the target keeps "old".
  EXPECT_FALSE(f.Write("second", &error));
  EXPECT_EQ(error, "No space left on device");
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(f.Commit(&error));
  EXPECT_EQ(testenv::ReadFile("out.txt"), "old");
  EXPECT_TRUE(OnlyFilesAre({"out.txt"}));
}

TEST(ReplacementFile, RefusesFoldersAndMissingFolders) {
  testenv::MakeFolder("dir");
  // Error texts are the system's messages; a trailing slash on a folder is refused the same way.
  EXPECT_EQ(Write("dir", "x"), "open: Is a directory");
  EXPECT_EQ(Write("dir/", "x"), "open: Is a directory");
  EXPECT_EQ(Write("missing/out.txt", "x"), "open: No such file or directory");
  // An empty path fails at Open with "No such file or directory".
  EXPECT_EQ(Write("", "x"), "open: No such file or directory");
}

}  // namespace
