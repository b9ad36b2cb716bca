/*
 * Turns a palette and a set of metrics into a ThemeStyle, and that into a Dear ImGui style.
 * theme_style decides sizes and colours per widget state; imgui_style only assigns them to the
 * toolkit's fields and colour slots. Palette colours are premultiplied until style_colour converts
 * them to the straight floats that Dear ImGui expects. Nothing here touches the current ImGui
 * context: the caller gets a value and has to apply it.
 */
#include "ui/theme/theme_style.h"

#include <algorithm>
#include <cmath>

namespace tavelu::ui {

namespace {

constexpr Rgba8 transparent{0, 0, 0, 0};

float truncated_between(float value, float low, float high) {
  // Tested first because both std::clamp and std::trunc would hand NaN on to the layout.
  if (std::isnan(value)) return 0.0f;
  // Cuts towards zero, so 13.5 becomes 13 and -3.7 becomes -3.
  return std::trunc(std::clamp(value, low, high));
}

// Fill and weak fill share a type, as do the two strokes, so swapping arguments compiles without
// complaint. The order is fill, weak fill, border, foreground.
WidgetLook look(float radius, Rgba8 fill, Rgba8 weak_fill, Stroke border, Stroke foreground) {
  return WidgetLook{fill, weak_fill, border, foreground, radius};
}

}  // namespace

float saturating_signed_byte(float value) { return truncated_between(value, -128.0f, 127.0f); }
float saturating_unsigned_byte(float value) { return truncated_between(value, 0.0f, 255.0f); }

ThemeStyle theme_style(const ThemePalette& p, const ThemeMetrics& m) {
  ThemeStyle s;
  s.dark = p.dark;
  s.item_spacing = m.item_spacing;
  s.button_padding_x = m.panel_padding * 0.75f;
  // Half of what the control height leaves after the text and 2 points: height 28 with font size
  // 14 gives 6 above and below. A font too tall for the control gives 0, not a negative padding.
  s.button_padding_y = std::max(m.control_height - m.font_size - 2.0f, 0.0f) * 0.5f;
  s.interact_size = m.control_height;
  s.window_margin = saturating_signed_byte(m.panel_padding);
  s.icon_width = std::min(m.icon_size, 22.0f);
  // Three quarters of the spacing, held between 3 and 8: a spacing of 8 gives 6, 2 gives 3 and 12
  // gives 8.
  s.scroll_bar_width = std::min(8.0f, std::max(3.0f, m.item_spacing * 0.75f));
  s.small_text = m.small_font_size;
  s.body_text = m.font_size;
  s.heading_text = m.font_size + 3.0f;

  s.text = p.text;
  s.weak_text = p.text_weak;
  // Dark themes sink text fields to the deepest surface; the others use the raised tone.
  s.text_edit_background = p.dark ? p.background : p.raised;
  s.extreme_background = s.text_edit_background;
  s.faint_background = p.raised;
  s.hyperlink = p.accent_text;
  // The accent's share is 30 % in dark themes and 24 % otherwise; the panel colour supplies the
  // rest.
  s.selection_background = mix_rgb(p.accent, p.dark ? 0.3f : 0.24f, p.panel);
  s.selection_stroke = p.accent_text;
  s.window_fill = p.panel;
  s.window_stroke = p.border;
  // A corner radius of 9 gives 13.5, cut to 13.
  s.window_radius = saturating_unsigned_byte(m.corner_radius * 1.5f);
  s.window_shadow = Shadow{p.shadow, 0, 10, 32, 0};
  s.popup_shadow = Shadow{p.shadow, 0, 6, 18, 0};

  // Shared by all five widget states, so corners do not change shape on hover or press;
  // imgui_style relies on this when it reads only the inactive radius.
  const float radius = saturating_unsigned_byte(m.corner_radius);
  // Widths the toolkit keeps by default: a 1-point border, a 1-point foreground.
  s.non_interactive = look(radius, p.background, p.raised, Stroke{1.0f, p.border}, Stroke{1.0f, p.text_weak});
  // From here on the states have no border. They differ by their fills and by the foreground
  // stroke, which grows from 1.2 at rest to 1.4 hovered and 1.6 active.
  s.inactive = look(radius, p.border, p.raised, Stroke{0.0f, transparent}, Stroke{1.2f, p.text});
  s.hovered = look(radius, mix_rgb(p.accent, 0.25f, p.border), mix_rgb(p.border, 0.6f, p.raised),
                   Stroke{0.0f, transparent}, Stroke{1.4f, p.text});
  s.active = look(radius, mix_rgb(p.accent, 0.34f, p.panel), mix_rgb(p.accent, 0.26f, p.panel),
                  Stroke{0.0f, transparent}, Stroke{1.6f, p.text});
  s.open = look(radius, p.raised, mix_rgb(p.accent, 0.18f, p.panel), Stroke{0.0f, transparent},
                Stroke{1.0f, p.text});
  return s;
}

ImVec4 style_colour(Rgba8 colour) {
  // Fully transparent colours leave early, as the division below would be by zero.
  if (colour.a == 0) return ImVec4(0, 0, 0, 0);
  const float alpha = static_cast<float>(colour.a);
  // Undoes the premultiplication: a stored 100 at alpha 128 becomes 0.78, close to the 200 / 255
  // it came from. The cap covers a channel larger than its alpha, which would otherwise exceed 1.
  const auto straight = [alpha](std::uint8_t c) { return std::min(1.0f, static_cast<float>(c) / alpha); };
  return ImVec4(straight(colour.r), straight(colour.g), straight(colour.b), alpha / 255.0f);
}

ImGuiStyle imgui_style(const ThemeStyle& s) {
  ImGuiStyle style;
  // The stock colours go in first so that any slot not assigned below still suits the theme's
  // brightness. Running this later would overwrite the theme's own colours.
  if (s.dark) {
    ImGui::StyleColorsDark(&style);
  } else {
    ImGui::StyleColorsLight(&style);
  }
  style.ItemSpacing = ImVec2(s.item_spacing, s.item_spacing);
  style.ItemInnerSpacing = ImVec2(s.item_spacing, s.item_spacing);
  style.FramePadding = ImVec2(s.button_padding_x, s.button_padding_y);
  style.WindowPadding = ImVec2(s.window_margin, s.window_margin);
  style.WindowRounding = s.window_radius;
  style.PopupRounding = s.window_radius;
  style.ChildRounding = s.inactive.radius;
  style.FrameRounding = s.inactive.radius;
  style.GrabRounding = s.inactive.radius;
  style.TabRounding = s.inactive.radius;
  style.ScrollbarRounding = s.inactive.radius;
  // The toolkit insets the handle by up to 3 points on each side.
  style.ScrollbarSize = s.scroll_bar_width + s.scroll_inner_margin + s.scroll_outer_margin;
  style.GrabMinSize = s.scroll_handle_min_length;
  style.WindowBorderSize = 1.0f;
  style.PopupBorderSize = 1.0f;
  // A menu opened from a menu is a child window to the toolkit and takes
  // this border; a child region gets one only when it asks for it.
  style.ChildBorderSize = style.PopupBorderSize;
  style.FrameBorderSize = 0.0f;
  // ImGuiDir_None removes the collapse button from window title bars.
  style.WindowMenuButtonPosition = ImGuiDir_None;
  style.IndentSpacing = s.interact_size * 0.75f;

  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = style_colour(s.text);
  c[ImGuiCol_TextDisabled] = style_colour(s.weak_text);
  c[ImGuiCol_WindowBg] = style_colour(s.window_fill);
  // Child regions paint no background of their own, so the parent's fill shows through and a
  // translucent surface is not laid down twice.
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = style_colour(s.window_fill);
  c[ImGuiCol_Border] = style_colour(s.window_stroke);
  c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_FrameBg] = style_colour(s.text_edit_background);
  // Fields under the pointer take the weak fills, while buttons, headers and grabs take the full
  // ones, so a hovered field stands out less than a hovered button.
  c[ImGuiCol_FrameBgHovered] = style_colour(s.hovered.weak_fill);
  c[ImGuiCol_FrameBgActive] = style_colour(s.active.weak_fill);
  // All three title states match the window fill, so focusing or collapsing a window does not
  // recolour its bar.
  c[ImGuiCol_TitleBg] = style_colour(s.window_fill);
  c[ImGuiCol_TitleBgActive] = style_colour(s.window_fill);
  c[ImGuiCol_TitleBgCollapsed] = style_colour(s.window_fill);
  c[ImGuiCol_MenuBarBg] = style_colour(s.window_fill);
  c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ScrollbarGrab] = style_colour(s.inactive.fill);
  c[ImGuiCol_ScrollbarGrabHovered] = style_colour(s.hovered.fill);
  c[ImGuiCol_ScrollbarGrabActive] = style_colour(s.active.fill);
  c[ImGuiCol_CheckMark] = style_colour(s.hyperlink);
  c[ImGuiCol_SliderGrab] = style_colour(s.hyperlink);
  c[ImGuiCol_SliderGrabActive] = style_colour(s.text);
  c[ImGuiCol_Button] = style_colour(s.inactive.fill);
  c[ImGuiCol_ButtonHovered] = style_colour(s.hovered.fill);
  c[ImGuiCol_ButtonActive] = style_colour(s.active.fill);
  // The resting header colour marks selected or open rows, hence the open state's weak fill, a
  // light accent over the panel.
  c[ImGuiCol_Header] = style_colour(s.open.weak_fill);
  c[ImGuiCol_HeaderHovered] = style_colour(s.hovered.fill);
  c[ImGuiCol_HeaderActive] = style_colour(s.active.fill);
  c[ImGuiCol_Separator] = style_colour(s.non_interactive.border.colour);
  c[ImGuiCol_SeparatorHovered] = style_colour(s.hovered.fill);
  c[ImGuiCol_SeparatorActive] = style_colour(s.active.fill);
  // The grip stays invisible until it is hovered or dragged.
  c[ImGuiCol_ResizeGrip] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ResizeGripHovered] = style_colour(s.hovered.fill);
  c[ImGuiCol_ResizeGripActive] = style_colour(s.active.fill);
  c[ImGuiCol_Tab] = style_colour(s.inactive.weak_fill);
  c[ImGuiCol_TabHovered] = style_colour(s.hovered.fill);
  c[ImGuiCol_TabActive] = style_colour(s.active.fill);
  c[ImGuiCol_TabUnfocused] = style_colour(s.inactive.weak_fill);
  // The selected tab of an unfocused window keeps a faint accent, which tells it apart from its
  // neighbours' plain weak fill.
  c[ImGuiCol_TabUnfocusedActive] = style_colour(s.open.weak_fill);
  c[ImGuiCol_TableHeaderBg] = style_colour(s.faint_background);
  c[ImGuiCol_TableBorderStrong] = style_colour(s.window_stroke);
  c[ImGuiCol_TableBorderLight] = style_colour(s.window_stroke);
  c[ImGuiCol_TableRowBgAlt] = style_colour(s.faint_background);
  c[ImGuiCol_TextSelectedBg] = style_colour(s.selection_background);
  c[ImGuiCol_NavHighlight] = style_colour(s.selection_stroke);
  c[ImGuiCol_DragDropTarget] = style_colour(s.selection_stroke);
  return style;
}

}  // namespace tavelu::ui
