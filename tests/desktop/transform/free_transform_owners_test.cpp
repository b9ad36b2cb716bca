// Free Transform of raster owners: which owners a target resolves to and
// the bounds they plan to, the window's place at two control heights, and
// in whole frames the preview of a masked layer dragged on the canvas (it
// shows what Apply then makes) and a brush change that leaves the window
// current.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "application/session/painting_session.h"
#include "desktop/app/desktop_action.h"
#include "desktop/requests/desktop_command_value.h"
#include "desktop/requests/desktop_requests.h"
#include "desktop/requests/dialog_states.h"
#include "desktop/transform/free_transform_window.h"
#include "desktop/transform/transform_targets.h"
#include "desktop/windows/canvas_dialogs/preview_display_image.h"
#include "engine/document/document.h"
#include "engine/transform/owner_preview.h"
#include "engine/transform/owner_scope.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

// Drives the app through its desktop actions to build one known document, then checks Free
// Transform at three depths: target resolution and planning called directly on the session, the
// window's state and placement, and real drags in rendered frames. The painting helper creates the
// canvas and so must run before the masking helper, which relies on layer 1. Selections and paint
// targets are set after both. In the frame tests a drag changes the parameters, and the clock then
// has to advance until the preview is current before its texture can be compared with the
// document.
json::Value rectangle(int x, int y, int width, int height) {
  return json::Value{{"kind", "rectangle"}, {"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

// Runs the actions in order; the first refusal fails the test.
void run_all(App& app, const std::vector<std::pair<const char*, json::Value>>& actions) {
  // A refused action ends this helper and skips the rest of the list, but gtest does not unwind
  // the caller. Tests that must stop there wrap the call in ASSERT_NO_FATAL_FAILURE.
  for (const auto& [action, args] : actions) ASSERT_TRUE(run_desktop_action(app, action, args)) << action << ": "
                                                                                              << app.status_text;
}

// On a 120 x 80 canvas: layer 1 holds a rectangle at (10, 10) of 30 x 20,
// layer 2 one at (60, 40) of 20 x 20, layer 3 one at (90, 10) of 10 x 30.
void paint_three_layers(App& app) {
  // Each fill point lies inside the selection made just before it, such as (15, 15) in the
  // rectangle from (10, 10) to (40, 30). The closing deselect matters: with a selection left over,
  // the automatic target would plan to the selection and not to the layer.
  run_all(app, {{"canvas.new", json::Value{{"width", 120}, {"height", 80}}},
                {"selection.shape", rectangle(10, 10, 30, 20)},
                {"layer.fill", json::Value{{"x", 15}, {"y", 15}, {"color", "#3366CC"}}},
                {"layer.add", json::Value::object()},
                {"selection.shape", rectangle(60, 40, 20, 20)},
                {"layer.fill", json::Value{{"x", 65}, {"y", 45}, {"color", "#CC3322"}}},
                {"layer.add", json::Value::object()},
                {"selection.shape", rectangle(90, 10, 10, 30)},
                {"layer.fill", json::Value{{"x", 95}, {"y", 15}, {"color", "#22AA55"}}},
                {"selection.deselect", json::Value::object()}});
}

// A mask on layer 1 that hides (20, 12)-(30, 20) and shows the rest.
void mask_layer_one(App& app) {
  // A mask made from the selection shows the selected 10 x 8 area, so the invert is what turns
  // that area into the hidden one. The literal ids rely on a new document, where the first layer
  // and the first mask are both 1.
  run_all(app, {{"selection.shape", rectangle(20, 12, 10, 8)},
                {"mask.create", json::Value{{"owner", json::Value{{"kind", "layer"}, {"id", 1}}},
                                            {"source", "selection"},
                                            {"select", false}}},
                {"mask.invert", json::Value{{"mask_id", 1}}},
                {"selection.deselect", json::Value::object()}});
}

std::vector<std::uint64_t> rasters_of(const engine::OwnerScope& scope) {
  // Copied to a vector in iteration order, so comparisons with the expected lists depend on order
  // as well as content.
  const auto ids = engine::scope_raster_ids(scope);
  return {ids.begin(), ids.end()};
}
std::vector<std::uint64_t> masks_of(const engine::OwnerScope& scope) {
  const auto ids = engine::scope_mask_ids(scope);
  return {ids.begin(), ids.end()};
}

// Resolving has three outcomes: an error, success without a scope, or success with a scope of
// rasters and masks. Planning takes the possibly empty scope together with the parameters, so both
// the plain route and the owner route are checked for their bounds.
TEST(FreeTransformTargets, TargetsResolveToTheirOwnersAndPlanToTheOwnersContent) {
  struct Case {
    const char* name;
    bool masked;
    bool linked;  // layers 2 and 3
    std::uint64_t active;
    engine::MovementTarget target;
    bool selection;
    bool mask_paint_target;
    // Expected: no scope when both lists are empty and there is no owner.
    std::vector<std::uint64_t> rasters;
    std::vector<std::uint64_t> masks;
    // Expected where the mask moves without its layer. The masked layer case moves raster 1 and
    // mask 1 together and expects no owner here.
    std::optional<std::uint64_t> mask_owner;
    // The bounds, or the planning's refusal.
    engine::SourceBounds bounds;
    // Null means that planning must succeed and the bounds are compared; otherwise this is the
    // exact error text and the bounds are ignored.
    const char* refusal;
  };
  using T = engine::MovementTarget;
  const char* mask_aware =
      "This operation requires mask-aware editing support; the document and raster masks are unchanged";
  // Bounds are left, top, right and bottom, with the far edges exclusive: layer 1 at (10, 10) of
  // 30 x 20 gives {10, 10, 40, 30}. Linked layers give the union, so {60, 40, 80, 60} and {90, 10,
  // 100, 40} become {60, 10, 100, 60}. Layer 2 resolves to no scope in a plain document, but to a
  // scope once another layer has a mask.
  const Case cases[] = {
      {"a plain layer", false, false, 1, T::layer, false, false, {}, {}, std::nullopt, {10, 10, 40, 30}, nullptr},
      {"a plain layer under auto", false, false, 2, T::auto_target, false, false, {}, {}, std::nullopt,
       {60, 40, 80, 60}, nullptr},
      {"the selection of a plain document", false, false, 1, T::auto_target, true, false, {}, {}, std::nullopt,
       {5, 5, 50, 35}, nullptr},
      {"two linked layers", false, true, 2, T::auto_target, false, false, {2, 3}, {}, std::nullopt, {60, 10, 100, 60},
       nullptr},
      {"two linked layers from the other one", false, true, 3, T::layer, false, false, {2, 3}, {}, std::nullopt,
       {60, 10, 100, 60}, nullptr},
      {"the masked layer", true, false, 1, T::layer, false, false, {1}, {1}, std::nullopt, {10, 10, 40, 30}, nullptr},
      {"an unmasked layer of a masked document", true, false, 2, T::auto_target, false, false, {2}, {}, std::nullopt,
       {60, 40, 80, 60}, nullptr},
      {"linked layers of a masked document", true, true, 3, T::auto_target, false, false, {2, 3}, {}, std::nullopt,
       {60, 10, 100, 60}, nullptr},
      {"the mask as paint target", true, false, 1, T::auto_target, false, true, {}, {1}, 1, {20, 12, 30, 20},
       nullptr},
      {"selected pixels of a masked document", true, false, 1, T::selection, true, false, {}, {}, std::nullopt, {},
       mask_aware},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness("transform-targets");
    App& app = harness.start();
    paint_three_layers(app);
    if (c.linked)
      run_all(app, {{"layer.links.set", json::Value{{"layer_ids", json::Value::array({2, 3})}, {"linked", true}}}});
    if (c.masked) mask_layer_one(app);
    run_all(app, {{"layer.select", json::Value{{"layer_id", c.active}}}});
    if (c.mask_paint_target)
      run_all(app, {{"mask.target", json::Value{{"target", json::Value{{"kind", "mask"}, {"id", 1}}}}}});
    // Has to follow the painting and masking helpers, because both end by deselecting.
    if (c.selection) run_all(app, {{"selection.shape", rectangle(5, 5, 45, 30)}});

    auto resolved = resolve_transform_target(app.session(), c.target, std::nullopt, true);
    ASSERT_TRUE(resolved.ok()) << resolved.error();
    // An expected list with any id in it means a scope is due; with both lists empty the result
    // must be a success that holds nothing.
    const bool owners = !c.rasters.empty() || !c.masks.empty();
    ASSERT_EQ(resolved->has_value(), owners);
    if (owners) {
      EXPECT_EQ(rasters_of(**resolved), c.rasters);
      EXPECT_EQ(masks_of(**resolved), c.masks);
      EXPECT_EQ((*resolved)->mask_owner_layer_id, c.mask_owner);
    }
    engine::TransformParameters parameters;
    parameters.target = c.target;
    auto plan = plan_transform_target(app.session(), *resolved, parameters);
    if (c.refusal != nullptr) {
      ASSERT_FALSE(plan.ok());
      EXPECT_EQ(plan.error(), c.refusal);
      continue;
    }
    ASSERT_TRUE(plan.ok()) << plan.error();
    EXPECT_EQ(plan->bounds, c.bounds);
    EXPECT_TRUE(plan->preview_notice.empty()) << plan->preview_notice;
  }
}

// Opens once on a masked layer, where the arguments for Apply must name that layer, and then asks
// for a missing mask. The second request must still leave a window, but one that is not ready.
TEST(FreeTransformTargets, OpeningOnOwnersTakesOwnerModeAndSaysWhatFails) {
  AppHarness harness("transform-open-owners");
  App& app = harness.start();
  paint_three_layers(app);
  mask_layer_one(app);
  run_all(app, {{"layer.select", json::Value{{"layer_id", 1}}}});
  handle_desktop_request(app, json::Value{{"id", "transform.open"}});
  ASSERT_TRUE(app.actions.dialogs.free_transform.has_value());
  {
    const FreeTransformState& state = *app.actions.dialogs.free_transform;
    EXPECT_TRUE(state.owner_mode);
    EXPECT_TRUE(state.target_ready) << state.panel_message;
    EXPECT_EQ(state.parameters.target, engine::MovementTarget::layer);
    ASSERT_TRUE(state.resolution.has_value());
    EXPECT_EQ(rasters_of(*state.resolution), std::vector<std::uint64_t>{1});
    EXPECT_EQ(state.source_bounds, (engine::SourceBounds{10, 10, 40, 30}));
    EXPECT_TRUE(app.actions.brush_resync_pending);
    const auto args = free_transform_arguments(state);
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ((*args)["layer_ids"], json::Value::array({1}));
    EXPECT_EQ((*args)["target"], "layer");
  }
  // A mask that does not exist: the window opens and says why.
  handle_desktop_request(app, json::Value{{"id", "transform.parameters"}, {"value", json::Value{{"mask_id", 9}}}});
  ASSERT_TRUE(app.actions.dialogs.free_transform.has_value());
  // Fetched again after the second request; the earlier reference was confined to its block
  // because a request may replace the state it pointed to.
  const FreeTransformState& state = *app.actions.dialogs.free_transform;
  EXPECT_TRUE(state.owner_mode);
  EXPECT_FALSE(state.target_ready);
  EXPECT_FALSE(state.panel_message.empty());
  // With no owner to measure, the bounds are the whole 120 x 80 canvas.
  EXPECT_EQ(state.source_bounds, (engine::SourceBounds{0, 0, 120, 80}));
  EXPECT_EQ(state.parameters.target, engine::MovementTarget::layer);
}

// The body takes the fitted width, held between 6 and 14 control heights. At height 20 the limits
// are 120 and 280: an area of 1920 is cut to 280, 200 fits at 200 − 30 = 170, and 100 would fit 70
// but is raised to 120, so the minimum wins over the fit.
TEST(FreeTransformWindow, SitsAtTheRightNineRowsAboveTheMiddleWithinSixToFourteenRows) {
  struct Case {
    float control_height;
    float area_width;
    float width;  // expected body width
  };
  // Padding 8, outer padding 6, stroke 1: the fitted width is area − 2·6 − 2·(1 + 8).
  const Case cases[] = {{20, 1920, 280}, {20, 200, 170}, {20, 100, 120}, {30, 1920, 420}, {30, 300, 270},
                        {30, 150, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.control_height << " " << c.area_width);
    configuration::Appearance look;
    look.control_height = c.control_height;
    look.panel_padding = 8;
    look.outer_padding = 6;
    const TransformWindowPlacement placed = free_transform_window_placement(look, 10, 40, c.area_width, 900, 1);
    EXPECT_FLOAT_EQ(placed.width, c.width);
    // The body width leaves out padding and stroke, which are added on both sides: 280 becomes
    // 298. In the first case the left edge is then 10 + 1920 − 6 − 298 = 1626.
    const float outer = c.width + 2 * (1 + 8);
    EXPECT_FLOAT_EQ(placed.x, 10 + c.area_width - 6 - outer);
    // The area starts at 40 and is 900 high, so its middle is 490; nine rows of 20 above that is
    // 310, and nine rows of 30 is 220.
    EXPECT_FLOAT_EQ(placed.y, 40 + 450 - 9 * c.control_height);
    EXPECT_FLOAT_EQ(placed.content_height, 900 - 5 * c.control_height - 4 * 8 - 2 * 6);
  }
}

// Holds references to the harness and the app, so it must not outlive them. It is filled as an
// aggregate, which ties the initialisers in the tests to the order of the members.
struct CanvasDrag {
  AppHarness& harness;
  App& app;

  // Turns document pixels into screen points from the image's current placement, so a frame must
  // have been laid out first. The scale comes from the width and serves both axes: an image drawn
  // 240 wide for a 120 wide document gives 2, and (33, 24) lies 66 right and 48 below its corner.
  ImVec2 screen(float x, float y) const {
    const ViewRect image = app.canvas.placement.image;
    const float unit = (image.max.x - image.min.x) / static_cast<float>(app.session().document.width);
    return ImVec2(image.min.x + x * unit, image.min.y + y * unit);
  }
  // The pointer's shape while the handle is held.
  std::optional<windowing::CursorShape> held;

  // Each input change gets its own frame, so that the UI sees hover, press, movement and release
  // as separate steps.
  void drag(ImVec2 from, ImVec2 to) {
    harness.ui.move_pointer(from);
    harness.frame();
    harness.ui.press();
    harness.frame();
    // Read before any movement or release, since the shape is expected to change back once the
    // handle is let go.
    held = harness.main_window().cursor();
    // Moves in quarters: from (33, 24) to (53, 34) the pointer passes (38, 26.5), (43, 29) and
    // (48, 31.5) in document terms.
    for (int i = 1; i <= 4; ++i) {
      harness.ui.move_pointer(ImVec2(from.x + (to.x - from.x) * static_cast<float>(i) / 4.0f,
                                     from.y + (to.y - from.y) * static_cast<float>(i) / 4.0f));
      harness.frame();
    }
    harness.ui.release();
    harness.frame();
  }
  // Frames past the quiet time until a preview shows the parameters.
  bool settle() {
    // Advances the harness clock by 200 ms a frame, up to 4 seconds in total, and stops at the
    // first current preview. A closed window never counts as settled, so the result is then false.
    for (int i = 0; i < 20; ++i) {
      harness.clock().advance(ui::Milliseconds(200));
      harness.frame();
      const std::optional<FreeTransformState>& state = app.actions.dialogs.free_transform;
      if (state && free_transform_preview_current(*state, app.session())) return true;
    }
    return false;
  }
};

// The document as the canvas shows it, over the checkerboard.
std::vector<std::uint8_t> shown_document(const App& app) {
  const engine::Document& document = app.session().document;
  // With empty owner arguments this renders the document as it stands. A failed render is reported
  // and returns an empty vector, which would not match a real preview.
  auto image = engine::render_owner_preview(document, {}, {}, true, nullptr, nullptr, nullptr);
  EXPECT_TRUE(image.ok()) << image.error();
  if (!image.ok()) return {};
  std::vector<std::uint32_t> shown(document.pixel_count());
  for (std::uint64_t y = 0; y < document.height; ++y)
    for (std::uint64_t x = 0; x < document.width; ++x)
      shown[y * document.width + x] = compose_preview_display_pixel(image->pixels[y * document.width + x], x, y);
  // The preview texture is stored as bytes, so the 32-bit pixels are copied in memory order to
  // allow a direct comparison.
  std::vector<std::uint8_t> bytes(shown.size() * 4);
  std::memcpy(bytes.data(), shown.data(), bytes.size());
  return bytes;
}

std::vector<std::uint8_t> preview_texture(AppHarness& harness) {
  // A missing texture reads as an empty vector. The pixels are returned by value, so a test can
  // keep them after the window has closed and the texture is gone.
  const std::vector<std::uint8_t>* pixels = harness.windows.fake_textures().pixels(transform_preview_texture);
  return pixels != nullptr ? *pixels : std::vector<std::uint8_t>();
}

// In whole frames: the three layers painted, layer 1 masked when `masked`,
// and Free Transform opened on layer 1.
void open_on_layer_one(AppHarness& harness, App& app, bool masked) {
  harness.frame();
  paint_three_layers(app);
  if (masked) mask_layer_one(app);
  // Painting ended on layer 3, so layer 1 must be made active before the window opens on it.
  run_all(app, {{"layer.select", json::Value{{"layer_id", 1}}}});
  ASSERT_TRUE(run_desktop_action(app, "canvas.transform.open", json::Value::object())) << app.status_text;
  harness.frames(3);
  ASSERT_TRUE(app.actions.dialogs.free_transform.has_value());
}

TEST(FreeTransformWindow, AMaskedLayerDraggedOnTheCanvasPreviewsWhatApplyMakes) {
  AppHarness harness("transform-owner-preview");
  App& app = harness.start();
  ASSERT_NO_FATAL_FAILURE(open_on_layer_one(harness, app, true));
  ASSERT_TRUE(app.actions.brush_resync_pending);
  CanvasDrag canvas{harness, app, std::nullopt};
  ASSERT_TRUE(canvas.settle()) << app.actions.dialogs.free_transform->preview_notice;

  // Inside the frame, away from its handles: the layer and its mask move.
  canvas.drag(canvas.screen(33, 24), canvas.screen(53, 34));
  EXPECT_EQ(canvas.held, windowing::CursorShape::grabbing);
  EXPECT_EQ(harness.main_window().cursor(), windowing::CursorShape::grab);
  ASSERT_TRUE(canvas.settle()) << app.actions.dialogs.free_transform->preview_notice;
  // A copy, because the second drag goes on changing the parameters in the window's state. The
  // drag covers about 20 document pixels across, and the loose bound of 10 leaves room for screen
  // rounding.
  const engine::TransformParameters first = app.actions.dialogs.free_transform->parameters;
  EXPECT_GT(first.translate_x, 10);
  // A second drag: the partial preview puts back what the first one moved.
  canvas.drag(canvas.screen(50, 30), canvas.screen(70, 50));
  ASSERT_TRUE(canvas.settle()) << app.actions.dialogs.free_transform->preview_notice;
  const engine::TransformParameters moved = app.actions.dialogs.free_transform->parameters;
  EXPECT_GT(moved.translate_y, first.translate_y);
  const std::vector<std::uint8_t> previewed = preview_texture(harness);
  ASSERT_FALSE(previewed.empty());

  // Taken before Enter, while the document is still unedited. It guards the final comparison: a
  // preview equal to the result proves little if the result equals the starting picture.
  const std::vector<std::uint8_t> untouched = shown_document(app);
  const std::vector<std::uint32_t> layer = app.session().document.layers.rasters[0].pixels;
  harness.ui.tap(ui::Key::Enter);
  harness.frames(3);
  ASSERT_FALSE(app.actions.dialogs.free_transform.has_value()) << app.status_text;
  // Closed, nothing holds the canvas: the copies owner mode left stale are read again.
  EXPECT_FALSE(app.actions.brush_resync_pending);
  EXPECT_NE(app.session().document.layers.rasters[0].pixels, layer);
  // The central check: the preview left by two partial updates must match the applied document
  // byte for byte.
  EXPECT_EQ(previewed, shown_document(app));
  EXPECT_NE(previewed, untouched);
}

TEST(FreeTransformWindow, ABrushChangeWhileOpenKeepsItCurrent) {
  AppHarness harness("transform-brush-push");
  App& app = harness.start();
  ASSERT_NO_FATAL_FAILURE(open_on_layer_one(harness, app, false));
  ASSERT_FALSE(app.actions.dialogs.free_transform->owner_mode);
  ASSERT_TRUE(app.actions.dialogs.free_transform->target_ready);
  // Radius and zoom are copied by value, since the session's own fields are what the later checks
  // watch for change.
  const float radius = app.session().parameters.radius;
  const float zoom = app.session().view.zoom;
  // The window holds the keyboard's shortcuts with the canvas; the brush
  // changes as the Tool Options size field changes it, in its copy of the
  // brush, which waits there while the handles are live.
  app.brush_mirror.radius = radius + 4;
  harness.frames(3);
  EXPECT_EQ(app.session().parameters.radius, radius);
  // A view change goes through at once.
  app.brush_mirror.zoom = zoom * 2;
  app.brush_mirror.fit = false;
  harness.frames(3);
  ASSERT_EQ(app.session().view.zoom, zoom * 2);
  const FreeTransformState& state = *app.actions.dialogs.free_transform;
  EXPECT_FALSE(free_transform_document_changed(state, app.session()));
  // Checked beside the window's own verdict: after the zoom went through, the revision recorded at
  // opening must still equal the session's.
  EXPECT_EQ(state.opened_on.revision, app.session().revision);
  // And an edit of the document still makes it stale.
  ASSERT_TRUE(run_desktop_action(app, "selection.shape", rectangle(1, 1, 5, 5)));
  harness.frames(2);
  EXPECT_TRUE(free_transform_document_changed(*app.actions.dialogs.free_transform, app.session()));
}

TEST(FreeTransformWindow, ClosedFromElsewhereItsPreviewTextureGoesWithIt) {
  struct Case {
    const char* name;
    bool masked;
    std::function<void(App&)> close;
  };
  // Queues the command instead of running it, so the window closes during the frames that follow;
  // the Liquify case acts through run_desktop_action.
  const auto cancel = [](App& app) { app.commands.queued.emplace_back(named_command(CommandVariant::cancel)); };
  const Case cases[] = {
      {"opening Liquify",
       false,
       [](App& app) { ASSERT_TRUE(run_desktop_action(app, "canvas.liquify.open", json::Value::object())); }},
      {"Cancel", false, cancel},
      // Owner mode holds the canvas: Cancel closes the windows that hold it.
      {"Cancel in owner mode", true, cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness("transform-preview-release");
    App& app = harness.start();
    ASSERT_NO_FATAL_FAILURE(open_on_layer_one(harness, app, c.masked));
    ASSERT_EQ(app.actions.dialogs.free_transform->owner_mode, c.masked);
    CanvasDrag canvas{harness, app, std::nullopt};
    canvas.drag(canvas.screen(20, 15), canvas.screen(30, 25));
    ASSERT_TRUE(canvas.settle()) << app.actions.dialogs.free_transform->preview_notice;
    // Shows that a texture existed before closing; without this the checks for its absence could
    // pass on a preview that was never made.
    ASSERT_FALSE(preview_texture(harness).empty());
    c.close(app);
    harness.frames(2);
    EXPECT_FALSE(app.actions.dialogs.free_transform.has_value());
    // Asks the fake store directly, because preview_texture would turn a missing texture into an
    // empty vector. The next check looks in the app's own texture registry, so both places must
    // have let it go.
    EXPECT_EQ(harness.windows.fake_textures().pixels(transform_preview_texture), nullptr);
    EXPECT_FALSE(app.environment.windows.textures().find(transform_preview_texture));
  }
}

// Each target chosen through the drop-down beside "Target" reads whole in
// it: the window has room for the longest of them.
TEST(FreeTransformWindow, TheTargetDropDownShowsEachChoiceWhole) {
  AppHarness harness("transform-target-choices");
  App& app = harness.start();
  ASSERT_NO_FATAL_FAILURE(open_on_layer_one(harness, app, true));
  ASSERT_TRUE(app.actions.dialogs.free_transform->owner_mode);
  test::HeadlessUi& ui = harness.ui;
  // Found once and reused for every choice, so the label has to stay in place while the selected
  // text changes.
  const std::optional<test::DrawnText> target = test::find_drawn_text(test::drawn_texts(ui), "Target");
  ASSERT_TRUE(target.has_value());
  // The texts on the drop-down's line, right of its label.
  const auto shown = [&] {
    // Joins the texts drawn right of the label whose centres are within 6 pixels of its own. A
    // choice cut short when drawn would give a different string and fail the comparison.
    std::string line;
    for (const test::DrawnText& text : test::drawn_texts(ui))
      if (text.min.x > target->max.x && std::abs(text.centre().y - target->centre().y) < 6) line += text.text;
    return line;
  };
  for (const char* choice : {"Selected Pixels", "Auto: Mask, Selection or Layer", "Selection Outline", "Active Layer"}) {
    SCOPED_TRACE(choice);
    ui.click(ImVec2(target->max.x + 24, target->centre().y));
    harness.frames(3);
    // The closed control may show the same words on the label's line, so a match must start below
    // the label to count as an entry of the open list.
    std::optional<test::DrawnText> entry;
    for (const test::DrawnText& text : test::drawn_texts(ui))
      if (text.text == choice && text.min.y > target->max.y) entry = text;
    ASSERT_TRUE(entry.has_value()) << "not in the open list";
    ui.click(entry->centre());
    harness.frames(3);
    EXPECT_EQ(shown(), choice);
  }
}

}  // namespace
}  // namespace tavelu::desktop
