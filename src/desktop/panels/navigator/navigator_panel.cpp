/*
 * Shows the whole document scaled into a region, frames the part visible on the canvas, and moves
 * the view when the picture is pressed or dragged. The placement from `navigator_picture` is
 * shared by `navigator_pan`, which maps the pointer back to the document, and `navigator_frame`,
 * which maps the canvas onto the picture; both must use the same picture and mirror flags to
 * agree. Pan, zoom and the fit flag live in `app.brush_mirror`: pressing writes the pan there
 * directly, while the zoom buttons queue commands.
 */
#include "desktop/panels/navigator/navigator_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "configuration/command_table.h"
#include "configuration/keymap.h"
#include "desktop/app/app.h"
#include "desktop/app/keymap_shortcut_reader.h"
#include "desktop/canvas/document_texture.h"
#include "desktop/frame/look.h"
#include "i18n/labels.h"
#include "i18n/tr.h"
#include "ui/fonts/icon_font.h"
#include "ui/texture_registry.h"
#include "ui/theme/theme_style.h"
#include "ui/widgets/zoom_row.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

struct ZoomCommand {
  std::string hint;
  std::string bindings;
  configuration::DesktopCommand command;
};

// The row index serves both the command table and the shortcut formatting, so the two have to
// share one order. An id that is not in the table leaves the hint and bindings empty.
ZoomCommand zoom_command(const App& app, std::string_view id) {
  ZoomCommand out;
  const auto table = configuration::command_table();
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (table[row].id != id) continue;
    out.bindings = configuration::format_command_shortcuts(app.settings.keybindings.bindings, row);
    out.hint = i18n::translate_string(std::string(table[row].title));
    if (!out.bindings.empty()) out.hint += "  " + out.bindings;
    out.command = table[row].action.command;
    break;
  }
  return out;
}

}  // namespace

// A 1000 × 500 document in a width of 240 wants 120; a 500 × 1000 one wants 480 and is capped at
// 150. Room is at least 40: 100 available less 70 reserved gives 40, not 30. `width` must not be
// zero.
float navigator_region_height(float available_width, float available_height, float reserved, float width,
                              float height) {
  const float fit = std::min(height * available_width / width, 150.0f);
  const float room = std::max(available_height - reserved, 40.0f);
  return std::min(fit, room);
}

NavigatorPicture navigator_picture(ViewRect region, float width, float height) {
  const float region_w = region.max.x - region.min.x, region_h = region.max.y - region.min.y;
  // The 4 leaves a margin of at least 2 on each side. A 400 × 100 document in a 204 × 104 region
  // gets scale 0.5, so it is 200 × 50, placed 2 from the left and 27 from the top.
  const float scale = std::min((region_w - 4) / width, (region_h - 4) / height);
  const float w = width * scale, h = height * scale;
  const float x = region.min.x + (region_w - w) / 2, y = region.min.y + (region_h - h) / 2;
  return NavigatorPicture{ViewRect{{x, y}, {x + w, y + h}}, scale};
}

NavigatorPan navigator_pan(const NavigatorPicture& picture, ViewPoint pointer, float width, float height, float zoom,
                           MirrorFlags mirror) {
  // Screen position to document pixels. The pointer is not clamped, so a drag beyond the picture's
  // edge keeps panning outwards.
  float dx = (pointer.x - picture.rect.min.x) / picture.scale;
  float dy = (pointer.y - picture.rect.min.y) / picture.scale;
  // The picture is drawn unmirrored while the view may be mirrored, so the distance is taken from
  // the opposite edge.
  if (mirror.x) dx = width - dx;
  if (mirror.y) dy = height - dy;
  // Pan is the offset from the document's centre in zoomed pixels: width 400, zoom 2 and `dx` 100
  // give 200, and the centre gives 0.
  return NavigatorPan{zoom * (width / 2 - dx), zoom * (height / 2 - dy)};
}

std::optional<ViewRect> navigator_frame(const NavigatorPicture& picture, ViewRect visible, ViewPoint origin, float zoom,
                                        float width, float height, MirrorFlags mirror) {
  // The negated comparisons turn away an empty canvas and also NaN bounds, which a plain `<=`
  // would let through.
  if (!(visible.max.x > visible.min.x) || !(visible.max.y > visible.min.y)) return std::nullopt;
  const auto map = [&](ViewPoint corner) {
    // Canvas to document to picture: corner 300 with origin 100 and zoom 2 is document pixel 100,
    // which scale 0.5 puts 50 from the picture's left.
    float x = (corner.x - origin.x) / zoom, y = (corner.y - origin.y) / zoom;
    if (mirror.x) x = width - x;
    if (mirror.y) y = height - y;
    return ViewPoint{picture.rect.min.x + x * picture.scale, picture.rect.min.y + y * picture.scale};
  };
  const ViewPoint a = map(visible.min), b = map(visible.max);
  // Mirroring swaps the mapped corners, so they are sorted again before being clipped to the
  // picture.
  ViewRect frame{{std::max(std::min(a.x, b.x), picture.rect.min.x), std::max(std::min(a.y, b.y), picture.rect.min.y)},
                 {std::min(std::max(a.x, b.x), picture.rect.max.x), std::min(std::max(a.y, b.y), picture.rect.max.y)}};
  // A view wholly beside the picture comes out of the clipping inverted, and no frame is drawn.
  if (frame.max.x < frame.min.x || frame.max.y < frame.min.y) return std::nullopt;
  return frame;
}

void show_navigator_panel(App& app) {
  application::PaintingSession& session = app.session();
  const configuration::Appearance& look = app.settings.ui;
  upload_document_texture(app.canvas.texture, session.document, session.drawing_performance.display,
                          app.environment.windows.textures(), app.clock());
  // Both sizes are used as divisors, so an empty document is treated as one pixel.
  const float width = static_cast<float>(std::max<std::uint64_t>(session.document.width, 1));
  const float height = static_cast<float>(std::max<std::uint64_t>(session.document.height, 1));
  const ImVec2 available = ImGui::GetContentRegionAvail();
  // Height kept free for what follows the picture: the zoom row, the size text and the spacing
  // around them.
  const float reserved = ImGui::GetTextLineHeight() + look.control_height + 4 * look.item_spacing;
  const float region_h = navigator_region_height(available.x, available.y, reserved, width, height);
  // `InvisibleButton` does not accept a zero size, hence this return and the minimum height of 1
  // below. Leaving here also skips the zoom row and the size text.
  if (available.x < 1) return;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::InvisibleButton("navigator-picture", ImVec2(available.x, std::max(region_h, 1.0f)));
  const ViewRect region{{at.x, at.y}, {at.x + available.x, at.y + region_h}};
  const NavigatorPicture picture = navigator_picture(region, width, height);
  const ui::ThemePalette palette = theme_palette(look);
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  draw.AddRectFilled(ImVec2(region.min.x, region.min.y), ImVec2(region.max.x, region.max.y), ui::packed(palette.panel),
                     4.0f);
  if (const auto& texture = app.canvas.texture.texture)
    draw.AddImage(ui::imgui_texture(texture->id),
                  ImVec2(picture.rect.min.x, picture.rect.min.y), ImVec2(picture.rect.max.x, picture.rect.max.y));
  const CanvasPlacement& placement = app.canvas.placement;
  const MirrorFlags mirror{session.view.mirror_x, session.view.mirror_y};
  if (const auto frame = navigator_frame(picture, placement.canvas, placement.image.min, app.brush_mirror.zoom, width,
                                         height, mirror))
    draw.AddRect(ImVec2(frame->min.x, frame->min.y), ImVec2(frame->max.x, frame->max.y), ui::packed(palette.accent),
                 0.0f, 0, 1.0f);
  // Still refers to the invisible button, as draw list calls add no items. An active item stays
  // active while the mouse is held, even outside the region.
  if (ImGui::IsItemActive() || ImGui::IsItemClicked()) {
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const NavigatorPan pan = navigator_pan(picture, {pointer.x, pointer.y}, width, height, app.brush_mirror.zoom, mirror);
    app.brush_mirror.fit = false;
    app.brush_mirror.pan_x = pan.x;
    app.brush_mirror.pan_y = pan.y;
  }
  // The gap is rounded to 1/32 of a pixel: 4.3 becomes 138 / 32 = 4.3125.
  ImGui::Dummy(ImVec2(0, std::round(look.item_spacing * 32) / 32));

  const ZoomCommand out = zoom_command(app, "view.zoom_out");
  const ZoomCommand fit = zoom_command(app, "view.fit");
  const ZoomCommand in = zoom_command(app, "view.zoom_in");
  const ui::ZoomRowButtons buttons{{ui::material_icon_codepoint("view.zoom_out"), out.hint, out.bindings},
                                   {ui::material_icon_codepoint("view.fit"), fit.hint, fit.bindings},
                                   {ui::material_icon_codepoint("view.zoom_in"), in.hint, in.bindings}};
  const ui::ZoomRowChoice choice = ui::show_zoom_row(app.brush_mirror.zoom, buttons, keymap_shortcut_reader(),
                                                     look.icon_size, look.control_height);
  if (choice == ui::ZoomRowChoice::zoom_out) app.commands.queued.emplace_back(out.command);
  if (choice == ui::ZoomRowChoice::fit) app.commands.queued.emplace_back(fit.command);
  if (choice == ui::ZoomRowChoice::zoom_in) app.commands.queued.emplace_back(in.command);

  // Uses the document's own sizes, not the ones raised to 1 above, so an empty document shows 0.
  const std::string size = std::to_string(session.document.width) + " \u00D7 " +
                           std::to_string(session.document.height) + " px";
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetColorU32(ImGuiCol_TextDisabled));
  ImGui::TextUnformatted(i18n::translate_string(size).c_str());
  ImGui::PopStyleColor();
}

}  // namespace tavelu::desktop
