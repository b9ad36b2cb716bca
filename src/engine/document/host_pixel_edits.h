#pragma once
// Pixel edits a native plugin action makes through the host: the host lends
// a copy of a region of the active layer to the plugin's kernel and writes
// the result back as one undoable step, with the layer's alpha lock and the
// selection respected. The three host API slots (fill, over the display
// composite, over a reference layer) all come here.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "common/action_error.h"
#include "common/result.h"
#include "engine/document/pixel_writes.h"
#include "tavelu/plugin.h"

namespace tavelu::engine {

struct Document;

// What an action's definition lets it do to layer pixels.
enum class PixelAccess : uint8_t { none = 0, pixel_edit = 1, pixel_transform = 2 };

using SelectionMixFn = uint32_t (*)(const MaskView* mask, const RasterView* base, RasterView* out);

// What a pixel edit reads and writes of the invoke path's call context and of
// the painting session behind it.
struct HostEditContext {
  Document* document = nullptr;
  // Reported by the invoke path as the action's failure after the plugin returns.
  std::optional<ActionError> pending_error;
  bool busy = false;  // a pixel edit is running
  PixelAccess pixel_access = PixelAccess::none;
  uint64_t pipeline_nesting = 0;  // the session's count of nested pipeline actions
  uint64_t* revision = nullptr;   // the session's document revision
  // Ends an active contact; a failure to end it is dropped.
  std::function<void()> finish_active_contact_quietly;
  // The painting library's selection mix, when it is loaded with one.
  SelectionMixFn mix_masked = nullptr;
};

// The host API's edit slots: fill edits alone, composite and reference edits
// also read a whole-canvas source.
enum class PixelEditMode : uint32_t { composite = 0, reference = 1, fill = 2 };

struct PixelEditRequest {
  PixelEditMode mode = PixelEditMode::fill;
  PluginFillFn fill = nullptr;
  PluginPaintFn paint = nullptr;
  void* data = nullptr;
  uint64_t reference_layer_id = 0;
};

// 0 when the edit was made, 1 when refused or failed (an error the caller
// must see goes to the context's pending error), or the kernel's own answer.
uint32_t host_edit_pixels(HostEditContext* context, const EditRegion& region, const PixelEditRequest& request);

// The index of the layer with `layer_id`: "reference_missing" when there is
// none, "reference_is_target" for the active layer when it is refused.
Result<uint64_t, ActionError> resolve_reference_layer(const Document& document, uint64_t layer_id,
                                                      bool refuse_active);

// Without a selection nothing changes; with one, `edited` (the region's new
// pixels, row length = region width) becomes the selection-weighted mix of
// the active layer's pixels and the edit.
Result<void, std::string> mix_selection_region(const Document& document, const PixelRegion& region,
                                               std::span<uint32_t> edited, SelectionMixFn mix_masked);

}  // namespace tavelu::engine
