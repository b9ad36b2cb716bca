/*
 * Turns the appearance settings into one set of shell colours and writes them, with rounding and
 * spacing, into a window's toolkit style. The frame drawing asks for the same set through
 * shell_colours, so hand-drawn parts and toolkit widgets agree.
 */
#include "desktop/app/desktop_look.h"

#include <imgui.h>

#include "common/arguments.h"

namespace tavelu::desktop {

namespace {

// Opaque unless told otherwise; a channel of 0x80 becomes 128 / 255, about 0.502.
ImVec4 colour(std::uint32_t rgb, float alpha = 1.0f) {
  return ImVec4(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f, alpha);
}

}  // namespace

ShellColours shell_colours(const configuration::Appearance& appearance) {
  ShellColours colours{0x18171D, 0x24222B, 0x2F2C37, 0x3A3644, 0xF1EDF6, 0xA198AE, 0xB8A2E4};
  if (appearance.theme == "light") colours = {0xE8E4EE, 0xFCFBFE, 0xF1EEF6, 0xE2DCEA, 0x2E2738, 0x7B7088, 0xB8A2E4};
  if (appearance.theme == "warm") colours = {0xEBE3DA, 0xFDF9F4, 0xF5EEE6, 0xE8DDD0, 0x43362F, 0x8A776B, 0xB8A2E4};
  // Comes after the theme's assignment, which replaces the whole set, accent included.
  if (auto accent = parse_hex_rgb(appearance.accent); accent.ok()) colours.accent = accent.value();
  return colours;
}

void install_ui_fonts(windowing::NativeWindow&) {}

void apply_ui_visuals(windowing::NativeWindow& window, const configuration::Appearance& appearance) {
  ImGuiContext* context = window.imgui_context();
  if (context == nullptr) return;
  // The style belongs to the current context, so the window's own is made current for the writing
  // and the caller's put back at the end, even if that was none.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context);
  const ShellColours colours = shell_colours(appearance);
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0;
  style.WindowBorderSize = 0;
  style.FrameRounding = appearance.corner_radius / 2;
  style.ItemSpacing = ImVec2(appearance.item_spacing, appearance.item_spacing);
  style.Colors[ImGuiCol_WindowBg] = colour(colours.window);
  style.Colors[ImGuiCol_ChildBg] = colour(colours.panel);
  style.Colors[ImGuiCol_Text] = colour(colours.text);
  style.Colors[ImGuiCol_TextDisabled] = colour(colours.muted_text);
  style.Colors[ImGuiCol_Border] = colour(colours.line);
  // Zero alpha leaves a resting button invisible; its fill appears on hover.
  style.Colors[ImGuiCol_Button] = colour(colours.window, 0.0f);
  style.Colors[ImGuiCol_ButtonHovered] = colour(colours.control);
  style.Colors[ImGuiCol_ButtonActive] = colour(colours.line);
  style.Colors[ImGuiCol_FrameBg] = colour(colours.control);
  ImGui::SetCurrentContext(previous);
}

}  // namespace tavelu::desktop
