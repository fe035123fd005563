/*
 * Gives the test binary a private temporary root. ProcessEnvironment creates it once per run,
 * points HOME and the XDG config and data folders into it, and removes it at the end. Before each
 * test, FreshStatePerTest resets the logging, settings and parameter singletons and clears the
 * message presenter. It then empties the config and data folders and changes into a work folder
 * named after the test. The remaining helpers build folders, read and write whole files and run
 * shell commands.
 */
#include "common/TestEnv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/AppLog.h"
#include "base/MessageBox.h"
#include "base/SParams.h"
#include "base/SettingsStore.h"

namespace testenv {
namespace {

std::string& RootStorage() {
  // A function-local static shared by the environment, the listener and Root().
  static std::string root;
  return root;
}

class ProcessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    // Falls back to /tmp when TMPDIR is unset or empty. mkdtemp replaces the six X's in the
    // writable buffer.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvtest-XXXXXX";
    char* made = mkdtemp(pattern.data());
    // The run aborts, since no test can work without its root.
    if (!made) std::abort();
    RootStorage() = made;
    const std::string& root = RootStorage();
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    unsetenv("TEMP");
    if (chdir(root.c_str()) != 0) std::abort();
  }
  void TearDown() override {
    std::error_code ec;
    // Changing to "/" first moves the working folder out of the tree being removed. Errors from
    // the removal land in ec and are ignored.
    if (chdir("/") == 0) std::filesystem::remove_all(RootStorage(), ec);
  }
};

// Every test starts with an empty profile, a fresh working folder and no
// process-wide objects left over from the test before it.
class FreshStatePerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& info) override {
    AppLog::ResetForTest();
    SettingsStore::ResetForTest();
    SParams::ResetForTest();
    SetMessagePresenter(nullptr);
    std::error_code ec;
    const std::string& root = RootStorage();
    std::filesystem::remove_all(root + "/config", ec);
    std::filesystem::remove_all(root + "/data", ec);
    // Gives, for example, root/work/LineChecks.LineEnds, so files from different tests never meet.
    const std::string work = root + "/work/" + info.test_suite_name() + "." + info.name();
    std::filesystem::create_directories(work, ec);
    if (chdir(work.c_str()) != 0) std::abort();
  }
};

}  // namespace

const std::string& Root() { return RootStorage(); }

std::string MakeFolder(const std::string& name) {
  // Relative to the current folder, which is the test's own work folder. This overload of
  // create_directories throws on failure.
  std::string path = std::filesystem::current_path().string() + "/" + name;
  std::filesystem::create_directories(path);
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  // A file that cannot be opened yields an empty string.
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // Truncates any existing file, so the written bytes are its whole content.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

int RunCommand(const std::string& command) {
  int status = std::system(command.c_str());
  if (status == -1) return -1;
  // Gives -1 when the shell could not be started or the command did not exit normally, for
  // instance when a signal ended it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testenv

// Google Test takes ownership of both objects created with new here.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new testenv::ProcessEnvironment);
  ::testing::UnitTest::GetInstance()->listeners().Append(new testenv::FreshStatePerTest);
  return RUN_ALL_TESTS();
}
