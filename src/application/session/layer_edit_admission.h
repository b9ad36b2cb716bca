#pragma once
// Whether an edit may touch a layer: the paint target, raster masks and the
// layer's locks.
//
// Belongs with the document model's contact admission and moves there when
// it lands.

#include <cstdint>

#include "common/result.h"
#include "engine/document/document.h"
#include "plugins/registry/action_definition.h"

namespace tavelu::application {

enum class LayerEdit : std::uint8_t { none = 0, pixels = 1, transform = 2 };

LayerEdit layer_edit_for(plugins::PixelAccess access);

// Pixel edits and transforms refuse a mask paint target ("mask_target_pending");
// transforms refuse documents with raster masks ("mask_editing_pending");
// both refuse a pixel-locked layer ("pixel_locked"), transforms a
// position-locked one too ("position_locked"). `none` is always admitted.
Status check_layer_edit_admission(const engine::Document& document, LayerEdit edit, std::uint64_t layer);

}  // namespace tavelu::application
