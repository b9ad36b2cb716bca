#include "desktop/liquify/liquify_window.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "application/liquify/liquify_actions.h"
#include "application/liquify/liquify_replay.h"
#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/commands/command_effects.h"
#include "desktop/requests/dialog_states.h"
#include "desktop/windows/canvas_dialogs/dialog_window.h"
#include "desktop/windows/canvas_dialogs/preview_display_image.h"
#include "i18n/text_format.h"
#include "i18n/tr.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

using i18n::tr;

namespace {

constexpr const char* source_changed_text = tr_key("Liquify source changed; cancel and reopen.");

ui::RepaintRequests& repaints(App& app) { return app.environment.main_window.repaints(); }

engine::LiquifyRequest request_of(const engine::LiquifyDraft& draft) {
  return engine::LiquifyRequest{draft.source.document_identity, draft.source.document_revision, draft.source.layer_ids,
                                draft.source.spacing,           draft.source.method,            draft.transcript};
}

bool replay_running(const LiquifyDialogState& state) {
  return state.draft && state.draft->history && state.draft->history->replay.has_value();
}

bool can_step(const LiquifyDialogState& state, const application::PaintingSession& session, bool back) {
  if (!state.draft || !state.draft->history || state.busy || !state.error.empty()) return false;
  const engine::LiquifyReplayDirection direction =
      back ? engine::LiquifyReplayDirection::undo : engine::LiquifyReplayDirection::redo;
  return engine::liquify_replay_available(*state.draft, application::liquify_context(session), direction);
}

void release_preview(App& app, LiquifyDialogState& state) {
  if (state.preview_texture) app.environment.windows.textures().release(liquify_preview_texture);
  state.preview_texture = false;
  state.display.reset();
}

void drop_state(App& app, std::optional<LiquifyDialogState>& slot) {
  release_preview(app, *slot);
  if (slot->draft) engine::close_native_liquify_draft(*slot->draft);
  slot.reset();
}

// The finished replay taken back; an abandoned or failed one is a message.
void poll_replay(App& app, LiquifyDialogState& state) {
  if (!replay_running(state)) return;
  auto polled = application::poll_liquify_replay(app.session(), *state.draft);
  if (!polled.ok()) {
    state.preview_error = polled.error().message;
    release_preview(app, state);
    return;
  }
  switch (*polled) {
    case application::LiquifyReplayState::running: repaints(app).request_repaint_after(ui::Milliseconds(8)); return;
    case application::LiquifyReplayState::abandoned:
      state.preview_error = tr_key("Liquify source changed; discard the stale draft");
      release_preview(app, state);
      return;
    case application::LiquifyReplayState::applied:
      state.large_jump = false;
      state.preview_pending = true;
      state.preview_error.clear();
      state.apply_error.clear();
      state.last_preview = app.clock().now() - std::chrono::seconds(1);
      repaints(app).request_repaint();
      return;
    case application::LiquifyReplayState::idle: return;
  }
}

void layers_section(const App& app, LiquifyDialogState& state, bool can_change) {
  const engine::LiquifyDraft& draft = *state.draft;
  const std::string heading = std::string(tr("Layers")) + " · " + std::to_string(draft.source.layer_ids.size()) +
                              "###liquify-layers";
  if (!ImGui::CollapsingHeader(heading.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
  const engine::Document& document = app.session().document;
  const bool same = draft.source.document_identity == document.identity;
  for (const std::uint64_t id : draft.source.layer_ids) {
    std::optional<std::string> name;
    if (same)
      for (std::size_t i = 0; i < document.layers.records.size(); ++i)
        if (document.layers.records[i].id == id)
          name = document.layers.records[i].name.empty() ? i18n::tr_format("Layer {}", {i + 1})
                                                         : document.layers.records[i].name;
    if (name)
      ImGui::TextUnformatted(name->c_str());
    else {
      std::string label(1, '#');
      label += std::to_string(id);
      weak_line(label.c_str());
    }
  }
  weak_line(tr("Linked masks follow their layers; unlinked masks stay in place."));
  ImGui::BeginDisabled(!can_change);
  if (ImGui::Button(tr("Change Layers…")))
    state.chooser = LiquifyDialogState::LayerChooser{draft.source.layer_ids, {}};
  ImGui::EndDisabled();
}

const char* ineligible_reason(const engine::Document& document, std::size_t index) {
  const engine::LayerRecord& record = document.layers.records[index];
  if (index >= document.layers.rasters.size() || !document.layers.rasters[index].visible) return tr_key("Layer is hidden");
  if (record.pixel_locked) return tr_key("Layer pixels are locked");
  if (record.position_locked) return tr_key("Layer position is locked");
  return nullptr;
}

bool same_set(std::vector<std::uint64_t> a, std::vector<std::uint64_t> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// The chooser view; true when Update Preview was clicked.
bool show_chooser(App& app, LiquifyDialogState& state, bool editable) {
  LiquifyDialogState::LayerChooser& chooser = *state.chooser;
  const engine::Document& document = app.session().document;
  const configuration::Appearance& look = app.applied_appearance;
  ImGui::TextUnformatted(tr("Choose Liquify Layers"));
  weak_line(liquify_state_current(state, app.session())
                ? tr("Keep the current strokes and preview them on the checked layers.")
                : tr(source_changed_text));
  ImGui::BeginDisabled(chooser.checked.empty());
  if (ImGui::Button(tr("Clear"))) {
    chooser.checked.clear();
    chooser.message.clear();
  }
  ImGui::EndDisabled();
  bool eligible = true;
  for (std::size_t i = document.layers.records.size(); i-- > 0;) {
    const engine::LayerRecord& record = document.layers.records[i];
    const char* reason = ineligible_reason(document, i);
    const auto found = std::find(chooser.checked.begin(), chooser.checked.end(), record.id);
    bool checked = found != chooser.checked.end();
    if (checked && reason != nullptr) eligible = false;
    const std::string label = record.name.empty() ? i18n::tr_format("Layer {}", {i + 1}) : record.name;
    ImGui::PushID(static_cast<int>(i));
    ImGui::BeginDisabled(reason != nullptr);
    if (ImGui::Checkbox(label.c_str(), &checked)) {
      if (checked)
        chooser.checked.push_back(record.id);
      else
        std::erase(chooser.checked, record.id);
      chooser.message.clear();
    }
    ImGui::EndDisabled();
    if (reason != nullptr && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", static_cast<const char*>(tr(reason)));
    ImGui::PopID();
  }
  if (!chooser.message.empty())
    error_line(tr(chooser.message));
  else if (!chooser.checked.empty() && !eligible)
    error_line(tr("Uncheck hidden or locked layers to continue."));
  end_canvas_dialog_body(look);
  const std::string count = i18n::tr_format("{} selected", {chooser.checked.size()});
  ImGui::TextUnformatted(count.c_str());
  ImGui::SameLine();
  const bool can_update = editable && !chooser.checked.empty() && eligible &&
                          !same_set(chooser.checked, state.draft->source.layer_ids);
  bool update = false;
  ImGui::BeginDisabled(!can_update);
  if (ImGui::Button(tr("Update Preview"))) update = true;
  ImGui::EndDisabled();
  if (ImGui::Button(tr("Back"))) {
    state.chooser.reset();
    update = false;
  }
  return update;
}

struct LiquifyRequests {
  bool apply = false;
  bool cancel = false;
  bool reset = false;
  std::optional<bool> step_back;
};

void show_contents(App& app, LiquifyDialogState& state, LiquifyRequests& requests) {
  const application::PaintingSession& session = app.session();
  const configuration::Appearance& look = app.applied_appearance;
  const bool current = liquify_state_current(state, session);
  const bool interactive = session.contact.idle() && !state.busy && !replay_running(state);
  const bool editable = interactive && current;
  ImGui::TextWrapped("%s", static_cast<const char*>(tr("Drag on the canvas to reshape the captured layers.")));
  ImGui::TextWrapped("%s", static_cast<const char*>(tr("Whole layers; pixel selection is preserved.")));
  layers_section(app, state,
                 editable && state.error.empty() && state.draft->field && !replay_running(state) && !state.busy);
  const float spacing = static_cast<float>(state.draft->source.spacing);
  ImGui::SetNextItemWidth(ImGui::GetFontSize() * 12.0f);
  ImGui::SliderFloat(tr("Radius"), &state.radius, spacing, 2048.0f, "%.0f", ImGuiSliderFlags_Logarithmic);
  ImGui::SetNextItemWidth(ImGui::GetFontSize() * 12.0f);
  ImGui::SliderFloat(tr("Strength"), &state.strength, 0.0f, 1.0f, "%.2f");
  ImGui::Checkbox(tr("Pressure controls strength"), &state.pressure_strength);
  const std::string stabilization = std::string(tr("Stabilization")) + ": " +
                                    std::to_string(static_cast<int>(std::lround(session.parameters.stabilizer * 100)));
  ImGui::TextUnformatted(stabilization.c_str());
  if (!current)
    weak_line(tr(source_changed_text));
  else if (state.draft->transcript.size() >= liquify_step_limit)
    weak_line(tr("Liquify limit reached. Apply or undo a stroke to continue."));
  else if (state.large_jump)
    weak_line(tr("Large pointer jump ignored. Lift and start a new stroke."));
  if (!state.error.empty()) error_line(tr(state.error));
  if (!state.apply_error.empty()) error_line(tr(state.apply_error));
  if (!state.preview_error.empty()) error_line(tr(state.preview_error));
  if (replay_running(state)) ImGui::TextUnformatted(tr("Updating Liquify stroke…"));
  end_canvas_dialog_body(look);
  ImGui::BeginDisabled(!editable || !can_step(state, session, true));
  if (ImGui::Button(tr("Undo Liquify Stroke"))) requests.step_back = true;
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(!editable || !can_step(state, session, false));
  if (ImGui::Button(tr("Redo Liquify Stroke"))) requests.step_back = false;
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(!editable);
  if (ImGui::Button(tr("Reset"))) requests.reset = true;
  ImGui::EndDisabled();
  // A narrow window keeps Cancel and Apply on a row of their own.
  if (ImGui::Button(tr("Cancel"))) requests.cancel = true;
  ImGui::SameLine();
  const bool can_apply = editable && state.error.empty() && (state.preview_error.empty() || !state.apply_error.empty()) &&
                         !state.draft->transcript.empty();
  ImGui::BeginDisabled(!can_apply);
  if (ImGui::Button(state.apply_error.empty() ? tr("Apply") : tr("Retry Apply"))) requests.apply = true;
  ImGui::EndDisabled();
}

// Whether the dialog closes.
bool apply_liquify(App& app, LiquifyDialogState& state) {
  const engine::LiquifyRequest request = request_of(*state.draft);
  Action action = application::build_liquify_apply_action(request);
  if (state.draft->history) state.draft->history->replay.reset();
  if (!run_desktop_action(app, action.action, std::move(action.args), action.expected_revision)) {
    state.apply_error = app.status_text;
    repaints(app).request_repaint();
    return false;
  }
  return true;
}

}  // namespace

ui::Milliseconds liquify_refresh_interval(ui::Milliseconds last_duration) {
  if (last_duration.count() < 0 || last_duration >= std::chrono::seconds(1)) return ui::Milliseconds(100);
  return std::clamp(last_duration * 3, ui::Milliseconds(16), ui::Milliseconds(100));
}

bool liquify_state_current(const LiquifyDialogState& state, const application::PaintingSession& session) {
  return state.draft && state.draft->source.document_identity == session.document.identity &&
         state.draft->source.document_revision == session.revision;
}

bool liquify_canvas_ready(const LiquifyDialogState& state, const application::PaintingSession& session) {
  return liquify_state_current(state, session) && state.error.empty() && state.draft->healthy &&
         state.draft->field && !replay_running(state) && state.draft->transcript.size() < liquify_step_limit;
}

void refresh_liquify_preview(App& app, LiquifyDialogState& state) {
  const ui::Instant now = app.clock().now();
  const ui::Milliseconds interval = liquify_refresh_interval(state.last_refresh_duration);
  if (now - state.last_preview < interval) {
    repaints(app).request_repaint_after(
        std::chrono::ceil<ui::Milliseconds>(interval - (now - state.last_preview)));
    return;
  }
  application::PaintingSession& session = app.session();
  engine::LiquifyDraft& draft = *state.draft;
  const engine::LiquifyContext context = application::liquify_context(session);
  if (auto flushed = engine::flush_liquify_dirty_regions(draft, context); !flushed.ok()) {
    state.preview_error = flushed.error();
    return;
  }
  const bool incremental = state.preview_texture && state.display && state.display.use_count() == 1 &&
                           state.display->width == session.document.width &&
                           state.display->height == session.document.height;
  if (!incremental) state.display.reset();
  auto image = engine::render_liquify_preview(draft, context, incremental, &draft.mask_effects);
  if (!image.ok()) {
    state.preview_error = image.error();
    return;
  }
  engine::DisplayDamage damage = image->damage;
  if (!incremental || damage.count == 0)
    damage = engine::DisplayDamage::single(engine::DamageRect{0, 0, session.document.width, session.document.height});
  ui::TextureRegistry& textures = app.environment.windows.textures();
  std::size_t offset = 0;
  for (const engine::DamageRect& rect : damage) {
    const std::size_t count = (rect.x1 - rect.x0) * (rect.y1 - rect.y0);
    if (offset + count > image->pixels.size()) break;
    auto update = update_preview_display_image(
        state.display, std::span<const std::uint32_t>(image->pixels).subspan(offset, count), session.document.width,
        session.document.height, PreviewRect{rect.x0, rect.y0, rect.x1, rect.y1});
    offset += count;
    if (!update.ok()) {
      state.display.reset();
      state.preview_error = update.error();
      return;
    }
    if (update->kind == PreviewUpdateKind::full || !state.preview_texture) {
      auto created = create_preview_texture(textures, liquify_preview_texture, *state.display);
      if (!created.ok()) {
        state.preview_error = created.error();
        return;
      }
      state.preview_texture = true;
    } else if (update->kind == PreviewUpdateKind::partial) {
      if (auto uploaded = upload_preview_texture_region(textures, liquify_preview_texture, *update); !uploaded.ok()) {
        state.preview_error = tr_key("Liquify preview texture was lost; cancel and reopen");
        return;
      }
    }
  }
  draft.display_damage.clear();
  state.preview_pending = false;
  const ui::Instant finished = app.clock().now();
  state.last_refresh_duration = std::chrono::duration_cast<ui::Milliseconds>(finished - now);
  state.last_preview = finished;
}

Result<void, std::string> retarget_liquify_layers(App& app, LiquifyDialogState& state,
                                                  std::vector<std::uint64_t> layer_ids) {
  application::PaintingSession& session = app.session();
  engine::LiquifyDraft& old = *state.draft;
  TAVELU_TRY(engine::check_liquify_draft_usable(old, application::liquify_context(session)));
  if (state.busy || replay_running(state))
    return fail(std::string(tr_key("Finish the current Liquify stroke before changing layers.")));
  if (!old.field) return fail(std::string(tr_key("Retry the preview before changing layers.")));
  if (same_set(layer_ids, old.source.layer_ids)) return {};
  engine::LiquifyRequest request = request_of(old);
  request.layer_ids = std::move(layer_ids);
  auto opened = application::open_session_liquify_draft(session, std::move(request));
  if (!opened.ok()) return fail(std::move(opened).error());
  engine::LiquifyDraft moved = std::move(opened).value();
  // The field depends on the steps alone, so the same steps are kept and the
  // strokes' history stands for the new draft as well.
  if (moved.transcript.size() != old.transcript.size()) {
    engine::close_native_liquify_draft(moved);
    return fail(std::string(tr_key("Liquify history no longer matches the original draft")));
  }
  moved.history = std::move(old.history);
  old.history.reset();
  engine::close_native_liquify_draft(old);
  *state.draft = std::move(moved);
  release_preview(app, state);
  state.preview_error.clear();
  state.apply_error.clear();
  state.large_jump = false;
  state.preview_pending = true;
  state.last_preview = app.clock().now() - std::chrono::seconds(1);
  return {};
}

Result<void, std::string> reset_liquify_draft(App& app, LiquifyDialogState& state) {
  application::PaintingSession& session = app.session();
  if (replay_running(state)) return fail(std::string(tr_key("Liquify is updating the previous stroke")));
  if (!liquify_state_current(state, session))
    return fail(std::string(tr_key("Liquify source changed; discard the stale draft")));
  if (!session.contact.idle()) return fail(std::string(engine::kLiquifyContactActive));
  engine::LiquifyRequest request = request_of(*state.draft);
  request.steps.clear();
  auto opened = application::open_session_liquify_draft(session, std::move(request));
  if (!opened.ok()) return fail(std::move(opened).error());
  auto reserved = engine::reserve_liquify_history(std::move(opened).value());
  if (!reserved.ok()) return fail(std::move(reserved).error());
  engine::close_native_liquify_draft(*state.draft);
  *state.draft = std::move(reserved).value();
  release_preview(app, state);
  state.stroke = LiquifyStroke{};
  state.busy = false;
  state.error.clear();
  state.preview_error.clear();
  state.apply_error.clear();
  state.large_jump = false;
  state.preview_pending = true;
  state.last_preview = app.clock().now() - ui::Milliseconds(100);
  return {};
}

void step_liquify_history(App& app, bool back) {
  std::optional<LiquifyDialogState>& slot = app.actions.dialogs.liquify;
  if (!slot || !can_step(*slot, app.session(), back)) return;
  const engine::LiquifyReplayDirection direction =
      back ? engine::LiquifyReplayDirection::undo : engine::LiquifyReplayDirection::redo;
  if (!application::start_liquify_replay(app.session(), *slot->draft, direction)) {
    slot->preview_error = tr_key("Liquify history worker stopped");
    return;
  }
  repaints(app).request_repaint_after(ui::Milliseconds(8));
}

void run_liquify_window(App& app) {
  if (ImGui::GetCurrentContext() == nullptr) return;
  std::optional<LiquifyDialogState>& slot = app.actions.dialogs.liquify;
  if (!slot || !slot->draft) return;
  LiquifyDialogState& state = *slot;
  poll_replay(app, state);
  LiquifyRequests requests;
  DialogFrame frame;
  const configuration::Appearance& look = app.applied_appearance;
  bool update_layers = false;
  if (begin_canvas_dialog(tr_key("Multi-layer Liquify"), "###multi-layer-liquify", 13, DialogPlacement::right_side,
                          look, frame)) {
    if (state.chooser) {
      const application::PaintingSession& session = app.session();
      update_layers = show_chooser(app, state,
                                   session.contact.idle() && !state.busy && !replay_running(state) &&
                                       liquify_state_current(state, session));
    } else {
      show_contents(app, state, requests);
    }
    ImGui::End();
  } else {
    end_collapsed_canvas_dialog();
  }
  if (!frame.open || requests.cancel) {
    drop_state(app, slot);
    return;
  }
  if (update_layers && state.chooser) {
    if (auto moved = retarget_liquify_layers(app, state, state.chooser->checked); moved.ok())
      state.chooser.reset();
    else
      state.chooser->message = moved.error();
    repaints(app).request_repaint();
  }
  if (requests.step_back) step_liquify_history(app, *requests.step_back);
  if (requests.reset) {
    if (auto reset = reset_liquify_draft(app, state); !reset.ok()) state.error = reset.error();
    repaints(app).request_repaint();
  }
  if (requests.apply) {
    if (apply_liquify(app, state)) drop_state(app, slot);
    return;
  }
  const application::PaintingSession& session = app.session();
  if ((state.preview_pending || !state.preview_texture) && liquify_state_current(state, session) &&
      state.error.empty() && state.preview_error.empty() && session.contact.idle() && !replay_running(state) &&
      !state.busy)
    refresh_liquify_preview(app, state);
}

}  // namespace tavelu::desktop
