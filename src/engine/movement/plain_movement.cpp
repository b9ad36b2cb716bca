/*
 * Moves the active layer's pixels, the selection, or both by a whole-pixel offset, as the mode
 * says. The check tests visibility and selection content, and the apply step does not repeat it.
 * Applying computes all results into locals and commits them together, so a failing kernel leaves
 * the document as it was.
 */
#include "engine/movement/plain_movement.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/document/document.h"
#include "engine/movement/movement_kernels.h"
#include "engine/transform/classic_transform.h"

namespace tavelu::engine {
namespace {

// The selected mode is in both sets: it moves the pixels and the outline around them.
bool moves_pixels(uint32_t mode) { return mode == TAVELU_MOVE_WHOLE || mode == TAVELU_MOVE_SELECTED; }
bool moves_selection(uint32_t mode) { return mode == TAVELU_MOVE_SELECTED || mode == TAVELU_MOVE_A8; }

}  // namespace

Result<void, std::string> check_plain_move(const Document& document, uint32_t mode) {
  if (moves_pixels(mode) && !layer_effectively_visible(document, document.layers.active))
    return fail(std::string("Make the active layer visible before moving pixels"));
  if (moves_selection(mode)) {
    const SharedSelectionWire& selection = document.selection.current;
    // An outline whose samples are all zero counts as no selection, and so does empty coverage.
    if (!selection || std::none_of(selection->coverage.begin(), selection->coverage.end(),
                                   [](uint8_t sample) { return sample != 0; }))
      return fail(std::string("Selection movement requires a nonempty active selection"));
  }
  return {};
}

Result<void, std::string> apply_plain_move(const PaintingKernels& kernels, Document& document,
                                           const MoveOptions& options) {
  // Returns before the commit, so a zero move leaves no trace.
  if (options.dx == 0 && options.dy == 0) return {};
  // A whole-layer move commits this selection unchanged.
  SharedSelectionWire current = document.selection.current;
  if (moves_selection(options.mode)) {
    auto moved = move_selection_native(kernels, document, options);
    if (!moved.ok()) return fail(std::move(moved).error());
    current = std::move(moved).value();
  }
  std::optional<std::vector<uint32_t>> pixels;
  if (moves_pixels(options.mode)) {
    // Still sees the old selection, because the moved one is only held in a local.
    auto moved = move_pixels_native(kernels, document, document.layers.active, options);
    if (!moved.ok()) return fail(std::move(moved).error());
    pixels = std::move(moved).value();
  }
  // Pixels stay empty for an outline-only move.
  return commit_classic_transform(document, std::move(pixels), std::move(current), document.selection.previous,
                                  document.last_transform);
}

}  // namespace tavelu::engine
