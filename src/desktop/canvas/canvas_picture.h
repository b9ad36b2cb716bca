#pragma once
// What the canvas shows in the image rectangle: the first live preview that
// is current, else the document texture; and the Trim dialog's rectangle
// drawn over it.

#include <array>
#include <cstdint>
#include <optional>

#include "desktop/windows/canvas_dialogs/canvas_dialog_states.h"
#include "desktop/windows/color_drafts/color_draft.h"

namespace tavelu::desktop {

enum class CanvasPicture : std::uint8_t {
  colour_adjustment,
  liquify,
  free_transform,
  shared_adjustment,
  document,
  none,
};

// The texture of each picture that is current this frame (absent when not).
struct PictureCandidates {
  std::optional<std::uint64_t> colour_adjustment;
  std::optional<std::uint64_t> liquify;
  std::optional<std::uint64_t> free_transform;
  std::optional<std::uint64_t> shared_adjustment;
  std::optional<std::uint64_t> document;
};

struct ChosenPicture {
  CanvasPicture kind = CanvasPicture::none;
  std::uint64_t texture = 0;
  bool operator==(const ChosenPicture&) const = default;
};

ChosenPicture choose_canvas_picture(const PictureCandidates& candidates);

// The colour draft's preview may stand in for the document: it was made
// for this document, revision and layer, with the values the window holds
// now (a NaN never matches), and no contact or its recording is open.
bool color_preview_result_current(const ColorDraft& draft, const DraftSource& source);

// An adjustment preview stands in for the document (the eyedropper's loupe
// would read the wrong pixels).
bool adjustment_preview_shown(const ChosenPicture& picture);

// A soft shadow under the picture: the image rectangle moved down by
// `drop` points, its edge blurred over `blur` points, in a premultiplied
// colour.
struct PictureShadow {
  float drop = 0;
  float blur = 0;
  std::uint32_t colour = 0;
  bool operator==(const PictureShadow&) const = default;
};

// The two shadows in drawing order, from the palette's shadow colour: a
// near one at 0.6 of it and a wide one at all of it.
std::array<PictureShadow, 2> picture_shadows(std::uint32_t shadow);

// Document pixels.
struct TrimRectangle {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const TrimRectangle&) const = default;
};

struct TrimDocumentFacts {
  DocumentStamp now;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  // A stroke holds the session.
  bool stroke = false;
};

// The rectangle a Trim would keep, while the slot holds a Trim whose answer
// is for this document, size and revision and would change it; else none.
std::optional<TrimRectangle> trim_preview_rectangle(const CanvasGeometryDialogState& slot,
                                                    const TrimDocumentFacts& facts);

}  // namespace tavelu::desktop
