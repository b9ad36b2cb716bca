#pragma once
// Pixel edits a native plugin makes through its host table: the host lends a
// dense copy of a region of the active layer to the plugin's function, checks
// the alpha lock, mixes the result with the layer by the selection and writes
// it back as one undoable step.

#include <cstdint>
#include <span>

#include "common/result.h"
#include "engine/document/document.h"
#include "engine/document/pixel_writes.h"
#include "tavelu/plugin.h"

namespace tavelu::application {

struct NativeCallContext;
struct PaintingSession;

enum class PixelEditMode : std::uint8_t {
  fill,       // the function writes the region
  composite,  // it also reads the display composite, whole canvas only
  reference,  // it also reads another layer, whole canvas only
};

struct PixelEditRequest {
  PixelEditMode mode = PixelEditMode::fill;
  std::uint64_t reference_layer_id = 0;
  PluginFillFn fill = nullptr;    // mode fill
  PluginPaintFn paint = nullptr;  // modes composite and reference
  void* data = nullptr;
};

// 0 when the edit was applied; 1 when refused (with the reason recorded in
// the context where the plugin must see it) or the plugin function's own
// non-zero answer. Nothing changes unless 0 is answered, except that an
// active contact is ended (and journalled) before the plugin's function runs.
int32_t host_edit_pixels(NativeCallContext* context, const EditRegion* region,
                         const PixelEditRequest& request) noexcept;

// The edit would break the active layer's alpha lock: an alpha byte changes,
// or a fully transparent pixel changes at all.
bool native_region_alpha_differs(const engine::Document& document, const engine::PixelRegion& region,
                                 std::span<const std::uint32_t> edited);

// With a selection, mixes `edited` (width x height pixels of the region) with
// the active layer's pixels by the selection's coverage through the painting
// library: where the selection is 0 the layer's pixels come back.
Status mix_selection_region(const PaintingSession& session, const engine::PixelRegion& region,
                            std::span<std::uint32_t> edited);

}  // namespace tavelu::application
