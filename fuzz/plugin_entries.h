// What the targets that call a built plugin library's entries directly
// share: loading the library and its exported tables (a missing one stops
// the run), and the check that a failed entry left a record as it was.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input.h"
#include "tavelu/abi.h"

namespace tavelu::fuzz {

inline void* open_module(const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
    std::abort();
  }
  return handle;
}

template <typename Table>
const Table* module_table(void* handle, const char* name) {
  void* symbol = dlsym(handle, name);
  check(symbol != nullptr, name);
  return reinterpret_cast<const Table* (*)(void)>(symbol)();
}

template <typename Record>
void unchanged_on_failure(std::uint32_t status, const Record& before, const Record& after) {
  if (status != TAVELU_OK) check(std::memcmp(&before, &after, sizeof(Record)) == 0, "a failed entry writes nothing");
}

}  // namespace tavelu::fuzz
