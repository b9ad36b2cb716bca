/*
 * Runs one frame of the desktop: capture results and screenshots first, then a pending close, the
 * dialogs and the drawing, and last the dock layout, the title and the preview. A capture moves
 * through App's queues: a screenshot is asked for under a token, the readback with that token is
 * taken in a later frame, the writer gets it, and the result comes back through a channel. Closing
 * is shared between the functions by the approved flag, which must be set before the window is
 * asked to close.
 */
#include "desktop/app/update.h"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "application/replay/replay_recorder.h"
#include "desktop/app/desktop_action.h"
#include "desktop/frame/frame_body.h"
#include "desktop/app/window_title.h"
#include "desktop/canvas/canvas_idle.h"
#include "desktop/capture/capture_flow.h"
#include "desktop/dialogs/open_dialog.h"
#include "desktop/docking/layout_text.h"
#include "desktop/docking/windows_state.h"
#include "desktop/docking/window_bridge_facts.h"
#include "desktop/windows/capture_requests.h"
#include "desktop/windows/native/native_windows.h"
#include "windowing/dialogs.h"

namespace tavelu::desktop {

namespace {

using Clock = std::chrono::steady_clock;

// The entry is replaced whole, so a failed capture leaves no width or height from an earlier
// success.
void publish_capture_state(application::PaintingSession& session, const CaptureResult& result) {
  json::Value state{{"path", result.destination.string()}};
  if (result.outcome.ok()) {
    state["status"] = "saved";
    state["width"] = result.outcome.width;
    state["height"] = result.outcome.height;
    state["error"] = nullptr;
  } else {
    state["status"] = "failed";
    state["error"] = result.outcome.failure->text();
  }
  session.state_entries[std::string(windows_capture_state)] = std::move(state);
}

// The preview is done: reported, and the window closes without a question.
void finish_preview(App& app, const CaptureOutcome& outcome) {
  // Taken out of its slot first, so the app no longer holds a preview while this one is being
  // finished.
  PendingCapture preview = std::move(*app.captures.preview);
  app.captures.preview.reset();
  finish_pending_capture(app, preview, outcome);
  if (outcome.failure) app.exit_failure = outcome.failure->text();
  // Set before the request: answer_close_request then closes at once, without asking or saving the
  // layout.
  app.close.approved = true;
  app.environment.main_window.request_close();
}

// Step 3: each result given to the capture that waits for it.
void collect_results(App& app) {
  // The channel is emptied before any result is handled. Only the oldest capture of a queue can
  // match; a result that fits none of them is dropped.
  std::vector<CaptureResult> results;
  if (app.captures.results) {
    std::optional<CaptureResult> result;
    while (app.captures.results->try_receive(result) == ReceiveStatus::received) {
      results.push_back(std::move(*result));
      result.reset();
    }
  }
  for (CaptureResult& result : results) {
    if (result.viewport == main_viewport_id) {
      if (!app.captures.workspace.empty() && capture_matches(app.captures.workspace.front(), result)) {
        PendingCapture capture = std::move(app.captures.workspace.front());
        app.captures.workspace.pop_front();
        finish_pending_capture(app, capture, result.outcome);
        continue;
      }
      if (app.captures.preview && capture_matches(*app.captures.preview, result)) {
        finish_preview(app, result.outcome);
        continue;
      }
    }
    const auto queue = app.captures.viewports.find(result.viewport);
    if (queue == app.captures.viewports.end() || queue->second.empty() ||
        !capture_matches(queue->second.front(), result))
      continue;
    // Copied because the next line destroys the entry it lives in. A queue left empty is erased
    // with its viewport.
    const CaptureOrigin origin = queue->second.front().origin;
    queue->second.pop_front();
    if (queue->second.empty()) app.captures.viewports.erase(queue);
    // A capture that came from a request completes that request; one without an id reports through
    // the session's state entry.
    if (origin.request_id) {
      complete_presentation_capture(app.session(), *origin.request_id, result.outcome);
    } else {
      publish_capture_state(app.session(), result);
    }
  }
}

// Keeps the image of this frame's screenshot that answers the capture.
void take_screenshot(PendingCapture& capture, std::vector<windowing::Readback>& readbacks) {
  // Nothing to do once the image is here or the writer has it. A readback that is used is also
  // removed from the list, so the captures handled later do not see it.
  if (capture.image != nullptr || capture.handed_over->load()) return;
  const auto found = std::find_if(readbacks.begin(), readbacks.end(),
                                  [&](const windowing::Readback& image) { return image.token == capture.token; });
  if (found == readbacks.end()) return;
  auto image = std::make_shared<CaptureImage>();
  image->width = found->width;
  image->height = found->height;
  image->rgba = std::move(found->rgba);
  capture.image = std::move(image);
  readbacks.erase(found);
}

// Steps 4 to 6.
void drive_captures(App& app, windowing::NativeWindow& window, std::vector<windowing::Readback>& readbacks) {
  // Without a writer the captures stay where they are.
  if (!app.captures.writer) return;
  const CaptureWriterHandle writer = *app.captures.writer;
  const ui::Instant now = app.clock().now();
  // Workspace captures go strictly one at a time: the first that has no outcome stops the loop,
  // and those behind it ask for their screenshot when they reach the front.
  while (!app.captures.workspace.empty()) {
    PendingCapture& capture = app.captures.workspace.front();
    std::optional<CaptureOutcome> outcome;
    if (capture_timed_out(capture, now)) {
      outcome = CaptureOutcome::failed(std::string(workspace_capture_timed_out));
    } else {
      // Taking comes before asking, since this frame's readbacks were collected earlier. A capture
      // that asks with token 7 now finds the image with token 7 in a later frame.
      take_screenshot(capture, readbacks);
      if (!capture.screenshot_asked && !capture.handed_over->load()) {
        window.request_readback(capture.token);
        capture.screenshot_asked = true;
      }
      outcome = readback_pending_capture(capture, writer);
      if (!outcome) break;
    }
    // Moved out before the pop, which would leave the reference above dangling.
    PendingCapture finished = std::move(capture);
    app.captures.workspace.pop_front();
    finish_pending_capture(app, finished, *outcome);
  }
  // The preview does not ask for its screenshot here; ask_for_preview does, after enough frames.
  if (app.captures.preview) {
    PendingCapture& preview = *app.captures.preview;
    std::optional<CaptureOutcome> outcome;
    if (capture_timed_out(preview, now)) {
      outcome = CaptureOutcome::failed(std::string(preview_capture_timed_out));
    } else {
      take_screenshot(preview, readbacks);
      outcome = readback_pending_capture(preview, writer);
    }
    // Empties the preview's slot, so the reference above must not be used afterwards; the slot is
    // tested again below.
    if (outcome) finish_preview(app, *outcome);
  }
  // Nothing polls here: a screenshot asked for brings the frames that take
  // it, and the writer wakes the window with each result. Only a capture
  // still waiting for its screenshot needs a frame of its own, at its
  // time-out.
  std::optional<ui::Instant> timeout;
  const auto note = [&timeout](const PendingCapture& capture) {
    if (capture.handed_over->load()) return;
    const ui::Instant at = capture.created + capture_readback_timeout;
    if (!timeout || at < *timeout) timeout = at;
  };
  if (!app.captures.workspace.empty()) note(app.captures.workspace.front());
  if (app.captures.preview) note(*app.captures.preview);
  // Rounded up so the frame does not come before the deadline: 12.3 ms left waits 13 ms, and a
  // deadline already past waits 0.
  if (timeout)
    window.repaints().request_repaint_after(std::max(ui::Milliseconds(0), std::chrono::ceil<ui::Milliseconds>(*timeout - now)));
}

// Step 7.
void answer_close_request(App& app, windowing::NativeWindow& window) {
  if (!window.close_requested()) return;
  // A modified document turns the close into a queued question, which the same update still runs
  // while showing the frame. An unmodified one saves the layout and the workspace file here. An
  // approved close skips both.
  if (!app.close.approved) {
    if (app.session().document.modified) {
      window.cancel_close();
      app.commands.queued.push_back(CloseConfirmationCommand{});
      return;
    }
    save_active_workspace_layout(app);
    write_workspace_ini(app);
  }
  window.close();
}

// A recording without a writer counts as idle, as does no live recording.
bool replay_writer_busy(App& app) {
  const application::ReplayRecorder* recorder = app.runtime->journal.live_recording();
  return recorder != nullptr && recorder->writer != nullptr &&
         application::outstanding_submissions(*recorder->writer) > 0;
}

// Counts any mouse button. Without a toolkit context none is held.
bool pointer_held() {
  if (ImGui::GetCurrentContext() == nullptr) return false;
  const ImGuiIO& io = ImGui::GetIO();
  return std::any_of(std::begin(io.MouseDown), std::end(io.MouseDown), [](bool down) { return down; });
}

WindowBridgeFacts main_window_facts(const App& app) {
  return WindowBridgeFacts{unnegotiated_material(app.settings.ui.window_blur),
                           undecorated_frame_style(true, true, true)};
}

}  // namespace

// The published layout is a copy, so later changes to the live one do not alter it until the next
// call.
void publish_windows(App& app) {
  app.dock.published = app.dock.layout;
  const std::optional<WindowBridgeFacts> facts = main_window_facts(app);
  publish_windows_actual(app.session(),
                         WindowsStateSources{app.dock.layout, app.runtime->registry.panels, app.dock.chrome,
                                             app.dock.native_windows},
                         WindowDiagnosticsSources{app.settings.ui, app.locations.settings_file, facts,
                                                  app.dock.native_windows});
}

namespace {

// Step 10: a changed arrangement applied and saved once nothing has moved
// for a while, and never while painting.
void settle_dock_layout(App& app, windowing::NativeWindow& window) {
  // Three waits in turn: the canvas at rest, the document quiet, the arrangement quiet. Each
  // return before the end leaves the rest to a later frame.
  if (!canvas_at_rest(app)) return;
  const ui::Instant now = app.clock().now();
  LayoutWatch& watch = app.layout_watch;
  if (watch.document_changed_at) {
    const auto since = now - *watch.document_changed_at;
    if (since <= document_quiet_period) {
      // A wait of exactly the quiet period still counts as too early, hence the extra millisecond:
      // 0.2 ms left is rounded up to 1 and waits 2.
      window.repaints().request_repaint_after(
          std::chrono::ceil<ui::Milliseconds>(document_quiet_period - since) + ui::Milliseconds(1));
      return;
    }
    watch.document_changed_at.reset();
  }
  // A held arrangement, when there is one, is watched and saved in place of the live one.
  const DockLayout& layout = app.dock.held ? *app.dock.held : app.dock.layout;
  auto serialised = dock_layout_to_json_text(layout);
  // A layout that cannot be written becomes the empty text, so this failure passes through the
  // same comparison and wait as a change.
  std::string bytes = serialised ? std::move(serialised).value() : std::string();
  // Each new text restarts the wait, so a series of changes is applied once, after the last. An
  // unchanged text with no change on record has nothing to settle.
  if (bytes != watch.dock_snapshot) {
    watch.dock_snapshot = bytes;
    app.dock.layouts.current_text = bytes;
    watch.dock_snapshot_changed_at = now;
  } else if (!watch.dock_snapshot_changed_at) {
    return;
  }
  // A held button or a moving window may be halfway through a drag, so the arrangement is looked
  // at again later even when its time is up.
  if (now - *watch.dock_snapshot_changed_at <= layout_quiet_period || pointer_held() || native_window_moving(app)) {
    window.repaints().request_repaint_after(layout_recheck_delay);
    return;
  }
  // With no text there is nothing to apply, but the workspace's layout is still saved.
  if (!serialised) {
    save_active_workspace_layout(app);
    return;
  }
  // Applied with the panels it was made with: the bare text would read as a
  // layout from before the toolbox, whose tabs are moved about.
  auto snapshot = layout_snapshot_to_json_text(layout, app.runtime->registry.panels);
  // Falls back to the bare text when the snapshot with the panels cannot be made.
  auto value = snapshot ? json::parse(*snapshot) : json::parse(bytes);
  if (value) {
    if (run_desktop_action(app, "workspace.layout.apply", json::Value{{"layout", std::move(value).value()}})) {
      application::PresentationQueue& queue = app.session().presentation;
      // The arrangement came from the desktop itself, so a layout request found newest in the
      // queue after the action is dropped and the result reported as applied. Older requests stay.
      if (queue.size() > 0 && is_window_layout_request(queue.requests().back())) queue.drop_newest();
      app.session().state_entries[std::string(windows_result_state)] =
          json::Value{{"status", "applied"}, {"operation", "layout"}};
      publish_windows(app);
    }
  }
  // Reached whether or not the action succeeded.
  save_active_workspace_layout(app);
}

// The native title is touched only when the text changes. The caption strip draws the same string
// but has already run in this frame, so it shows a new title in the next.
void set_title(App& app, windowing::NativeWindow& window) {
  std::string title = window_title_text(app.session().file_path, app.session().document.modified);
  if (title == app.window_title) return;
  app.window_title = std::move(title);
  window.set_title(app.window_title);
}

// Step 12.
void ask_for_preview(App& app, windowing::NativeWindow& window) {
  if (!app.captures.preview) return;
  PendingCapture& preview = *app.captures.preview;
  ++app.captures.preview_frames;
  // The flag makes this happen once although the count keeps growing; the inner test avoids asking
  // twice for the same token.
  if (app.captures.preview_frames >= preview_frame && !app.captures.preview_requested) {
    if (!preview.screenshot_asked && !preview.handed_over->load()) {
      window.request_readback(preview.token);
      preview.screenshot_asked = true;
    }
    app.captures.preview_requested = true;
  }
  // The frames before the screenshot wait on nothing, the display's refresh
  // neither (no one watches them come): each comes as soon as the one before
  // it is drawn. The screenshot's own frames come with it.
  window.set_frame_pacing(false);
  if (!app.captures.preview_requested) window.repaints().request_repaint();
}

}  // namespace

// The order carries meaning: a close is answered before the frame so its question can run within
// it, and the layout is settled after the frame so it sees what the user just moved.
void update(App& app, windowing::NativeWindow& window, const ui::FrameInput& input) {
  // Set before the captures are driven, so a writer that finishes at once can already wake the
  // window.
  if (app.captures.writer) set_capture_waker(*app.captures.writer->shared, &app.environment.windows.waker());
  // Collected once per frame and shared: the main window's captures take theirs first, the
  // floating ones look through what is left.
  std::vector<windowing::Readback> readbacks = window.take_readbacks();
  collect_results(app);
  drive_captures(app, window, readbacks);
  drive_floating_captures(app, window, readbacks);
  answer_close_request(app, window);
  take_dialog_answer(app);
  show_desktop_frame(app, window, input);
  show_open_dialog(app, input);
  // The writer's work and a floating window's drag (its drop target is shown
  // here) keep the frames coming.
  if (replay_writer_busy(app) || native_window_moving(app))
    window.repaints().request_repaint_after(capture_frame_interval);
  settle_dock_layout(app, window);
  set_title(app, window);
  ask_for_preview(app, window);
}

void close_without_question(App& app) {
  // Approval has to stand before the request below, or a modified document would raise the
  // question again.
  app.close.approved = true;
  save_active_workspace_layout(app);
  app.environment.main_window.request_close();
}

void confirm_close(App& app) {
  // With no window to ask from, a modified document closes without a question too.
  if (app.session().document.modified && app.window_bridge.window) {
    // A "no" changes nothing: approval stays unset, so the next close of a modified document asks
    // again.
    ask_to_confirm(app, windowing::Confirmation::discard_changes, [](App& asked, bool yes) {
      if (yes) close_without_question(asked);
    });
    return;
  }
  close_without_question(app);
}

}  // namespace tavelu::desktop
