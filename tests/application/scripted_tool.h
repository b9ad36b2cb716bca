#pragma once
// A tool library made inside the test process: its tools table hands every
// event to a script, so a test decides what the tool borrows, paints and
// answers. The default script paints a 3 x 3 dab of the stroke colour
// through the pixel lease on every brush sample (the eraser clears it), picks
// the colour under a picker's down and keeps a hand contact going.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dynamic_library.h"
#include "plugins/plugin_library.h"
#include "tavelu/painting.h"
#include "tavelu/tool_host.h"

namespace tavelu::application::testing {

// One event as the tool received it.
struct ToolEvent {
  std::uint32_t tool = 0;
  ToolSample sample{};
  std::optional<StrokeSettings> settings;
  ToolHostTable host{};
};

class ScriptedTool;
inline int32_t paint_dabs(ScriptedTool& tool, const ToolEvent& event, ToolEventResult& result);

namespace scripted_detail {
inline ScriptedTool*& current() {
  static ScriptedTool* tool = nullptr;
  return tool;
}
}  // namespace scripted_detail

class ScriptedTool {
 public:
  // What one event does: the host table is the one the host built for it.
  using Script = std::function<int32_t(ScriptedTool& tool, const ToolEvent& event, ToolEventResult& result)>;

  // Only one scripted tool exists at a time: the table's functions find it.
  ScriptedTool() : script(paint_dabs) { scripted_detail::current() = this; }
  ~ScriptedTool() { scripted_detail::current() = nullptr; }
  ScriptedTool(const ScriptedTool&) = delete;
  ScriptedTool& operator=(const ScriptedTool&) = delete;

  // A library whose tools table runs the script; with `options`, a
  // tool-options table that accepts what the script's answer allows and
  // records every record it got.
  std::shared_ptr<const plugins::PluginLibrary> library(bool with_options = true, std::string path = "scripted.so") {
    plugins::PluginTables tables;
    tables.tools = ToolTableV1{{TAVELU_ABI_VERSION, sizeof(ToolTableV1)}, create, destroy, handle};
    if (with_options)
      tables.tool_options =
          ToolOptionsTableV1{{TAVELU_ABI_VERSION, sizeof(ToolOptionsTableV1)}, normalize, TAVELU_OPTION_ALL};
    return std::make_shared<const plugins::PluginLibrary>(platform::DynamicLibrary(), std::move(path),
                                                          std::move(tables));
  }

  Script script;
  std::vector<ToolEvent> events;
  // The options records installed, as their bytes.
  std::vector<std::vector<std::uint8_t>> options;
  std::uint32_t options_answer = 0;
  bool fail_create = false;
  int created = 0;
  int destroyed = 0;
  // The colour of the last down's stroke settings.
  std::uint32_t color = 0;

 private:
  // Every state is this marker; the tool itself holds what a test reads.
  static ToolState* marker() {
    static int state = 0;
    return reinterpret_cast<ToolState*>(&state);
  }
  static ToolState* create() {
    ScriptedTool& tool = *scripted_detail::current();
    if (tool.fail_create) return nullptr;
    ++tool.created;
    return marker();
  }
  static void destroy(ToolState*) { ++scripted_detail::current()->destroyed; }
  static int32_t handle(ToolState*, uint32_t number, const ToolSample* sample, const StrokeSettings* settings,
                        const ToolHostTable* host, ToolEventResult* result) {
    ScriptedTool& tool = *scripted_detail::current();
    ToolEvent event;
    event.tool = number;
    event.sample = *sample;
    if (settings != nullptr) event.settings = *settings;
    std::memcpy(&event.host, host, std::min<std::size_t>(host->header.size, sizeof(ToolHostTable)));
    tool.events.push_back(event);
    return tool.script(tool, event, *result);
  }
  static uint32_t normalize(ToolState*, const ToolOptions* options) {
    ScriptedTool& tool = *scripted_detail::current();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(options);
    tool.options.emplace_back(bytes, bytes + options->header.size);
    return tool.options_answer;
  }
};

namespace scripted_detail {
inline uint32_t fill_visit(void* data, const RasterView* target) {
  const std::uint32_t pixel = *static_cast<const std::uint32_t*>(data);
  auto* pixels = static_cast<std::uint32_t*>(target->data);
  for (std::uint32_t row = 0; row < target->height; ++row)
    std::fill_n(pixels + std::size_t{row} * target->stride, target->width, pixel);
  return 0;
}
}  // namespace scripted_detail

// Leases the region and writes `pixel` into every leased pixel; the lease's answer.
inline std::uint32_t fill_through_lease(const ToolHostTable& host, const EditRegion& region, std::uint32_t pixel) {
  return host.lease_target_pixels(host.user_data, &region, scripted_detail::fill_visit, &pixel);
}

// The default script; scripts that change one case call it for the others.
inline int32_t paint_dabs(ScriptedTool& tool, const ToolEvent& event, ToolEventResult& result) {
  const ToolSample& sample = event.sample;
  const bool ends = sample.phase == TAVELU_PHASE_UP || sample.phase == TAVELU_PHASE_CANCEL;
  switch (event.tool) {
    case TAVELU_TOOL_BRUSH:
    case TAVELU_TOOL_ERASER: {
      if (event.settings) tool.color = event.settings->color;
      const auto cx = static_cast<std::int64_t>(sample.x);
      const auto cy = static_cast<std::int64_t>(sample.y);
      const std::int64_t x0 = std::max<std::int64_t>(cx - 1, 0);
      const std::int64_t y0 = std::max<std::int64_t>(cy - 1, 0);
      const std::int64_t x1 = std::min<std::int64_t>(cx + 2, sample.canvas_width);
      const std::int64_t y1 = std::min<std::int64_t>(cy + 2, sample.canvas_height);
      const bool erasing = event.tool == TAVELU_TOOL_ERASER || (sample.buttons & TAVELU_BUTTON_ERASER) != 0;
      if (x1 > x0 && y1 > y0) {
        const EditRegion region{static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), static_cast<uint32_t>(x1 - x0),
                                static_cast<uint32_t>(y1 - y0)};
        if (fill_through_lease(event.host, region, erasing ? 0u : 0xFF000000u | tool.color) != 0) return 1;
      }
      result.flags = ends ? 0 : TAVELU_RESULT_PAINTING;
      return 0;
    }
    case TAVELU_TOOL_EYEDROPPER: {
      std::uint32_t rgb = 0;
      if (event.host.sample_contact_color(event.host.user_data, sample.x, sample.y, &rgb) != 0) return 1;
      result.flags = TAVELU_RESULT_COLOR_PICKED;
      result.color = rgb;
      return 0;
    }
    case TAVELU_TOOL_HAND:
      result.flags = ends ? 0 : TAVELU_RESULT_HAND;
      return 0;
    default:
      return 0;
  }
}

}  // namespace tavelu::application::testing
