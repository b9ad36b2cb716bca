// The Liquify window in whole frames over the fake clock: strokes drawn on
// the canvas reach the draft and its preview, and undo and redo of a stroke
// (replayed on the history thread) bring back the preview a fresh render
// of the same strokes shows.

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "../app/app_fixture.h"
#include "../app/language_files.h"
#include "application/session/executor.h"
#include "support/frame_text.h"
#include "support/item_walk.h"
#include "application/liquify/liquify_actions.h"
#include "application/session/painting_session.h"
#include "desktop/app/desktop_action.h"
#include "desktop/commands/command_effects.h"
#include "desktop/liquify/layer_set_shortcuts.h"
#include "desktop/liquify/liquify_chooser.h"
#include "desktop/liquify/liquify_window.h"
#include "desktop/requests/dialog_states.h"
#include "desktop/transform/free_transform_window.h"
#include "desktop/windows/canvas_dialogs/preview_display_image.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {
namespace {

TEST(LiquifyWindow, RefreshesWaitThreeTimesTheirCostWithin16And100Ms) {
  // Pairs of cost and expected wait in milliseconds: 6 x 3 = 18 stands as it is, 2 x 3 = 6 is
  // raised to 16, and 34 x 3 = 102 is cut to 100.
  const int cases[][2] = {{0, 16}, {2, 16}, {6, 18}, {20, 60}, {34, 100}, {50, 100}, {999, 100}, {5000, 100}};
  for (const auto& c : cases)
    EXPECT_EQ(liquify_refresh_interval(ui::Milliseconds(c[0])).count(), c[1]) << c[0];
}

// Returns the 32 raw bytes of the hash, not hex text. It hashes the words as they lie in memory
// and leaves out the image's size, so it serves to compare images of one run, not as a value to
// store.
std::string digest(const std::vector<std::uint32_t>& pixels) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> out{};
  SHA256(reinterpret_cast<const unsigned char*>(pixels.data()), pixels.size() * sizeof(std::uint32_t), out.data());
  return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

// The preview of the draft as it stands, rendered whole.
std::string fresh_render(App& app) {
  const application::PaintingSession& session = app.session();
  // Needs the dialog open with a draft in it; both are dereferenced without a check.
  const engine::LiquifyDraft& draft = *app.actions.dialogs.liquify->draft;
  auto image = engine::render_liquify_preview(draft, application::liquify_context(session), false, nullptr);
  EXPECT_TRUE(image.ok()) << image.error();
  // EXPECT_TRUE does not leave the function, so this return keeps a failed result from being read.
  // The empty string it gives can't equal a real digest, which is 32 bytes long.
  if (!image.ok()) return {};
  // The window's display image holds composed pixels, and composing depends on the position as
  // well as the colour. The render goes through the same step, or the two digests could not be
  // compared.
  std::vector<std::uint32_t> shown(image->pixels.size());
  for (std::uint64_t y = 0; y < session.document.height; ++y)
    for (std::uint64_t x = 0; x < session.document.width; ++x)
      shown[y * session.document.width + x] =
          compose_preview_display_pixel(image->pixels[y * session.document.width + x], x, y);
  return digest(shown);
}

// Drives an open dialog frame by frame. It holds references, so the harness and the app must
// outlive it, and state() may be called only while the dialog is open.
struct LiquifyFrames {
  AppHarness& harness;
  App& app;

  // Looked up anew at each call. Once Apply has closed the dialog the optional is empty and this
  // must not be used.
  LiquifyDialogState& state() { return *app.actions.dialogs.liquify; }

  // Frames until the replay is back and the preview refreshed.
  void settle() {
    // Two clocks matter here. The preview refresh waits on the fake clock, the replay runs on a
    // real thread; each turn advances the one and sleeps for the other. The limit of 4000 turns
    // ends a wait that would otherwise hang the test.
    for (int i = 0; i < 4000; ++i) {
      // 120 ms is longer than the longest refresh interval of 100 ms, so a waiting refresh falls
      // due within one turn.
      harness.clock().advance(ui::Milliseconds(120));
      harness.frame();
      const bool replaying = state().draft->history && state().draft->history->replay.has_value();
      // All three are needed: a finished replay can leave a refresh pending, and just after
      // opening nothing may be pending while no texture exists yet.
      if (!replaying && !state().preview_pending && state().preview_texture) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Records a failure without stopping the caller, whose later comparisons then run on an
    // unsettled preview.
    ADD_FAILURE() << "the preview did not settle";
  }

  // Draws a horizontal stroke from `from`, given in view coordinates, over `dx` view pixels. The
  // pointer gets a frame at the starting point before the press, and each later event gets its own
  // frame, so the window sees them one after another.
  void stroke(ViewPoint from, float dx) {
    harness.ui.move_pointer(ImVec2(from.x, from.y));
    harness.frame();
    harness.ui.press();
    harness.frame();
    for (int i = 1; i <= 4; ++i) {
      // Quarters of the way: with a dx of 12 units the pointer stops at 3, 6, 9 and 12.
      harness.ui.move_pointer(ImVec2(from.x + dx * static_cast<float>(i) / 4.0f, from.y));
      harness.frame();
    }
    harness.ui.release();
    harness.frame();
    // Settling here means that shown() can be read as soon as stroke() returns.
    settle();
  }

  // Digest of what the window itself holds for display, the counterpart of fresh_render(). Call
  // settle() first, or it may describe an older state of the draft.
  std::string shown() { return digest(state().display->pixels); }
};

// Opens Liquify on the layer and lets its first preview arrive.
std::optional<LiquifyFrames> open_liquify(AppHarness& harness, App& app, std::uint64_t layer) {
  // Opening is checked twice: the action can be refused, and it can be accepted while no dialog
  // stands after the frames below. Both cases report the status text and give nullopt, so callers
  // must test the result.
  if (!run_desktop_action(app, "canvas.liquify.open", json::Value{{"layer_ids", json::Value::array({layer})}})) {
    ADD_FAILURE() << app.status_text;
    return std::nullopt;
  }
  harness.frames(3);
  if (!app.actions.dialogs.liquify.has_value()) {
    ADD_FAILURE() << "Liquify did not open: " << app.status_text;
    return std::nullopt;
  }
  return LiquifyFrames{harness, app};
}

TEST(LiquifyWindow, UndoAndRedoOfAStrokeRestoreThePreview) {
  AppHarness harness("liquify-history-preview");
  App& app = harness.start();
  harness.frame();
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", json::Value{{"width", 96}, {"height", 64}})) << app.status_text;
  // The filled rectangle covers x 20 to 50 and y 10 to 50. Its edges matter: pushing pixels around
  // inside one flat colour would leave the picture as it was.
  ASSERT_TRUE(run_desktop_action(app, "selection.shape",
                                 json::Value{{"kind", "rectangle"}, {"x", 20}, {"y", 10}, {"width", 30}, {"height", 40}}))
      << app.status_text;
  ASSERT_TRUE(run_desktop_action(app, "layer.fill", json::Value{{"x", 30}, {"y", 30}, {"color", "#3366CC"}}));
  ASSERT_TRUE(run_desktop_action(app, "selection.deselect", json::Value::object()));
  const std::uint64_t layer = transform_active_layer_id(app.session());
  std::optional<LiquifyFrames> opened = open_liquify(harness, app, layer);
  ASSERT_TRUE(opened.has_value());
  LiquifyFrames& f = *opened;
  // Set on the state directly, in canvas pixels, without going through the window's controls.
  f.state().radius = 8;
  f.settle();
  // Digests are kept at each stage, so that undo and redo can be held against the very picture
  // seen before, not just against a new render.
  const std::string untouched = f.shown();

  const ViewRect image = app.canvas.placement.image;
  ASSERT_FALSE(image.empty());
  // View pixels per canvas pixel; the strokes below are written in canvas pixels and scaled by it,
  // so they don't depend on the zoom the window chose.
  const float unit = (image.max.x - image.min.x) / 96.0f;
  // From (48, 30), just inside the right edge at x = 50, to (60, 30): the stroke drags the edge
  // outward.
  f.stroke(ViewPoint{image.min.x + 48 * unit, image.min.y + 30 * unit}, 12 * unit);
  const std::string one = f.shown();
  EXPECT_NE(one, untouched);
  EXPECT_EQ(one, fresh_render(app));
  // From the left edge at x = 20 to x = 10, so this stroke changes another part of the picture
  // than the first.
  f.stroke(ViewPoint{image.min.x + 20 * unit, image.min.y + 20 * unit}, -10 * unit);
  const std::string two = f.shown();
  EXPECT_NE(two, one);
  EXPECT_EQ(two, fresh_render(app));

  // `true` undoes and `false` redoes. The replay finishes later on the history thread, so each
  // step is settled before the next one is asked or the picture is read.
  step_liquify_history(app, true);
  f.settle();
  EXPECT_EQ(f.shown(), one);
  EXPECT_EQ(f.shown(), fresh_render(app));
  step_liquify_history(app, true);
  f.settle();
  // Two undos lead back to the picture before any stroke.
  EXPECT_EQ(f.shown(), untouched);
  step_liquify_history(app, false);
  f.settle();
  step_liquify_history(app, false);
  f.settle();
  // The replayed strokes must give exactly the pixels that drawing them gave.
  EXPECT_EQ(f.shown(), two);
  EXPECT_EQ(f.shown(), fresh_render(app));
  EXPECT_TRUE(f.state().preview_error.empty()) << f.state().preview_error;
}

// Looks at the first raster only, which is enough for the tests here that paint a single layer.
// Without rasters it gives an empty string.
std::string layer_digest(const App& app) {
  const auto& rasters = app.session().document.layers.rasters;
  return rasters.empty() ? std::string() : digest(rasters[0].pixels);
}

TEST(LiquifyWindow, ApplyPublishesWhatCanvasLiquifyDoesWithTheSameSteps) {
  AppHarness harness("liquify-apply");
  App& app = harness.start();
  harness.frame();
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", json::Value{{"width", 96}, {"height", 64}}));
  ASSERT_TRUE(run_desktop_action(app, "selection.shape",
                                 json::Value{{"kind", "rectangle"}, {"x", 20}, {"y", 10}, {"width", 30}, {"height", 40}}));
  ASSERT_TRUE(run_desktop_action(app, "layer.fill", json::Value{{"x", 30}, {"y", 30}, {"color", "#3366CC"}}));
  ASSERT_TRUE(run_desktop_action(app, "selection.deselect", json::Value::object()));
  const std::uint64_t layer = transform_active_layer_id(app.session());
  const std::string before = layer_digest(app);
  std::optional<LiquifyFrames> opened = open_liquify(harness, app, layer);
  ASSERT_TRUE(opened.has_value());
  LiquifyFrames& f = *opened;
  f.state().radius = 8;
  f.settle();
  const ViewRect image = app.canvas.placement.image;
  const float unit = (image.max.x - image.min.x) / 96.0f;
  f.stroke(ViewPoint{image.min.x + 48 * unit, image.min.y + 30 * unit}, 12 * unit);
  const engine::LiquifyDraft& draft = *f.state().draft;
  ASSERT_FALSE(draft.transcript.empty());
  // Taken before Apply is clicked: `draft` refers into the dialog's state, which is gone once
  // Apply closes the window.
  engine::LiquifyRequest request{draft.source.document_identity, draft.source.document_revision,
                                 draft.source.layer_ids,         draft.source.spacing,
                                 draft.source.method,            draft.transcript};

  // Click Apply, found with the pointer: up the window's left side to the
  // Cancel button of the last row, then along that row.
  ImGui::SetCurrentContext(harness.ui.context());
  // ImGui hashes a name from "###" on, so this finds the window whatever title stands before it.
  // The lookup reads the current context, hence the call above.
  const ImGuiWindow* window = ImGui::FindWindowByName("###multi-layer-liquify");
  ASSERT_NE(window, nullptr);
  // The scan below costs a frame per point, so the height must be sensible before it starts.
  ASSERT_TRUE(window->Size.y > 0 && window->Size.y < 2000);
  // An item's id comes from its window and its label; computing it here lets the scan recognise a
  // button without knowing its position.
  const ImGuiID cancel = test::item_id(window, "Cancel");
  const ImGuiID apply = test::item_id(window, "Apply");
  // Which item is hovered is known only after a frame has run with the pointer there.
  const auto hovered_at = [&](ImVec2 point) {
    harness.ui.move_pointer(point);
    harness.frame();
    return test::hovered_item(harness.ui);
  };
  std::optional<ImVec2> at;
  // The row of Cancel and Apply, from the window's bottom up.
  for (float y = window->Pos.y + window->Size.y - 2; y > window->Pos.y && !at; y -= 3) {
    // Set once Cancel has been met on this line. Apply counts only after that, to the right of
    // Cancel, so an item with that id elsewhere isn't taken.
    bool row = false;
    for (float x = window->Pos.x + 16; x < window->Pos.x + window->Size.x && !at; x += 6) {
      const ImGuiID hovered = hovered_at(ImVec2(x, y));
      row |= hovered == cancel;
      if (row && hovered == apply) at = ImVec2(x, y);
    }
    // The row of Cancel was crossed without finding Apply: stop here and let the assertion below
    // report it, rather than scan the rest of the window.
    if (row) break;
  }
  ASSERT_TRUE(at.has_value()) << "no Apply button";
  harness.ui.click(*at);
  harness.frames(3);
  EXPECT_FALSE(app.actions.dialogs.liquify.has_value()) << app.status_text;
  const std::string published = layer_digest(app);
  EXPECT_NE(published, before);

  ASSERT_TRUE(run_desktop_action(app, "history.undo", json::Value::object())) << app.status_text;
  // The undo must bring back the starting pixels, or the second run would liquify an already
  // distorted layer.
  ASSERT_EQ(layer_digest(app), before);
  // The document has moved on since the draft was captured, through the apply and its undo, so the
  // request is given the revision that now stands.
  request.document_revision = app.session().revision;
  auto answer = application::execute_action(
      app.session(), Action{"canvas.liquify", application::liquify_request_to_value(request), std::nullopt}, false);
  ASSERT_TRUE(answer.ok()) << answer.error().message;
  // The button and the headless action must leave identical pixels for the same transcript.
  EXPECT_EQ(layer_digest(app), published);
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

TEST(LiquifyWindow, ChangingLayersKeepsTheStrokesAndLeavesTheDocument) {
  AppHarness harness("liquify-layers");
  App& app = harness.start();
  harness.frame();
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", json::Value{{"width", 96}, {"height", 64}}));
  ASSERT_TRUE(run_desktop_action(app, "selection.shape",
                                 json::Value{{"kind", "rectangle"}, {"x", 20}, {"y", 10}, {"width", 30}, {"height", 40}}));
  ASSERT_TRUE(run_desktop_action(app, "layer.fill", json::Value{{"x", 30}, {"y", 30}, {"color", "#3366CC"}}));
  const std::uint64_t first = transform_active_layer_id(app.session());
  ASSERT_TRUE(run_desktop_action(app, "layer.add", json::Value::object())) << app.status_text;
  // The second rectangle covers x 44 to 64 and y 20 to 40, so it lies under the stroke drawn later
  // from (48, 30) to (60, 30). Adding this layer to the draft must therefore change the preview.
  ASSERT_TRUE(run_desktop_action(app, "selection.shape",
                                 json::Value{{"kind", "rectangle"}, {"x", 44}, {"y", 20}, {"width", 20}, {"height", 20}}));
  ASSERT_TRUE(run_desktop_action(app, "layer.fill", json::Value{{"x", 50}, {"y", 30}, {"color", "#CC3322"}}));
  ASSERT_TRUE(run_desktop_action(app, "selection.deselect", json::Value::object()));
  const std::uint64_t second = transform_active_layer_id(app.session());
  ASSERT_NE(first, second);
  // One digest per raster, in document order. It is compared after each change of the draft to
  // show that nothing reaches the document before Apply.
  const auto planes = [&app] {
    std::vector<std::string> digests;
    for (const engine::Raster& raster : app.session().document.layers.rasters) digests.push_back(digest(raster.pixels));
    return digests;
  };
  const std::vector<std::string> untouched = planes();
  std::optional<LiquifyFrames> opened = open_liquify(harness, app, first);
  ASSERT_TRUE(opened.has_value());
  LiquifyFrames& f = *opened;
  f.state().radius = 8;
  f.settle();
  const ViewRect image = app.canvas.placement.image;
  const float unit = (image.max.x - image.min.x) / 96.0f;
  f.stroke(ViewPoint{image.min.x + 48 * unit, image.min.y + 30 * unit}, 12 * unit);
  const std::string one_layer = f.shown();

  // The draft was opened on the first layer only; now both are its targets.
  auto moved = retarget_liquify_layers(app, f.state(), {first, second});
  ASSERT_TRUE(moved.ok()) << moved.error();
  f.settle();
  // The same stroke now moves the pixels of the second layer too.
  EXPECT_NE(f.shown(), one_layer);
  EXPECT_EQ(f.shown(), fresh_render(app));
  EXPECT_EQ(f.state().draft->source.layer_ids, (std::vector<std::uint64_t>{first, second}));
  EXPECT_EQ(planes(), untouched);
  // The stroke is still there to undo.
  step_liquify_history(app, true);
  f.settle();
  // The stroke was drawn before the layers changed, so undoing it shows that the history survived
  // the change.
  EXPECT_EQ(f.state().draft->transcript.size(), 0u);
  EXPECT_EQ(f.shown(), fresh_render(app));
  // The same set again changes nothing.
  EXPECT_TRUE(retarget_liquify_layers(app, f.state(), {second, first}).ok());
  // Order doesn't count: {second, first} is the set already in use.
  EXPECT_EQ(planes(), untouched);
  // Reset drops every stroke; the preview is the untouched document again.
  step_liquify_history(app, false);
  f.settle();
  // The redo puts the stroke back, so that the reset has something to drop.
  ASSERT_FALSE(f.state().draft->transcript.empty());
  ASSERT_TRUE(reset_liquify_draft(app, f.state()).ok());
  f.settle();
  EXPECT_TRUE(f.state().draft->transcript.empty());
  EXPECT_EQ(f.shown(), fresh_render(app));
  EXPECT_EQ(planes(), untouched);
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

// The body of the Liquify window, where its notes and buttons are drawn.
const ImGuiWindow* liquify_body(AppHarness& harness) {
  ImGui::SetCurrentContext(harness.ui.context());
  const ImGuiWindow* top = ImGui::FindWindowByName("###multi-layer-liquify");
  if (top == nullptr) return nullptr;
  // The body is a child window, recognised by its parent and by a part of its name. ImGui keeps
  // windows it no longer draws in this list, so Active is needed to pass over a body left from an
  // earlier dialog.
  for (const ImGuiWindow* window : harness.ui.context()->Windows)
    if (window->ParentWindow == top && window->Active && std::string_view(window->Name).find("##dialog-body") !=
                                                             std::string_view::npos)
      return window;
  return nullptr;
}

// Clicks the labelled button of `window`, found with the pointer.
bool click_labelled(AppHarness& harness, const ImGuiWindow* window, std::string_view label) {
  // A window that wasn't found counts as a missing button, so callers can pass a lookup's result
  // straight in and check one answer.
  if (window == nullptr) return false;
  const ImGuiID wanted = test::item_id(window, label);
  // The walk needs real frames of the application to learn what lies under the pointer. `app` and
  // `main` are dereferenced, so the harness must have been started.
  const auto frame = [&harness](const ui::FrameInput& input) { update(*harness.app, *harness.main, input); };
  // One walk at one inset can miss a button beside its path. The inset grows from 16 by 24 (16,
  // 40, 64 and so on) until a walk meets the label or the window's width is used up.
  for (float inset = 16; inset < window->Size.x; inset += 24) {
    const std::map<ImGuiID, ImVec2> seen = test::walk_items(harness.ui, frame, window, 3.0f, inset);
    if (const auto found = seen.find(wanted); found != seen.end()) {
      harness.ui.click(found->second);
      // Gives the click's effect time to appear before the caller looks at the state.
      harness.frames(3);
      return true;
    }
  }
  return false;
}

// In the body (notes and their buttons) or in the window's button row.
bool click_in_body(AppHarness& harness, std::string_view label) {
  return click_labelled(harness, liquify_body(harness), label);
}
// Kept apart from click_in_body() because ids depend on the window: the same label in the body and
// in the outer window has two different ids.
bool click_in_window(AppHarness& harness, std::string_view label) {
  ImGui::SetCurrentContext(harness.ui.context());
  return click_labelled(harness, ImGui::FindWindowByName("###multi-layer-liquify"), label);
}

// Leaves one painted layer with the id 1, which several tests pass on as a literal. A failed
// ASSERT leaves only this helper, not the test that called it.
void paint_rectangle(App& app) {
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", json::Value{{"width", 96}, {"height", 64}}));
  ASSERT_TRUE(run_desktop_action(app, "selection.shape",
                                 json::Value{{"kind", "rectangle"}, {"x", 20}, {"y", 10}, {"width", 30}, {"height", 40}}));
  ASSERT_TRUE(run_desktop_action(app, "layer.fill", json::Value{{"x", 30}, {"y", 30}, {"color", "#3366CC"}}));
  ASSERT_TRUE(run_desktop_action(app, "selection.deselect", json::Value::object()));
}

// What a client does: the selection changes, and with it the revision.
void select_from_a_client(App& app) {
  // Goes to the session directly instead of through run_desktop_action(), so the dialog has to
  // notice the new revision by itself in a later frame.
  auto answer = application::execute_action(
      app.session(),
      Action{"selection.shape",
             json::Value{{"kind", "rectangle"}, {"x", 2}, {"y", 2}, {"width", 10}, {"height", 10}}, std::nullopt},
      false);
  ASSERT_TRUE(answer.ok()) << answer.error().message;
}

// Undo the applied Liquify and run canvas.liquify with these steps on the
// document as it then stands: the layer it leaves.
std::string headless_liquify(App& app, engine::LiquifyRequest request) {
  EXPECT_TRUE(run_desktop_action(app, "history.undo", json::Value::object())) << app.status_text;
  // `request` is a copy, so it can be brought up to date here: the undo has changed the document
  // since it was made, and the steps have to run against the identity and revision that now hold.
  request.document_identity = app.session().document.identity;
  request.document_revision = app.session().revision;
  auto answer = application::execute_action(
      app.session(), Action{"canvas.liquify", application::liquify_request_to_value(request), std::nullopt}, false);
  EXPECT_TRUE(answer.ok()) << answer.error().message;
  return layer_digest(app);
}

TEST(LiquifyWindow, AfterAClientEditRefreshPreviewSourceKeepsTheStrokesForApply) {
  AppHarness harness("liquify-refresh-source");
  App& app = harness.start();
  harness.frame();
  paint_rectangle(app);
  std::optional<LiquifyFrames> opened = open_liquify(harness, app, 1);
  ASSERT_TRUE(opened.has_value());
  LiquifyFrames& f = *opened;
  f.state().radius = 8;
  f.settle();
  const ViewRect image = app.canvas.placement.image;
  const float unit = (image.max.x - image.min.x) / 96.0f;
  f.stroke(ViewPoint{image.min.x + 48 * unit, image.min.y + 30 * unit}, 12 * unit);
  const std::size_t first = f.state().draft->transcript.size();
  ASSERT_GT(first, 0u);

  // The frame that answers the client, then only the frames a sleeping
  // window is asked for: the grown body ends up shown whole.
  select_from_a_client(app);
  harness.frame();
  ui::RepaintTimers& timers = harness.main_window().timed_repaints().timers();
  // Runs a further frame only while a repaint timer is due, as a sleeping window would.
  // Unconditional frames would hide a missing repaint request, and the limit of 8 keeps endless
  // requests from hanging the test.
  for (int i = 0; i < 8 && timers.take_due(harness.clock().now()); ++i) harness.frame();
  const ImGuiWindow* body = liquify_body(harness);
  ASSERT_NE(body, nullptr);
  // The height of the laid-out content against the height of the window, with a pixel for
  // rounding: the notice and its button must fit without scrolling.
  EXPECT_LE(body->DC.CursorMaxPos.y - body->DC.CursorStartPos.y, body->Size.y + 1);
  const ImGuiWindow* top = ImGui::FindWindowByName("###multi-layer-liquify");
  // The outer window must have grown along with its body, or the button row would be cut off.
  EXPECT_LE(top->DC.CursorMaxPos.y, top->Pos.y + top->Size.y);
  EXPECT_EQ(liquify_notice(f.state(), app.session()), LiquifyNotice::artwork_changed);
  // Until the source is refreshed the canvas takes no strokes.
  EXPECT_FALSE(liquify_canvas_ready(f.state(), app.session()));
  ASSERT_TRUE(click_in_body(harness, "Refresh Preview Source")) << "no Refresh Preview Source";
  f.settle();
  EXPECT_TRUE(liquify_state_current(f.state(), app.session()));
  EXPECT_EQ(liquify_notice(f.state(), app.session()), LiquifyNotice::none);
  // Refreshing replaces the source and keeps the strokes already drawn.
  EXPECT_EQ(f.state().draft->transcript.size(), first);
  EXPECT_EQ(f.shown(), fresh_render(app));
  EXPECT_TRUE(f.state().source_error.empty()) << f.state().source_error;

  // A stroke after the refresh, from (22, 20) across the left edge to x = 12. Apply then has to
  // publish strokes from before and after the client's edit together.
  f.stroke(ViewPoint{image.min.x + 22 * unit, image.min.y + 20 * unit}, -10 * unit);
  ASSERT_GT(f.state().draft->transcript.size(), first);
  EXPECT_EQ(f.shown(), fresh_render(app));
  const engine::LiquifyDraft& draft = *f.state().draft;
  // Built before Apply, since `draft` refers into the dialog that Apply closes.
  const engine::LiquifyRequest request{draft.source.document_identity, draft.source.document_revision,
                                       draft.source.layer_ids,         draft.source.spacing,
                                       draft.source.method,            draft.transcript};
  const std::string before = layer_digest(app);
  ASSERT_TRUE(click_in_window(harness, "Apply")) << "no Apply button";
  ASSERT_FALSE(app.actions.dialogs.liquify.has_value()) << app.status_text;
  const std::string published = layer_digest(app);
  EXPECT_NE(published, before);
  // Undoes the apply, runs the same transcript without the window and must reach the same pixels.
  EXPECT_EQ(headless_liquify(app, request), published);
}

// The captured layer deleted, hidden or locked behind the dialog: Refresh
// Preview Source tells which, in the interface's language, and the draft
// stays on its layer.
TEST(LiquifyWindow, RefreshPreviewSourceTellsWhatBecameOfTheCapturedLayer) {
  const json::Value ja = language_file("ja");
  const struct Case {
    const char* name;
    const char* action;
    json::Value args;
    // The English text, which is also the key to its translation.
    const char* message;
  } cases[] = {
      {"deleted", "layer.delete", json::Value::object(), "Liquify source layer disappeared"},
      {"hidden", "layer.set", json::Value{{"visible", false}}, "Make the raster owner visible before moving it"},
      {"pixels locked", "layer.set", json::Value{{"pixel_locked", true}}, "Unlock layer pixels before moving them"},
      {"position locked", "layer.set", json::Value{{"position_locked", true}},
       "Unlock layer position before moving its geometry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness("liquify-layer-changed");
    harness.use_program_fonts();
    App& app = harness.start();
    harness.frame();
    paint_rectangle(app);
    // The dialog works on this added layer, so the painted one is still there when the first case
    // deletes it.
    ASSERT_TRUE(run_desktop_action(app, "layer.add", json::Value::object())) << app.status_text;
    const std::uint64_t added = app.session().document.layers.records.back().id;
    app.settings.ui.language = configuration::Language::ja;
    std::optional<LiquifyFrames> opened = open_liquify(harness, app, added);
    ASSERT_TRUE(opened.has_value());
    LiquifyFrames& f = *opened;
    f.settle();
    // Copied because the cases are const and the layer's id is known only in the running document.
    json::Value args = c.args;
    args["layer_id"] = added;
    ASSERT_TRUE(run_desktop_action(app, c.action, std::move(args))) << app.status_text;
    harness.frames(3);
    // All four changes lead to the same notice at first; the specific reason appears only when the
    // refresh is tried.
    ASSERT_EQ(liquify_notice(f.state(), app.session()), LiquifyNotice::artwork_changed);
    ASSERT_TRUE(click_in_body(harness, translated_text(ja, "Refresh Preview Source"))) << "no Refresh Preview Source";
    harness.frames(3);
    // The state keeps the English message; it is translated when drawn, which the lines below
    // check.
    EXPECT_EQ(f.state().source_error, c.message);
    const std::string shown = translated_text(ja, c.message);
    // A lookup that fell back to the English text would let the next check pass with nothing
    // translated, so the two must differ.
    EXPECT_NE(shown, c.message) << "no translation";
    EXPECT_TRUE(test::find_drawn_text(test::drawn_texts(harness.ui), shown).has_value()) << shown;
    // A refused refresh leaves the draft's target as it was, even when that layer has been
    // deleted.
    EXPECT_EQ(f.state().draft->source.layer_ids, std::vector<std::uint64_t>{added});
  }
}

TEST(LiquifyWindow, AReplayLetGoByAnEditComesBackWithItsStrokes) {
  AppHarness harness("liquify-replay-let-go");
  App& app = harness.start();
  harness.frame();
  paint_rectangle(app);
  std::optional<LiquifyFrames> opened = open_liquify(harness, app, 1);
  ASSERT_TRUE(opened.has_value());
  LiquifyFrames& f = *opened;
  f.state().radius = 8;
  f.settle();
  const ViewRect image = app.canvas.placement.image;
  const float unit = (image.max.x - image.min.x) / 96.0f;
  f.stroke(ViewPoint{image.min.x + 48 * unit, image.min.y + 30 * unit}, 12 * unit);
  f.stroke(ViewPoint{image.min.x + 22 * unit, image.min.y + 20 * unit}, -10 * unit);
  // A copy, because the undo shortens the draft's own transcript.
  const std::vector<engine::LiquifyStep> steps = f.state().draft->transcript;
  const std::string shown = f.shown();

  // An undo under way when the document changes is let go with the field.
  step_liquify_history(app, true);
  // Checked before any frame has run, so the replay is still under way when the document changes.
  ASSERT_TRUE(f.state().draft->history->replay.has_value());
  select_from_a_client(app);
  harness.frames(2);
  // The field was being rebuilt by the dropped replay, so the draft has none until the source is
  // refreshed.
  EXPECT_FALSE(f.state().draft->field);
  EXPECT_EQ(f.state().preview_error, "Liquify source changed; discard the stale draft");
  ASSERT_TRUE(click_in_body(harness, "Refresh Preview Source")) << "no Refresh Preview Source";
  f.settle();
  ASSERT_TRUE(f.state().draft->field);
  EXPECT_TRUE(liquify_state_current(f.state(), app.session()));
  EXPECT_TRUE(f.state().preview_error.empty()) << f.state().preview_error;
  // The interrupted undo doesn't count: both strokes are back.
  EXPECT_EQ(f.state().draft->transcript.size(), steps.size());
  // The client changed only the selection, so the rebuilt preview must equal the picture from
  // before the undo.
  EXPECT_EQ(f.shown(), shown);
  EXPECT_EQ(f.shown(), fresh_render(app));
  // The history came along: the undo can be asked again.
  step_liquify_history(app, true);
  f.settle();
  // Now the undo runs to its end and takes off the last stroke.
  EXPECT_LT(f.state().draft->transcript.size(), steps.size());
  EXPECT_EQ(f.shown(), fresh_render(app));
}

// "[" never takes the brush below the draft's spacing, where its pushes
// would be refused; "]" steps it up again.
TEST(LiquifyWindow, TheSizeKeysStopAtTheDraftsSpacing) {
  AppHarness harness("liquify-size-keys");
  App& app = harness.start();
  harness.frame();
  paint_rectangle(app);
  std::optional<LiquifyFrames> opened = open_liquify(harness, app, 1);
  ASSERT_TRUE(opened.has_value());
  LiquifyFrames& f = *opened;
  f.settle();
  EXPECT_EQ(f.state().minimum_size, 4u);
  // Half a pixel above the minimum, so that the first press reaches the limit and the second shows
  // that it holds.
  f.state().radius = 4.5f;
  for (const float expected : {4.0f, 4.0f}) {
    harness.ui.tap(ui::Key::OpenBracket);
    harness.frames(3);
    // Exact comparison is fine here: 4 and 4.5 have exact float values.
    EXPECT_EQ(f.state().radius, expected);
  }
  harness.ui.tap(ui::Key::CloseBracket);
  harness.frames(3);
  // The step up from 4 is 0.5.
  EXPECT_EQ(f.state().radius, 4.5f);
}

TEST(LiquifyChooser, EligibilityGroupsAndLinksFollowTheDocument) {
  AppHarness harness("liquify-chooser");
  App& app = harness.start();
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", json::Value{{"width", 32}, {"height", 32}}));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(run_desktop_action(app, "layer.add", json::Value::object()));
  // Layers 1..5: 2 and 3 in a hidden group, 4 pixel-locked, 5 position-locked; 1 and 4 linked.
  ASSERT_TRUE(run_desktop_action(app, "group.create",
                                 json::Value{{"members", json::Value::array({json::Value{{"kind", "layer"}, {"id", 2}},
                                                                             json::Value{{"kind", "layer"}, {"id", 3}}})},
                                             {"name", "Ink"}}))
      << app.status_text;
  // Held by reference and read after the later actions, so the checks see the document as those
  // actions leave it.
  const engine::Document& document = app.session().document;
  ASSERT_TRUE(document.layers.groups && !document.layers.groups->groups.empty());
  const std::uint64_t group = document.layers.groups->groups.front().id;
  ASSERT_TRUE(run_desktop_action(app, "group.set", json::Value{{"group_id", group}, {"visible", false}}))
      << app.status_text;
  ASSERT_TRUE(run_desktop_action(app, "layer.set", json::Value{{"layer_id", 4}, {"pixel_locked", true}}))
      << app.status_text;
  ASSERT_TRUE(run_desktop_action(app, "layer.set", json::Value{{"layer_id", 5}, {"position_locked", true}}))
      << app.status_text;
  ASSERT_TRUE(run_desktop_action(app, "layer.links.set",
                                 json::Value{{"layer_ids", json::Value::array({1, 4})}, {"linked", true}}));

  // liquify_ineligible_reason() takes an index into the records, so the id is looked up first. Its
  // null, meaning eligible, becomes an empty string, and an unknown id gives "missing" so that it
  // can't pass for eligible.
  const auto reason = [&](std::uint64_t id) -> std::string {
    for (std::uint64_t i = 0; i < document.layers.records.size(); ++i)
      if (document.layers.records[i].id == id) {
        const char* text = liquify_ineligible_reason(document, i);
        return text != nullptr ? text : "";
      }
    return "missing";
  };
  EXPECT_EQ(reason(1), "");
  // Neither layer was hidden itself; the reason comes from their hidden group.
  EXPECT_EQ(reason(2), "Layer is hidden");
  EXPECT_EQ(reason(3), "Layer is hidden");
  EXPECT_EQ(reason(4), "Layer pixels are locked");
  EXPECT_EQ(reason(5), "Layer position is locked");

  std::vector<std::uint64_t> checked{1};
  const std::vector<layer_sets::GroupEntry> groups = layer_sets::group_entries(document, checked);
  ASSERT_EQ(groups.size(), 1u);
  // The group's name and the number of its layers.
  EXPECT_EQ(groups[0].label, "Ink  \u00B7  2");
  // An entry is enabled while some of its layers are still unchecked. That both are hidden makes
  // no difference here.
  EXPECT_TRUE(groups[0].enabled);
  // Adds 2 and 3, giving {1, 2, 3}; the group then has nothing left to offer and its entry is
  // disabled.
  layer_sets::append_missing(checked, groups[0].layer_ids);
  EXPECT_FALSE(layer_sets::group_entries(document, checked)[0].enabled);

  // Layer 1 is checked and its linked partner 4 is not.
  EXPECT_TRUE(layer_sets::linked_layers_addable(document, checked));
  layer_sets::add_linked_layers(document, checked);
  EXPECT_EQ(checked.size(), 4u);
  // The linked layer goes to the end: {1, 2, 3, 4}. Its pixel lock doesn't keep it out of the
  // list.
  EXPECT_EQ(checked.back(), 4u);
  EXPECT_FALSE(layer_sets::linked_layers_addable(document, checked));
  // Layer 5 has no links, so there is nothing to add.
  EXPECT_FALSE(layer_sets::linked_layers_addable(document, std::vector<std::uint64_t>{5}));

  // Order doesn't matter, while a missing member or an exchanged one makes the sets differ.
  EXPECT_TRUE(same_layer_set(std::vector<std::uint64_t>{3, 1}, std::vector<std::uint64_t>{1, 3}));
  EXPECT_FALSE(same_layer_set(std::vector<std::uint64_t>{1}, std::vector<std::uint64_t>{1, 3}));
  EXPECT_FALSE(same_layer_set(std::vector<std::uint64_t>{1, 2}, std::vector<std::uint64_t>{1, 3}));
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

// Liquify open on a painted layer, its first preview in, and the window's
// frame as the toolkit placed it.
struct OpenLiquify {
  // A constructor can't use ASSERT, so a failure leaves `opened` empty or `window` null and each
  // test checks both before going on.
  explicit OpenLiquify(std::string_view name) : harness(name), app(harness.start()) {
    harness.frame();
    paint_rectangle(app);
    // emplace() because LiquifyFrames has reference members and can't be assigned.
    if (std::optional<LiquifyFrames> frames = open_liquify(harness, app, 1)) opened.emplace(*frames);
    if (!opened) return;
    opened->settle();
    ImGui::SetCurrentContext(harness.ui.context());
    window = ImGui::FindWindowByName("###multi-layer-liquify");
  }
  // Must stay declared before `app`, which is initialised from harness.start(); members are built
  // in the order of their declaration.
  AppHarness harness;
  App& app;
  std::optional<LiquifyFrames> opened;
  const ImGuiWindow* window = nullptr;
};

// The ring of the Liquify brush: two circles, the outer one light grey.
bool ring_drawn(const test::HeadlessUi& ui) {
  // The search covers the whole drawing area, so the ring is recognised by this exact colour
  // alone, wherever it is.
  return test::drawn_colour_within(ui, ImVec2(-1e6f, -1e6f), ImVec2(1e6f, 1e6f), IM_COL32(230, 230, 230, 230));
}

TEST(LiquifyWindow, TheBrushRingShowsUnderThePointerOnlyWhereTheCanvasIsUncovered) {
  OpenLiquify open("liquify-ring");
  ASSERT_TRUE(open.opened.has_value());
  ASSERT_NE(open.window, nullptr);
  const ViewRect canvas = open.app.canvas.placement.canvas;
  const ImRect window = open.window->Rect();
  // The window lies over the canvas's right part: a point in both.
  ASSERT_LT(window.Min.x + 8, canvas.max.x);
  const ImVec2 over_window(window.Min.x + 8, (window.Min.y + window.Max.y) / 2);
  ASSERT_TRUE(canvas.contains(ViewPoint{over_window.x, over_window.y}));
  // Halfway between the canvas's left edge and the window's, so nothing of the dialog covers it.
  const ImVec2 over_canvas((canvas.min.x + window.Min.x) / 2, (canvas.min.y + canvas.max.y) / 2);
  const auto ring_at = [&](ImVec2 point) {
    open.harness.ui.move_pointer(point);
    open.harness.frames(2);
    return ring_drawn(open.harness.ui);
  };
  EXPECT_TRUE(ring_at(over_canvas));
  EXPECT_FALSE(ring_at(over_window));
  // Returning to the canvas shows that the window hides the ring only while the pointer is over
  // it.
  EXPECT_TRUE(ring_at(over_canvas));
}

// Before any stroke Undo and Redo are disabled; each still names itself
// when the pointer rests on it, as it goes along their row.
TEST(LiquifyWindow, DisabledUndoAndRedoTellWhatTheyAreOnHover) {
  OpenLiquify open("liquify-history-tips");
  ASSERT_TRUE(open.opened.has_value());
  ASSERT_NE(open.window, nullptr);
  test::HeadlessUi& ui = open.harness.ui;
  // The text of Reset gives the height of the row and the right end of the scan, so no button
  // position is written into the test.
  const std::optional<test::DrawnText> reset = test::find_drawn_text(test::drawn_texts(ui), "Reset");
  ASSERT_TRUE(reset.has_value());
  std::vector<std::string> tips;
  for (float x = open.window->Pos.x + 2; x < reset->min.x; x += 3) {
    ui.move_pointer(ImVec2(x, reset->centre().y));
    open.harness.frames(2);
    // Each pointer position is asked for both tips. A tip is added only when it differs from the
    // last one, so resting on a button for many 3-pixel steps counts once.
    for (const char* tip : {"Undo Liquify Stroke", "Redo Liquify Stroke"})
      if (test::find_drawn_text(test::drawn_texts(ui), tip) && (tips.empty() || tips.back() != tip))
        tips.emplace_back(tip);
  }
  // The exact list also fixes the order, Undo to the left of Redo, and that neither comes up a
  // second time.
  EXPECT_EQ(tips, (std::vector<std::string>{"Undo Liquify Stroke", "Redo Liquify Stroke"}));
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

// Whether the window itself (not a window behind it) drew a separator across it in
// the band just above a text's line, where one drawn before its row lies.
bool separator_above(const ImGuiWindow& window, const test::DrawnText& text) {
  // Reads the style of the current ImGui context, which the caller has to set first.
  const ImU32 separator = ImGui::GetColorU32(ImGuiCol_Separator);
  // From 24 to 2 pixels above the top of the text, a little wider than the window on both sides.
  const ImRect band(ImVec2(window.Pos.x - 2, text.min.y - 24), ImVec2(window.Pos.x + window.Size.x + 2, text.min.y - 2));
  // A line across most of the window, not a frame's edge.
  std::vector<ImVec2> points;
  for (const ImDrawVert& vertex : window.DrawList->VtxBuffer)
    if (vertex.col == separator && band.Contains(vertex.pos)) points.push_back(vertex.pos);
  // Looks for two corners at the same height, within a pixel, more than 60 % of the width apart:
  // over 300 pixels in a window of 500. Each pair is tried in both orders, so the signed
  // difference is enough.
  for (const ImVec2& a : points)
    for (const ImVec2& b : points)
      if (std::fabs(a.y - b.y) < 1 && b.x - a.x > window.Size.x * 0.6f) return true;
  return false;
}

// In each language, a layer of a group captured: the Layers list names the
// layer as its row does; a separator stands before the button row, which
// holds Reset, Cancel and Apply on one line; after the canvas is resized
// the notice that the source changed is in the warning colour; and in the
// chooser a separator stands before its update row.
TEST(LiquifyWindow, TheDialogNamesItsLayersAndLaysOutItsRowsInEachLanguage) {
  for (const char* code : {"en", "ja", "ko", "zh-CN"}) {
    SCOPED_TRACE(code);
    const json::Value texts = language_file(code);
    const auto shown = [&](const std::string& english) { return translated_text(texts, english); };
    AppHarness harness("liquify-rows");
    harness.use_program_fonts();
    // Written before start(), so that the application has the language from its first frame.
    write_interface_language(harness.config, code);
    App& app = harness.start();
    harness.frame();
    paint_rectangle(app);
    const std::uint64_t layer = transform_active_layer_id(app.session());
    ASSERT_TRUE(run_desktop_action(
        app, "group.create",
        json::Value{{"name", "Grp A"}, {"members", json::Value::array({json::Value{{"kind", "layer"}, {"id", layer}}})}}))
        << app.status_text;
    std::optional<LiquifyFrames> opened = open_liquify(harness, app, layer);
    ASSERT_TRUE(opened.has_value());
    opened->settle();
    harness.frames(4);
    ImGui::SetCurrentContext(harness.ui.context());
    const ImGuiWindow* window = ImGui::FindWindowByName("###multi-layer-liquify");
    ASSERT_NE(window, nullptr);
    // Keeps only texts whose centre lies in the dialog, since the same words may also be drawn
    // elsewhere. The rectangle is read at each call, so a window that has changed size is
    // followed.
    const auto inside = [&] {
      std::vector<test::DrawnText> found;
      for (const test::DrawnText& text : test::drawn_texts(harness.ui))
        if (window->Rect().Contains(text.centre())) found.push_back(text);
      return found;
    };
    std::vector<test::DrawnText> drawn = inside();
    // In the list of targets, under its heading: the layer's name, no
    // group before it.
    std::string label = shown("Layer {}");
    // "Layer {}" becomes "Layer 01". The translation has to contain "{}": without it find() gives
    // npos and replace() throws.
    label.replace(label.find("{}"), 2, "01");
    const ImGuiWindow* targets = nullptr;
    // A child window again, found by a part of its name and only if it was drawn in this frame.
    for (const ImGuiWindow* each : harness.ui.context()->Windows)
      if (each->Active && std::string_view(each->Name).find("##liquify-targets") != std::string_view::npos) targets = each;
    ASSERT_NE(targets, nullptr);
    bool listed = false;
    // The name must lie inside the list itself; the same name elsewhere in the dialog doesn't
    // count.
    for (const test::DrawnText& text : drawn) listed |= text.text == label && targets->Rect().Contains(text.centre());
    EXPECT_TRUE(listed) << label;
    // The layer does belong to a group here, so a list that put the group's path first would show
    // this text.
    EXPECT_FALSE(test::find_drawn_text(drawn, "Grp A / " + label).has_value());

    const auto reset = test::find_drawn_text(drawn, shown("Reset"));
    const auto cancel = test::find_drawn_text(drawn, shown("Cancel"));
    const auto apply = test::find_drawn_text(drawn, shown("Apply"));
    ASSERT_TRUE(reset && cancel && apply);
    EXPECT_NEAR(cancel->centre().y, reset->centre().y, 1.0f);
    EXPECT_NEAR(apply->centre().y, reset->centre().y, 1.0f);
    EXPECT_TRUE(separator_above(*window, *reset));

    // A client makes the canvas wider.
    ASSERT_TRUE(application::execute_action(app.session(),
                                            Action{"canvas.resize", json::Value{{"width", 128}, {"height", 64}}, std::nullopt},
                                            false)
                    .ok());
    harness.frames(4);
    drawn = inside();
    // Its first line, where the window's width wraps it.
    const std::string notice = shown("Liquify source changed; cancel and reopen.");
    std::optional<test::DrawnText> changed;
    // Wrapped text is drawn line by line, so the first line is a prefix of the notice. The minimum
    // of 6 bytes, two characters in Japanese, Korean or Chinese, shuts out the empty string and
    // short texts that happen to match.
    for (const test::DrawnText& text : drawn)
      if (!changed && text.text.size() >= 6 && notice.starts_with(text.text)) changed = text;
    ASSERT_TRUE(changed.has_value());
    // The colour comes from the widget style, so the check follows the theme and not a fixed
    // value.
    EXPECT_EQ(changed->colour, ui::widget_style().warning_text);
  }
}

TEST(LiquifyWindow, TheChooserSetsItsUpdateRowApart) {
  for (const char* code : {"en", "ja", "ko", "zh-CN"}) {
    SCOPED_TRACE(code);
    const json::Value texts = language_file(code);
    AppHarness harness("liquify-chooser-rows");
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    App& app = harness.start();
    harness.frame();
    paint_rectangle(app);
    std::optional<LiquifyFrames> opened = open_liquify(harness, app, transform_active_layer_id(app.session()));
    ASSERT_TRUE(opened.has_value());
    opened->settle();
    ASSERT_TRUE(click_in_body(harness, translated_text(texts, "Change Layers\u2026")));
    harness.frames(3);
    // The chooser is part of the Liquify state and is drawn in the same window, so the lookup
    // below uses the same name.
    ASSERT_TRUE(app.actions.dialogs.liquify->chooser.has_value());
    ImGui::SetCurrentContext(harness.ui.context());
    const ImGuiWindow* window = ImGui::FindWindowByName("###multi-layer-liquify");
    ASSERT_NE(window, nullptr);
    std::string count = translated_text(texts, "{} selected");
    // One layer was captured, so the chooser starts with one checked.
    count.replace(count.find("{}"), 2, "1");
    const auto line = test::find_drawn_text(test::drawn_texts(harness.ui), count);
    ASSERT_TRUE(line.has_value()) << count;
    // The count stands in the update row, so a line just above it is the row's separator.
    EXPECT_TRUE(separator_above(*window, *line));
  }
}

}  // namespace
}  // namespace tavelu::desktop
