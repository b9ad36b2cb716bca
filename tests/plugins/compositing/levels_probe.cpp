// Prints a digest of results that may or may not depend on which code paths
// the C library picks for this processor, over every levels gamma from 0.1
// to 10 in steps of 0.001 and the inputs of two level records. "libm": the
// bits of the C library's pow(t, 1 / gamma), the control that changes when
// its FMA paths are switched off. "tables MODULE": the bytes of the levels
// tables the built compositing library prepares.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tavelu/compositing.h"

namespace {

struct Record {
  std::uint32_t input_black, input_white, output_black, output_white;
};
constexpr Record kRecords[] = {{0, 255, 0, 255}, {20, 230, 240, 10}};

std::uint64_t mix(std::uint64_t h, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    h ^= (v >> (8 * i)) & 0xFF;
    h *= 0x100000001B3ull;
  }
  return h;
}

double gamma_of(int step) { return (100 + step) / 1000.0; }
constexpr int kSteps = 9900;

std::uint64_t libm_digest() {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (const Record& record : kRecords) {
    for (int step = 0; step <= kSteps; ++step) {
      for (std::uint32_t v = 0; v < 256; ++v) {
        const double range = static_cast<double>(record.input_white) - record.input_black;
        const double t = std::clamp((static_cast<double>(v) - record.input_black) / range, 0.0, 1.0);
        const double power = std::pow(t, 1.0 / gamma_of(step));
        std::uint64_t bits = 0;
        std::memcpy(&bits, &power, sizeof bits);
        h = mix(h, bits, 8);
      }
    }
  }
  return h;
}

int tables_digest(const char* module, std::uint64_t& h) {
  void* library = dlopen(module, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return 1;
  using Export = const LevelsTableV1* (*)();
  auto* symbol = dlsym(library, TAVELU_LEVELS_EXPORT);
  if (symbol == nullptr) return 1;
  const LevelsTableV1* levels = reinterpret_cast<Export>(symbol)();
  h = 0xCBF29CE484222325ull;
  for (const Record& record : kRecords) {
    for (int step = 0; step <= kSteps; ++step) {
      LevelsSpec request{};
      request.header = AbiHeader{1, sizeof(LevelsSpec)};
      request.input_black = record.input_black;
      request.input_white = record.input_white;
      request.output_black = record.output_black;
      request.output_white = record.output_white;
      request.gamma = gamma_of(step);
      std::uint8_t table[256];
      if (levels->levels_prepare(&request, table, sizeof table) != TAVELU_OK) return 1;
      for (const std::uint8_t byte : table) h = mix(h, byte, 1);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  std::uint64_t digest = 0;
  if (mode == "libm") {
    digest = libm_digest();
  } else if (mode == "tables" && argc > 2) {
    if (tables_digest(argv[2], digest) != 0) return 1;
  } else {
    return 2;
  }
  std::printf("%016llx\n", static_cast<unsigned long long>(digest));
  return 0;
}
