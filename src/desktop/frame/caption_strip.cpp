/*
 * Draws the caption strip at the top of the current ImGui window and handles its pointer input.
 * `show_caption_strip` moves the computed content rectangle to screen coordinates, lays one
 * invisible button over the whole strip for moving and maximising, and then submits the mark, the
 * menus, the search box and the window buttons on top. That order matters: the parts have to come
 * after the background to be drawn over it and to take the pointer from it. Clicks leave as
 * desktop actions, a close request to the main window, or the opening of the command palette.
 */
#include "desktop/frame/caption_strip.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <numbers>
#include <string>

#include "configuration/command_table.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/app/keymap_shortcut_reader.h"
#include "desktop/frame/caption_layout.h"
#include "desktop/commands/main_menu.h"
#include "desktop/commands/command_search.h"
#include "desktop/frame/look.h"
#include "i18n/tr.h"
#include "ui/fonts/icon_font.h"
#include "ui/widgets/key_caps.h"
#include "ui/widgets/label_painters.h"
#include "ui/widgets/widget_style.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

ImVec2 at(float x, float y) { return ImVec2(x, y); }
ImVec2 min_of(const CaptionRect& r) { return ImVec2(r.min_x, r.min_y); }
ImVec2 max_of(const CaptionRect& r) { return ImVec2(r.max_x, r.max_y); }

// The rounded square as one convex fan: each corner sampled every 15°,
// every vertex coloured by the diagonal gradient.
void paint_mark(ImDrawList& draw, const CaptionRect& square, const ui::ThemePalette& palette) {
  // At most half the side, so opposite corners cannot overlap; a side of 26 gives 8.
  const float radius = std::min(8.0f, square.width() / 2);
  // Ordered to match the angles below. Y grows downwards, so 0° to 90° is the bottom right corner,
  // then come bottom left, top left and top right. Another order would make the outline cross
  // itself.
  const ImVec2 centres[4] = {at(square.max_x - radius, square.max_y - radius),
                             at(square.min_x + radius, square.max_y - radius),
                             at(square.min_x + radius, square.min_y + radius),
                             at(square.max_x - radius, square.min_y + radius)};
  // 0° to 90° in steps of 15° is 7 points with both ends, 28 for the outline. The straight sides
  // arise between one corner's last point and the next corner's first.
  constexpr int per_corner = 7;
  constexpr int outline = 4 * per_corner;
  // The white texel leaves the vertex colours unchanged when the texture is multiplied in.
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  // 28 triangles need 84 indices, and 28 outline points plus the middle need 29 vertices. The
  // writes below must match these counts exactly.
  draw.PrimReserve(outline * 3, outline + 1);
  // Read after the reservation, which may start a new vertex range and reset the counter, and
  // before the first vertex is written, which advances it.
  const auto index = static_cast<ImDrawIdx>(draw._VtxCurrentIdx);
  const ImVec2 middle((square.min_x + square.max_x) / 2, (square.min_y + square.max_y) / 2);
  draw.PrimWriteVtx(middle, uv, ui::packed(mark_colour(palette, square, middle.x, middle.y)));
  for (int corner = 0; corner < 4; ++corner) {
    for (int step = 0; step < per_corner; ++step) {
      const float degrees = static_cast<float>(corner * 90 + step * 15);
      const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
      const ImVec2 point(centres[corner].x + radius * std::cos(radians), centres[corner].y + radius * std::sin(radians));
      draw.PrimWriteVtx(point, uv, ui::packed(mark_colour(palette, square, point.x, point.y)));
    }
  }
  for (int i = 0; i < outline; ++i) {
    draw.PrimWriteIdx(index);
    draw.PrimWriteIdx(static_cast<ImDrawIdx>(index + 1 + i));
    // The remainder closes the fan: the last triangle, i = 27, returns to the first outline vertex
    // at `index + 1`.
    draw.PrimWriteIdx(static_cast<ImDrawIdx>(index + 1 + (i + 1) % outline));
  }
}

void paint_mark_letter(App& app, ImDrawList& draw, const CaptionRect& square, float centre_y) {
  const i18n::TranslatedText title = tr("TaVeLu");
  const std::string_view text = title.view();
  if (text.empty()) return;
  // One UTF-8 character.
  std::size_t length = 1;
  while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
  ImFont* font = strong_font_id(app, ui::mark_font_size);
  if (font == nullptr) font = ImGui::GetFont();
  // The explicit end pointer limits measuring and drawing to `length` bytes: 1 for an ASCII
  // letter, 3 for a character such as E2 88 92.
  const ImVec2 size = font->CalcTextSizeA(ui::mark_font_size, 1e9f, 0, text.data(), text.data() + length);
  const float x = (square.min_x + square.max_x) / 2 - size.x / 2;
  // Centred on the strip's middle and raised by half a point.
  const float y = centre_y - 0.5f - size.y / 2;
  draw.AddText(font, ui::mark_font_size, ImVec2(x, y), IM_COL32_WHITE, text.data(), text.data() + length);
}

// What one button shows and does in the normal and the maximised state. `hover` is a text key,
// translated when the tooltip appears. A null `action` stands for a close request to the main
// window.
struct WindowButton {
  const char* glyph;
  const char* glyph_maximised;
  const char* hover;
  const char* action;
  const char* action_maximised;
};

// In the order of the rectangles from `caption_buttons`, since both are read with the same index.
constexpr WindowButton window_buttons[3] = {
    {"\xE2\x88\x92", "\xE2\x88\x92", tr_key("Minimize"), "application.minimize", "application.minimize"},
    {"\xE2\x96\xA1", "\xE2\x9D\x90", tr_key("Maximize / Restore"), "application.maximize", "application.restore"},
    // The window's own close, not `application.close`: that one closes
    // without asking, and a click must not lose unsaved changes.
    {"\xC3\x97", "\xC3\x97", tr_key("Close"), nullptr, nullptr},
};

void show_window_buttons(App& app, const CaptionRect& content, bool maximised) {
  const std::array<CaptionRect, 3> rects = caption_buttons(content);
  ImFont* font = installed_fonts(app).caption;
  if (font == nullptr) font = ImGui::GetFont();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const WindowButton& button = window_buttons[i];
    ImGui::SetCursorScreenPos(min_of(rects[i]));
    // The three buttons share one label, so the index is what keeps their ImGui ids apart.
    ImGui::PushID(static_cast<int>(i));
    const bool pressed = ImGui::InvisibleButton("window-button", ImVec2(rects[i].width(), rects[i].height()));
    const bool hovered = ImGui::IsItemHovered();
    const bool held = ImGui::IsItemActive();
    ImGui::PopID();
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    if (hovered || held)
      draw.AddRectFilled(min_of(rects[i]), max_of(rects[i]),
                         ImGui::GetColorU32(held ? ImGuiCol_ButtonActive : ImGuiCol_ButtonHovered));
    // Glyphs, not words: the same in every language.
    const char* glyph = maximised ? button.glyph_maximised : button.glyph;
    const ImVec2 size = font->CalcTextSizeA(ui::caption_glyph_size, 1e9f, 0, glyph);
    // Rounded, because centring can give fractional coordinates.
    draw.AddText(font, ui::caption_glyph_size,
                 ImVec2(std::round((rects[i].min_x + rects[i].max_x - size.x) / 2),
                        std::round((rects[i].min_y + rects[i].max_y - size.y) / 2)),
                 ImGui::GetColorU32(ImGuiCol_Text), glyph);
    // Passed through "%s" so that a percent sign in a translation is not read as a format.
    if (hovered) ImGui::SetTooltip("%s", tr(button.hover).c_str());
    // The null test comes first, so the branch below has an action name to run.
    if (pressed && button.action == nullptr) {
      app.environment.main_window.request_close();
    } else if (pressed) {
      // The same flag chose the glyph above, so the action run is the one the button shows.
      run_desktop_action(app, maximised ? button.action_maximised : button.action, json::Value::object());
    }
  }
}

void show_menu_area(App& app, const CaptionRect& content) {
  const CaptionRect area = caption_menu_area(content, main_menu_bar_width(app));
  ImGui::SetCursorScreenPos(min_of(area));
  // The bar's items centred on the strip's centre line.
  const float bar = ImGui::GetFontSize() + ImGui::GetStyle().FramePadding.y * 2;
  // The next window to begin consumes this offset, so it has to be set right before `BeginChild`.
  // An area 30 high with a bar of 20 gives 5; a bar taller than the area gives 0.
  ImGui::GetCurrentContext()->NextWindowData.MenuBarOffsetMinVal = ImVec2(0, std::max(0.0f, (area.height() - bar) / 2));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleColor(ImGuiCol_MenuBarBg, IM_COL32(0, 0, 0, 0));
  const bool shown = ImGui::BeginChild("##main-menu", ImVec2(area.width(), area.height()), false,
                                       ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoBackground |
                                           ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  // Popped as soon as the child has begun: it has taken up the padding and the clear bar colour by
  // then, and the menus opened inside keep the usual style.
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  if (shown && ImGui::BeginMenuBar()) {
    show_main_menu_bar(app);
    ImGui::EndMenuBar();
  }
  // Needed whatever `BeginChild` returned, unlike `EndMenuBar`, which belongs only to a
  // `BeginMenuBar` that returned true.
  ImGui::EndChild();
}

}  // namespace

void show_command_search_box(App& app, const CaptionRect& content, const ui::ThemePalette& palette) {
  const configuration::Appearance& look = app.settings.ui;
  // Takes the menu's end from the same calculation as `show_menu_area`, so the box follows a bar
  // that has grown past its fixed width.
  const SearchBoxLayout layout =
      search_box_layout(content, look.control_height, caption_menu_area(content, main_menu_bar_width(app)).max_x);
  // The layout gives width 0 when too little room is left. This return also keeps an empty size
  // from `InvisibleButton`, which asserts on it.
  if (layout.clipped.width() <= 0 || layout.clipped.height() <= 0) return;
  ImGui::SetCursorScreenPos(min_of(layout.clipped));
  const bool pressed =
      ImGui::InvisibleButton("##command-search", ImVec2(layout.clipped.width(), layout.clipped.height()));
  const bool hovered = ImGui::IsItemHovered();
  // Not over the palette the box opened.
  if (hovered && !app.actions.dialogs.palette)
    ImGui::SetTooltip("%s", tr("Search Commands, Tools and Settings").c_str());
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  // The full box is painted under a clip, while the pointer area is the clipped rectangle. A box
  // that overhangs the strip is thus cut off and not squeezed, and its hidden part takes no
  // clicks.
  draw.PushClipRect(ImVec2(content.min_x, content.min_y), ImVec2(content.max_x, content.max_y), true);
  const SearchBoxColours colours = search_box_colours(palette, hovered);
  draw.AddRectFilled(min_of(layout.box), max_of(layout.box), ui::packed(colours.fill), layout.radius);
  draw.AddRect(min_of(layout.box), max_of(layout.box), ui::packed(colours.frame), layout.radius, 0, 1.0f);
  const float centre_y = (layout.box.min_y + layout.box.max_y) / 2;
  constexpr float glyph_points = 17;
  const std::string glyph = ui::code_point_text(ui::search_icon);
  ImFont* icons = ui::widget_style().icons != nullptr ? ui::widget_style().icons : ImGui::GetFont();
  ui::paint_label_text(draw, layout.box.min_x + 16, centre_y, true, glyph, icons, glyph_points,
                       ui::packed(palette.colour(5)));
  ImFont* font = installed_fonts(app).small != nullptr ? installed_fonts(app).small : ImGui::GetFont();
  const i18n::TranslatedText placeholder = tr("Find Tools and Commands…");
  ui::paint_label_text(draw, layout.box.min_x + 34, centre_y, false, placeholder.view(), font, look.small_font_size,
                       ui::packed(palette.colour(5)));
  draw.PopClipRect();
  if (layout.key_caps) {
    const std::optional<std::size_t> row = configuration::builtin_command_index("commands.open");
    // An unknown command and a command without a shortcut both give an empty string, and then no
    // caps are shown.
    const std::string shortcuts =
        row ? configuration::format_command_shortcuts(app.settings.keybindings.bindings, *row) : std::string();
    if (!shortcuts.empty()) {
      const CaptionRect& caps = *layout.key_caps;
      ImGui::SetCursorScreenPos(min_of(caps));
      ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
      // `NoInputs` lets hovering and clicks over the caps reach the search button beneath them.
      if (ImGui::BeginChild("##command-search-keys", ImVec2(caps.width(), caps.height()), false,
                            ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar |
                                ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoInputs)) {
        // A cap is its text line with 2 points above and below.
        const float row_height = ImGui::GetTextLineHeight() + 4;
        // Centres the caps: height 28 and a text line of 13 make a row of 17 and an offset of 5.5.
        ImGui::SetCursorPosY(std::max(0.0f, (caps.height() - row_height) / 2));
        ui::show_shortcut_keys(shortcuts, keymap_shortcut_reader());
      }
      ImGui::EndChild();
      // Both pushes happen only inside this branch, so the pops belong here, after `EndChild`.
      ImGui::PopStyleVar(2);
    }
  }
  if (pressed) open_command_palette(app);
}

// Must be called while the window that carries the strip is the current ImGui window, since origin
// and width come from it. Returns the height the strip takes up.
float show_caption_strip(App& app, windowing::NativeWindow& window, const ui::ThemePalette& palette) {
  const configuration::Appearance& look = app.settings.ui;
  const ImVec2 origin = ImGui::GetWindowPos();
  const float width = ImGui::GetWindowSize().x;
  const float height = caption_strip_height(look.title_height, look.outer_padding);
  CaptionRect content = caption_content(width, look.title_height, look.outer_padding);
  // `caption_content` counts from (0, 0), while cursor positions and draw lists use screen
  // coordinates. The parts below are all derived from this shifted rectangle.
  content.min_x += origin.x;
  content.max_x += origin.x;
  content.min_y += origin.y;
  content.max_y += origin.y;
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  // The first choice is used only when it is fully opaque; otherwise colour 11 fills the strip.
  const ui::Rgba8 fill = palette.colour(0).a == 255 ? palette.colour(0) : palette.colour(11);
  draw.AddRectFilled(origin, ImVec2(origin.x + width, origin.y + height), ui::packed(fill));

  // The strip's background: later items take the pointer first.
  ImGui::SetCursorScreenPos(origin);
  // At least 1 by 1, because ImGui asserts on a button of size zero.
  ImGui::InvisibleButton("##caption-strip", ImVec2(std::max(1.0f, width), std::max(1.0f, height)));
  // Applies to the item submitted last, so nothing may come between it and the button.
  ImGui::SetItemAllowOverlap();
  // Read once, so the double-click below and the window buttons act on the same state even if an
  // action changes it during the frame.
  const bool maximised = window.maximised();
  // Tested before the drag, so one frame does not both maximise and start a move.
  if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
    run_desktop_action(app, maximised ? "application.restore" : "application.maximize", json::Value::object());
  } else if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2.0f) &&
             !window.move_loop().in_loop()) {
    // The point where the button went down, not where the pointer is now, so the distance already
    // dragged is not lost. With origin x 10, a press at 110 and a scale of 1.5, the move gets (110
    // - 10) * 1.5 = 150.
    const ImVec2 grab = ImGui::GetIO().MouseClickedPos[0];
    const float scale = window.content_scale();
    window.begin_move((grab.x - origin.x) * scale, (grab.y - origin.y) * scale);
  }

  const float centre_y = (content.min_y + content.max_y) / 2;
  const CaptionRect mark = caption_mark(content);
  paint_mark(draw, mark, palette);
  paint_mark_letter(app, draw, mark, centre_y);
  show_menu_area(app, content);
  show_command_search_box(app, content, palette);
  show_window_buttons(app, content, maximised);
  return height;
}

}  // namespace tavelu::desktop
