#include "desktop/panels/brush/library/saved_brush_cards.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "application/session/painting_session.h"
#include "desktop/actions/action_launch.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/frame/look.h"
#include "desktop/panels/brush/library/library_header.h"
#include "desktop/panels/layers/row_painting.h"
#include "i18n/tr.h"
#include "plugins/registry/lookups.h"
#include "ui/theme/theme_style.h"

namespace tavelu::desktop {

namespace {

ImU32 mix(ui::Rgba8 base, ui::Rgba8 accent, float amount) {
  const auto channel = [amount](std::uint8_t a, std::uint8_t b) {
    return static_cast<int>(std::clamp(std::round((1 - amount) * a + amount * b), 0.0f, 255.0f));
  };
  return IM_COL32(channel(base.r, accent.r), channel(base.g, accent.g), channel(base.b, accent.b),
                  channel(base.a, accent.a));
}

void apply_card(App& app, const SavedBrushCard& card) {
  const json::Value args{{"preset_id", card.id}, {"expected_library_token", app.session().presets.token}};
  if (!run_desktop_action(app, "brush.presets.apply", args)) return;
  app.requests.set_toolbox_mode(ToolboxMode::paint);
  sync_tool_state_from_session(app);
}

}  // namespace

bool saved_brush_card_active(const SavedBrushCard& card, const application::PaintingSession& session,
                             const plugins::PluginRegistry& registry) {
  if (!card.available || card.tool_id != session.selected_tool) return false;
  if (plugins::find_contribution_owner(registry, "tools", card.tool_id) != card.owner) return false;
  return card.parameters == static_cast<const engine::PresetParameters&>(session.parameters);
}

std::vector<WavePoint> placeholder_wave(float left, float width, float centre, float band_height) {
  std::vector<WavePoint> points;
  for (int i = 0; i <= 20; ++i) {
    const float t = static_cast<float>(i) / 20;
    points.push_back({left + t * width,
                      centre - 0.18f * band_height * std::sin(2 * std::numbers::pi_v<float> * t)});
  }
  return points;
}

float placeholder_wave_width(float radius) { return std::clamp(radius * 0.22f, 0.75f, 4.0f); }

void show_saved_brush_card(App& app, SavedBrushCard& card, const SavedBrushCardLook& look) {
  const configuration::Appearance& appearance = app.settings.ui;
  const ui::ThemePalette palette = theme_palette(appearance);
  const float m = std::max(appearance.item_spacing / 2, 2.0f);
  const float s = std::max(look.height / 2, 1.0f);
  const ImVec2 p0 = ImGui::GetCursorScreenPos();
  const ImVec2 p1(p0.x + look.width, p0.y + look.height);
  ImGui::BeginDisabled(!card.available);
  const bool clicked = ImGui::InvisibleButton("card", ImVec2(look.width, look.height));
  // The menu square drawn over the card takes its own clicks.
  ImGui::SetItemAllowOverlap();
  const bool hovered = ImGui::IsItemHovered();
  ImGui::EndDisabled();
  const bool active = saved_brush_card_active(card, app.session(), app.runtime->registry);
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  const float radius = appearance.corner_radius;
  draw.AddRectFilled(p0, p1, ui::packed(palette.raised), radius);
  const ImU32 border = active    ? mix(palette.panel, palette.accent, 0.16f)
                       : hovered ? ui::packed(palette.accent_text)
                                 : ui::packed(palette.border);
  draw.AddRect(p0, p1, border, radius, 0, active ? 2.0f : 1.0f);
  const ImU32 tint = !card.available ? ui::packed(palette.text)
                     : active        ? ui::packed(palette.accent)
                                     : ui::packed(palette.text_weak);

  // The picture band: the tip on the left, the stroke beside it.
  const float band_left = p0.x + m, band_right = p1.x - m, band_top = p0.y + m, band_bottom = p0.y + s;
  const float h = std::max(band_bottom - band_top, 0.0f);
  const float centre = (band_top + band_bottom) / 2;
  const float t = std::min(0.3f * (band_right - band_left), h);
  draw.AddCircleFilled(ImVec2(band_left + t / 2, centre), 0.33f * t, tint);
  const float stroke_left = band_left + t + ImGui::GetStyle().ItemSpacing.x;
  const float w = std::max(band_right - stroke_left, 0.0f);
  const bool visible = ImGui::IsRectVisible(ImVec2(band_left, band_top), ImVec2(band_right, band_bottom));
  if (look.preview_work && !card.stroke_preview && card.available && visible && app.brush_panel.previews)
    card.stroke_preview = app.brush_panel.previews->request(
        app, StrokePreviewSource{StrokePreviewSourceKind::preset, {}, card.id});
  std::optional<ImTextureID> texture;
  if (card.available && visible && card.stroke_preview && app.brush_panel.previews)
    texture = app.brush_panel.previews->poll(*card.stroke_preview, look.preview_work);
  if (texture) {
    const float ph = std::max(std::min(h, w / 4), 0.0f), pw = 4 * ph;
    const ImVec2 q0(stroke_left + (w - pw) / 2, centre - ph / 2);
    draw.AddImage(*texture, q0, ImVec2(q0.x + pw, q0.y + ph), ImVec2(0, 0), ImVec2(1, 1), tint);
  } else if (w > 0) {
    std::vector<ImVec2> points;
    for (const WavePoint& point : placeholder_wave(stroke_left, w, centre, h)) points.emplace_back(point.x, point.y);
    draw.AddPolyline(points.data(), static_cast<int>(points.size()), tint, 0,
                     placeholder_wave_width(card.parameters.radius));
  }

  // The name at the bottom left, cut to fit before the menu square.
  const float name_width = std::max(p1.x - s - m - (p0.x + m), 1.0f);
  const std::string name = elided_text(card.name, nullptr, ImGui::GetFontSize(), name_width);
  draw.AddText(ImVec2(p0.x + m, p1.y - m - ImGui::GetFontSize()), ui::packed(palette.text), name.c_str());
  if (hovered) ImGui::SetTooltip("%s", card.name.c_str());

  // The menu square at the bottom right.
  const ImVec2 after = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(p1.x - s, p1.y - s));
  const bool menu = ImGui::Button("\u00B7\u00B7\u00B7##card-menu", ImVec2(s, s));
  if (menu) ImGui::OpenPopup("card-menu");
  if (ImGui::BeginPopup("card-menu")) {
    show_saved_brush_menu(app, card, look.can_save);
    ImGui::EndPopup();
  }
  ImGui::SetCursorScreenPos(after);
  if (clicked && !menu && card.available) apply_card(app, card);
}

void show_saved_brush_menu(App& app, const SavedBrushCard& card, bool can_save) {
  const std::uint64_t token = app.session().presets.token;
  if (ImGui::MenuItem(i18n::tr("Rename Brush"))) {
    PresetDraft draft;
    draft.preset_id = card.id;
    draft.name = card.name;
    draft.owner = card.owner;
    draft.tool_id = card.tool_id;
    draft.parameters = card.parameters;
    draft.library_token = token;
    preset_draft(app) = std::move(draft);
    ImGui::CloseCurrentPopup();
  }
  if (ImGui::MenuItem(i18n::tr("Update from Current Brush"), nullptr, false, can_save)) {
    ImGui::CloseCurrentPopup();
    auto captured = capture_current_brush(app.session(), app.runtime->registry);
    if (!captured.ok()) {
      app.status_text = captured.error().message;
      return;
    }
    PresetDraft draft = new_preset_draft(std::move(captured).value(), token);
    draft.preset_id = card.id;
    draft.name = card.name;
    auto args = preset_upsert_arguments(draft);
    if (!args.ok()) {
      app.status_text = args.error();
      return;
    }
    run_desktop_action(app, "brush.presets.upsert", std::move(args).value());
  }
  if (ImGui::MenuItem(i18n::tr("Delete Saved Brush"))) {
    ImGui::CloseCurrentPopup();
    run_desktop_action(app, "brush.presets.delete", json::Value{{"preset_id", card.id}, {"expected_library_token", token}});
  }
}

}  // namespace tavelu::desktop
