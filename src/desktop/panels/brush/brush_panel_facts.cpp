/*
 * Takes the per-frame snapshot the brush sections draw from and guards the way their changes go
 * back. brush_panel_facts only reads, whereas send_brush_set goes through run_brush_action, which
 * asks canvas_input_idle again at the moment of sending. The layout helpers wrap rows and dim
 * whole groups of widgets.
 */
#include "desktop/panels/brush/brush_panel_facts.h"

#include <imgui.h>

#include <utility>

#include "application/brush/brush_tool_provider.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/brush/brush_panel_state.h"
#include "engine/contact/tool_options.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

bool canvas_input_idle(const App& app) { return app.session().contact.idle(); }

BrushPanelFacts brush_panel_facts(const App& app) {
  BrushPanelFacts facts;
  const application::PaintingSession& session = app.session();
  facts.brush_or_eraser =
      app.requests.toolbox_mode() == ToolboxMode::paint && application::is_brush_or_eraser(session.tool_kind);
  facts.input_idle = canvas_input_idle(app);
  // A failed or null lookup leaves the provider empty and every support flag false, so sections
  // disable themselves without a separate error path.
  if (auto provider = application::resolve_brush_tool_provider(session); provider.ok() && *provider) {
    facts.provider = *provider;
    facts.symmetry_supported = application::library_declares(*facts.provider, engine::kToolSymmetry);
    facts.variation_supported = application::library_declares(*facts.provider, engine::kToolVariation);
    facts.texture_supported = application::library_declares(*facts.provider, engine::kToolTipBitmapAndTexture);
    facts.tip_sources = facts.provider->tables().tip_sources.has_value();
  }
  return facts;
}

bool send_brush_set(App& app, json::Value args) { return run_brush_action(app, "brush.set", std::move(args)); }

bool run_brush_action(App& app, const char* action, json::Value args) {
  // A refused action is dropped, not queued: its arguments are gone and the caller gets false.
  if (!canvas_input_idle(app)) return false;
  return run_desktop_action(app, action, std::move(args));
}

void same_line_or_wrap(float width) {
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  // SameLine comes first so the cursor shows where the item would start, spacing included. With
  // the right edge at 300 and the cursor at 280, a width of 32 reaches 312 and wraps.
  ImGui::SameLine();
  if (ImGui::GetCursorScreenPos().x + width > right) ImGui::NewLine();
}

// Keeps the pointer, not a copy, so the reason text must outlive the group.
DisabledGroup::DisabledGroup(bool enabled, const char* reason) : enabled_(enabled), reason_(reason) {
  top_ = ImGui::GetCursorScreenPos().y;
  ImGui::BeginGroup();
  if (!enabled_) ImGui::BeginDisabled();
}

DisabledGroup::~DisabledGroup() {
  // Closes in reverse order of the constructor. EndGroup makes the whole group the last item,
  // which is what the hover test below then covers.
  if (!enabled_) ImGui::EndDisabled();
  ImGui::EndGroup();
  if (!enabled_ && reason_ != nullptr && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", i18n::tr(reason_).c_str());
}

}  // namespace tavelu::desktop
