#pragma once
// Native plugin actions: a plugin's instance, the call of its invoke slot
// with the host table it calls back through (query, selection, pixel
// edits), the limits on arguments and output, and how the answer becomes
// the action's result.
//
// The executor's native step decides when an action runs here and keeps
// the instance cache and the call stack (native_step.h); this file is what
// happens at the library boundary.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "application/session/native_host.h"
#include "common/action_error.h"
#include "common/json/json.h"
#include "common/result.h"
#include "engine/document/host_pixel_edits.h"
#include "engine/selection/selection_wire.h"
#include "plugins/plugin_library.h"
#include "tavelu/plugin.h"

namespace tavelu::application {

struct PaintingSession;

// The host's state for one invoke call; its address is the host table's
// user data, so it lives on the host's stack for that call only.
struct NativeCallContext {
  // What the document's pixel edits read and write. Its pending error is a
  // callback's failure the caller must see (it wins over whatever the plugin
  // returns or writes); its busy flag is set while any callback runs, so
  // callbacks are answered one at a time.
  engine::HostEditContext edit;
  PaintingSession* session = nullptr;
  // The plugin whose handler runs; its queries are held to its reach.
  std::string plugin_id;
  // The selection as it was when the call began.
  engine::SharedSelectionWire selection;
};

// What the plugin wrote through the host's sink.
struct NativeOutput {
  std::string bytes;
  bool overflowed = false;
};

// Sink callback of the host: appends while the total stays within the
// output limit; a refused write marks the output as overflowed.
int32_t write_native_output(void* user_data, const TextSlice* text) noexcept;

// The host table for one call over `context`.
PluginHostApi make_plugin_host_api(NativeCallContext& context);

ActionError native_missing_error();

// The painting library's selection mix, when it is loaded with one.
engine::SelectionMixFn selection_mix(const PaintingSession& session);
// The painting library when it is loaded and bound; held while its tables are called.
std::shared_ptr<const plugins::PluginLibrary> painting_library(const PaintingSession& session);

// A plugin instance: destroyed through the library's destroy slot before the
// library reference it holds is let go.
class LibraryInstance final : public NativeInstance {
 public:
  explicit LibraryInstance(plugins::LibraryObject<void> object) : object_(std::move(object)) {}
  // Null for a library without create_instance.
  void* get() const { return object_.get(); }
  const std::shared_ptr<const plugins::PluginLibrary>& library() const { return object_.library(); }

 private:
  plugins::LibraryObject<void> object_;
};

// A library without create_instance gives a null instance; one whose
// create_instance answers null fails with "native_init".
Result<std::unique_ptr<LibraryInstance>> create_plugin_instance(std::shared_ptr<const plugins::PluginLibrary> library);

// Calls the library's invoke slot with the arguments as compact JSON and
// turns its output into the result: a callback's pending error first, then
// an overflowed output, output that is not one JSON value, a non-zero status
// (the output becomes the message), else the parsed output.
Result<json::Value> invoke_native_handler(const plugins::PluginLibrary& library, void* instance,
                                          PaintingSession& session, std::string_view handler,
                                          const json::Value& arguments, bool pixel_access);

// The native host over bound plugin libraries: the plugins it is given must
// carry their library (NativePlugin::bound_library).
class LibraryNativeHost final : public NativeHost {
 public:
  Result<std::unique_ptr<NativeInstance>> create_instance(NativePlugin& plugin) override;
  Result<json::Value> invoke(NativeInstance& instance, std::string_view handler, PaintingSession& session,
                             NativePlugin& plugin, const json::Value& arguments, bool pixel_writing) override;
};

}  // namespace tavelu::application
