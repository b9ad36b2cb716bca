/*
 * Converts between screen and document through one image rectangle, which image_rect_of derives
 * from the view, the canvas and the document. The two point mappings undo each other only when
 * given the same rectangle, zoom and mirror flags. Whatever changes the zoom or the pan must
 * therefore renew the rectangle: zooming and Actual Pixels do so themselves, while apply_fit
 * leaves it to the caller.
 */
#include "desktop/canvas/view_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavelu::desktop {

// Useful as a start for growing bounds: the min and max with a first point give exactly that
// point.
ViewRect nothing_rect() {
  constexpr float infinity = std::numeric_limits<float>::infinity();
  return ViewRect{{infinity, infinity}, {-infinity, -infinity}};
}

float clamp_zoom(float zoom) { return std::min(std::max(zoom, minimum_zoom), maximum_zoom); }

void apply_fit(CanvasView& view, ViewRect canvas, DocumentExtent document, float margin) {
  if (!view.fit) return;
  // A canvas smaller than its margins would give negative room and so a negative zoom; the floor
  // prevents that.
  const float room_x = std::max(canvas.max.x - canvas.min.x - 2.0f * margin, minimum_fit_room);
  const float room_y = std::max(canvas.max.y - canvas.min.y - 2.0f * margin, minimum_fit_room);
  // The tighter axis decides: room 760 × 560 for a document of 1000 × 400 gives min(0.76, 1.4) =
  // 0.76. A document of 50 × 50 would get 11.2 and is held at 8.
  float zoom = std::min(room_x / document.width, room_y / document.height);
  zoom = std::max(zoom, minimum_zoom);
  view.zoom = std::min(zoom, maximum_fit_zoom);
  view.pan_x = 0.0f;
  view.pan_y = 0.0f;
}

ViewRect image_rect_of(const CanvasView& view, ViewRect canvas, DocumentExtent document) {
  const ViewPoint centre = canvas.centre();
  const float cx = centre.x + view.pan_x;
  const float cy = centre.y + view.pan_y;
  const float half_x = document.width * view.zoom / 2.0f;
  const float half_y = document.height * view.zoom / 2.0f;
  return ViewRect{{cx - half_x, cy - half_y}, {cx + half_x, cy + half_y}};
}

ViewPoint screen_to_document(ViewPoint screen, ViewRect image, float zoom, DocumentExtent document,
                             MirrorFlags mirror) {
  // The mirror is applied in document units, hence after the division. With image.min.x 10, zoom 2
  // and width 100, screen x 50 gives 20, mirrored 80. Points outside the image are not clamped and
  // give values outside the document.
  ViewPoint d{(screen.x - image.min.x) / zoom, (screen.y - image.min.y) / zoom};
  if (mirror.x) d.x = document.width - d.x;
  if (mirror.y) d.y = document.height - d.y;
  return d;
}

ViewPoint document_to_screen(ViewPoint point, ViewRect image, float zoom, DocumentExtent document,
                             MirrorFlags mirror) {
  // The reverse order of screen_to_document: x 80 becomes 20 again, then 10 + 2 · 20 = 50.
  if (mirror.x) point.x = document.width - point.x;
  if (mirror.y) point.y = document.height - point.y;
  return ViewPoint{image.min.x + zoom * point.x, image.min.y + zoom * point.y};
}

ViewRect document_rect_to_screen(ViewRect rect, ViewRect image, float zoom, DocumentExtent document,
                                 MirrorFlags mirror) {
  const ViewPoint a = document_to_screen(rect.min, image, zoom, document, mirror);
  const ViewPoint b = document_to_screen(rect.max, image, zoom, document, mirror);
  return ViewRect{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

PictureCoordinates picture_coordinates(MirrorFlags mirror) {
  PictureCoordinates uv{{0.0f, 0.0f}, {1.0f, 1.0f}};
  if (mirror.x) std::swap(uv.uv_min.x, uv.uv_max.x);
  if (mirror.y) std::swap(uv.uv_min.y, uv.uv_max.y);
  return uv;
}

bool zoom_about_point(CanvasView& view, ViewRect canvas, ViewRect& image, DocumentExtent document, ViewPoint point,
                      float factor) {
  if (canvas.empty()) return false;
  view.fit = false;
  const float zoom = view.zoom;
  const float next = clamp_zoom(zoom * factor);
  // The image rectangle must still belong to the old zoom here. Mirroring plays no part, as the
  // offset is measured within the image as shown.
  const float dx = (point.x - image.min.x) / zoom;
  const float dy = (point.y - image.min.y) / zoom;
  const ViewPoint centre = canvas.centre();
  // Solves image_rect_of for the pan that puts the same offset under the point. Width 100, canvas
  // centre 200, image from 150, point 170, zoom 1 to 2: the offset is 20 and the pan 170 − 40 −
  // 200 + 100 = 30. The image then starts at 130, and 130 + 2 · 20 is 170 again.
  view.pan_x = point.x - dx * next - centre.x + document.width * next / 2.0f;
  view.pan_y = point.y - dy * next - centre.y + document.height * next / 2.0f;
  view.zoom = next;
  image = image_rect_of(view, canvas, document);
  return true;
}

// Being exponential, deltas add up: two of 100 zoom as much as one of 200, and opposite deltas
// cancel.
float wheel_zoom_factor(float dy) { return std::exp(0.003f * dy); }

bool zoom_edit_changes(float edit, float zoom) {
  return std::fabs(edit - zoom) > std::max(zoom, 1.0f) * std::numeric_limits<float>::epsilon();
}

void apply_view_command(CanvasView& view, ViewCommand command, ViewRect canvas, ViewRect& image,
                        DocumentExtent document, float pixels_per_point) {
  switch (command) {
    case ViewCommand::fit:
      // Only sets the flag; the zoom, the pan and the image stay as they are until apply_fit runs.
      view.fit = true;
      return;
    case ViewCommand::actual_pixels:
      view.fit = false;
      // With 2 pixels per point the zoom is 0.5.
      view.zoom = 1.0f / pixels_per_point;
      view.pan_x = 0.0f;
      view.pan_y = 0.0f;
      image = image_rect_of(view, canvas, document);
      return;
    case ViewCommand::zoom_in:
      zoom_about_point(view, canvas, image, document, canvas.centre(), zoom_step);
      return;
    case ViewCommand::zoom_out:
      zoom_about_point(view, canvas, image, document, canvas.centre(), zoom_out_step);
      return;
  }
}

}  // namespace tavelu::desktop
