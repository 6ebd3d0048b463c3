// Runs a fuzz target over files, for builds without libFuzzer: every seed
// input and every regression case through the same checks, under whatever
// sanitizers the build has. Arguments are files or folders of files.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size);

namespace {

// Whether the target took the input (it passes over some, returning -1).
bool run_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  return LLVMFuzzerTestOneInput(
             reinterpret_cast<const std::uint8_t*>(bytes.data()),
             bytes.size()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path = argv[i];
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        const bool hidden = entry.path().filename().string().starts_with(".");
        if (entry.is_regular_file() && !hidden) files.push_back(entry.path());
      }
    } else {
      files.push_back(path);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "no inputs given\n");
    return 2;
  }
  std::size_t taken = 0;
  for (const auto& file : files) taken += run_file(file) ? 1 : 0;
  std::printf("%zu inputs, %zu run, %zu passed over by the target\n",
              files.size(), taken, files.size() - taken);
  return 0;
}
