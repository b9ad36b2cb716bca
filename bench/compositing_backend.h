// The built compositing library bound as a document's native backend, for
// the benchmarks that derive, render or edit documents through it. A library
// that does not bind stops the benchmark.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/native_backend.h"
#include "plugins/native_adjustment_backend.h"
#include "plugins/plugin_library.h"

namespace tavelu::bench {

inline std::shared_ptr<engine::NativeBackend> built_backend() {
  const auto path = std::filesystem::path(TAVELU_BINARY_DIR) / "plugins" / "tavelu_compositing.so";
  auto bound = plugins::bind_plugin_library(path.string(), "compositing");
  if (!bound.ok()) {
    std::fprintf(stderr, "cannot bind %s: %s\n", path.c_str(), bound.error().c_str());
    std::abort();
  }
  return std::make_shared<plugins::NativeAdjustmentBackend>(bound.value());
}

}  // namespace tavelu::bench
