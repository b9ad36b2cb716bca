#pragma once
// Where the document lies on the canvas and how a screen point maps to a
// document pixel: the fit rule, the image rectangle, both directions of the
// mapping with the mirror flags, the picture's texture coordinates, the one
// zoom primitive and the view commands. Pure functions over plain values;
// screen values are in GUI points, document values in document pixels.

#include <cstdint>

namespace tavelu::desktop {

inline constexpr float minimum_zoom = 0.02f;
inline constexpr float maximum_zoom = 32.0f;
inline constexpr float maximum_fit_zoom = 8.0f;
// The fit never measures the room as smaller than this.
inline constexpr float minimum_fit_room = 32.0f;
// Zoom In and Zoom Out of the bar and the commands.
inline constexpr float zoom_step = 1.25f;
inline constexpr float zoom_out_step = 0.8f;

struct ViewPoint {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const ViewPoint&) const = default;
};

struct ViewRect {
  ViewPoint min;
  ViewPoint max;

  // Empty when it covers nothing or a corner is not a number.
  bool empty() const { return !(min.x < max.x) || !(min.y < max.y); }
  // Bounds included.
  bool contains(ViewPoint p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  ViewPoint centre() const { return {(min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f}; }
  bool operator==(const ViewRect&) const = default;
};

// The rectangle that holds nothing: min +infinity, max -infinity.
ViewRect nothing_rect();

// The desktop's copy of the view: points per document pixel, the offset of
// the document centre from the canvas centre, and whether it follows the
// canvas size.
struct CanvasView {
  float zoom = 1.0f;
  float pan_x = 0.0f;
  float pan_y = 0.0f;
  bool fit = true;
  bool operator==(const CanvasView&) const = default;
};

struct DocumentExtent {
  float width = 1.0f;
  float height = 1.0f;
};

struct MirrorFlags {
  bool x = false;
  bool y = false;
};

// 0.02..32.
float clamp_zoom(float zoom);

// With fit set: the zoom that shows the whole document inside the canvas
// less its margin (never measured below 32 points), within 0.02..8, and no
// pan. Without fit, nothing.
void apply_fit(CanvasView& view, ViewRect canvas, DocumentExtent document, float margin);

// Centred on the canvas centre plus the pan, the document's size times the zoom.
ViewRect image_rect_of(const CanvasView& view, ViewRect canvas, DocumentExtent document);

ViewPoint screen_to_document(ViewPoint screen, ViewRect image, float zoom, DocumentExtent document,
                             MirrorFlags mirror);
ViewPoint document_to_screen(ViewPoint point, ViewRect image, float zoom, DocumentExtent document,
                             MirrorFlags mirror);
// Mapped corner by corner and ordered again.
ViewRect document_rect_to_screen(ViewRect rect, ViewRect image, float zoom, DocumentExtent document,
                                 MirrorFlags mirror);

// The picture's texture coordinates: 0..1, reversed on a mirrored axis.
struct PictureCoordinates {
  ViewPoint uv_min;
  ViewPoint uv_max;
  bool operator==(const PictureCoordinates&) const = default;
};
PictureCoordinates picture_coordinates(MirrorFlags mirror);

// Zooms by `factor` about a screen point, keeping the document point under
// it in place; fit is cleared and the image rectangle follows. Nothing
// happens (fit included) when the canvas is empty. Whether it zoomed.
bool zoom_about_point(CanvasView& view, ViewRect canvas, ViewRect& image, DocumentExtent document, ViewPoint point,
                      float factor);

// The wheel's zoom factor for a vertical delta.
float wheel_zoom_factor(float dy);

// A zoom edit counts when it differs from the zoom by more than one step
// of single precision at the zoom's scale.
bool zoom_edit_changes(float edit, float zoom);

// The view commands of the desktop: Fit to Window, Actual Pixels (one
// document pixel per physical pixel), Zoom In and Zoom Out about the canvas
// centre.
enum class ViewCommand : std::uint8_t { fit, actual_pixels, zoom_in, zoom_out };
void apply_view_command(CanvasView& view, ViewCommand command, ViewRect canvas, ViewRect& image,
                        DocumentExtent document, float pixels_per_point);

}  // namespace tavelu::desktop
