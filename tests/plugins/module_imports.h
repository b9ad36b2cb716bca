// The C library's inexact maths functions a built module imports: their FMA
// and non-FMA paths differ in the last bits between processors, so no
// plugin library whose results reach pixels may call them.
#pragma once

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tavelu::plugins::testing {

struct ModuleImports {
  std::size_t count = 0;                   // every undefined dynamic symbol
  std::vector<std::string> processor_dependent;  // those among them
};

inline ModuleImports module_imports(const std::string& module) {
  static const std::set<std::string> inexact = [] {
    std::set<std::string> names;
    for (const char* base : {"sin", "cos", "tan", "sincos", "asin", "acos", "atan", "atan2", "sinh", "cosh", "tanh",
                             "asinh", "acosh", "atanh", "exp", "exp2", "exp10", "expm1", "log", "log2", "log10",
                             "log1p", "logb", "pow", "cbrt", "hypot", "erf", "erfc", "lgamma", "tgamma", "j0",
                             "j1", "jn", "y0", "y1", "yn"})
      for (const char* suffix : {"", "f", "l", "f32", "f64", "f32x", "f64x"}) {
        names.insert(std::string(base) + suffix);
        names.insert("__" + std::string(base) + suffix + "_finite");
      }
    return names;
  }();
  ModuleImports imports;
  FILE* pipe = popen(("nm -D --undefined-only " + module).c_str(), "r");
  if (pipe == nullptr) return imports;
  std::string text;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  if (pclose(pipe) != 0) return imports;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string symbol = line.substr(line.find_last_of(' ') + 1);
    ++imports.count;
    if (inexact.count(symbol.substr(0, symbol.find('@'))) != 0) imports.processor_dependent.push_back(symbol);
  }
  return imports;
}

}  // namespace tavelu::plugins::testing
