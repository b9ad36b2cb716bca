#pragma once
// Whether an edit may write a layer's pixels, where a move or transform
// writes, and the admission of a contact on a raster mask.

#include <cstdint>
#include <optional>
#include <string>

#include "common/action_error.h"
#include "common/result.h"
#include "engine/document/contact_state.h"

namespace tavelu::engine {

struct Document;

enum class EditKind : uint8_t { none = 0, pixel_edit = 1, pixel_transform = 2 };

// The guard of every mask change while a contact or edit is open.
inline constexpr const char* kFinishContactBeforeMaskChange =
    "Finish the current contact before changing raster masks";

// {"mask_editing_pending", ...}: the edit would need mask-aware support.
ActionError mask_editing_pending_error();

// The paint target, the mask editing a transform would need, then the
// layer's pixel and position locks. Kind none is admitted before the locks.
Result<void, ActionError> check_layer_edit_admission(EditKind kind, const Document& document, uint64_t layer);

struct MaskContactAdmission {
  AdmittedContact contact;  // the lease identity: token, mask id, plane index, stamp
  bool cache_reused = false;  // the composition cache still matched
};

// Admits a contact on raster mask `mask_id`: brings the composition cache
// and the mask's render storage up to date, makes its plane writable, opens
// a fresh pending before-state and records the admission under a new token
// and storage stamp.
Result<MaskContactAdmission, std::string> select_mask_paint_target(Document& document, uint64_t mask_id);

// What a move or transform asked to move.
enum class TargetRequest : uint8_t { default_target = 0, layer = 1, selection = 2, selection_mask = 3 };

struct ResolvedPaintTarget {
  enum class Kind : uint8_t { layer_pixels, layer_selection, selection_mask, raster_mask };
  Kind kind = Kind::layer_pixels;
  uint64_t layer_id = 0;  // the active layer, or the mask's owner layer
  uint64_t mask_id = 0;   // the raster mask of kind raster_mask
  // For layer pixels: the layer's mask when it is linked and moves along.
  std::optional<uint64_t> linked_mask_id;
};

// A mask named explicitly, or the default request while a mask is the paint
// target, resolves to that mask (which a layer must own); otherwise the
// active layer's pixels or selection.
Result<ResolvedPaintTarget, ActionError> resolve_paint_target(const Document& document, TargetRequest request,
                                                              bool explicit_mask, uint64_t mask_id);

}  // namespace tavelu::engine
