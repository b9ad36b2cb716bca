/*
 * Runs the Liquify dialog for one frame: takes back a finished history replay, draws the layer
 * chooser or the main controls, then carries out what the buttons asked for and redraws the
 * preview when one is due. The open draft is the shared core. Changes that need a new draft open
 * it beside the old one, compare the two and swap only on a match, so a refusal keeps the strokes.
 * Two comparisons with the session steer the rest: equal identity and revision allow editing,
 * while equal identity and canvas size still allow a refresh to a newer revision.
 */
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
#include "application/transform/transform_request.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "configuration/command_table.h"
#include "configuration/keymap.h"
#include "desktop/app/keymap_shortcut_reader.h"
#include "desktop/commands/command_effects.h"
#include "desktop/liquify/layer_set_shortcuts.h"
#include "desktop/liquify/liquify_chooser.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/requests/dialog_states.h"
#include "desktop/windows/canvas_dialogs/dialog_window.h"
#include "desktop/windows/canvas_dialogs/preview_display_image.h"
#include "engine/liquify/liquify_request.h"
#include "engine/transform/owner_affine.h"
#include "engine/transform/owner_preview.h"
#include "i18n/text_format.h"
#include "i18n/tr.h"
#include "ui/fonts/icon_font.h"
#include "ui/widgets/key_caps.h"
#include "ui/widgets/widget_style.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

using i18n::tr;

namespace {

constexpr const char* source_changed_text = tr_key("Liquify source changed; cancel and reopen.");
constexpr const char* scope_changed_text = "Liquify captured owner scope changed; reopen the draft";
constexpr const char* source_resized_text = "Liquify canvas size or document changed. Reopen Liquify.";
constexpr const char* open_stroke_text = tr_key("Finish the current Liquify stroke before changing layers.");

ui::RepaintRequests& repaints(App& app) { return app.environment.main_window.repaints(); }

// Carries the draft's identity, revision, layers and steps. Callers that open a new draft change
// the part that differs, such as the revision, the layer ids or the steps; applying sends the
// request as it is.
engine::LiquifyRequest request_of(const engine::LiquifyDraft& draft) {
  return engine::LiquifyRequest{draft.source.document_identity, draft.source.document_revision, draft.source.layer_ids,
                                draft.source.spacing,           draft.source.method,            draft.transcript};
}

// The draft changed under the preview: its errors go and a new one is due now.
void ask_for_new_preview(App& app, LiquifyDialogState& state) {
  state.large_jump = false;
  state.preview_pending = true;
  state.preview_error.clear();
  state.apply_error.clear();
  // One second is longer than the longest refresh interval of 100 ms, so the next refresh is not
  // put off.
  state.last_preview = app.clock().now() - std::chrono::seconds(1);
}

// The history holds the replay from its start until it is taken back. Stepping, layer changes,
// reset and the preview redraw wait for that.
bool replay_running(const LiquifyDialogState& state) {
  return state.draft && state.draft->history && state.draft->history->replay.has_value();
}

// Asked when the buttons are drawn and again in step_liquify_history just before a replay starts,
// so the step does not depend on the button's state. Whether a step exists in that direction is
// the engine's answer.
bool can_step(const LiquifyDialogState& state, const application::PaintingSession& session, bool back) {
  if (!state.draft || !state.draft->history || state.busy || !state.error.empty()) return false;
  const engine::LiquifyReplayDirection direction =
      back ? engine::LiquifyReplayDirection::undo : engine::LiquifyReplayDirection::redo;
  return engine::liquify_replay_available(*state.draft, application::liquify_context(session), direction);
}

// Texture and display image go together. With preview_texture false, run_liquify_window asks for a
// new preview by itself once no error stands in the way, and the missing image makes that one a
// full redraw.
void release_preview(App& app, LiquifyDialogState& state) {
  if (state.preview_texture) app.environment.windows.textures().release(liquify_preview_texture);
  state.preview_texture = false;
  state.display.reset();
}

// The slot must hold a state. The registered texture and the native draft live outside it and are
// given back before the slot is emptied; references into the state are dead afterwards.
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
    // A preview error also stops the automatic redraw in run_liquify_window, so the message stays
    // until a retry or another successful change clears it.
    state.preview_error = polled.error().message;
    release_preview(app, state);
    return;
  }
  switch (*polled) {
    // Nothing else may wake the window while the replay works, so a frame is booked 8 ms ahead to
    // poll again.
    case application::LiquifyReplayState::running: repaints(app).request_repaint_after(ui::Milliseconds(8)); return;
    case application::LiquifyReplayState::abandoned:
      state.preview_error = tr_key("Liquify source changed; discard the stale draft");
      release_preview(app, state);
      return;
    case application::LiquifyReplayState::applied:
      ask_for_new_preview(app, state);
      repaints(app).request_repaint();
      return;
    case application::LiquifyReplayState::idle: return;
  }
}

// Leaves the document revision out: Refresh Preview Source needs this answer just when the
// revision has moved on. Callers that edit add liquify_state_current themselves.
bool interactive(const LiquifyDialogState& state, const application::PaintingSession& session) {
  return session.contact.idle() && !state.busy && !replay_running(state);
}

// Order counts, and lists of different length are unequal. A mask id is compared when the mask is
// linked; an unlinked mask does not move with its layer, so a different one there makes no
// difference.
bool same_owners(const std::vector<engine::OwnerLink>& a, const std::vector<engine::OwnerLink>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const engine::OwnerLink& x, const engine::OwnerLink& y) {
    return x.layer_id == y.layer_id && x.has_linked_mask == y.has_linked_mask &&
           (!x.has_linked_mask || x.mask_id == y.mask_id);
  });
}

// The draft opened again on the same owners with every step it holds, at
// `revision`; it takes over the old draft's history. A refusal leaves the
// old draft as it was.
Result<void, std::string> reopen_liquify_in_place(App& app, LiquifyDialogState& state, std::uint64_t revision) {
  const application::PaintingSession& session = app.session();
  if (!session.contact.idle()) return fail(std::string(engine::kLiquifyContactActive));
  if (!liquify_source_same(state, session)) return fail(std::string(scope_changed_text));
  // A reference to the draft inside the state, so the assignment at the end replaces the draft in
  // place and state.draft holds a value throughout.
  engine::LiquifyDraft& old = *state.draft;
  engine::LiquifyRequest request = request_of(old);
  request.document_revision = revision;
  auto opened = application::open_session_liquify_draft(session, std::move(request));
  if (!opened.ok()) return fail(std::move(opened).error());
  engine::LiquifyDraft fresh = std::move(opened).value();
  std::optional<std::string> refusal;
  // The new draft's scope, owners and step count are known once it is open, so these comparisons
  // come after opening. A mismatch would put the old strokes and history on something they were
  // not made for.
  if (!engine::owner_scopes_equal(fresh.admission.scope, old.admission.scope) || !same_owners(fresh.owners, old.owners))
    refusal = scope_changed_text;
  else if (fresh.transcript.size() != old.transcript.size())
    refusal = tr_key("Liquify history no longer matches the original draft");
  if (refusal) {
    // The refused draft belongs to this function alone and has to be closed here.
    engine::close_native_liquify_draft(fresh);
    return fail(std::move(*refusal));
  }
  // The history changes hands after the last possible refusal. The old draft is emptied of it
  // before being closed, so the close does not touch what the new draft now owns.
  fresh.history = std::move(old.history);
  old.history.reset();
  // A replay still recorded in the history was started for the old draft and must not be taken
  // back into this one.
  if (fresh.history) fresh.history->replay.reset();
  engine::close_native_liquify_draft(old);
  old = std::move(fresh);
  // Without a display image the next refresh draws the whole canvas instead of patching pixels of
  // the old draft.
  state.display.reset();
  return {};
}

void layers_section(App& app, LiquifyDialogState& state, bool can_change) {
  const engine::LiquifyDraft& draft = *state.draft;
  // ImGui takes the id from the part after ###, so the header stays open or closed while the count
  // or the language changes.
  const std::string heading = std::string(tr("Layers")) + " \u00B7 " + std::to_string(draft.source.layer_ids.size()) +
                              "###liquify-layers";
  if (!ImGui::CollapsingHeader(heading.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
  const application::PaintingSession& session = app.session();
  const engine::Document& document = session.document;
  // Names are looked up when the draft still belongs to this document and canvas size. Otherwise,
  // or when a layer is gone, its row shows the id, such as #42.
  const bool same = liquify_source_same(state, session);
  // At most four rows high; more scroll.
  const float row = ImGui::GetTextLineHeightWithSpacing();
  const float rows = static_cast<float>(std::min<std::size_t>(draft.source.layer_ids.size(), 4));
  ImGui::BeginChild("##liquify-targets", ImVec2(0, std::max(rows, 1.0f) * row), false);
  for (const std::uint64_t id : draft.source.layer_ids) {
    std::optional<std::string> name;
    if (same)
      for (std::size_t i = 0; i < document.layers.records.size(); ++i)
        if (document.layers.records[i].id == id)
          name = layer_row_label(document.layers.records[i].name, i);
    if (name) {
      ImGui::TextUnformatted(name->c_str());
    } else {
      std::string label(1, '#');
      label += std::to_string(id);
      weak_line(label.c_str());
    }
  }
  ImGui::EndChild();
  weak_line(tr("Linked masks follow their layers; unlinked masks stay in place."));
  ImGui::BeginDisabled(!can_change);
  if (ImGui::Button(tr("Change Layers…"))) {
    // The chooser works on its own copy of the ids, so leaving it with Back changes nothing in the
    // draft.
    state.chooser = LiquifyDialogState::LayerChooser{draft.source.layer_ids, {}};
    repaints(app).request_repaint();
  }
  ImGui::EndDisabled();
}

// The chooser's tools: Add Group, Add Linked Layers, Clear.
void chooser_tools_row(const App& app, LiquifyDialogState::LayerChooser& chooser) {
  const engine::Document& document = app.session().document;
  if (layer_sets::has_groups(document) || layer_sets::has_links(document)) {
    if (layer_sets::show_layer_set_shortcuts(app, chooser.checked)) chooser.message.clear();
    ImGui::SameLine();
  }
  ImGui::BeginDisabled(chooser.checked.empty());
  if (ImGui::Button(tr("Clear"))) {
    chooser.checked.clear();
    chooser.message.clear();
  }
  ImGui::EndDisabled();
}

// The chooser view; true when Update Preview was clicked.
bool show_chooser(App& app, LiquifyDialogState& state, bool editable) {
  LiquifyDialogState::LayerChooser& chooser = *state.chooser;
  const application::PaintingSession& session = app.session();
  const engine::Document& document = session.document;
  const configuration::Appearance& look = app.applied_appearance;
  ImGui::TextUnformatted(tr("Choose Liquify Layers"));
  if (liquify_state_current(state, session))
    weak_line(tr("Keep the current strokes and preview them on the checked layers."));
  else if (!liquify_source_same(state, session))
    weak_line(tr(source_changed_text));
  else
    weak_line(tr("Artwork changed. Go back to refresh the current layers first."));
  chooser_tools_row(app, chooser);
  bool eligible = true;
  // Worked out again on each frame, because a layer may be hidden or locked after it was checked.
  for (const std::uint64_t id : chooser.checked) eligible = eligible && liquify_layer_eligible(document, id);
  const float row = ImGui::GetFrameHeightWithSpacing();
  const float listed = row * static_cast<float>(std::max<std::size_t>(document.layers.records.size(), 1));
  // The smallest of three heights wins. Twenty layers with 30 px rows in a 1000 px work area give
  // min(600, 240, 400), so 240 px, and the rest scrolls.
  const float height = std::min({listed, 8 * row, 0.4f * ImGui::GetMainViewport()->WorkSize.y});
  ImGui::BeginChild("liquify-layer-review", ImVec2(0, height), false);
  // Runs from the last record to the first without letting the unsigned index pass below zero.
  for (std::size_t i = document.layers.records.size(); i-- > 0;) {
    const engine::LayerRecord& record = document.layers.records[i];
    const char* reason = liquify_ineligible_reason(document, i);
    bool checked = std::find(chooser.checked.begin(), chooser.checked.end(), record.id) != chooser.checked.end();
    const std::string label = layer_display_label(document, i);
    // The position serves as the ImGui id, which keeps rows with the same label apart.
    ImGui::PushID(static_cast<int>(i));
    ImGui::BeginDisabled(reason != nullptr);
    if (ui::check_box(label.c_str(), &checked)) {
      if (checked)
        chooser.checked.push_back(record.id);
      else
        std::erase(chooser.checked, record.id);
      chooser.message.clear();
    }
    ImGui::EndDisabled();
    // ImGui reports a disabled item as not hovered unless told otherwise, and the reason matters
    // just for disabled rows.
    if (reason != nullptr && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", static_cast<const char*>(tr(reason)));
    ImGui::PopID();
  }
  ImGui::EndChild();
  if (!chooser.message.empty())
    error_line(tr(chooser.message));
  else if (!chooser.checked.empty() && !eligible)
    error_line(tr("Uncheck hidden or locked layers to continue."));
  if (end_canvas_dialog_body(look)) repaints(app).request_repaint();
  dialog_separator();
  const std::string count = i18n::tr_format("{} selected", {chooser.checked.size()});
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(count.c_str());
  ImGui::SameLine();
  // An unchanged set leaves the button off, since a retarget to the same layers would do nothing.
  const bool can_update = editable && !chooser.checked.empty() && eligible &&
                          !same_layer_set(chooser.checked, state.draft->source.layer_ids);
  bool update = false;
  ImGui::BeginDisabled(!can_update);
  if (ImGui::Button(tr("Update Preview"))) update = true;
  ImGui::EndDisabled();
  if (ImGui::Button(tr("Back"))) {
    // This ends the life of the object that chooser refers to; nothing below may use that
    // reference.
    state.chooser.reset();
    repaints(app).request_repaint();
    update = false;
  }
  return update;
}

// Filled in while the window is drawn and acted on after ImGui::End, so that dropping the state
// cannot pull it from under the widgets. Cancel is looked at first and apply last.
struct LiquifyRequests {
  bool apply = false;
  bool cancel = false;
  bool reset = false;
  bool refresh_source = false;
  // True undoes, false redoes, empty means neither button was clicked.
  std::optional<bool> step_back;
};

// The icon button of the global Undo or Redo command, its tooltip the
// title with that command's shortcuts.
bool history_button(const App& app, const char* command_id, const char* title, bool enabled) {
  std::string bindings;
  // A command id without a row in the table leaves the shortcuts empty, and the button is shown
  // all the same.
  if (const std::optional<std::size_t> row = configuration::builtin_command_index(command_id))
    bindings = configuration::format_command_shortcuts(app.settings.keybindings.bindings, *row);
  const std::string hint = i18n::tr(title).str();
  const ui::CommandButton button{ui::material_icon_codepoint(command_id), hint, bindings};
  const configuration::Appearance& look = app.applied_appearance;
  return ui::command_menu_item(command_id, button, keymap_shortcut_reader(), look.icon_size, look.control_height,
                               enabled);
}

// After a button: the next one beside it when the row has room for it.
void same_line_if_room(const char* label) {
  const ImGuiStyle& style = ImGui::GetStyle();
  // The button's width is its visible label plus padding on both sides. If the last item ends at x
  // 200, with spacing 8, padding 4 and a label 60 wide, the next needs room up to 276 and
  // otherwise starts a new line.
  const float width = ImGui::CalcTextSize(label, nullptr, true).x + 2 * style.FramePadding.x;
  const float right = ImGui::GetItemRectMax().x + style.ItemSpacing.x + width;
  if (right <= ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x) ImGui::SameLine();
}

void show_contents(App& app, LiquifyDialogState& state, LiquifyRequests& requests) {
  const application::PaintingSession& session = app.session();
  const configuration::Appearance& look = app.applied_appearance;
  const bool current = liquify_state_current(state, session);
  const bool idle = interactive(state, session);
  const bool editable = idle && current;
  const bool job = replay_running(state);
  ImGui::TextWrapped("%s", static_cast<const char*>(tr("Drag on the canvas to reshape the captured layers.")));
  ImGui::TextWrapped("%s", static_cast<const char*>(tr("Whole layers; pixel selection is preserved.")));
  // retarget_liquify_layers refuses a draft without a field or with a replay under way, so the
  // button is off in those cases too.
  layers_section(app, state, editable && !state.chooser && state.error.empty() && state.draft->field && !job);
  const float spacing = static_cast<float>(state.draft->source.spacing);
  ImGui::SetNextItemWidth(ImGui::GetFontSize() * 12.0f);
  // The draft's spacing is the smallest radius offered. The scale is logarithmic, which leaves
  // fine control over small brushes in a range up to 2048.
  ImGui::SliderFloat(tr("Radius"), &state.radius, spacing, 2048.0f, "%.0f", ImGuiSliderFlags_Logarithmic);
  ImGui::SetNextItemWidth(ImGui::GetFontSize() * 12.0f);
  ImGui::SliderFloat(tr("Strength"), &state.strength, 0.0f, 1.0f, "%.2f");
  ui::check_box(tr("Pressure controls strength"), &state.pressure_strength);
  // The value is the session's own painting stabilizer, shown as a whole percentage: 0.35 reads
  // 35. The dialog displays it and has no control for it.
  const std::string stabilization = std::string(tr("Stabilization")) + ": " +
                                    std::to_string(static_cast<int>(std::lround(session.parameters.stabilizer * 100)));
  ImGui::TextUnformatted(stabilization.c_str());
  switch (liquify_notice(state, session)) {
    case LiquifyNotice::source_changed: warning_line(tr(source_changed_text)); break;
    case LiquifyNotice::artwork_changed:
      ImGui::TextWrapped("%s",
                         static_cast<const char*>(tr("Artwork changed. Refresh to preview these strokes on the same layers.")));
      // Needs idle and not editable: editable asks for an unchanged revision, which this notice
      // has just ruled out.
      ImGui::BeginDisabled(!idle);
      if (ImGui::Button(tr("Refresh Preview Source"))) requests.refresh_source = true;
      ImGui::EndDisabled();
      if (!state.source_error.empty()) error_line(tr(state.source_error));
      break;
    case LiquifyNotice::limit_reached:
      warning_line(tr("Liquify limit reached. Apply or undo a stroke to continue."));
      break;
    case LiquifyNotice::large_jump: weak_line(tr("Large pointer jump ignored. Lift and start a new stroke.")); break;
    case LiquifyNotice::none: break;
  }
  if (!state.error.empty()) warning_line(tr(state.error));
  if (!state.apply_error.empty()) error_line(tr(state.apply_error));
  if (!state.preview_error.empty()) error_line(tr(state.preview_error));
  // Offered after a failed preview, and also when the draft has no field and no replay is about to
  // bring one.
  if (!state.preview_error.empty() || (!state.draft->field && !job)) {
    ImGui::BeginDisabled(!editable || !state.error.empty());
    if (ImGui::Button(tr("Retry Preview"))) {
      // Clearing the error is what lets run_liquify_window redraw again.
      state.preview_error.clear();
      state.preview_pending = true;
      // Going back 100 ms covers the longest refresh interval, so the redraw can happen at the end
      // of this same frame.
      state.last_preview = app.clock().now() - ui::Milliseconds(100);
    }
    ImGui::EndDisabled();
  }
  if (job) ImGui::TextUnformatted(tr("Updating Liquify stroke…"));
  if (end_canvas_dialog_body(look)) repaints(app).request_repaint();
  dialog_separator();
  const bool steppable = editable && state.error.empty();
  if (history_button(app, "edit.undo", tr_key("Undo Liquify Stroke"), steppable && can_step(state, session, true)))
    requests.step_back = true;
  ImGui::SameLine();
  if (history_button(app, "edit.redo", tr_key("Redo Liquify Stroke"), steppable && can_step(state, session, false)))
    requests.step_back = false;
  ImGui::SameLine();
  // Stays on while state.error is set, because a successful reset is one of the ways to clear that
  // error.
  ImGui::BeginDisabled(!editable);
  if (ImGui::Button(tr("Reset"))) requests.reset = true;
  ImGui::EndDisabled();
  // One row with the history buttons; a button that does not fit what is
  // left of it starts the next line.
  const char* cancel = tr("Cancel");
  const char* apply = state.apply_error.empty() ? tr("Apply") : tr("Retry Apply");
  same_line_if_room(cancel);
  if (ImGui::Button(cancel)) requests.cancel = true;
  same_line_if_room(apply);
  // A failed preview blocks the first Apply, but after a failed Apply the retry is open even with
  // a preview error. An empty transcript has nothing to apply.
  const bool can_apply = editable && state.error.empty() && (state.preview_error.empty() || !state.apply_error.empty()) &&
                         !state.draft->transcript.empty();
  ImGui::BeginDisabled(!can_apply);
  if (ImGui::Button(apply)) requests.apply = true;
  ImGui::EndDisabled();
}

// Whether the dialog closes.
bool apply_liquify(App& app, LiquifyDialogState& state) {
  const engine::LiquifyRequest request = request_of(*state.draft);
  Action action = application::build_liquify_apply_action(request);
  if (state.draft->history) state.draft->history->replay.reset();
  if (!run_desktop_action(app, action.action, std::move(action.args), action.expected_revision)) {
    // The status text is kept as the dialog's own error as well. Comparing the two later tells
    // whether the status line still shows this failure.
    state.apply_error = app.status_text.text();
    repaints(app).request_repaint();
    return false;
  }
  // Clears the status line if it still holds the earlier failure; a different message stays.
  if (app.status_text == state.apply_error) app.status_text.clear();
  return true;
}

}  // namespace

// Waits three times as long as the last redraw took, within 16 to 100 ms, so slow previews leave
// time for input. A 2 ms redraw gives 16, 10 ms gives 30 and 50 ms gives 100.
ui::Milliseconds liquify_refresh_interval(ui::Milliseconds last_duration) {
  // A negative duration or one of a second or more gets the longest wait and skips the
  // multiplication.
  if (last_duration.count() < 0 || last_duration >= std::chrono::seconds(1)) return ui::Milliseconds(100);
  return std::clamp(last_duration * 3, ui::Milliseconds(16), ui::Milliseconds(100));
}

bool liquify_state_current(const LiquifyDialogState& state, const application::PaintingSession& session) {
  return state.draft && state.draft->source.document_identity == session.document.identity &&
         state.draft->source.document_revision == session.revision;
}

// Leaves the revision out, so a draft overtaken by edits to the artwork still passes and can be
// refreshed. A different canvas size cannot be, as refresh_liquify_source refuses it.
bool liquify_source_same(const LiquifyDialogState& state, const application::PaintingSession& session) {
  return state.draft && state.draft->source.document_identity == session.document.identity &&
         state.draft->canvas_width == session.document.width && state.draft->canvas_height == session.document.height;
}

// Asks for a current, healthy draft with a field, no error or replay, and room for one more step:
// 8191 held steps pass, 8192 do not.
bool liquify_canvas_ready(const LiquifyDialogState& state, const application::PaintingSession& session) {
  return liquify_state_current(state, session) && state.error.empty() && state.draft->healthy &&
         state.draft->field && !replay_running(state) && state.draft->transcript.size() < liquify_step_limit;
}

// One notice at a time, the most serious first. An outdated source hides the step limit, and the
// limit hides a pointer jump.
LiquifyNotice liquify_notice(const LiquifyDialogState& state, const application::PaintingSession& session) {
  if (!liquify_state_current(state, session))
    return liquify_source_same(state, session) ? LiquifyNotice::artwork_changed : LiquifyNotice::source_changed;
  if (state.draft->transcript.size() >= liquify_step_limit) return LiquifyNotice::limit_reached;
  if (state.large_jump) return LiquifyNotice::large_jump;
  return LiquifyNotice::none;
}

// Renders the draft, copies the damaged rectangles into the display image and passes them on to
// the texture. The caller has made sure that the draft matches the session and no contact or
// replay is under way. A failure sets preview_error, which keeps run_liquify_window from trying
// again on every frame.
void refresh_liquify_preview(App& app, LiquifyDialogState& state) {
  const ui::Instant now = app.clock().now();
  const ui::Milliseconds interval = liquify_refresh_interval(state.last_refresh_duration);
  if (now - state.last_preview < interval) {
    repaints(app).request_repaint_after(
        std::chrono::ceil<ui::Milliseconds>(interval - (now - state.last_preview)));
    return;
  }
  // Without a field there is nothing to render, so the draft is opened again at its own revision
  // with the steps it holds.
  if (!state.draft->field && !replay_running(state)) {
    if (auto reopened = reopen_liquify_in_place(app, state, state.draft->source.document_revision); !reopened.ok()) {
      state.preview_error = reopened.error();
      return;
    }
  }
  application::PaintingSession& session = app.session();
  engine::LiquifyDraft& draft = *state.draft;
  const engine::LiquifyContext context = application::liquify_context(session);
  // Flushing goes before rendering. If it fails, the image and texture are left as they were.
  if (auto flushed = engine::flush_liquify_dirty_regions(draft, context); !flushed.ok()) {
    state.preview_error = flushed.error();
    return;
  }
  // Patching needs an existing texture and an image of the canvas's size that no one else shares.
  // With another holder, use_count is above 1 and a new image is made, so the holder's pixels do
  // not change under it.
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
  // A full redraw, or a render that lists no rectangles, counts as one rectangle over the whole
  // canvas.
  if (!incremental || damage.count == 0)
    damage = engine::DisplayDamage::single(engine::DamageRect{0, 0, session.document.width, session.document.height});
  ui::TextureRegistry& textures = app.environment.windows.textures();
  // The rendered pixels lie rectangle after rectangle in one array. A 10 by 4 rectangle followed
  // by a 5 by 2 one takes offsets 0 to 39 and 40 to 49.
  std::size_t offset = 0;
  for (const engine::DamageRect& rect : damage) {
    const std::size_t count = (rect.x1 - rect.x0) * (rect.y1 - rect.y0);
    // Stops before a rectangle that would read past the end of the rendered pixels.
    if (offset + count > image->pixels.size()) break;
    auto update = update_preview_display_image(
        state.display, std::span<const std::uint32_t>(image->pixels).subspan(offset, count), session.document.width,
        session.document.height, PreviewRect{rect.x0, rect.y0, rect.x1, rect.y1});
    offset += count;
    if (!update.ok()) {
      // The image may hold some of the new rectangles and not others, so it is dropped and the
      // next pass draws in full.
      state.display.reset();
      state.preview_error = update.error();
      return;
    }
    // A full update, or having no texture yet, sends the whole image; a partial one uploads its
    // own region. Whichever it is, the display image has been updated first.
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
  // The damage is cleared and the request settled after the loop has run through. The early
  // returns above keep both, so a later attempt still knows what to redraw.
  draft.display_damage.clear();
  state.preview_pending = false;
  // The next wait counts from the end of the work, not its start; otherwise a redraw slower than
  // the interval would be followed at once by another.
  const ui::Instant finished = app.clock().now();
  state.last_refresh_duration = std::chrono::duration_cast<ui::Milliseconds>(finished - now);
  state.last_preview = finished;
}

// Moves the draft to the session's present revision, keeping layers and strokes. The checks run
// first on a request copy, and the draft is changed in the last step, so a refusal leaves it at
// its old revision for another try.
Result<void, std::string> refresh_liquify_source(App& app, LiquifyDialogState& state) {
  application::PaintingSession& session = app.session();
  if (!session.contact.idle()) return fail(std::string(engine::kLiquifyContactActive));
  if (!liquify_source_same(state, session)) return fail(std::string(source_resized_text));
  if (state.busy || replay_running(state)) return fail(std::string(open_stroke_text));
  engine::LiquifyDraft& draft = *state.draft;
  TAVELU_TRY(engine::check_liquify_source_layers(draft, application::liquify_context(session)));
  engine::LiquifyRequest request = request_of(draft);
  request.document_revision = session.revision;
  // Clears the steps of the copy; the draft's transcript stays. This validation is about the
  // layers and scope at the new revision.
  request.steps.clear();
  // A named local keeps the hold in place while the validation below uses its kernels.
  const application::PaintingKernelsHold painting = application::painting_kernels(session);
  auto admitted = engine::validate_liquify_request(painting.kernels, session.document, session.revision, request);
  if (!admitted.ok()) return fail(std::move(admitted).error());
  if (!engine::owner_scopes_equal(admitted->scope, draft.admission.scope)) return fail(std::string(scope_changed_text));
  auto owners = engine::prepare_owner_transform(session.document, admitted->scope);
  if (!owners.ok()) return fail(std::move(owners).error());
  if (!same_owners(*owners, draft.owners)) return fail(std::string(scope_changed_text));
  // The figure itself is not used; a failed estimate is reason enough to refuse before the draft
  // is touched.
  auto cost = engine::estimate_owner_preview_cost(session.document, engine::scope_mask_ids(admitted->scope));
  if (!cost.ok()) return fail(std::move(cost).error());
  // A healthy field already contains the strokes, so new source pixels are enough. Without one the
  // draft is opened again from its steps.
  if (draft.field && draft.healthy) {
    TAVELU_TRY(engine::recapture_liquify_sources(draft, application::liquify_context(session)));
  } else {
    TAVELU_TRY(reopen_liquify_in_place(app, state, session.revision));
  }
  // The dialog now counts as opened on this revision.
  state.opened_on = DocumentStamp{session.document.identity, session.revision};
  // The status line is cleared if it still shows this dialog's failed Apply. This comes before
  // ask_for_new_preview, which empties apply_error and would leave nothing to compare with.
  if (!state.apply_error.empty() && app.status_text == state.apply_error) app.status_text.clear();
  state.error.clear();
  state.source_error.clear();
  ask_for_new_preview(app, state);
  return {};
}

// Puts the same strokes on another set of layers at the same revision. The ids come by value, so
// the chooser keeps its checked list and can show the refusal beside it.
Result<void, std::string> retarget_liquify_layers(App& app, LiquifyDialogState& state,
                                                  std::vector<std::uint64_t> layer_ids) {
  application::PaintingSession& session = app.session();
  engine::LiquifyDraft& old = *state.draft;
  TAVELU_TRY(engine::check_liquify_draft_usable(old, application::liquify_context(session)));
  if (state.busy || replay_running(state)) return fail(std::string(open_stroke_text));
  if (!old.field) return fail(std::string(tr_key("Retry the preview before changing layers.")));
  // Succeeds without opening anything, and the caller closes the chooser just as after a real
  // change.
  if (same_layer_set(layer_ids, old.source.layer_ids)) return {};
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
  // Past the last refusal the history moves over and the old draft gives it up before closing, so
  // undo still reaches strokes made on the earlier layers.
  moved.history = std::move(old.history);
  old.history.reset();
  engine::close_native_liquify_draft(old);
  *state.draft = std::move(moved);
  state.display.reset();
  ask_for_new_preview(app, state);
  return {};
}

// Opens an empty draft on the same owners and puts it in place of the present one. The old history
// is not carried over, so a reset cannot be undone from the dialog.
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
  // The history is reserved while the old draft is still open; if this fails, the strokes are
  // still there.
  auto reserved = engine::reserve_liquify_history(std::move(opened).value());
  if (!reserved.ok()) return fail(std::move(reserved).error());
  // The layers may resolve to other owners than at first even with an unchanged request. The new
  // draft is then closed and the old one kept.
  if (!engine::owner_scopes_equal(reserved->admission.scope, state.draft->admission.scope) ||
      !same_owners(reserved->owners, state.draft->owners)) {
    engine::close_native_liquify_draft(*reserved);
    return fail(std::string(scope_changed_text));
  }
  engine::close_native_liquify_draft(*state.draft);
  *state.draft = std::move(reserved).value();
  state.display.reset();
  // An inactive stroke ignores moves, so the new draft gets its first push after a fresh press.
  state.stroke = LiquifyStroke{};
  state.busy = false;
  state.error.clear();
  state.preview_error.clear();
  state.apply_error.clear();
  state.large_jump = false;
  state.preview_pending = true;
  // As far back as the longest refresh interval, which makes the preview due at once.
  state.last_preview = app.clock().now() - ui::Milliseconds(100);
  return {};
}

// Starts the replay and returns before its result is there. A later frame's poll_replay takes the
// result back and asks for the new preview; until then the dialog counts as not interactive.
void step_liquify_history(App& app, bool back) {
  std::optional<LiquifyDialogState>& slot = app.actions.dialogs.liquify;
  if (!slot || !can_step(*slot, app.session(), back)) return;
  const engine::LiquifyReplayDirection direction =
      back ? engine::LiquifyReplayDirection::undo : engine::LiquifyReplayDirection::redo;
  if (!application::start_liquify_replay(app.session(), *slot->draft, direction)) {
    slot->preview_error = tr_key("Liquify history worker stopped");
    return;
  }
  // Without this repaint an idle window might not draw again, and the finished replay would wait
  // for the next input.
  repaints(app).request_repaint_after(ui::Milliseconds(8));
}

// The per-frame entry point. It does nothing without an ImGui context or an open draft, and it may
// empty the slot, after which state must not be used.
void run_liquify_window(App& app) {
  if (ImGui::GetCurrentContext() == nullptr) return;
  std::optional<LiquifyDialogState>& slot = app.actions.dialogs.liquify;
  if (!slot || !slot->draft) return;
  LiquifyDialogState& state = *slot;
  // Polled before drawing, so buttons and notices show the history as it stands in this frame.
  poll_replay(app, state);
  LiquifyRequests requests;
  DialogFrame frame;
  const configuration::Appearance& look = app.applied_appearance;
  bool update_layers = false;
  // The two branches end the window differently: a drawn body closes with ImGui::End, a collapsed
  // dialog with its own helper.
  if (begin_canvas_dialog(tr_key("Multi-layer Liquify"), "###multi-layer-liquify", 13, DialogPlacement::right_side,
                          look, frame, 6)) {
    if (state.chooser) {
      const application::PaintingSession& session = app.session();
      update_layers = show_chooser(app, state, interactive(state, session) && liquify_state_current(state, session));
    } else {
      show_contents(app, state, requests);
    }
    ImGui::End();
  } else {
    end_collapsed_canvas_dialog();
  }
  // Closing the window counts as Cancel and comes before the other requests, which would act on a
  // state about to go.
  if (!frame.open || requests.cancel) {
    drop_state(app, slot);
    return;
  }
  if (requests.refresh_source) {
    // The redraw follows in this frame, since ask_for_new_preview has just made it due. The return
    // then skips the other requests and the usual redraw below.
    if (auto refreshed = refresh_liquify_source(app, state); refreshed.ok())
      refresh_liquify_preview(app, state);
    else
      state.source_error = refreshed.error();
    repaints(app).request_repaint();
    return;
  }
  if (update_layers && state.chooser) {
    // Success closes the chooser; a refusal keeps it open with the reason, and the checked list
    // stays for another try.
    if (auto moved = retarget_liquify_layers(app, state, state.chooser->checked); moved.ok())
      state.chooser.reset();
    else
      state.chooser->message = moved.error();
    repaints(app).request_repaint();
  }
  if (requests.step_back) step_liquify_history(app, *requests.step_back);
  if (requests.reset) {
    // A failed reset goes into state.error, which holds back Apply, stepping and the preview until
    // a reset or source refresh succeeds.
    if (auto reset = reset_liquify_draft(app, state); !reset.ok()) state.error = reset.error();
    repaints(app).request_repaint();
  }
  if (requests.apply) {
    // Returns either way: after success the state is gone, and after a failure the dialog stays
    // open with apply_error shown.
    if (apply_liquify(app, state)) drop_state(app, slot);
    return;
  }
  const application::PaintingSession& session = app.session();
  // A missing texture counts as a pending preview, which brings up the first one. An earlier
  // preview error blocks the redraw, or a lasting failure would be repeated every frame; busy,
  // contact and replay put it off until they end.
  if ((state.preview_pending || !state.preview_texture) && liquify_state_current(state, session) &&
      state.error.empty() && state.preview_error.empty() && session.contact.idle() && !replay_running(state) &&
      !state.busy)
    refresh_liquify_preview(app, state);
}

}  // namespace tavelu::desktop
