/*
 * Decides which texture stands in the image rectangle and whether a colour or Trim preview still
 * belongs to the document as it is now. These are plain functions of the facts passed in, so an
 * answer is only as fresh as those facts.
 */
#include "desktop/canvas/canvas_picture.h"

#include "desktop/canvas/canvas_palette.h"
#include "desktop/windows/canvas_dialogs/dialog_fields.h"

namespace tavelu::desktop {

ChosenPicture choose_canvas_picture(const PictureCandidates& candidates) {
  // The array's order is the precedence: with both liquify and document present, liquify is
  // chosen. The pointers refer into `candidates` and are used within this call.
  const std::pair<CanvasPicture, const std::optional<std::uint64_t>*> order[] = {
      {CanvasPicture::colour_adjustment, &candidates.colour_adjustment},
      {CanvasPicture::liquify, &candidates.liquify},
      {CanvasPicture::free_transform, &candidates.free_transform},
      {CanvasPicture::shared_adjustment, &candidates.shared_adjustment},
      {CanvasPicture::document, &candidates.document},
  };
  for (const auto& [kind, texture] : order)
    if (texture->has_value()) return ChosenPicture{kind, **texture};
  return ChosenPicture{};
}

std::array<PictureShadow, 2> picture_shadows(std::uint32_t shadow) {
  // A shadow of 0x80000000 gives a near one of 0x4D000000, since 128 * 0.6 + 0.5 floors to 77.
  return {PictureShadow{2.0f, 6.0f, scale_colour(shadow, 0.6f)}, PictureShadow{14.0f, 40.0f, shadow}};
}

bool color_preview_result_current(const ColorDraft& draft, const DraftSource& source) {
  if (!draft.preview_on || !draft.texture || !draft.shown || !draft.error.empty()) return false;
  if (color_draft_stale(draft, source) || source.busy) return false;
  return draft_parameters_equal(*draft.shown, draft.parameters);
}

bool adjustment_preview_shown(const ChosenPicture& picture) {
  return picture.kind == CanvasPicture::colour_adjustment || picture.kind == CanvasPicture::shared_adjustment;
}

std::optional<TrimRectangle> trim_preview_rectangle(const CanvasGeometryDialogState& slot,
                                                    const TrimDocumentFacts& facts) {
  if (!slot.trim || facts.stroke) return std::nullopt;
  const TrimDialogState& trim = *slot.trim;
  if (!trim.bounds || !trim.plan || !trim.error.empty() || !true_member(*trim.bounds, "would_change"))
    return std::nullopt;
  // The answer was worked out for one stamp and size; after an edit the rectangle could lie over
  // the wrong pixels.
  if (slot.opened_on != facts.now || slot.width != facts.width || slot.height != facts.height) return std::nullopt;
  return TrimRectangle{static_cast<double>(slot.crop_x), static_cast<double>(slot.crop_y),
                       static_cast<double>(slot.crop_width), static_cast<double>(slot.crop_height)};
}

}  // namespace tavelu::desktop
