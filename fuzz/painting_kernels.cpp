// The entry point of every painting kernel target: the tables, then the
// arena seeded from the input's first bytes, then the target's own case.
#include "painting_kernels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu::fuzz;
  const PaintingTables& tables = painting_tables();
  Input in(data, size);
  Arena arena(in);
  painting_case(in, arena, tables);
  return 0;
}
