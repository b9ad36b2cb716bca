#pragma once
// What a probe program prints, run as is or with glibc's FMA paths switched
// off, for the tests that a library's results ignore the C library's maths
// paths.

#include <cstdio>
#include <string>

namespace tavelu::plugins::testing {

// The command's standard output; empty when it fails.
inline std::string output_of(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string text;
  char buffer[256];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  return pclose(pipe) == 0 ? text : std::string{};
}

inline const std::string kWithoutFma = "env GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4 ";

}  // namespace tavelu::plugins::testing
