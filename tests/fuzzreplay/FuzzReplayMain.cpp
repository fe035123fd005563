// Replays the kept inputs of a fuzz target (every file of the folders given
// on the command line, in name order) through its entry point, so that the
// inputs that once found a fault stay checked by the ordinary test run.
//
// Runs as libFuzzer would: LLVMFuzzerInitialize first when the target has
// one. The working folder and TMPDIR are a fresh folder of the replay's own,
// removed at the end, so that whatever a target writes stays out of the
// build and source trees.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    const fs::path folder = fs::absolute(argv[i], ec);
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    if (ec) {
      std::fprintf(stderr, "cannot read %s: %s\n", argv[i], ec.message().c_str());
      return 1;
    }
  }
  std::sort(inputs.begin(), inputs.end());

  const char* tmp = std::getenv("TMPDIR");
  std::string scratch = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fuzz-replay-XXXXXX";
  if (mkdtemp(scratch.data()) == nullptr || chdir(scratch.c_str()) != 0) {
    std::perror(scratch.c_str());
    return 1;
  }
  setenv("TMPDIR", scratch.c_str(), 1);

  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  int replayed = 0;
  for (const fs::path& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++replayed;
  }
  std::printf("replayed %d inputs\n", replayed);

  std::error_code ignored;
  if (chdir("/") != 0) std::perror("/");
  fs::remove_all(scratch, ignored);
  return replayed > 0 ? 0 : 1;
}
