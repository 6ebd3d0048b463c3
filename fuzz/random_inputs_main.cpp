// Runs a fuzz target over random inputs, for a soak in builds without
// libFuzzer: handrail_random_inputs_TARGET --seed S --inputs N. The same
// seed gives the same inputs; a failing input stops the run (the target
// aborts) after it is written to random-input-S-I in the current folder.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size);

namespace {

constexpr std::size_t MAX_INPUT = 1024;

bool parse(std::string_view text, std::uint64_t& value) {
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  std::uint64_t inputs = 1000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    std::uint64_t& value = option == "--seed" ? seed : inputs;
    if ((option != "--seed" && option != "--inputs") ||
        !parse(argv[i + 1], value)) {
      std::fprintf(stderr, "usage: %s --seed S --inputs N\n", argv[0]);
      return 2;
    }
  }
  std::mt19937_64 random(seed);
  std::vector<std::uint8_t> input;
  for (std::uint64_t i = 0; i < inputs; ++i) {
    // Mostly short inputs, some long; bytes of every value, and NULs and
    // small values often, as the targets' inputs are made of them.
    input.resize(random() % (random() % 8 == 0 ? MAX_INPUT : 64));
    for (std::uint8_t& byte : input) {
      const std::uint64_t r = random();
      byte = static_cast<std::uint8_t>(r % 4 == 0 ? (r >> 8) % 8 : r >> 8);
    }
    const std::string name =
        "random-input-" + std::to_string(seed) + "-" + std::to_string(i);
    if (std::FILE* saved = std::fopen(name.c_str(), "wb")) {
      std::fwrite(input.data(), 1, input.size(), saved);
      std::fclose(saved);
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
    std::remove(name.c_str());
  }
  std::printf("%llu random inputs from seed %llu: every check held\n",
              static_cast<unsigned long long>(inputs),
              static_cast<unsigned long long>(seed));
  return 0;
}
