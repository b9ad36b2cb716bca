#pragma once
// One pen-down-to-pen-up gesture run by a tool library: the tool state the
// library keeps for a plugin, the contact that carries it from down to up,
// the host table of lease and colour callbacks handed to every event, the
// checks of what the tool answers, and the end of the contact (its history
// committed, or the pixels it wrote rolled back).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "application/session/pointer.h"
#include "common/result.h"
#include "plugins/plugin_library.h"
#include "engine/contact/contact_leases.h"
#include "engine/contact/tool_options.h"
#include "engine/selection/selection_wire.h"
#include "engine/view/view.h"
#include "tavelu/painting.h"
#include "tavelu/tool_host.h"

namespace tavelu::application {

struct PaintingSession;

// The state a tool library made for one plugin, with the tools table it came
// from; destroyed through that table exactly once.
class ToolInstance {
 public:
  ToolInstance(plugins::LibraryObject<ToolState> state, const ToolTableV1& table)
      : state_(std::move(state)), table_(table) {}

  ToolState* state() const { return state_.get(); }
  const ToolTableV1& table() const { return table_; }
  const plugins::PluginLibrary& library() const { return *state_.library(); }
  // 1 when the brush's opacity mode is stroke: the tool reads origin pixels.
  std::uint8_t origin_flag = 0;
  // The selection the tool clips the contact to; its samples stay alive
  // while the tool may read them.
  engine::SharedSelectionWire selection;
  // The options record the instance holds.
  std::optional<engine::InstalledToolOptions> options;

 private:
  plugins::LibraryObject<ToolState> state_;
  ToolTableV1 table_;
};

struct ToolContact {
  // The active layer's RGBA pixels or a raster mask's A8 samples.
  engine::ContactTarget target = engine::ContactTarget::layer_pixels;
  // Names the raster mask an A8 contact paints, as its admission gave it.
  engine::MaskLeaseIdentity mask_lease{};
  // The plugin id; the instance goes back under it when the contact ends.
  std::string instance_key;
  std::unique_ptr<ToolInstance> instance;
  Pointer last_sample;
  // The tool's number in its library's tools table.
  std::uint32_t tool_number = 0;
  std::uint32_t last_flags = 0;
  // Brush and eraser contacts write pixels.
  bool writable = false;
  // Eraser for a brush or eraser contact begun with the eraser end.
  engine::ToolKind effective_tool = engine::ToolKind::brush;
};

// "tool_plugin" when the library has no tools table or its create answers null.
Result<std::unique_ptr<ToolInstance>> create_tool_instance(std::shared_ptr<const plugins::PluginLibrary> library);

// Runs one event of `contact` through its tool. A contact the tool keeps
// alive (a down or move answered with the painting or hand bit) is stored in
// `slot`; any other contact ends: its history is committed and its instance
// goes back to the session's cache. A failure rolls the contact's pixels back
// and destroys the instance; the slot stays empty.
Status run_tool_event(std::optional<ToolContact>& slot, PaintingSession& session, ToolContact contact,
                      const Pointer& sample, const StrokeSettings* settings);

// Drops a contact: its instance is destroyed.
void release_tool_contact(std::optional<ToolContact>& slot);
void release_cached_tool_instances(PaintingSession& session);

// The table handed to one event: 64 bytes with origin leases, else 40 for an
// A8 contact and 32 for an RGBA one. `user_data` is the event's context.
ToolHostTable make_tool_host_table(engine::ContactTarget target, bool origin, void* user_data);

}  // namespace tavelu::application
