#pragma once
// Violated internal invariants stop the program: they are programming errors
// that no input can reach, so they are checked in every build.

#include <cstdio>
#include <cstdlib>

namespace tavelu::engine::detail {

[[noreturn]] inline void invariant_failed(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  std::fflush(stderr);
  std::abort();
}

inline void require(bool condition, const char* message) {
  if (!condition) invariant_failed(message);
}

}  // namespace tavelu::engine::detail
