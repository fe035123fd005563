#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/ReplacementFile.h"
#include "common/TestEnv.h"

namespace {

std::string Write(const std::string& path, const std::string& bytes) {
  ReplacementFile f;
  std::string error;
  if (!f.Open(path, &error)) return "open: " + error;
  if (!f.Write(bytes, &error)) return "write: " + error;
  if (!f.Commit(&error)) return "commit: " + error;
  return "ok";
}

bool OnlyFilesAre(const std::vector<std::string>& names) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(".")) found.push_back(e.path().filename().string());
  std::sort(found.begin(), found.end());
  return found == names;
}

TEST(ReplacementFile, ReplacesRegularFileKeepingItsMode) {
  testenv::WriteFile("out.txt", "old");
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
  ASSERT_EQ(::symlink("real.txt", "link.txt"), 0);
  EXPECT_EQ(Write("link.txt", "new"), "ok");
  struct stat st {};
  ASSERT_EQ(::lstat("link.txt", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(testenv::ReadFile("real.txt"), "new");
}

TEST(ReplacementFile, DevicesAreWrittenInPlaceNeverReplaced) {
  EXPECT_EQ(Write("/dev/null", "bytes"), "ok");
  EXPECT_EQ(Write("/dev/full", "bytes"), "write: No space left on device");
  for (const char* device : {"/dev/null", "/dev/full"}) {
    struct stat st {};
    ASSERT_EQ(::lstat(device, &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << device;
  }
}

TEST(ReplacementFile, RefusesFoldersAndMissingFolders) {
  testenv::MakeFolder("dir");
  EXPECT_EQ(Write("dir", "x"), "open: Is a directory");
  EXPECT_EQ(Write("dir/", "x"), "open: Is a directory");
  EXPECT_EQ(Write("missing/out.txt", "x"), "open: No such file or directory");
  EXPECT_EQ(Write("", "x"), "open: No such file or directory");
}

}  // namespace
