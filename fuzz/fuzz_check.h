// Stops a fuzz target with a message when a property of its input fails:
// the fuzzer then saves the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                    \
  do {                                                                 \
    if (!(condition)) {                                                \
      std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, (what)); \
      std::abort();                                                    \
    }                                                                  \
  } while (false)
