/*
 * Drains app.commands.queued from the front until it is empty, including what effects append
 * meanwhile. A step that returns Step::done uses the command up; one that passes them all reaches
 * perform_desktop_command. The steps share app.actions.brush_resync_pending, which is set when a
 * command holds the canvas and cleared by resync_when_free once the brush mirror has been synced
 * again.
 */
#include "desktop/windows/color_drafts/color_draft_window.h"
#include "desktop/commands/command_processor.h"

#include <utility>
#include <variant>

#include "application/session/painting_session.h"
#include "desktop/actions/canvas_contact.h"
#include "desktop/actions/canvas_hold.h"
#include "desktop/actions/frame_state.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/app/update.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/commands/brush_steps.h"
#include "desktop/commands/command_effects.h"
#include "desktop/commands/command_ids.h"
#include "desktop/requests/desktop_command_value.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

using configuration::DesktopCommand;

// With next the command goes on to the following step; with done it is used up and neither a later
// step nor its effect sees it.
enum class Step : std::uint8_t { next, done };

bool is_ui(DesktopCommand command, std::uint32_t id) {
  return variant_of(command) == CommandVariant::ui_command && command.code == id;
}

void request_repaint(App& app) { app.environment.main_window.repaints().request_repaint(); }

// Whether the Liquify dialog can take a history or size step now.
bool liquify_idle_and_current(const App& app) {
  // The dialog must be open, as the optional is read without a check; liquify_claim has returned
  // before this when it is empty.
  const LiquifyDialogState& liquify = *app.actions.dialogs.liquify;
  const application::PaintingSession& session = app.session();
  // The stamp from when the dialog opened must still match the document's identity and revision,
  // so a document changed since then blocks the step.
  return session.contact.idle() && liquify.opened_on == DocumentStamp{session.document.identity, session.revision} &&
         !liquify.busy && liquify.draft.has_value() && !liquify.preview_pending;
}

// Step 1: while Liquify is open its history and brush-size keys are its own.
Step liquify_claim(App& app, DesktopCommand command) {
  std::optional<LiquifyDialogState>& liquify = app.actions.dialogs.liquify;
  if (!liquify) return Step::next;
  const CommandVariant variant = variant_of(command);
  const bool undo = variant == CommandVariant::undo || is_ui(command, command_id::undo);
  const bool redo = variant == CommandVariant::redo || is_ui(command, command_id::redo);
  const bool sizes = variant == CommandVariant::smaller_brush || variant == CommandVariant::larger_brush;
  const bool cancel = variant == CommandVariant::cancel;
  if (!undo && !redo && !sizes && !cancel) return Step::next;
  // With one of these windows open as well, the keys are swallowed: neither the dialog nor the
  // document behind it reacts.
  if (app.settings_window.open || app.replay_window.open || app.actions.dialogs.draft) return Step::done;
  if (cancel) {
    // A stroke under way is cancelled first; the next Cancel closes.
    if (liquify->busy) {
      liquify->busy = false;
    } else {
      // The draft is given to its close function before the reset destroys the state that holds
      // it.
      if (liquify->draft) engine::close_native_liquify_draft(*liquify->draft);
      liquify.reset();
    }
    request_repaint(app);
    return Step::done;
  }
  // The key is used up even when the dialog can't act on it; passed on, an undo would reach the
  // document's own history.
  if (!liquify_idle_and_current(app)) return Step::done;
  if (undo || redo) {
    step_liquify_history(app, undo);
    return Step::done;
  }
  liquify->radius = step_liquify_brush_size(liquify->radius, variant == CommandVariant::larger_brush,
                                           static_cast<float>(liquify->minimum_size));
  request_repaint(app);
  return Step::done;
}

// Syncs the brush mirror once nothing holds the canvas any more. The pending flag is itself one of
// the hold facts, so it is cleared in the local copy, or it could block its own release; an open
// Liquify dialog is left out as well. queued_counts says whether commands still waiting in the
// queue count as a hold.
void resync_when_free(App& app, bool queued_counts) {
  if (!app.actions.brush_resync_pending) return;
  CanvasHoldFacts facts = canvas_hold_facts(app);
  facts.liquify_open = false;
  facts.brush_resync_pending = false;
  if (!queued_counts) facts.queued_command_holds = false;
  if (canvas_held(facts)) return;
  sync_brush_mirror(app);
  app.actions.brush_resync_pending = false;
}

// An open palette is closed alone, and the other windows wait for the next Cancel. Without a
// palette the remaining three go together.
void close_holding_windows(App& app) {
  OpenDialogs& dialogs = app.actions.dialogs;
  if (dialogs.palette) {
    dialogs.palette.reset();
    return;
  }
  dialogs.canvas_geometry.reset();
  close_color_draft_window(app);
  dialogs.free_transform.reset();
}

// Step 2: Cancel ends the innermost thing in progress, one per press.
Step cancel_cascade(App& app, DesktopCommand command) {
  if (variant_of(command) != CommandVariant::cancel || app.actions.dialogs.liquify) return Step::next;
  OpenDialogs& dialogs = app.actions.dialogs;
  if (std::optional<SymmetryPlacementStart>& placement = app.actions.placement) {
    // During a drag the placement is just marked and its state stays; without one it is dropped at
    // once.
    if (placement->dragging_button)
      placement->cancelled = true;
    else
      placement.reset();
    return Step::done;
  }
  // A brush adjust drag stops following the pointer; its release changes nothing.
  if (BrushAdjustState& adjust = app.canvas.input.brush_adjust; adjust.phase != BrushAdjustPhase::none) {
    adjust.phase = BrushAdjustPhase::ended;
    return Step::done;
  }
  if (dialogs.merge_layers) {
    dialogs.merge_layers.reset();
    return Step::done;
  }
  // The palette, the draft and the free transform appear in both lists, split by their mode: a
  // draft with access 2 blocks, one with another access holds. If a blocking window is open, or
  // nothing holds, the Cancel goes on and ends in cancel_everything.
  const bool holding = dialogs.canvas_geometry.has_value() || (dialogs.palette && !dialogs.palette->listing_mode) ||
                       (dialogs.draft && dialogs.draft->access != 2) ||
                       (dialogs.free_transform && dialogs.free_transform->owner_mode);
  const bool blocking = app.settings_window.open || app.replay_window.open ||
                        (dialogs.palette && dialogs.palette->listing_mode) || dialogs.new_canvas.has_value() ||
                        dialogs.export_png.has_value() || (dialogs.draft && dialogs.draft->access == 2) ||
                        (dialogs.free_transform && !dialogs.free_transform->owner_mode);
  if (!holding || blocking) return Step::next;
  close_holding_windows(app);
  // Closing may have freed the canvas. Commands still queued behind this one count, since one of
  // them may hold it again.
  resync_when_free(app, true);
  return Step::done;
}

// Compares enum values, so it depends on the order of CommandVariant: a variant inserted before
// zoom, or between smaller_brush and swap_colors, becomes brush-only. The id ranges below must
// match those in perform_ui_command: pressure curves and stabilizer, tool presets, and diameters.
bool brush_only(DesktopCommand command) {
  const auto variant = static_cast<std::uint8_t>(variant_of(command));
  if (variant <= static_cast<std::uint8_t>(CommandVariant::zoom)) return true;
  if (variant >= static_cast<std::uint8_t>(CommandVariant::smaller_brush) &&
      variant <= static_cast<std::uint8_t>(CommandVariant::swap_colors))
    return true;
  if (variant_of(command) != CommandVariant::ui_command) return false;
  const std::uint32_t id = command.code;
  return (id >= 72 && id <= 78) || (id >= 820 && id <= 825) || (id >= 840 && id <= 849);
}

bool document_has_groups(const App& app) {
  const auto& groups = app.session().document.layers.groups;
  return groups && !groups->groups.empty();
}

// Step 3: whether the active canvas contact ends before the command.
void settle_canvas_contact(App& app, DesktopCommand command) {
  // The contact goes on under such a command, and the flag makes the mirror sync later, when the
  // canvas is free.
  if (command_holds_canvas(app, command)) {
    app.actions.brush_resync_pending = true;
    return;
  }
  // These merge and group commands find the contact as it is; group_command checks for itself
  // whether the canvas is idle.
  if (is_ui(command, 10200) || is_ui(command, 10201) || is_ui(command, 10187) ||
      (is_ui(command, 10147) && document_has_groups(app)))
    return;
  // A brush-only command just clears the gestures, unless a contact is active; then, as for the
  // other commands, the contact is ended in full.
  if (brush_only(command) && !app.session().contact.active())
    clear_canvas_gestures(app.canvas.input, app.session());
  else
    end_canvas_contact(app);
  app.canvas.input.pen_contact = false;
}

// Picks the window, panel, theme and layout commands; the id ranges follow the cases of
// perform_ui_command.
bool mirrored(DesktopCommand command) {
  switch (variant_of(command)) {
    case CommandVariant::preferences:
    case CommandVariant::show_shortcuts:
    case CommandVariant::toggle_panels:
    case CommandVariant::toggle_layers:
    case CommandVariant::open_palette: return true;
    case CommandVariant::ui_command: {
      const std::uint32_t id = command.code;
      return (id >= 60 && id <= 69) || id == 79 || (id >= 10110 && id <= 10123) || id == 10130;
    }
    default: return false;
  }
}

// Step 4: window and workspace commands pass through the catalog, so the
// journal sees them; the request the action queued is the one performed here.
Step mirror_through_catalog(App& app, DesktopCommand command) {
  // A command that a request handed over is not sent through the catalog a second time.
  if (!mirrored(command) || app.requests.command_from_request) return Step::next;
  const std::size_t before = app.session().presentation.size();
  if (!run_desktop_action(app, "ui.dispatch", json::Value{{"id", "command"}, {"value", desktop_command_value(command)}}))
    return Step::done;
  // A larger size means the action queued a presentation request for this same command. It is
  // dropped because the caller performs the command next, and it would otherwise run twice. If the
  // action failed, the command ends above without an effect.
  if (app.session().presentation.size() > before) app.session().presentation.drop_newest();
  return Step::next;
}

}  // namespace

void process_desktop_commands(App& app) {
  std::deque<QueuedCommand>& queue = app.commands.queued;
  while (!queue.empty()) {
    QueuedCommand queued = std::move(queue.front());
    // Taken out before it runs, because effects push onto this same queue.
    queue.pop_front();
    // The answer to a close question skips the four steps and the contact stays as it is.
    if (std::holds_alternative<CloseConfirmationCommand>(queued)) {
      confirm_close(app);
      continue;
    }
    const DesktopCommand command = std::get<DesktopCommand>(queued);
    if (liquify_claim(app, command) == Step::done) continue;
    if (cancel_cascade(app, command) == Step::done) continue;
    settle_canvas_contact(app, command);
    if (mirror_through_catalog(app, command) == Step::done) continue;
    perform_desktop_command(app, command);
  }
  // The queue is empty by now, so a queued command no longer counts as a hold.
  resync_when_free(app, false);
}

}  // namespace tavelu::desktop
