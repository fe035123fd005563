#include "common/TestEnv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testenv {
namespace {

std::string& RootStorage() {
  static std::string root;
  return root;
}

class ProcessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvtest-XXXXXX";
    char* made = mkdtemp(pattern.data());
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
    if (chdir("/") == 0) std::filesystem::remove_all(RootStorage(), ec);
  }
};

}  // namespace

const std::string& Root() { return RootStorage(); }

std::string MakeFolder(const std::string& name) {
  std::string path = Root() + "/" + name;
  std::filesystem::create_directories(path);
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

int RunCommand(const std::string& command) {
  int status = std::system(command.c_str());
  if (status == -1) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testenv

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new testenv::ProcessEnvironment);
  return RUN_ALL_TESTS();
}
