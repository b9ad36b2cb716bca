// The built-in plugin libraries as this build left them, bound the way the
// host binds them, for the tests that run the engine through them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "plugins/native_adjustment_backend.h"
#include "plugins/plugin_library.h"

namespace tavelu::plugins::testing {

// The library `file` under the build's plugin folder bound as `manifest_id`;
// null (and a failure recorded) when it does not bind.
inline std::shared_ptr<const PluginLibrary> built_library(const char* file, const char* manifest_id) {
  const auto path = std::filesystem::path(TAVELU_BINARY_DIR) / "plugins" / file;
  auto bound = bind_plugin_library(std::filesystem::canonical(path).string(), manifest_id);
  EXPECT_TRUE(bound.ok()) << (bound.ok() ? "" : bound.error());
  return bound.ok() ? bound.value() : nullptr;
}

// The built compositing library as a document's compositor; null when it does not bind.
inline std::shared_ptr<engine::NativeBackend> built_compositing_backend() {
  auto library = built_library("tavelu_compositing.so", "compositing");
  if (!library) return nullptr;
  return std::make_shared<NativeAdjustmentBackend>(library);
}

}  // namespace tavelu::plugins::testing
