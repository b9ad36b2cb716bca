/*
 * Opens, steps, applies and closes the single colour draft held in the app's open dialogs. An
 * opener reads the values first and closes the current draft only when they are valid, then pins
 * the new one either to the launch's snapshot or to the document as it is. Each frame takes one
 * DraftSource, draws the dialog against it, and then handles closing, repinning and Apply before
 * the preview step. Closing destroys the draft, so code that holds a reference to it has to return
 * right after. Apply sends the pinned revision with the action, and a failure keeps the window
 * open with the error in it.
 */
#include "desktop/windows/color_drafts/color_draft_window.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <utility>

#include "application/adjustments/color_previews.h"
#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "common/action_error.h"
#include "common/text_key.h"
#include "desktop/actions/frame_state.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/canvas/canvas_idle.h"
#include "desktop/canvas/canvas_picture.h"
#include "desktop/frame/modal_states.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/windows/color_drafts/color_draft_dialog.h"
#include "engine/document/document.h"
#include "i18n/labels.h"
#include "i18n/text_format.h"
#include "ui/theme/theme_style.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

// The request carries the draft's pinned identity, revision and layer, not the session's current
// ones, so the preview is asked for the state the draft was made for. An error is turned into text
// here because the draft keeps only a string.
Result<std::vector<std::uint32_t>, std::string> render_preview(application::PaintingSession& session,
                                                               const ColorDraft& draft) {
  const DraftParameters& values = draft.parameters;
  const application::ColorPreviewRequest request{draft.document_identity, draft.document_revision, draft.layer_id,
                                                 draft_arguments(values)};
  Result<application::ColorPreview> preview = [&]() {
    switch (values.kind) {
      case AdjustmentPreviewKind::hsl:
        return application::preview_hsl(session, request, values.hsl);
      case AdjustmentPreviewKind::tonal:
        return application::preview_tonal(session, request, values.tonal);
      case AdjustmentPreviewKind::grayscale:
        return application::preview_grayscale(session, request, values.grayscale);
      case AdjustmentPreviewKind::quantization:
        break;
    }
    return application::preview_quantization(session, request, values.quantization, values.posterize);
  }();
  if (!preview.ok()) return fail(action_error_text(preview.error()));
  return std::move(preview->pixels);
}

// The result holds references into the app and its session, and the document's size at this
// moment, so it is built anew for each preview step and not stored.
ColorDraftServices draft_services(App& app) {
  application::PaintingSession& session = app.session();
  return ColorDraftServices{app.clock(), app.environment.windows.textures(), app.environment.main_window.repaints(),
                            [&session](const ColorDraft& draft) { return render_preview(session, draft); },
                            static_cast<std::uint32_t>(session.document.width),
                            static_cast<std::uint32_t>(session.document.height)};
}

// The window's widths from the usable width, the outer padding, the
// frame's stroke and inner margin and the control height: it opens at the
// room left, held between 2 and 13 control heights, is never narrower
// than 7 control heights (nor than it opens), and never wider than the
// room (at least 2 control heights).
struct DraftWindowWidths {
  float open;
  float minimum;
  float maximum;
};
DraftWindowWidths draft_window_widths(float usable, float outer_padding, float frame, float control) {
  // With 1000 usable, padding 10, frame 9 and control 26 the room is 962, the opening width 338
  // and the minimum 182. With 150 usable all three are 112, so the minimum never exceeds the
  // maximum.
  const float room = std::max(usable - 2 * outer_padding - 2 * frame, 2 * control);
  const float open = std::min(room, std::max(2 * control, 13 * control));
  return DraftWindowWidths{open, std::min(open, 7 * control), room};
}

// Where a window at `position` of `size` goes to lie within `margin` of the
// work area's edges: moved only as far as it must, its top left kept in
// where it cannot fit.
ImVec2 kept_in_work_area(ImVec2 position, ImVec2 size, const ImGuiViewport& work, float margin) {
  const auto axis = [margin](float at, float length, float start, float extent) {
    // For an extent of 1000 from 0 and a margin of 10, a length of 300 at 800 moves back to 690. A
    // length of 1200 would give -210, and the outer max then holds it at 10.
    const float last = start + extent - margin - length;
    return std::max(std::min(at, last), start + margin);
  };
  return ImVec2(axis(position.x, size.x, work.WorkPos.x, work.WorkSize.x),
                axis(position.y, size.y, work.WorkPos.y, work.WorkSize.y));
}

// The status line's word that an open of this kind was refused for a
// changed document is out of date once one opens.
void forget_reopen_message(App& app, const DraftParameters& parameters) {
  // Only this kind's own message is cleared; other status text stays.
  if (app.status_text == draft_reopen_message(parameters)) app.status_text.clear();
}

}  // namespace

DraftSource color_draft_source(const App& app) {
  const application::PaintingSession& session = app.session();
  const engine::Document& document = session.document;
  DraftSource source;
  source.document_identity = document.identity;
  source.document_revision = session.revision;
  source.busy = !session.contact.idle();
  // The index is checked against the records, so a document without an active layer leaves
  // `layer_id` empty and each draft compared with it stale.
  if (document.layers.active < document.layers.records.size()) {
    const engine::LayerRecord& layer = document.layers.records[document.layers.active];
    source.layer_id = layer.id;
    source.layer_label = layer_display_label(document, document.layers.active);
  }
  return source;
}

// Returns false before touching anything when the launch wants no preview or its arguments do not
// read, so dialogs that are already open stay as they are.
bool open_color_draft_window(App& app, const ActionFormLaunch& launch) {
  if (!launch.preview) return false;
  const std::optional<DraftParameters> parameters =
      read_draft_parameters(launch.request.action, launch.request.arguments);
  if (!parameters) return false;
  close_color_draft_window(app);
  app.actions.dialogs.run_command.reset();
  DraftSource source = color_draft_source(app);
  // Pinned to what the launch saw, so a change in between shows as stale.
  source.document_identity = launch.document_identity;
  source.document_revision = launch.document_revision;
  source.layer_id = launch.layer_id;
  source.layer_label = launch.layer_name;
  // The quiet time counts from the launch, so if 150 ms have passed by the first frame, the
  // preview is rendered without a further wait.
  app.actions.dialogs.color_draft = make_color_draft(*parameters, source, launch.opened_at);
  forget_reopen_message(app, *parameters);
  return true;
}

// Values that are not an object are replaced by an empty one before reading. With no launch
// snapshot to follow, the draft is pinned to the current document.
bool open_color_draft_values(App& app, std::string_view action, const json::Value& values) {
  const std::optional<DraftParameters> parameters =
      read_draft_parameters(action, values.is_object() ? values : json::Value::object());
  if (!parameters) return false;
  close_color_draft_window(app);
  app.actions.dialogs.run_command.reset();
  app.actions.dialogs.color_draft = make_color_draft(*parameters, color_draft_source(app), app.clock().now());
  forget_reopen_message(app, *parameters);
  return true;
}

void close_color_draft_window(App& app) {
  OpenDialogs& dialogs = app.actions.dialogs;
  // The other kind of draft window is dropped even when no colour draft is open, so an opener that
  // calls this first never leaves both up.
  if (dialogs.draft) {
    drop_draft_window_state(dialogs.draft);
    dialogs.draft.reset();
  }
  std::optional<ColorDraft>& slot = dialogs.color_draft;
  if (!slot) return;
  // Must come before the reset: the texture's registered name is worked out from the draft's
  // parameters.
  release_color_draft_texture(*slot, app.environment.windows.textures());
  slot.reset();
  close_action_form(app);
}

void apply_color_draft(App& app) {
  std::optional<ColorDraft>& slot = app.actions.dialogs.color_draft;
  if (!slot) return;
  // Copies the values and the pinned revision out of the draft, so the action does not depend on
  // the slot while it runs.
  Action action{std::string(draft_action(slot->parameters)), draft_arguments(slot->parameters),
                slot->document_revision};
  // Taken before the action runs, since the gesture reset needs the earlier contact state to
  // compare with.
  const std::optional<ContactSnapshot> before = contact_snapshot(app.session());
  auto outcome = application::execute_action(app.session(), std::move(action), true);
  reset_canvas_gestures_on_change(app, before);
  refresh_ui_after_action(app);
  // The slot is tested again because running the action and refreshing the interface may have
  // closed the draft.
  if (!app.actions.dialogs.color_draft) return;
  if (outcome.ok()) {
    app.environment.main_window.repaints().request_repaint();
    close_color_draft_window(app);
  } else {
    // The values and the pin are kept, so the user can change a value, which clears this error on
    // the next preview step, or cancel.
    app.actions.dialogs.color_draft->error = action_error_text(outcome.error());
  }
}

namespace {

// The window, its closing, Apply and the preview's step.
void step_color_draft_window(App& app, bool escape) {
  // Expects an open draft; show_color_draft_window checks that before calling.
  std::optional<ColorDraft>& slot = app.actions.dialogs.color_draft;
  if (escape) {
    app.environment.main_window.repaints().request_repaint();
    close_color_draft_window(app);
    return;
  }
  ColorDraft& draft = *slot;
  const DraftSource source = color_draft_source(app);
  const bool stale = color_draft_stale(draft, source);

  std::string title = i18n::translate_plugin_label("native_paint", draft_title(draft.parameters)).text;
  // ImGui takes the window's identity from "###" onward, so position and size survive a change of
  // the translated title.
  title += "###";
  title += draft_window_id(draft.parameters);
  const configuration::Appearance& look = app.settings.ui;
  const float margin = ui::saturating_signed_byte(look.panel_padding);
  const DraftWindowWidths widths = draft_window_widths(ImGui::GetMainViewport()->WorkSize.x, look.outer_padding,
                                                       ImGui::GetStyle().WindowBorderSize + margin,
                                                       look.control_height);
  // Fits the height to the new contents (0 means automatic) but passes last frame's width, so a
  // width the user chose is not lost. Otherwise a size is set only when the window appears.
  if (draft.refit && draft.window_width > 0) {
    ImGui::SetNextWindowSize(ImVec2(draft.window_width, 0), ImGuiCond_Always);
    draft.refit = false;
  } else {
    ImGui::SetNextWindowSize(ImVec2(widths.open, 0), ImGuiCond_Appearing);
  }
  ImGui::SetNextWindowSizeConstraints(ImVec2(widths.minimum, 0), ImVec2(widths.maximum, FLT_MAX));
  // Placed by the toolkit, but pulled back into the work area when a
  // resize (or a move) took it past an edge, its close box with it.
  if (const ImGuiWindow* last = ImGui::FindWindowByName(title.c_str()); last != nullptr && last->WasActive) {
    // Works from last frame's position and full size, because this frame's window has not begun
    // yet.
    const ImVec2 inside = kept_in_work_area(last->Pos, last->SizeFull, *ImGui::GetMainViewport(), look.outer_padding);
    if (inside.x != last->Pos.x || inside.y != last->Pos.y) ImGui::SetNextWindowPos(inside, ImGuiCond_Always);
  }
  bool open = true;
  ColorDraftButtons buttons;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin, margin));
  const bool shown = ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse);
  // Begin has taken the padding by now; popping it here keeps it from reaching windows opened
  // inside this one.
  ImGui::PopStyleVar();
  if (shown) {
    draft.window_width = ImGui::GetWindowWidth();
    buttons = show_color_draft_dialog(draft, stale, source.busy, app.clock().now(), color_draft_metrics(look));
  }
  ImGui::End();
  // Closing wins over the other buttons and returns at once, because `draft` refers into the slot
  // that has just been emptied.
  if (!open || buttons.cancel) {
    app.environment.main_window.repaints().request_repaint();
    close_color_draft_window(app);
    return;
  }
  // After a repin the draft matches `source`, so the step below starts its quiet wait in this same
  // frame. `stale` keeps its earlier value, so Apply has to wait for the next frame.
  if (buttons.repin && !source.busy)
    repin_color_draft(draft, source, app.environment.windows.textures(), app.clock().now());
  // Repeats the conditions the dialog disabled its button by, so the action does not depend on the
  // drawing code alone.
  if (buttons.apply && !stale && !source.busy) {
    apply_color_draft(app);
    return;
  }
  // Reached even when the contents were not drawn, so a pending preview still progresses.
  advance_color_draft_preview(draft, source, draft_services(app));
}

}  // namespace

void show_color_draft_window(App& app, bool escape) {
  if (!app.actions.dialogs.color_draft || ImGui::GetCurrentContext() == nullptr) return;
  // Runs before the step, which may apply or destroy the draft.
  settle_action_window_mirrors(app);
  step_color_draft_window(app, escape);
  // Also after a close or an Apply: a mirror the window held is read again.
  refresh_stale_brush_mirror(app);
}

std::optional<std::uint64_t> color_draft_canvas_texture(const App& app) {
  const std::optional<ColorDraft>& slot = app.actions.dialogs.color_draft;
  if (!slot || !color_preview_result_current(*slot, color_draft_source(app))) return std::nullopt;
  // Reads the texture without a test of its own, so it relies on color_preview_result_current
  // being true only while a texture exists. A draft with neutral values has `shown` set but no
  // texture.
  return slot->texture->id;
}

}  // namespace tavelu::desktop
