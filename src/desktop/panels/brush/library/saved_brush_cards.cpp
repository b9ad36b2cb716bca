/*
 * Draws a saved brush as a card with its tip, a sample stroke and its name, and runs what the user
 * picks on it. Tip pictures are rendered once per card and stroke pictures are requested from the
 * shared preview store, then polled each frame; simple shapes fill in until either exists. The
 * results are kept on the card itself, so the caller must hand back the same card objects from
 * frame to frame to profit from them. Clicking applies the preset, while the menu renames through
 * the shared draft form or updates and deletes directly, each with the library token.
 */
#include "desktop/panels/brush/library/saved_brush_cards.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "application/brush/brush_tool_provider.h"
#include "application/session/painting_session.h"
#include "desktop/actions/action_launch.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/frame/look.h"
#include "desktop/panels/brush/library/library_header.h"
#include "desktop/panels/brush/tip_coverage.h"
#include "desktop/panels/layers/row_painting.h"
#include "i18n/labels.h"
#include "i18n/tr.h"
#include "plugins/registry/tool_definition.h"
#include "plugins/registry/lookups.h"
#include "ui/theme/theme_style.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

// Only ever counts up, so two thumbnails never share a texture name, even when a card is rebuilt
// for the same preset.
std::uint64_t thumbnail_serial = 0;

// Mixes each channel, alpha included, and rounds: base 40 and accent 200 at 0.16 give 33.6 + 32 =
// 65.6, so 66.
ImU32 mix(ui::Rgba8 base, ui::Rgba8 accent, float amount) {
  const auto channel = [amount](std::uint8_t a, std::uint8_t b) {
    return static_cast<int>(std::clamp(std::round((1 - amount) * a + amount * b), 0.0f, 255.0f));
  };
  return IM_COL32(channel(base.r, accent.r), channel(base.g, accent.g), channel(base.b, accent.b),
                  channel(base.a, accent.a));
}

void apply_card(App& app, const SavedBrushCard& card) {
  const json::Value args{{"preset_id", card.id}, {"expected_library_token", app.session().presets.token}};
  // The paint mode and the tool state follow only a successful apply. After a refusal the toolbox
  // stays as it was.
  if (!run_desktop_action(app, "brush.presets.apply", args)) return;
  app.requests.set_toolbox_mode(ToolboxMode::paint);
  sync_tool_state_from_session(app);
}

}  // namespace

bool saved_brush_card_active(const SavedBrushCard& card, const application::PaintingSession& session,
                             const plugins::PluginRegistry& registry) {
  if (!card.available || card.tool_id != session.selected_tool) return false;
  // The owner is looked up again because a tool id alone does not show that the same plugin still
  // provides it. A tool without an owner compares unequal to any name.
  if (plugins::find_contribution_owner(registry, "tools", card.tool_id) != card.owner) return false;
  // Every preset parameter has to match, so changing one setting of the brush takes the highlight
  // off the card.
  return card.parameters == static_cast<const engine::PresetParameters&>(session.parameters);
}

// Twenty-one points over one full period. Screen y grows downwards, so the minus sign makes the
// wave rise first: centre 100 and band height 50 give y = 91 at a quarter of the way.
std::vector<WavePoint> placeholder_wave(float left, float width, float centre, float band_height) {
  std::vector<WavePoint> points;
  for (int i = 0; i <= 20; ++i) {
    const float t = static_cast<float>(i) / 20;
    points.push_back({left + t * width,
                      centre - 0.18f * band_height * std::sin(2 * std::numbers::pi_v<float> * t)});
  }
  return points;
}

// A radius of 10 gives 2.2. Below about 3.4 the line stays at 0.75, and above about 18.2 it stays
// at 4.
float placeholder_wave_width(float radius) { return std::clamp(radius * 0.22f, 0.75f, 4.0f); }

std::string saved_brush_card_hover_text(const SavedBrushCard& card) {
  if (!card.note) return card.name;
  return card.name + "\n" + i18n::translate_string(*card.note);
}

void init_tip_thumbnail(SavedBrushCard& card, const application::PaintingSession& session,
                        ui::TextureRegistry& textures) {
  if (card.tip_thumbnail) return;
  // Filled with a null pointer before anything can fail. The outer optional says that the attempt
  // was made and the inner pointer whether there is a picture, so a card that cannot have one is
  // not tried again on each frame.
  card.tip_thumbnail.emplace();
  const engine::PresetParameters& tip = card.parameters;
  // A tip with neither bitmap nor texture needs no rendering; the card draws it from its outline
  // or as a circle.
  if (!card.available || (!tip.tip_bitmap && tip.texture == engine::BrushTexture::none)) return;
  const plugins::ToolDefinition* tool =
      session.registry != nullptr ? session.registry->find_tool(card.tool_id) : nullptr;
  if (tool == nullptr) return;
  const application::ProviderLibrary provider =
      application::find_brush_provider_library(session, card.tool_id, tool->kind);
  if (provider == nullptr) return;
  const std::string name = std::string(tip_coverage_texture_name) + "#card-" + std::to_string(++thumbnail_serial);
  const std::optional<ui::TextureInfo> texture =
      render_brush_tip_coverage(textures, tip, provider->tables().tip_sources, name);
  // If rendering fails the pointer stays null and the card keeps to the drawn shape.
  if (texture) *card.tip_thumbnail = std::make_shared<const CardThumbnail>(textures, name, *texture);
}

// The button and popup ids are the same for every card, so the caller must push an id of its own
// around each call.
void show_saved_brush_card(App& app, SavedBrushCard& card, const SavedBrushCardLook& look) {
  const configuration::Appearance& appearance = app.settings.ui;
  const ui::ThemePalette palette = theme_palette(appearance);
  const float m = std::max(appearance.item_spacing / 2, 2.0f);
  // Half the card height serves twice: as the bottom of the picture band and as the side of the
  // menu square.
  const float s = std::max(look.height / 2, 1.0f);
  ImGui::BeginGroup();
  const ImVec2 p0 = ImGui::GetCursorScreenPos();
  const ImVec2 p1(p0.x + look.width, p0.y + look.height);
  const bool active = saved_brush_card_active(card, app.session(), app.runtime->registry);
  // A card whose tool is gone is drawn at the disabled opacity and takes no clicks.
  ImGui::BeginDisabled(!card.available);
  // Colours through the style, so the disabled opacity applies to them too.
  const auto colour = [](ui::Rgba8 c) { return ImGui::GetColorU32(ui::packed(c)); };
  const bool clicked = ImGui::InvisibleButton("card", ImVec2(look.width, look.height));
  // The menu square drawn over the card takes its own clicks.
  ImGui::SetItemAllowOverlap();
  // A disabled item normally reports no hover. The flag lets the tooltip, with the card's note,
  // appear for an unavailable card too.
  const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  const float radius = appearance.corner_radius;
  draw.AddRectFilled(p0, p1, colour(palette.raised), radius);
  const ImU32 border = active    ? ImGui::GetColorU32(mix(palette.panel, palette.accent, 0.16f))
                       : hovered ? colour(palette.accent_text)
                                 : colour(palette.border);
  draw.AddRect(p0, p1, border, radius, 0, active ? 2.0f : 1.0f);
  const ImU32 tint = !card.available ? colour(palette.text) : active ? colour(palette.accent) : colour(palette.text_weak);

  // The picture band: the tip on the left, the stroke beside it.
  const float band_left = p0.x + m, band_right = p1.x - m, band_top = p0.y + m, band_bottom = p0.y + s;
  const float h = std::max(band_bottom - band_top, 0.0f);
  const float centre = (band_top + band_bottom) / 2;
  // The tip's square is limited by the band's height and by 0.3 of its width. A 200 × 80 card with
  // m = 4 has a band 192 wide and 36 high, so t is 36 and not 57.6.
  const float t = std::min(0.3f * (band_right - band_left), h);
  const ImVec2 tip_centre(band_left + t / 2, centre);
  // Only the rendering waits for preview_work; a thumbnail made earlier is drawn regardless.
  if (look.preview_work) init_tip_thumbnail(card, app.session(), app.environment.windows.textures());
  const ui::TextureRegistry& textures = app.environment.windows.textures();
  if (card.tip_thumbnail && *card.tip_thumbnail) {
    ui::draw_texture(draw, textures, (*card.tip_thumbnail)->texture(), ImVec2(tip_centre.x - t / 2, centre - t / 2),
                     ImVec2(tip_centre.x + t / 2, centre + t / 2), ImVec2(0, 0), ImVec2(1, 1), tint);
  } else if (card.tip_outline && card.tip_outline->size() >= 3) {
    std::vector<ImVec2> shape;
    shape.reserve(card.tip_outline->size());
    for (const TipPoint& point : *card.tip_outline)
      shape.emplace_back(tip_centre.x + point.x * 0.33f * t, tip_centre.y + point.y * 0.33f * t);
    draw.AddConvexPolyFilled(shape.data(), static_cast<int>(shape.size()), tint);
  } else {
    draw.AddCircleFilled(tip_centre, 0.33f * t, tint);
  }
  const float stroke_left = band_left + t + ImGui::GetStyle().ItemSpacing.x;
  const float w = std::max(band_right - stroke_left, 0.0f);
  const bool visible = ImGui::IsRectVisible(ImVec2(band_left, band_top), ImVec2(band_right, band_bottom));
  StrokePreviews* previews = app.brush_panel.previews.get();
  // Asked for once, when the card is first in view, and the handle is kept on the card. Cards out
  // of sight add no work to the preview store.
  if (look.preview_work && !card.stroke_preview && card.available && visible && previews != nullptr)
    card.stroke_preview = previews->request(app, StrokePreviewSource{StrokePreviewSourceKind::preset, {}, card.id});
  std::optional<ui::TextureInfo> texture;
  if (card.available && visible && card.stroke_preview && previews != nullptr)
    texture = previews->poll(*card.stroke_preview, look.preview_work);
  if (texture) {
    // The picture is four times as wide as high, fitted and centred. With h = 36, a width of 200
    // gives 144 × 36 with 28 free on each side, and a width of 100 gives 100 × 25.
    const float ph = std::max(std::min(h, w / 4), 0.0f), pw = 4 * ph;
    const ImVec2 q0(stroke_left + (w - pw) / 2, centre - ph / 2);
    ui::draw_texture(draw, previews->textures(), *texture, q0, ImVec2(q0.x + pw, q0.y + ph), ImVec2(0, 0),
                     ImVec2(1, 1), tint);
  } else if (w > 0) {
    std::vector<ImVec2> points;
    for (const WavePoint& point : placeholder_wave(stroke_left, w, centre, h)) points.emplace_back(point.x, point.y);
    draw.AddPolyline(points.data(), static_cast<int>(points.size()), tint, 0,
                     placeholder_wave_width(card.parameters.radius));
  }

  // The name at the bottom left, cut to fit before the menu square.
  const float name_width = std::max(p1.x - s - m - (p0.x + m), 1.0f);
  // What remains after the menu square and the margins: 200 - 40 - 8 = 152 on a 200 × 80 card with
  // m = 4.
  const std::string name = elided_text(card.name, nullptr, ImGui::GetFontSize(), name_width);
  draw.AddText(ImVec2(p0.x + m, p1.y - m - ImGui::GetFontSize()), colour(palette.text), name.c_str());
  if (hovered) ImGui::SetTooltip("%s", saved_brush_card_hover_text(card).c_str());

  // The menu square at the bottom right.
  ImGui::SetCursorScreenPos(ImVec2(p1.x - s, p1.y - s));
  const bool menu = ImGui::Button("\u00B7\u00B7\u00B7##card-menu", ImVec2(s, s));
  if (menu) ImGui::OpenPopup("card-menu");
  // The menu square is still inside the disabled part, so an unavailable card cannot open its
  // menu. The popup comes after it and is not dimmed.
  ImGui::EndDisabled();
  if (ImGui::BeginPopup("card-menu")) {
    show_saved_brush_menu(app, card, look.can_save);
    ImGui::EndPopup();
  }
  // The group spans the card alone: the next card of the row starts at its top.
  ImGui::SetCursorScreenPos(p0);
  ImGui::Dummy(ImVec2(look.width, look.height));
  ImGui::EndGroup();
  // Waits until the card is drawn and the group closed. A press on the menu square must not also
  // apply the brush beneath it.
  if (clicked && !menu && card.available) apply_card(app, card);
}

void show_saved_brush_menu(App& app, const SavedBrushCard& card, bool can_save) {
  const std::uint64_t token = app.session().presets.token;
  if (ImGui::MenuItem(i18n::tr("Rename Brush"))) {
    // Renaming only opens the draft form. The card's own tool and parameters go into the draft, so
    // saving changes the name and not the brush.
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
    // The draft is only a carrier for the arguments here and never reaches the form. Its default
    // name and missing id are replaced by the card's, so the current brush's tool, owner and
    // parameters overwrite this preset under its old name.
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
