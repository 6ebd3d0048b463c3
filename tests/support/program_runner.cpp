// The test front end.
#include "support/program_runner.h"

#include <gtest/gtest.h>

#include "harness/run_program.h"
#include "pc/front_end.h"

namespace test_support {
namespace {

// Runs the program for a test, passing power-on and each key check, numbered from 1, to the test's
// callbacks. After CHECK_LIMIT checks it reports one failure and types Esc at every further check
// instead of calling back.
constexpr std::int64_t CHECK_LIMIT = 1'000'000;

class TestFrontEnd : public pc::FrontEnd {
 public:
  TestFrontEnd(const std::function<void(std::int64_t)>& at_check,
               const std::function<void()>& before_start)
      : at_check_(at_check), before_start_(before_start) {}

  void at_power_on() override {
    if (before_start_) before_start_();
  }

  void at_key_check() override {
    ++checks_;
    if (checks_ > CHECK_LIMIT) {
      if (checks_ == CHECK_LIMIT + 1)
        ADD_FAILURE() << "the program did not end";
      pc::type_key(pc::KEY_ESCAPE);
      return;
    }
    // Called without the test for emptiness that before_start_ gets, so at_check must hold a
    // function.
    at_check_(checks_);
  }

 private:
  // References, not copies: the callbacks must outlive the front end, as they do within
  // run_program.
  const std::function<void(std::int64_t)>& at_check_;
  const std::function<void()>& before_start_;
  std::int64_t checks_ = 0;
};

}  // namespace

void run_program(const std::function<void(std::int64_t check)>& at_check,
                 const std::function<void()>& before_start) {
  TestFrontEnd front_end(at_check, before_start);
  harness::run_program(front_end);
}

}  // namespace test_support
