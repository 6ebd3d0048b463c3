// The test front end.
#include "support/program_runner.h"

#include <gtest/gtest.h>

#include "pc/keyboard_bios.h"
#include "pc/machine.h"
#include "shell/program.h"

namespace test_support {
namespace {

constexpr std::int64_t CHECK_LIMIT = 1'000'000;

class TestFrontEnd : public pc::FrontEnd {
 public:
  explicit TestFrontEnd(const std::function<void(std::int64_t)>& at_check)
      : at_check_(at_check) {}

  void at_key_check() override {
    ++checks_;
    if (checks_ > CHECK_LIMIT) {
      if (checks_ == CHECK_LIMIT + 1)
        ADD_FAILURE() << "the program did not end";
      pc::type_key(handrail::KEY_ESCAPE);
      return;
    }
    at_check_(checks_);
  }

 private:
  const std::function<void(std::int64_t)>& at_check_;
  std::int64_t checks_ = 0;
};

}  // namespace

void run_program(const std::function<void(std::int64_t check)>& at_check,
                 const std::function<void()>& before_start) {
  pc::power_on();
  handrail::reset_program_globals();
  if (before_start) before_start();
  TestFrontEnd front_end(at_check);
  pc::attach_front_end(&front_end);
  handrail::main();
  pc::attach_front_end(nullptr);
}

}  // namespace test_support
