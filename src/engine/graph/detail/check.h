#pragma once
// Violated internal invariants stop the program, in every build type.

#include <cstdio>
#include <cstdlib>

namespace tavelu::engine::detail {

[[noreturn]] inline void invariant_failed(const char* what) {
  std::fprintf(stderr, "graph invariant violated: %s\n", what);
  std::abort();
}

inline void require(bool condition, const char* what) {
  if (!condition) invariant_failed(what);
}

}  // namespace tavelu::engine::detail
