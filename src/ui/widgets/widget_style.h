#pragma once
// What the shared widgets take from the theme and the fonts beyond Dear
// ImGui's own style: the warning text colour, the stroke of selected items,
// the strong (bold) font of headings, the monospace font of code editors and
// the icon font. The theme installs them when it applies an appearance;
// until then the widgets use the values below and the current font. GUI
// thread only.

#include <cstdint>
#include <string>

#include <imgui.h>

namespace tavelu::ui {

struct WidgetStyle {
  ImU32 warning_text = IM_COL32(242, 184, 75, 255);
  // The theme's selection stroke: pins, a chosen point, a preview line.
  ImU32 selection_stroke = IM_COL32(193, 173, 231, 255);
  ImFont* strong = nullptr;     // null: the current font
  ImFont* monospace = nullptr;  // null: the current font
  ImFont* icons = nullptr;      // null: icons are drawn with the current font
};

const WidgetStyle& widget_style();
void set_widget_style(const WidgetStyle& style);

// The colour of weak (dimmed) labels: the style's disabled text colour.
ImU32 weak_text_colour();

// One label in the strong font.
void strong_text(const char* text);

// A check box and a radio button whose box takes the fills of the
// interactive widgets in each state (the buttons' colours): Dear ImGui
// gives them the text fields' background, which a theme keeps close to
// its panels.
bool check_box(const char* label, bool* value);
bool radio_button(const char* label, int* value, int button_value);

// A pointer shape Dear ImGui has no name for; the window system shows it
// when a widget asks for it with ImGui::SetMouseCursor.
inline constexpr ImGuiMouseCursor crosshair_cursor = ImGuiMouseCursor_COUNT;

// Widgets drawn inside a zoomed view (the node graph) scale their fixed
// sizes with the view: the current window's font scale, 1 elsewhere.
float layout_scale();
inline float scaled(float points) { return points * layout_scale(); }

// The UTF-8 text of one code point (an icon), empty for an invalid one.
std::string code_point_text(std::uint32_t code_point);

// Draws one icon at `size` points with its top-left corner at `at`.
void draw_icon(ImDrawList& draw_list, ImVec2 at, std::uint32_t code_point, float size, ImU32 colour);
// The size the icon takes when drawn at `size` points.
ImVec2 icon_size(std::uint32_t code_point, float size);

}  // namespace tavelu::ui
