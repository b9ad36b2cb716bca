// The canvas dialogs' fields and their plans on a real session: the size
// values sent, unit switches, the rows read from a plan, the default
// arguments of an unchanged dialog, the crop limits, the raw-mask sampler
// refusal, Trim's requests, staleness, and Escape for the dialog on top.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "../../app/app_fixture.h"
#include "application/session/executor.h"
#include "common/action.h"
#include "desktop/app/desktop_action.h"
#include "desktop/requests/request_openers.h"
#include "desktop/windows/canvas_dialogs/canvas_size_dialog.h"
#include "desktop/windows/canvas_dialogs/dialog_window.h"
#include "desktop/windows/canvas_dialogs/export_dialog.h"
#include "desktop/windows/canvas_dialogs/image_size_dialog.h"
#include "desktop/windows/canvas_dialogs/new_canvas_dialog.h"
#include "desktop/windows/canvas_dialogs/trim_dialog.h"

namespace tavelu::desktop {
namespace {

// Checks the dialogs from their plain state up to their drawn windows. A dialog's state is turned
// into JSON arguments, a plan is made from those arguments on the session, and the plan's JSON
// then feeds the text rows, the unit switches and the decision whether Apply is enabled. Tests of
// pure field logic use plans written by hand through this helper, while tests that need a document
// start their own harness, so no session state passes from one test to another. The last tests
// draw frames, because Escape handling and staying open show only once windows exist.
json::Value parsed(std::string_view text) { return json::parse(text).value(); }

// Shared by the preset tests, which copy it before changing a member. At 300 pixels per inch its
// 2480 × 3508 pixels come to about 209.97 × 297.01 mm.
const configuration::CanvasPreset a4{"a4", "A4", 2480, 3508, 300, "#FFFFFF"};

TEST(CanvasDialogFields, SizeValuesAreIntegersOnlyForWholePixelsInRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    CanvasUnit unit;
    // The expected JSON text also carries the expected type: "2480" is an integer, "4097.0" a
    // floating-point number, and "null" is how a value that is not finite prints.
    const char* sent;
  };
  // Whole pixels from 1 to 4096 become integers. 0, 4097 and 2480.5 stay floating-point, so a bad
  // entry is passed on as typed instead of being rounded or clamped here. Millimeters and inches
  // stay floating-point even when whole, as 210 gives "210.0".
  const Case cases[] = {
      {2480, CanvasUnit::pixels, "2480"},        {2480.5, CanvasUnit::pixels, "2480.5"},
      {1, CanvasUnit::pixels, "1"},              {4096, CanvasUnit::pixels, "4096"},
      {4097, CanvasUnit::pixels, "4097.0"},      {0, CanvasUnit::pixels, "0.0"},
      {nan, CanvasUnit::pixels, "null"},         {infinity, CanvasUnit::millimeters, "null"},
      {210, CanvasUnit::millimeters, "210.0"},   {2, CanvasUnit::inches, "2.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    const json::Value value = canvas_size_value(c.value, c.unit);
    EXPECT_EQ(value.dump(), c.sent);
    // A floating-point text contains a dot and null contains an n, so a text with neither must
    // come from an unsigned integer.
    EXPECT_EQ(value.is_number_unsigned(), std::string_view(c.sent).find_first_of(".n") == std::string_view::npos);
  }
}

TEST(CanvasDialogFields, RowsReadOnlyMembersOfTheirType) {
  // The pixel bytes are 2480 * 3508 * 4 = 34799360. The layer and mask estimates are deliberately
  // of the wrong kind, one negative and one fractional, to show that such members give no row.
  const json::Value plan = parsed(R"({"width": 2480, "height": 3508,
      "document_info": {"width_mm": 209.97333333333333, "height_mm": 297.0106666666667},
      "estimated_initial_pixel_bytes": 34799360, "estimated_layer_bytes": -5,
      "estimated_mask_bytes": 1.5, "raster_mask_count": 0})");
  EXPECT_EQ(pixel_size_row(plan), "Pixel Dimensions: 2480 × 3508 px");
  EXPECT_EQ(physical_size_row(plan), "Physical Size: 209.97 × 297.01 mm");
  // 34799360 / 1048576 is about 33.19, shown with one decimal as 33.2.
  EXPECT_EQ(memory_row(plan, "estimated_initial_pixel_bytes", "Initial Pixel Buffers"),
            "Initial Pixel Buffers: 33.2 MiB");
  EXPECT_EQ(memory_row(plan, "estimated_layer_bytes", "Layer Buffers"), std::nullopt);
  EXPECT_EQ(memory_row(plan, "estimated_mask_bytes", "Selection Buffers"), std::nullopt);
  EXPECT_FALSE(plan_has_raster_masks(plan));
  // Without document_info there is no physical size to show, so the row is left out rather than
  // filled with zeros.
  EXPECT_EQ(physical_size_row(parsed(R"({"width": 1, "height": 1})")), std::nullopt);
  // 1.0 equals 1 in value but is stored as a floating-point number, and a pixel row accepts only
  // integer members.
  EXPECT_EQ(pixel_size_row(parsed(R"({"width": 1.0, "height": 1})")), std::nullopt);
  EXPECT_TRUE(plan_has_raster_masks(parsed(R"({"raster_mask_count": 2})")));
}

TEST(CanvasDialogFields, TheRawMaskSamplerCheckNamesTheLinuxLibrary) {
  struct Case {
    const char* plan;
    bool missing;
  };
  // Both members must be real booleans to count. Once the sampler is required, anything but true
  // for its availability, be it absent, false or the number 1, means missing. The string "true"
  // does not count as a requirement, so that plan is not refused.
  const Case cases[] = {
      {R"({"requires_a8_sampler": true, "a8_sampler_available": false})", true},
      {R"({"requires_a8_sampler": true})", true},
      {R"({"requires_a8_sampler": true, "a8_sampler_available": 1})", true},
      {R"({"requires_a8_sampler": true, "a8_sampler_available": true})", false},
      {R"({"requires_a8_sampler": "true", "a8_sampler_available": false})", false},
      {R"({})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan);
    EXPECT_EQ(a8_sampler_missing(parsed(c.plan)), c.missing);
  }
  EXPECT_EQ(std::string(a8_sampler_text),
            "Painting library tavelu_painting_tools.so does not support raw raster-mask geometry");
  // Apply stays off for such a plan.
  const PlanOutcome refused = parsed(R"({"requires_a8_sampler": true, "a8_sampler_available": false})");
  const PlanOutcome fine = parsed(R"({"requires_a8_sampler": true, "a8_sampler_available": true})");
  // Apply needs both flags false and a successful plan whose sampler is not missing. The checks
  // from here on change one of these conditions at a time, ending with a plan that failed
  // outright.
  EXPECT_FALSE(geometry_apply_enabled(false, false, refused));
  EXPECT_TRUE(geometry_apply_enabled(false, false, fine));
  EXPECT_FALSE(geometry_apply_enabled(true, false, fine));
  EXPECT_FALSE(geometry_apply_enabled(false, true, fine));
  EXPECT_FALSE(geometry_apply_enabled(false, false, PlanOutcome(fail(std::string("no")))));
  TrimDialogState trim;
  // These bounds report a change and are not empty, so in the checks below only the plan and the
  // two flags can decide the result.
  trim.bounds = parsed(R"({"x":0,"y":0,"width":5,"height":5,"empty":false,"would_change":true})");
  trim.plan = parsed(R"({"requires_a8_sampler": true, "a8_sampler_available": false})");
  EXPECT_FALSE(trim_applicable(trim, false, true));
  // A plan that does not require the sampler needs no availability member at all.
  trim.plan = parsed(R"({"requires_a8_sampler": false})");
  EXPECT_TRUE(trim_applicable(trim, false, true));
  // The two flags work in opposite directions: the first must be false and the second true for
  // Trim to apply.
  EXPECT_FALSE(trim_applicable(trim, true, true));
  EXPECT_FALSE(trim_applicable(trim, false, false));
}

TEST(CanvasDialogFields, WindowWidthFollowsTheScreenBetweenItsBounds) {
  configuration::Appearance look;
  // These three sizes are the inputs to the layout arithmetic below. The fractional panel padding
  // shows where rounding happens: the margin becomes 8, while the content height uses the full
  // 8.4.
  look.control_height = 26;
  look.panel_padding = 8.4f;
  look.outer_padding = 6;
  const DialogSize wide = canvas_dialog_size(18, look, 1920, 1200, 1);
  // The screen is wide enough here, so the width is simply the requested 18 rows of 26, or 468.
  EXPECT_FLOAT_EQ(wide.width, 18 * 26);
  EXPECT_FLOAT_EQ(wide.margin, 8);
  // Five control heights, four panel paddings and the outer padding at top and bottom are taken
  // off the screen height: 1200 - 130 - 33.6 - 12 = 1024.4.
  EXPECT_FLOAT_EQ(wide.content_height, 1200 - 5 * 26 - 4 * 8.4f - 12);
  // 300 - 12 - 2 * (1 + 8) = 270, above 8 rows.
  EXPECT_FLOAT_EQ(canvas_dialog_size(14, look, 300, 100, 1).width, 270);
  // The space left is 100 - 12 - 18 = 70, less than the lower bound of 8 rows, so the dialog takes
  // 208 and is wider than the screen.
  EXPECT_FLOAT_EQ(canvas_dialog_size(14, look, 100, 100, 1).width, 8 * 26);
  // The height formula would give 100 - 130 - 33.6 - 12, a negative number, so the content keeps
  // its minimum of two rows, 52.
  EXPECT_FLOAT_EQ(canvas_dialog_size(14, look, 100, 100, 1).content_height, 2 * 26);
}

TEST(NewCanvasDialog, PresetsUnitsAndArguments) {
  AppHarness harness("new-canvas-units");
  App& app = harness.start();
  // No preset in the list has the id "none", yet the dialog starts on a4, the only one there is.
  NewCanvasDialogState state = make_new_canvas_dialog(std::span(&a4, 1), "none", current_stamp(app.session()));
  EXPECT_EQ(state.preset_id, "a4");
  EXPECT_EQ(state.background_choice, BackgroundChoice::white);
  EXPECT_EQ(new_canvas_arguments(state),
            parsed(R"({"width":2480,"height":3508,"resolution_ppi":300,"background":"#FFFFFF"})"));
  PlanOutcome plan = run_plan(app.session(), "canvas.new.plan", new_canvas_arguments(state));
  ASSERT_TRUE(plan.ok()) << plan.error();
  EXPECT_TRUE(preset_matches_dialog(state, a4, *plan));
  // The session's estimate is twice the four bytes per pixel of the handwritten plan above: 2480 *
  // 3508 * 8 = 69598720 bytes, about 66.4 MiB.
  EXPECT_EQ(memory_row(*plan, "estimated_initial_pixel_bytes", "Initial Pixel Buffers"),
            "Initial Pixel Buffers: 66.4 MiB");

  // The switch takes its pixel size from the plan, so the plan must have been made from the
  // current fields.
  switch_new_canvas_unit(state, plan, CanvasUnit::millimeters);
  ASSERT_EQ(state.unit, CanvasUnit::millimeters);
  // Pixels / resolution * 25.4.
  EXPECT_DOUBLE_EQ(state.width, 2480.0 / 300 * 25.4);
  EXPECT_DOUBLE_EQ(state.height, 3508.0 / 300 * 25.4);
  EXPECT_NEAR(state.width, 209.973333, 1e-6);
  EXPECT_NEAR(state.height, 297.010667, 1e-6);
  const json::Value millimetres = new_canvas_arguments(state);
  EXPECT_EQ(millimetres["unit"], "mm");
  EXPECT_TRUE(millimetres["width"].is_number_float());
  plan = run_plan(app.session(), "canvas.new.plan", millimetres);
  ASSERT_TRUE(plan.ok()) << plan.error();
  // Going back to pixels takes the plan's whole pixel size, so the round trip gives exactly 2480 ×
  // 3508 with no conversion error left over.
  switch_new_canvas_unit(state, plan, CanvasUnit::pixels);
  EXPECT_EQ(state.width, 2480);
  EXPECT_EQ(state.height, 3508);
  // Pixels are the default and are sent without a unit member.
  EXPECT_FALSE(new_canvas_arguments(state).contains("unit"));

  // No planned size: the unit stays and says why.
  state.width = 5000;
  // 5000 is above the limit of 4096, so the plan fails and leaves no pixel size to convert from.
  plan = run_plan(app.session(), "canvas.new.plan", new_canvas_arguments(state));
  ASSERT_FALSE(plan.ok());
  switch_new_canvas_unit(state, plan, CanvasUnit::inches);
  EXPECT_EQ(state.unit, CanvasUnit::pixels);
  EXPECT_EQ(state.error, "Enter valid dimensions before switching units.");

  // A changed resolution is no longer the preset.
  state.width = 2480;
  state.resolution = 301;
  plan = run_plan(app.session(), "canvas.new.plan", new_canvas_arguments(state));
  // The plan itself must succeed, so that the mismatch below comes from 301 differing from the
  // preset's 300 and not from a failed plan.
  ASSERT_TRUE(plan.ok());
  EXPECT_FALSE(preset_matches_dialog(state, a4, *plan));
}

TEST(NewCanvasDialog, BackgroundsAndPresetNames) {
  struct Case {
    const char* background;
    BackgroundChoice choice;
    Rgb8 colour;
  };
  // The colour {1, 2, 3} marks a custom colour left untouched. "#FF8800" reads as 255, 136, 0,
  // since hexadecimal 88 is 136. "#+F8800" has six characters after the hash, but a sign is not a
  // digit, so length alone is not enough.
  const Case cases[] = {
      {"#FFFFFF", BackgroundChoice::white, {255, 255, 255}},
      {"#ffffff", BackgroundChoice::white, {255, 255, 255}},
      {"transparent", BackgroundChoice::transparent, {1, 2, 3}},
      {"#FF8800", BackgroundChoice::custom, {255, 136, 0}},
      // Only exactly six digits read; anything else keeps the colour.
      {"#1FF8800", BackgroundChoice::custom, {1, 2, 3}},
      {"#F80", BackgroundChoice::custom, {1, 2, 3}},
      {"#FF88ZZ", BackgroundChoice::custom, {1, 2, 3}},
      {"#+F8800", BackgroundChoice::custom, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background);
    NewCanvasDialogState state;
    state.custom_colour = Rgb8{1, 2, 3};
    configuration::CanvasPreset preset = a4;
    preset.background = c.background;
    apply_canvas_preset(state, preset);
    EXPECT_EQ(state.background_choice, c.choice);
    EXPECT_EQ(state.custom_colour, c.colour);
  }
  NewCanvasDialogState state;
  state.custom_colour = Rgb8{255, 136, 0};
  // Choosing white changes the background text but not the custom colour, which is why choosing
  // custom afterwards brings back #FF8800.
  choose_background(state, BackgroundChoice::white);
  EXPECT_EQ(state.background, "#FFFFFF");
  choose_background(state, BackgroundChoice::custom);
  EXPECT_EQ(state.background, "#FF8800");
  choose_background(state, BackgroundChoice::transparent);
  EXPECT_EQ(state.background, "transparent");

  EXPECT_EQ(canvas_preset_display_name(a4), "A4");
  configuration::CanvasPreset renamed = a4;
  renamed.name = "My A4";
  EXPECT_EQ(canvas_preset_display_name(renamed), "My A4");
}

TEST(CanvasSizeDialog, UnchangedDialogsSendTheirDefaults) {
  AppHarness harness("canvas-size-defaults");
  App& app = harness.start();
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", parsed(R"({"width":100,"height":80})")));
  const application::PaintingSession& session = app.session();
  // The flag selects crop, whose defaults cover the whole 100 × 80 document. With false the same
  // state describes a resize, which sends an anchor instead of a position.
  EXPECT_EQ(canvas_geometry_arguments(make_canvas_geometry_dialog(session, true)),
            parsed(R"({"x":0,"y":0,"width":100,"height":80})"));
  CanvasGeometryDialogState resize = make_canvas_geometry_dialog(session, false);
  EXPECT_EQ(canvas_geometry_arguments(resize), parsed(R"({"width":100,"height":80,"anchor":"center"})"));
  // The anchor is held as an index and sent as a name; 8 becomes "bottom_right".
  resize.anchor = 8;
  // The plan's arguments are those of the action plus an operation member, which tells the planner
  // which of the two is meant.
  EXPECT_EQ(canvas_geometry_plan_arguments(resize),
            parsed(R"({"width":100,"height":80,"anchor":"bottom_right","operation":"resize"})"));
  // With the aspect locked only the driving dimension is sent, here the width; the height follows
  // from it.
  EXPECT_EQ(image_size_arguments(*make_image_size_dialog(session).image_size),
            parsed(R"({"unit":"px","lock_aspect":true,"method":"bilinear","width":100})"));
  EXPECT_EQ(trim_arguments(*make_trim_dialog(session).trim),
            parsed(R"({"mode":"transparent","tolerance":0,"top":true,"right":true,"bottom":true,"left":true})"));
  auto exported = make_export_dialog(session, json::Value::object());
  ASSERT_TRUE(exported.ok());
  EXPECT_EQ(export_options_json(*exported), parsed(R"({"method":"area","unit":"px","lock_aspect":true,"width":100.0})"));
  for (bool crop : {false, true}) {
    const PlanOutcome plan = plan_canvas_geometry(app, make_canvas_geometry_dialog(session, crop));
    EXPECT_TRUE(plan.ok()) << plan.error();
  }
}

TEST(CanvasSizeDialog, CropStaysInsideTheCanvas) {
  CanvasGeometryDialogState record;
  record.width = 100;
  record.height = 80;
  record.crop = true;
  struct Case {
    std::uint64_t x, y, width, height;
    std::uint64_t limited[4];
  };
  // The position is limited first, then the size to the room that remains. X 500 becomes 99, the
  // last column, which leaves a width of 1; X 90 leaves 10 of the requested 100. A size of 0 is
  // raised to 1, so the rectangle is never empty.
  const Case cases[] = {
      {0, 0, 100, 80, {0, 0, 100, 80}},
      {90, 0, 100, 80, {90, 0, 10, 80}},
      {500, 79, 3, 80, {99, 79, 1, 1}},
      {10, 10, 0, 0, {10, 10, 1, 1}},
  };
  for (const Case& c : cases) {
    record.crop_x = c.x;
    record.crop_y = c.y;
    record.crop_width = c.width;
    record.crop_height = c.height;
    limit_crop_rectangle(record);
    EXPECT_EQ((std::vector<std::uint64_t>{record.crop_x, record.crop_y, record.crop_width, record.crop_height}),
              (std::vector<std::uint64_t>(std::begin(c.limited), std::end(c.limited))));
  }
  // What a field stores: fraction dropped, negatives 0, within its range
  // (X on 100 wide accepts 0..99).
  EXPECT_EQ(whole_pixels(12.9, 0, 99), 12u);
  EXPECT_EQ(whole_pixels(-3, 0, 99), 0u);
  EXPECT_EQ(whole_pixels(150, 0, 99), 99u);
  // The fraction is dropped before the range applies: 0.5 becomes 0 and is then raised to the
  // minimum of 1.
  EXPECT_EQ(whole_pixels(0.5, 1, 10), 1u);
}

TEST(ImageSizeDialog, DensitiesUnitsAndTheFollowingDimension) {
  engine::DocumentInfo metric;
  // Stored per meter, 3780 pixels come to 3780 * 0.0254 = 96.01 per inch.
  metric.png_density = engine::StoredDensity{3780, 3780, engine::StoredDensity::Unit::kMeter};
  const auto density = engine::physical_density(metric);
  ASSERT_TRUE(density.has_value());
  EXPECT_EQ(document_resolution_row(*density), "Document Resolution: 96.01 × 96.01 ppi");

  ImageSizeDialogState state;
  // The same numbers without a unit give no physical size, so the switch to millimeters is refused
  // although the plan is good.
  state.info.png_density = engine::StoredDensity{3780, 3780, engine::StoredDensity::Unit::kUnspecified};
  const PlanOutcome planned = json::Value(parsed(R"({"width": 3000, "height": 1500})"));
  switch_image_size_unit(state, planned, CanvasUnit::millimeters);
  EXPECT_EQ(state.unit, CanvasUnit::pixels);
  EXPECT_EQ(state.error, "Physical units require known density. Set Document Resolution first.");

  state = ImageSizeDialogState{};
  state.info.resolution_ppi = 300;
  // Each size is the planned pixels over the resolution: 3000 / 300 = 10 inches and 1500 / 300 =
  // 5. The millimeters below are those times 25.4.
  switch_image_size_unit(state, planned, CanvasUnit::inches);
  EXPECT_EQ(state.unit, CanvasUnit::inches);
  EXPECT_DOUBLE_EQ(state.width, 10);
  EXPECT_DOUBLE_EQ(state.height, 5);
  switch_image_size_unit(state, planned, CanvasUnit::millimeters);
  EXPECT_DOUBLE_EQ(state.width, 254);
  EXPECT_DOUBLE_EQ(state.height, 127);
  const PlanOutcome failed = fail(std::string("Pixel dimensions must be integers"));
  // A failed plan blocks every switch, even one to pixels, and the state keeps its unit.
  switch_image_size_unit(state, failed, CanvasUnit::pixels);
  EXPECT_EQ(state.error, "Enter valid dimensions before switching units.");
  EXPECT_EQ(state.unit, CanvasUnit::millimeters);

  // Height drives: only "height" goes, and the width follows the plan.
  state = ImageSizeDialogState{};
  state.width_drives = false;
  state.height = 750;
  const json::Value args = image_size_arguments(state);
  EXPECT_FALSE(args.contains("width"));
  EXPECT_EQ(args["height"], 750u);
  // The plan fills in the dimension that does not drive, so the width field shows 1000 without
  // having been typed.
  sync_image_size_from_plan(state, parsed(R"({"width": 1000, "height": 750})"));
  EXPECT_EQ(state.width, 1000);
  // Without the lock the width no longer follows from the height, so it must be sent as well.
  state.lock_aspect = false;
  EXPECT_TRUE(image_size_arguments(state).contains("width"));
}

TEST(TrimDialog, AsksOnlyWhenItsArgumentsChange) {
  AppHarness harness("trim-requests");
  App& app = harness.start();
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", parsed(R"({"width":64,"height":48,"background":"transparent"})")));
  CanvasGeometryDialogState record = make_trim_dialog(app.session());
  TrimDialogState& trim = *record.trim;
  // The return value says whether a request was made. The second call, with the same arguments,
  // returns false and leaves the stored bounds in place.
  ASSERT_TRUE(update_trim_request(app, record));
  ASSERT_TRUE(trim.error.empty()) << trim.error;
  ASSERT_TRUE(trim.bounds.has_value());
  // Nothing but transparent pixels: all of them match.
  EXPECT_TRUE(true_member(*trim.bounds, "empty"));
  EXPECT_FALSE(update_trim_request(app, record));

  // With no side chosen nothing is asked, but the state still changes: the error is set and the
  // old bounds are dropped, so Trim cannot be applied with a result for other sides.
  trim.top = trim.right = trim.bottom = trim.left = false;
  EXPECT_FALSE(update_trim_request(app, record));
  EXPECT_EQ(trim.error, "Choose at least one side to trim");
  EXPECT_FALSE(trim.bounds.has_value());
  EXPECT_FALSE(trim_applicable(trim, false, true));

  // A stroke in the middle: the border around it would go.
  ASSERT_TRUE(run_desktop_action(app, "canvas.stroke",
                                 parsed(R"({"points":[{"x":30,"y":20},{"x":34,"y":26}]})")));
  // The stroke changed the document, so the dialog is made anew and its first update asks again.
  record = make_trim_dialog(app.session());
  ASSERT_TRUE(update_trim_request(app, record));
  ASSERT_TRUE(record.trim->error.empty()) << record.trim->error;
  EXPECT_TRUE(true_member(*record.trim->bounds, "would_change"));
  // The request also writes the rectangle it found into the record's crop fields. The stroke spans
  // x 30 to 34 plus its thickness, well short of the full 64.
  EXPECT_LT(record.crop_width, 64u);
  EXPECT_TRUE(trim_applicable(*record.trim, false, true));
}

TEST(CanvasDialogStaleness, AViewChangeKeepsADialogFreshAndAStrokeDoesNot) {
  AppHarness harness("dialog-stale");
  App& app = harness.start();
  application::PaintingSession& session = app.session();
  const DocumentStamp opened = current_stamp(session);
  // Zoom and pan belong to the view and not to the document, so the stamp must stay equal;
  // otherwise an open dialog would go stale whenever the user moves around.
  ASSERT_TRUE(application::execute_action(session, Action{"view.set", parsed(R"({"zoom":2,"pan_x":5,"pan_y":1,"fit":false})"), std::nullopt}, false).ok());
  EXPECT_EQ(current_stamp(session), opened);
  ASSERT_TRUE(run_desktop_action(app, "canvas.stroke", parsed(R"({"points":[{"x":3,"y":3},{"x":9,"y":9}]})")));
  EXPECT_NE(current_stamp(session), opened);
}

// Two dialogs open, one Escape: only the one on top closes.
TEST(CanvasDialogWindows, EscapeClosesOnlyTheTopmostDialog) {
  AppHarness harness("dialog-escape");
  App& app = harness.start();
  harness.frame();
  // This opens New Canvas first, with a frame drawn before Export PNG opens, so that the two have
  // a clear order on screen.
  refresh_new_canvas_dialog(app);
  harness.frame();
  open_export_dialog(app, json::Value::object());
  harness.frames(2);
  ASSERT_TRUE(app.actions.dialogs.new_canvas && app.actions.dialogs.export_png);
  harness.ui.tap(ui::Key::Escape);
  harness.frames(2);
  EXPECT_TRUE(app.actions.dialogs.new_canvas.has_value());
  EXPECT_FALSE(app.actions.dialogs.export_png.has_value());
  harness.ui.tap(ui::Key::Escape);
  harness.frames(2);
  EXPECT_FALSE(app.actions.dialogs.new_canvas.has_value());

  // An entry without a number wins over every number, so index 1 is on top here although 7 is the
  // largest value. When all entries have numbers the largest wins, as 9 does below.
  const std::optional<int> order[] = {3, std::nullopt, 7};
  EXPECT_EQ(topmost_window(order), 1u);
  const std::optional<int> drawn[] = {3, 9, 7};
  EXPECT_EQ(topmost_window(drawn), 1u);
}

// Every dialog drawn for a few frames, with a preview and an error shown,
// stays open until closed.
TEST(CanvasDialogWindows, EachDialogDrawsAndStaysOpen) {
  AppHarness harness("dialog-draw");
  App& app = harness.start();
  ASSERT_TRUE(run_desktop_action(app, "canvas.stroke", parsed(R"({"points":[{"x":30,"y":20},{"x":90,"y":60}]})")));
  harness.frame();
  using Opener = void (*)(App&);
  // All four openers fill the same canvas_geometry slot, so each one replaces the dialog before it
  // and trim, the last, is the one still there after the loop.
  const std::pair<const char*, Opener> openers[] = {
      {"canvas size", [](App& a) { open_canvas_size_dialog(a, false); }},
      {"crop", [](App& a) { open_canvas_size_dialog(a, true); }},
      {"image size", [](App& a) { open_image_size_dialog(a); }},
      {"trim", [](App& a) { open_trim_dialog(a); }},
  };
  for (const auto& [name, open] : openers) {
    SCOPED_TRACE(name);
    open(app);
    harness.frames(3);
    ASSERT_TRUE(app.actions.dialogs.canvas_geometry.has_value());
  }
  EXPECT_TRUE(app.actions.dialogs.canvas_geometry->trim.has_value());
  EXPECT_TRUE(app.actions.dialogs.canvas_geometry->trim->bounds.has_value());
  open_export_dialog(app, parsed(R"({"scale": 25})"));
  refresh_export_preview(app, *app.actions.dialogs.export_png, false);
  // Set by hand after the preview is made, so the frames that follow must neither clear the
  // message nor drop the preview.
  app.actions.dialogs.export_png->error = "kept";
  harness.frames(3);
  ASSERT_TRUE(app.actions.dialogs.export_png.has_value());
  EXPECT_EQ(app.actions.dialogs.export_png->error, "kept");
  EXPECT_TRUE(app.actions.dialogs.export_png->has_preview);
}

}  // namespace
}  // namespace tavelu::desktop
