#pragma once
// The brush preview strip: the sample stroke of the current brush or of one
// tool. One cached entry per preview in the context's widget memory decides
// when a new picture is asked for; the picture itself comes from the stroke
// preview worker through `StrokePreviews`.

#include <imgui.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/brush/brush_parameters.h"
#include "ui/texture_registry.h"

namespace tavelu::plugins {
struct ToolDefinition;
}

namespace tavelu::desktop {

struct App;

enum class StrokePreviewSourceKind : std::uint8_t { current_brush = 0, tool = 1, preset = 2 };

struct StrokePreviewSource {
  StrokePreviewSourceKind kind = StrokePreviewSourceKind::current_brush;
  std::string tool;
  std::uint64_t preset = 0;
};

// One asked-for picture; the worker's own record derives from it. Dropping
// the last reference drops the render if it has not started.
struct StrokePreviewSlot {
  virtual ~StrokePreviewSlot() = default;
};

// The worker's two GUI-thread operations.
class StrokePreviews {
 public:
  virtual ~StrokePreviews() = default;
  // Null when the queue is full or no worker runs.
  virtual std::shared_ptr<StrokePreviewSlot> request(App& app, const StrokePreviewSource& source) = 0;
  // The picture once it is ready (premultiplied); uploads only with `may_upload`.
  virtual std::optional<ui::TextureInfo> poll(StrokePreviewSlot& slot, bool may_upload) = 0;
  // Where the pictures live, for drawing them with their blend.
  virtual const ui::TextureRegistry& textures() const = 0;
};

struct BrushPreviewEntry {
  engine::Parameters values;
  std::shared_ptr<StrokePreviewSlot> slot;
};

// The widget-memory key of a tool's preview, or of the current brush's
// under the session's active tool.
ImGuiID brush_preview_key(const plugins::ToolDefinition* tool, std::string_view active_tool);

// The top-level keys of the tool's "parameters": fields the tool fixes.
std::set<std::string, std::less<>> brush_preview_overridden(const plugins::ToolDefinition* tool);

// Whether `current` differs from the cached values in a field the picture
// shows (colours never count; floats compare exactly, NaN never equal).
bool brush_preview_outdated(const engine::PresetParameters& cached, const engine::PresetParameters& current,
                            const std::set<std::string, std::less<>>& overridden);

// The picture's place: aspect 4:1, centred in the rectangle.
struct PreviewPlace {
  ImVec2 min;
  ImVec2 max;
};
PreviewPlace brush_preview_place(ImVec2 min, ImVec2 max);

// Draws the preview into the rectangle tinted by `tint`; true when a
// picture was drawn. With `may_upload` false nothing is asked for.
bool draw_brush_preview(App& app, const plugins::ToolDefinition* tool, ImVec2 min, ImVec2 max, ImU32 tint,
                        bool may_upload);

}  // namespace tavelu::desktop
