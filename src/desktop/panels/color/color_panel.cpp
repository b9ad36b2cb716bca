/*
 * Draws the Color tab as immediate-mode widgets that write straight into the brush mirror's
 * foreground and background. The parts run from top to bottom, so a swatch or channel edit shows
 * in the chips and the wheel, drawn earlier, only in the next frame. The wheel keeps its own hue
 * and cached texture in ColorPanelState, and notices colours set elsewhere by comparing the
 * foreground with the one it left behind. The hex edit and the long touch live in widget state
 * found by ImGui id, so they depend on the same id stack in every frame.
 */
#include "desktop/panels/color/color_panel.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "desktop/app/app.h"
#include "desktop/frame/look.h"
#include "windowing/window_system.h"
#include "desktop/panels/color/color_panel_state.h"
#include "desktop/panels/color/color_values.h"
#include "i18n/tr.h"
#include "ui/frame_clock.h"
#include "ui/texture_registry.h"
#include "ui/widgets/string_input.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

constexpr float chip_width = 38;
constexpr float chip_height = 30;
constexpr float background_chip_shift_x = 7;
constexpr float background_chip_shift_y = 4;
constexpr float chip_rounding = 4;
constexpr float hex_field_width = 90;
// The theme has no error colour of its own: the outline of a code that does not read.
constexpr ImU32 error_outline = IM_COL32(0xE5, 0x48, 0x4D, 255);

ImU32 opaque(const Rgb& rgb) { return IM_COL32(rgb[0], rgb[1], rgb[2], 255); }

// Packs as 0xRRGGBB: {0x25, 0x28, 0x30} becomes 0x252830.
std::uint32_t packed_rgb(const Rgb& rgb) {
  return std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
}

// The inverse of packed_rgb; the narrowing casts drop whatever lies above each byte.
Rgb rgb_of(std::uint32_t packed) {
  return {static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
          static_cast<std::uint8_t>(packed)};
}

// Snaps to the nearest 1/32: 4.7 × 32 = 150.4, rounded to 150, gives 4.6875.
float rounded_to_32nds(float points) { return std::round(points * 32.0f) / 32.0f; }

// The swatch held down last and whether it was held long enough to set
// the background.
struct SwatchTouch {
  ImGuiID id = 0;
  bool held_long = false;
};

// The hex field's edit while it has focus: the foreground when it began
// and the text typed so far.
struct PendingHexEdit {
  // Compared with the current foreground to tell whether the colour changed elsewhere during the
  // edit.
  Rgb colour{};
  std::string text;
};

}  // namespace

void panel_section_heading(std::string_view text, float section_spacing) {
  ImGui::Dummy(ImVec2(0, rounded_to_32nds(section_spacing / 2)));
  const std::string key(text);
  ui::strong_text(tr(key));
}

// Takes the largest difference of the three channels, not their sum. A swatch {0x25, 0x28, 0x30}
// on a panel {0x30, 0x30, 0x30} differs by 11, 8 and 0, so 11 counts and it gets an edge; a
// difference of exactly 24 gets none.
bool swatch_needs_outline(const Rgb& colour, const Rgb& panel) {
  int distance = 0;
  for (std::size_t c = 0; c < 3; ++c) distance = std::max(distance, std::abs(int{colour[c]} - int{panel[c]}));
  return distance < swatch_outline_distance;
}

void show_color_chips_and_hex_field(App& app) {
  Rgb& foreground = app.brush_mirror.foreground;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Reserves the foreground chip only. The background chip reaches 7 points further right and 4
  // further down, and the gap of 8 before the hex field leaves 1 point beside it.
  ImGui::Dummy(ImVec2(chip_width, chip_height));
  const ImVec2 back_min(at.x + background_chip_shift_x, at.y + background_chip_shift_y);
  const ImVec2 back_max(back_min.x + chip_width, back_min.y + chip_height);
  draw->AddRectFilled(back_min, back_max, opaque(app.brush_mirror.background), chip_rounding);
  draw->AddRect(back_min, back_max, ImGui::GetColorU32(ImGuiCol_Border), chip_rounding, 0, 1.0f);
  draw->AddRectFilled(at, ImVec2(at.x + chip_width, at.y + chip_height), opaque(foreground), chip_rounding);

  ImGui::SameLine(0, 8);
  const ImGuiID pending_id = ImGui::GetID("hex-edit");
  PendingHexEdit* pending = ui::find_widget_state<PendingHexEdit>(pending_id);
  // The typed text is kept only while the foreground is still the one the edit began with; after a
  // change from elsewhere the field is given the new colour's code.
  std::string text = pending != nullptr && pending->colour == foreground ? pending->text : rgb_text(foreground);
  ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x, hex_field_width));
  ui::input_text("##hex", text);
  const bool focused = ImGui::IsItemActive();
  const bool lost_focus = ImGui::IsItemDeactivated();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr("#RGB / #RRGGBB").c_str());
  // Tested before the lost-focus case, so an edit that Escape ends is dropped and never reaches
  // the parse below.
  if ((focused || lost_focus) && key_pressed_this_frame(app.frame, ui::Key::Escape)) {
    ui::forget_widget_state(pending_id);
  } else if (lost_focus) {
    ui::forget_widget_state(pending_id);
    // Text that does not parse leaves the foreground alone, and with the pending edit forgotten
    // the field shows the current code again.
    if (auto parsed = parse_hex_color_text(text)) foreground = *parsed;
  } else if (focused) {
    // Typing never changes the foreground, only the outline: "#12" is marked, "#123" is not.
    if (!parse_hex_color_text(text))
      draw->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), error_outline, ImGui::GetStyle().FrameRounding,
                    0, 1.0f);
    // Keeps the colour from the edit's first frame. Taking the current foreground each time would
    // hide a change made elsewhere from the comparison above.
    const Rgb began = pending != nullptr ? pending->colour : foreground;
    PendingHexEdit& kept = ui::widget_state<PendingHexEdit>(pending_id);
    kept.colour = began;
    kept.text = text;
  }
}

void show_color_wheel(App& app) {
  ColorPanelState& state = app.color_panel;
  Rgb& foreground = app.brush_mirror.foreground;
  const Hsv current = rgb_to_hsv(foreground);
  // Takes over the hue only from a colour set outside the wheel. Reading it back after the wheel's
  // own picks would let byte rounding shift the hue during a drag, most of all in dark colours,
  // and a grey has no hue to give.
  if (current.saturation > 0.001f && foreground != state.previous_foreground) state.wheel_hue = current.hue;

  const float available = ImGui::GetContentRegionAvail().x;
  const WheelGeometry geometry = wheel_geometry_for_width(available);
  const float side = static_cast<float>(geometry.side);
  const ImVec2 row = ImGui::GetCursorScreenPos();
  // Centres the wheel on a whole-point offset, or starts it at the left edge when the panel is
  // narrower than the wheel.
  const ImVec2 wheel_min(row.x + std::max(0.0f, std::floor((available - side) / 2)), row.y);
  const ImVec2 wheel_max(wheel_min.x + side, wheel_min.y + side);
  ImGui::SetCursorScreenPos(wheel_min);
  ImGui::InvisibleButton("color-wheel", ImVec2(side, side));
  const bool held = ImGui::IsItemActive();
  const bool pressed = ImGui::IsItemActivated();
  // The cursor goes back to the row's start so that the dummy covers the full width and the next
  // item begins below the wheel.
  ImGui::SetCursorScreenPos(row);
  ImGui::Dummy(ImVec2(std::max(available, side), side));

  const ImGuiIO& io = ImGui::GetIO();
  if (held && ImGui::IsMousePosValid()) {
    const float x = io.MousePos.x - wheel_min.x;
    const float y = io.MousePos.y - wheel_min.y;
    // The part is chosen at the press and held until release, so a drag that starts on the ring
    // keeps turning the hue while the pointer crosses the square. The second test covers a press
    // whose first frame had no valid mouse position.
    if (pressed || state.wheel_drag == WheelDrag::none) state.wheel_drag = wheel_part_at(geometry, x, y);
    // `current` is the foreground from before this pick. With a grey, a ring drag moves only
    // wheel_hue, since saturation 0 gives the same grey at every hue.
    const WheelPick pick = wheel_pick(geometry, state.wheel_drag, x, y, state.wheel_hue, current);
    state.wheel_hue = pick.hue;
    foreground = pick.colour;
  }
  if (!held) state.wheel_drag = WheelDrag::none;
  // Stored after the pick, so the wheel's own change does not look like an outside one in the next
  // frame.
  state.previous_foreground = foreground;

  const Rgb background = rgb_of(ui::rgb_word(theme_palette(app.settings.ui).panel));
  // Everything the image depends on. The hue counts in steps of 1/65535 (0.5 gives 32767), so a
  // smaller move reuses the texture.
  const WheelTextureKey key{true, static_cast<std::uint64_t>(geometry.side),
                            static_cast<std::uint32_t>(std::floor(65535.0f * state.wheel_hue)), packed_rgb(background)};
  ui::TextureRegistry& textures = app.environment.windows.textures();
  if (!state.wheel_key.valid || !(state.wheel_key == key) || !state.has_wheel_texture) {
    const auto side_pixels = static_cast<std::uint32_t>(geometry.side);
    std::vector<std::uint8_t> pixels(std::size_t{side_pixels} * side_pixels * 4);
    render_color_wheel_image(pixels, geometry.side, state.wheel_hue, background);
    // The key is recorded only after a successful upload; a failed one is tried again in the next
    // frame.
    if (textures.upload(color_wheel_texture_name, side_pixels, side_pixels, pixels).ok()) {
      state.has_wheel_texture = true;
      state.wheel_key = key;
    }
  }
  ImDrawList* draw = ImGui::GetWindowDrawList();
  if (auto texture = textures.find(color_wheel_texture_name))
    draw->AddImage(ui::imgui_texture(texture->id), wheel_min, wheel_max);

  // Read again because a pick may have just changed the foreground. The hue marker uses wheel_hue
  // instead, as a grey would send it to 0.
  const Hsv shown = rgb_to_hsv(foreground);
  auto marker = [&](WheelPoint point) {
    const ImVec2 centre(wheel_min.x + point.x, wheel_min.y + point.y);
    // White inside black, so the marker stands out on light and dark colours alike.
    draw->AddCircle(centre, 4, IM_COL32(255, 255, 255, 255), 0, 2.0f);
    draw->AddCircle(centre, 5, IM_COL32(0, 0, 0, 255), 0, 1.0f);
  };
  marker(wheel_hue_marker(geometry, state.wheel_hue));
  marker(wheel_square_marker(geometry, shown.saturation, shown.value));
}

SwatchGrid swatch_grid(float available_width, float item_spacing, float control_height) {
  SwatchGrid grid;
  grid.gap = item_spacing / 2;
  // n squares have n − 1 gaps, hence the gap added to the width. Width 100 with item spacing 8
  // gives gap 4, floor(104 / 18) = 5 columns and squares of 104 / 5 − 4 = 16.8, if the control
  // height allows.
  const float fit = std::floor((available_width + grid.gap) / (14 + grid.gap));
  // Infinity and NaN must not reach the integer cast, which is undefined for them; they give one
  // column.
  grid.columns = std::clamp(std::isfinite(fit) ? static_cast<int>(std::max(fit, 0.0f)) : 1, 1, 8);
  grid.size = std::clamp((available_width + grid.gap) / static_cast<float>(grid.columns) - grid.gap, 1.0f,
                         std::max(control_height, 1.0f));
  // std::clamp passes NaN through, because its comparisons are all false.
  if (std::isnan(grid.size)) grid.size = 1;
  return grid;
}

void draw_swatch_buttons(App& app, const Rgb& colour, float size) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Derived from the id stack, so the caller must push a different id for each swatch.
  const ImGuiID id = ImGui::GetID("swatch");
  const bool released = ImGui::InvisibleButton("swatch", ImVec2(size, size));
  const bool hovered = ImGui::IsItemHovered();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 end(at.x + size, at.y + size);
  draw->AddRectFilled(at, end, opaque(colour));
  const ui::ThemePalette palette = theme_palette(app.settings.ui);
  if (hovered || colour == app.brush_mirror.foreground) {
    draw->AddRect(at, end, ImGui::GetColorU32(ImGuiCol_Text), 0, 0, 1.5f);
  } else if (swatch_needs_outline(colour, rgb_of(ui::rgb_word(palette.panel)))) {
    // A swatch the panel's own colour would hide keeps a thin edge.
    draw->AddRect(at, end, ui::packed(palette.text_weak), 0, 0, 1.0f);
  }
  if (hovered) {
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(rgb_text(colour).c_str());
    ImGui::TextDisabled("%s", tr("Right-click to set the background color.").c_str());
    ImGui::EndTooltip();
  }
  // A long touch sets the background; the release that ends it sets nothing more.
  SwatchTouch& touch = ui::widget_state<SwatchTouch>(ImGui::GetID("##swatch-touch"));
  // A new press clears the mark of an earlier long touch; otherwise that swatch would ignore its
  // next click.
  if (ImGui::IsItemActivated()) touch = SwatchTouch{id, false};
  if (ImGui::IsItemActive() && touch.id == id && !touch.held_long) {
    // Held for 0.2 s, the swatch asks for a frame 0.3 s later, rounded up so that it does not come
    // just short of the limit.
    const float held = ImGui::GetIO().MouseDownDuration[ImGuiMouseButton_Left];
    if (held >= swatch_long_touch_seconds) {
      touch.held_long = true;
      app.brush_mirror.background = colour;
      // The chips, drawn before, and the brush show it in the next frame.
      ui::request_animation_frame();
    } else {
      // A still press brings no input: the window asks for the frame that
      // ends the wait, or it would see the press only at its release.
      ui::request_frame_after(std::chrono::ceil<ui::Milliseconds>(
          std::chrono::duration<float>(swatch_long_touch_seconds - held)));
    }
  }
  if (released && !(touch.id == id && touch.held_long)) app.brush_mirror.foreground = colour;
  // The background is set as the secondary button goes down, the foreground only when the primary
  // one is released over the swatch.
  if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) app.brush_mirror.background = colour;
}

void show_swatch_row(App& app, std::span<const Rgb> colours, float size) {
  for (std::size_t i = 0; i < colours.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    // Unique within the row only; show_swatch_grid pushes the row number around it.
    ImGui::PushID(static_cast<int>(i));
    draw_swatch_buttons(app, colours[i], size);
    ImGui::PopID();
  }
}

void show_swatch_grid(App& app, std::string_view id, std::span<const Rgb> colours) {
  const configuration::Appearance& look = app.settings.ui;
  const SwatchGrid grid = swatch_grid(ImGui::GetContentRegionAvail().x, look.item_spacing, look.control_height);
  const std::size_t columns = static_cast<std::size_t>(grid.columns);
  // Rounds up: 16 colours in 5 columns make 20 / 5 = 4 rows, the last with one swatch.
  const std::size_t rows = (colours.size() + columns - 1) / columns;
  // The zero case comes first because rows − 1 would wrap around in an unsigned type.
  const float height = rows == 0 ? 0 : static_cast<float>(rows) * grid.size + static_cast<float>(rows - 1) * grid.gap;
  const std::string child(id);
  // The spacing must equal the gap that swatch_grid reckoned with, or the columns would not fit
  // the width.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(grid.gap, grid.gap));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  // A height of 0 would tell ImGui to fill the remaining space, so an empty grid asks for 1 point.
  if (ImGui::BeginChild(child.c_str(), ImVec2(0, std::max(height, 1.0f)), false,
                        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                            ImGuiWindowFlags_NoBackground)) {
    for (std::size_t row = 0; row < rows; ++row) {
      const std::size_t first = row * columns;
      ImGui::PushID(static_cast<int>(row));
      show_swatch_row(app, colours.subspan(first, std::min(columns, colours.size() - first)), grid.size);
      ImGui::PopID();
    }
  }
  // ImGui wants EndChild whatever BeginChild returned, so it stays outside the condition.
  ImGui::EndChild();
  ImGui::PopStyleVar(2);
}

void show_color_channel_row(std::string_view label, Rgb& colour, int channel) {
  const std::string key(label);
  // `channel` is also the index into the colour and must be 0, 1 or 2. As an id it keeps the three
  // "##channel" fields apart.
  ImGui::PushID(channel);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(tr(key));
  ImGui::SameLine();
  ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x));
  static constexpr std::uint8_t minimum = 0;
  static constexpr std::uint8_t maximum = 255;
  ImGui::DragScalar("##channel", ImGuiDataType_U8, &colour[static_cast<std::size_t>(channel)], 1.0f, &minimum,
                    &maximum, "%u", ImGuiSliderFlags_AlwaysClamp);
  ImGui::PopID();
}

void show_color_channel_rows(Rgb& colour) {
  static constexpr const char* labels[] = {tr_key("R"), tr_key("G"), tr_key("B")};
  for (int channel = 0; channel < 3; ++channel) show_color_channel_row(labels[channel], colour, channel);
}

void show_color_panel(App& app) {
  const configuration::Appearance& look = app.settings.ui;
  ImGui::PushID("color-panel");
  show_color_chips_and_hex_field(app);
  ImGui::Dummy(ImVec2(0, rounded_to_32nds(look.section_spacing / 2)));
  show_color_wheel(app);
  const RecentColors& recent = app.canvas.input.recent;
  if (recent.count > 0) {
    panel_section_heading(tr_key("Recent Colors"), look.section_spacing);
    const std::vector<Rgb> colours(recent.entries.begin(), recent.entries.begin() + recent.count);
    show_swatch_grid(app, "recent-colors", colours);
  }
  panel_section_heading(tr_key("Swatches"), look.section_spacing);
  show_swatch_grid(app, "swatches", builtin_swatches);
  // ImGui builds the id from the part after "###", so the section stays open or closed when the
  // language changes.
  const std::string rgb_values = tr("RGB Values").str() + "###rgb-values";
  if (ImGui::CollapsingHeader(rgb_values.c_str())) show_color_channel_rows(app.brush_mirror.foreground);
  ImGui::PopID();
}

}  // namespace tavelu::desktop
