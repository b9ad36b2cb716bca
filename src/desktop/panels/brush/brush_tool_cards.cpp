/*
 * Paints the brush tools as a row of clickable cards and reports which one was picked. For each
 * card the row function places an invisible button, chooses a background by selection and hover,
 * then asks the preview code for a stroke picture. When none is ready, it builds a feathered wave
 * mesh from the tool's radius and writes it straight into the window's draw list. The geometry and
 * text helpers use only their arguments, while the row function reads the session and settings on
 * each call and leaves applying the choice to its caller.
 */
#include "desktop/panels/brush/brush_tool_cards.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "desktop/app/app.h"
#include "desktop/frame/look.h"
#include "desktop/panels/brush/brush_preview.h"
#include "desktop/panels/layers/row_painting.h"
#include "i18n/labels.h"
#include "plugins/registry/lookups.h"
#include "plugins/registry/tool_definition.h"
#include "ui/theme/theme_style.h"

namespace tavelu::desktop {

namespace {

constexpr std::string_view preset_suffix = " Preset";
constexpr int stand_in_points = 25;

// Only the alpha is cleared. Keeping the colour channels lets the feathered edge fade out in the
// stroke's own hue instead of darkening towards black.
ImU32 transparent(ImU32 colour) { return colour & ~IM_COL32_A_MASK; }

}  // namespace

// "Ink Preset" becomes "Ink", and a title without the suffix comes back whole. The result is a
// view into the caller's text, so that text must outlive it.
std::string_view brush_tool_display_title(std::string_view title) {
  if (title.ends_with(preset_suffix)) title.remove_suffix(preset_suffix.size());
  return title;
}

// A radius of 6 gives 0.22 × 6 = 1.32, the same as the fallback for a missing or non-numeric
// radius. Nothing is limited here; the stroke builder clamps the value.
float brush_tool_sample_width(const json::Value& parameters) {
  if (parameters.is_object()) {
    const auto radius = parameters.find("radius");
    if (radius != parameters.end() && radius->is_number()) return 0.22f * radius->get<float>();
  }
  return 1.32f;
}

float brush_tool_card_height(float control_height, float item_spacing) { return 2 * control_height + item_spacing; }

StandInStroke brush_tool_stand_in_stroke(float left, float top, float item_spacing, float control_height, float width,
                                         float sample_width, ImU32 colour) {
  StandInStroke stroke;
  stroke.vertices.reserve(4 * stand_in_points);
  stroke.indices.reserve(6 * 3 * (stand_in_points - 1));
  // This is the half thickness at the middle of the wave. A radius of 40 arrives as 8.8 and is
  // held at 5, so a large brush still fits the card.
  const float s = std::clamp(sample_width, 0.7f, 5.0f);
  const float amplitude = 0.12f * control_height;
  constexpr float tau = 2 * std::numbers::pi_v<float>;
  for (int i = 0; i < stand_in_points; ++i) {
    const float t = static_cast<float>(i) / (stand_in_points - 1);
    const float x = left + item_spacing + 2 + t * width;
    const float y = top + 0.62f * control_height + std::sin(tau * t) * amplitude;
    // The slope of the centre line at this point. Turning it by a quarter gives the normal along
    // which the four vertices are spread, so the thickness is measured across the stroke and not
    // straight down.
    const float dx = width, dy = tau * amplitude * std::cos(tau * t);
    const float length = std::hypot(dx, dy);
    const float nx = length > 0 ? -dy / length : 0, ny = length > 0 ? dx / length : 1;
    // The square root of the sine tapers both ends. The inner maximum keeps a sine that rounds to
    // just below zero at t = 1 from giving NaN, and the outer one leaves the tips 0.25 thick
    // instead of vanishing.
    const float h = std::max(std::sqrt(std::max(std::sin(std::numbers::pi_v<float> * t), 0.0f)) * s, 0.25f);
    // The order runs from one edge across to the other: transparent, solid, solid, transparent.
    // The index loop relies on it, joining vertex j to j + 1 as three side-by-side strips.
    for (const auto& [offset, shade] : {std::pair{h + 1, transparent(colour)}, std::pair{h, colour},
                                        std::pair{-h, colour}, std::pair{-(h + 1), transparent(colour)}})
      stroke.vertices.push_back({x + nx * offset, y + ny * offset, shade});
  }
  for (int i = 0; i + 1 < stand_in_points; ++i) {
    // For i = 0 the first strip is the triangles 0, 1, 5 and 0, 5, 4. The highest index overall is
    // 99, well within 16 bits.
    const auto a = static_cast<std::uint16_t>(4 * i), b = static_cast<std::uint16_t>(4 * i + 4);
    for (std::uint16_t j = 0; j < 3; ++j) {
      for (const std::uint16_t index : {std::uint16_t(a + j), std::uint16_t(a + j + 1), std::uint16_t(b + j + 1),
                                        std::uint16_t(a + j), std::uint16_t(b + j + 1), std::uint16_t(b + j)})
        stroke.indices.push_back(index);
    }
  }
  return stroke;
}

void show_brush_tool_rows(App& app, std::span<const plugins::ToolDefinition* const> row, float card_width, bool idle,
                          std::optional<std::string>& selected) {
  const configuration::Appearance& look = app.settings.ui;
  const ui::ThemePalette palette = theme_palette(look);
  const float height = brush_tool_card_height(look.control_height, look.item_spacing);
  const float rounding = std::clamp(std::round(look.corner_radius), 0.0f, 255.0f);
  for (std::size_t i = 0; i < row.size(); ++i) {
    const plugins::ToolDefinition& tool = *row[i];
    if (i > 0) ImGui::SameLine(0, look.item_spacing);
    // Each card's button has the same label, so the tool's id is what keeps their ImGui ids apart.
    ImGui::PushID(tool.id.c_str());
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton("card", ImVec2(card_width, height));
    const bool hovered = ImGui::IsItemHovered();
    // A card scrolled out of sight skips the painting, but its button has already taken its place
    // in the layout. The id must be popped on this path too.
    if (!ImGui::IsItemVisible()) {
      ImGui::PopID();
      continue;
    }
    const ImVec2 p1(p0.x + card_width, p0.y + height);
    const bool current = tool.id == app.session().selected_tool;
    const ImU32 fill = current    ? ui::packed(ui::mix_rgb(palette.accent, 0.18f, palette.panel))
                       : hovered ? ui::packed(palette.border)
                                 : ui::packed(palette.raised);
    const ImU32 text = ui::packed(palette.text);
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddRectFilled(p0, p1, fill, rounding);

    // The stroke sample, or the drawn stand-in until the picture comes.
    const float w = std::max(card_width - 2 * (look.item_spacing + 2), 1.0f);
    const float sample_height = 1.12f * look.control_height;
    const ImVec2 centre(p0.x + card_width / 2, p0.y + 0.62f * look.control_height);
    const ImVec2 a0(centre.x - w / 2, centre.y - sample_height / 2), a1(centre.x + w / 2, centre.y + sample_height / 2);
    if (!draw_brush_preview(app, &tool, a0, a1, text, idle)) {
      const StandInStroke stroke = brush_tool_stand_in_stroke(
          p0.x, p0.y, look.item_spacing, look.control_height, w, brush_tool_sample_width(tool.parameters), text);
      // The white pixel of the font atlas makes the vertex colours show unchanged.
      const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
      draw.PrimReserve(static_cast<int>(stroke.indices.size()), static_cast<int>(stroke.vertices.size()));
      // Read after PrimReserve, which may start a new vertex offset and reset this counter, and
      // before the writes, which advance it. The stroke's own indices start at zero and are
      // shifted by this base.
      const auto base = static_cast<ImDrawIdx>(draw._VtxCurrentIdx);
      for (const StandInVertex& vertex : stroke.vertices) draw.PrimWriteVtx(ImVec2(vertex.x, vertex.y), uv, vertex.colour);
      for (const std::uint16_t index : stroke.indices) draw.PrimWriteIdx(static_cast<ImDrawIdx>(base + index));
    }

    // The name, cut to the card, centred at its foot.
    const std::string owner = plugins::find_contribution_owner(app.runtime->registry, "tools", tool.id).value_or("");
    const std::string title = i18n::translate_plugin_label(owner, brush_tool_display_title(tool.title)).text;
    ImFont* font = ImGui::GetFont();
    const std::string shown = elided_text(title, font, look.small_font_size, std::max(card_width - 4, 1.0f));
    const ImVec2 size = font->CalcTextSizeA(look.small_font_size, FLT_MAX, 0, shown.c_str());
    draw.PushClipRect(ImVec2(p0.x + 2, p0.y + 2), ImVec2(p1.x - 2, p1.y - 2), true);
    draw.AddText(font, look.small_font_size, ImVec2(centre.x - size.x / 2, p1.y - look.item_spacing - size.y), text,
                 shown.c_str());
    draw.PopClipRect();
    // The tooltip gives the full title, with the suffix the card leaves out.
    if (hovered) ImGui::SetTooltip("%s", i18n::translate_plugin_label(owner, tool.title).text.c_str());
    if (clicked) selected = tool.id;
    ImGui::PopID();
  }
}

}  // namespace tavelu::desktop
