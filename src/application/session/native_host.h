#pragma once
// What native steps need of the plugin host: a loaded plugin library, a live
// instance of it and its invoke slot. The plugin host's binding and native
// invocation stand behind this; tests give their own.

#include <memory>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"
#include "plugins/plugin_library.h"

namespace tavelu::application {

struct PaintingSession;

// A loaded plugin library; the last reference releases it.
class NativePlugin {
 public:
  virtual ~NativePlugin() = default;
  // The bound library whose tables the host calls itself (tools, selection
  // mixing, native actions); null for a plugin that stands for none.
  virtual std::shared_ptr<const plugins::PluginLibrary> bound_library() const { return nullptr; }
};

// One live instance of a plugin, created through its library and destroyed
// through it.
class NativeInstance {
 public:
  virtual ~NativeInstance() = default;
};

class NativeHost {
 public:
  virtual ~NativeHost() = default;
  // Fails with "Plugin instance initialization failed" when the library's
  // create slot fails.
  virtual Result<std::unique_ptr<NativeInstance>> create_instance(NativePlugin& plugin) = 0;
  // Runs one handler of the instance. The handler may run actions of its own
  // through the host (re-entering the executor on this thread).
  virtual Result<json::Value> invoke(NativeInstance& instance, std::string_view handler, PaintingSession& session,
                                     NativePlugin& plugin, const json::Value& arguments, bool pixel_writing) = 0;
};

}  // namespace tavelu::application
