// The canvas geometry actions through the executor over the built-in
// registry with the painting and compositing libraries this build made:
// where every layer pixel, mask sample and selection sample of the old
// canvas lands, one undo step that restores all of it, the changes that
// change nothing, the refusals, and the plans with their estimates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "application/geometry/canvas_geometry_actions.h"
#include "application/geometry/image_size_actions.h"
#include "application/geometry/trim_actions.h"
#include "common/base64.h"
#include "common/schema_validation.h"
#include "files/png_reading.h"
#include "temp_folder.h"
#include "transform_session.h"
#include "geometry_fixture.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using testing::ContentBox;
using testing::GeometrySession;

// Where an old sample lands: placed at an offset in a new frame, or through
// a quarter turn or flip (0 clockwise, 1 counterclockwise, 2 half, 3
// horizontal, 4 vertical) and then the offset.
struct Mapping {
  // The tables below fill this struct by position, so the order of the fields matters. While
  // `turn` is false, `op` is not read and the sample moves by dx, dy alone. `width` and `height`
  // are those of the new frame.
  bool turn = false;
  int op = 0;
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// Walks the old samples and writes each to its new place, rather than asking for each new place
// where it came from. Places that no old sample reaches keep `fill`, and samples that leave the
// frame are dropped. No two old samples share a target, so the order of the walk does not matter.
// `old` must hold w * h samples.
template <typename Sample>
std::vector<Sample> mapped(const std::vector<Sample>& old, std::uint64_t w, std::uint64_t h, const Mapping& m,
                           Sample fill) {
  std::vector<Sample> out(m.width * m.height, fill);
  for (std::int64_t y = 0; y < static_cast<std::int64_t>(h); ++y) {
    for (std::int64_t x = 0; x < static_cast<std::int64_t>(w); ++x) {
      std::int64_t nx = x + m.dx, ny = y + m.dy;
      if (m.turn) {
        const std::int64_t W = static_cast<std::int64_t>(w), H = static_cast<std::int64_t>(h);
        // Built for all five operations and indexed by `op`, which must be 0 to 4. On 30 x 20, a
        // clockwise turn takes the corner (0, 0) to (19, 0) and (29, 0) to (19, 29), inside a 20 x
        // 30 frame.
        const std::int64_t turned[5][2] = {{H - 1 - y, x}, {y, W - 1 - x}, {W - 1 - x, H - 1 - y}, {W - 1 - x, y},
                                           {x, H - 1 - y}};
        // The offset is applied after the turn, in the coordinates of the new frame.
        nx = turned[m.op][0] + m.dx;
        ny = turned[m.op][1] + m.dy;
      }
      // Tested while the numbers are still signed. Cast to unsigned first, -1 would become a huge
      // index.
      if (nx < 0 || ny < 0 || nx >= static_cast<std::int64_t>(m.width) || ny >= static_cast<std::int64_t>(m.height))
        continue;
      out[static_cast<std::uint64_t>(ny) * m.width + static_cast<std::uint64_t>(nx)] =
          old[static_cast<std::uint64_t>(y) * w + static_cast<std::uint64_t>(x)];
    }
  }
  return out;
}

// 30 x 20 with content in x 4..25, y 2..14; density 3937 x 2835 per metre.
constexpr ContentBox kBox{4, 2, 26, 15};

// The two densities differ so that a swap of the axes shows, and 100 ppi differs from the 72 that
// a quarter turn is expected to leave.
void furnish(GeometrySession& fixture, bool masks = true) {
  fixture.furnish(kBox, masks);
  fixture.document().document_info.png_density =
      engine::StoredDensity{3937, 2835, engine::StoredDensity::Unit::kMeter};
  fixture.document().document_info.resolution_ppi = 100;
}

bool all_equal(const std::vector<std::uint8_t>& samples) {
  // front() is read once per sample, so an empty list gives true without reading it.
  return std::all_of(samples.begin(), samples.end(), [&](std::uint8_t sample) { return sample == samples.front(); });
}

TEST(CanvasGeometryActions, EveryPlaneLandsWhereTheOperationPutsItAndOneUndoRestoresAll) {
  struct Case {
    const char* action;
    json::Value args;
    Mapping mapping;
    bool quarter_turn = false;
  };
  // The offsets follow from the sizes. Anchored bottom right, 30 x 20 to 41 x 12 shifts by 41 - 30
  // = 11 and 12 - 20 = -8. With no anchor the image is centred and halves round down: 29 - 30
  // gives -1 and 25 - 20 gives 2. A crop shifts by its negated origin. Trim keeps the box x 4 to
  // 25, y 2 to 14, so 22 x 13; with left and bottom held it keeps x 0 to 25 and y 2 to 19, so 26 x
  // 18.
  const std::vector<Case> cases = {
      {"canvas.resize", {{"width", 41}, {"height", 12}, {"anchor", "bottom_right"}}, {false, 0, 11, -8, 41, 12}},
      {"canvas.resize", {{"width", 29}, {"height", 25}}, {false, 0, -1, 2, 29, 25}},
      {"canvas.crop", {{"x", 3}, {"y", 5}, {"width", 20}, {"height", 10}}, {false, 0, -3, -5, 20, 10}},
      {"canvas.rotate_90_cw", json::Value::object(), {true, 0, 0, 0, 20, 30}, true},
      {"canvas.rotate_90_ccw", json::Value::object(), {true, 1, 0, 0, 20, 30}, true},
      {"canvas.rotate_180", json::Value::object(), {true, 2, 0, 0, 30, 20}},
      {"canvas.flip_horizontal", json::Value::object(), {true, 3, 0, 0, 30, 20}},
      {"canvas.flip_vertical", json::Value::object(), {true, 4, 0, 0, 30, 20}},
      {"canvas.trim", json::Value::object(), {false, 0, -4, -2, 22, 13}},
      {"canvas.trim", {{"left", false}, {"bottom", false}}, {false, 0, 0, -2, 26, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + json::to_text(c.args).value());
    GeometrySession fixture(30, 20);
    furnish(fixture);
    // A reference to the live document, which shows the new state after the action. What has to be
    // compared later is therefore copied below before the action runs.
    const engine::Document& d = fixture.document();
    const std::vector<std::vector<std::uint32_t>> old_layers = {d.layers.rasters[0].pixels,
                                                                d.layers.rasters[1].pixels};
    const std::vector<std::uint8_t> old_mask = fixture.mask_samples(0);
    const engine::SelectionCoverage old_current = d.selection.current->coverage;
    const engine::SelectionCoverage old_previous = d.selection.previous->coverage;
    const engine::DocumentInfo old_info = d.document_info;
    const std::string before = fixture.geometry_digest();
    // Counted after furnishing, so steps that the setup may have added do not matter.
    const std::uint64_t steps = fixture.undo_steps();

    const json::Value state = fixture.ok(c.action, c.args);
    const Mapping& m = c.mapping;
    EXPECT_EQ(state["width"], m.width);
    EXPECT_EQ(state["height"], m.height);
    // The planes are compared only once the frame is right; with a wrong size the sample lists
    // would differ throughout and hide the cause.
    ASSERT_EQ(d.width, m.width);
    ASSERT_EQ(d.height, m.height);
    std::size_t layer = 0;
    for (const auto& old : old_layers) {
      EXPECT_EQ(d.layers.rasters[layer].pixels, mapped<std::uint32_t>(old, 30, 20, m, 0u)) << "layer " << layer;
      ++layer;
    }
    // Uncovered mask samples reveal; uncovered selection samples are not selected.
    EXPECT_EQ(fixture.mask_samples(0), mapped<std::uint8_t>(old_mask, 30, 20, m, 255));
    // A uniform mask stays uniform wherever the new frame holds only its value.
    const std::vector<std::uint8_t> uniform = mapped<std::uint8_t>(std::vector<std::uint8_t>(600, 200), 30, 20, m, 255);
    EXPECT_EQ(fixture.mask_samples(1), uniform);
    // The crop to 20 x 10 holds nothing but 200 and must stay uniform. The resize to 41 x 12
    // uncovers samples at 255 beside the 200s, so the plane has to hold separate samples.
    EXPECT_EQ(d.masks.planes[1].is_uniform(), all_equal(uniform));
    EXPECT_EQ(d.selection.current->coverage, mapped<std::uint8_t>(old_current, 30, 20, m, 0));
    EXPECT_EQ(d.selection.previous->coverage, mapped<std::uint8_t>(old_previous, 30, 20, m, 0));
    if (c.quarter_turn) {
      // A quarter turn swaps the axes and with them the densities. The new horizontal 2835 per
      // metre is 2835 * 0.0254 = 72.01 per inch, which agrees with the 72 on the next line.
      EXPECT_EQ(d.document_info.png_density, (engine::StoredDensity{2835, 3937, engine::StoredDensity::Unit::kMeter}));
      EXPECT_EQ(d.document_info.resolution_ppi, 72u);
    } else {
      EXPECT_EQ(d.document_info, old_info);
    }
    // Layers, masks, selections and document info go back together, so they have to share one
    // step.
    EXPECT_EQ(fixture.undo_steps(), steps + 1);

    const std::string after = fixture.geometry_digest();
    // Without a difference here, the undo check below would pass even if undo did nothing.
    EXPECT_NE(after, before);
    fixture.ok("history.undo");
    EXPECT_EQ(fixture.geometry_digest(), before);
    // Redo has to reach the very state the action made, not just the same size.
    fixture.ok("history.redo");
    EXPECT_EQ(fixture.geometry_digest(), after);
  }
}

TEST(CanvasGeometryActions, ChangesThatChangeNothingAddNoHistory) {
  struct Case {
    const char* action;
    json::Value args;
  };
  // Three changes that come out as the canvas they started from, then three actions that report
  // and do not edit. Image size gets a width of 30 alone, and the aspect lock supplies the height
  // of 20.
  const std::vector<Case> cases = {
      {"canvas.resize", {{"width", 30}, {"height", 20}, {"anchor", "top_right"}}},
      {"canvas.crop", {{"x", 0}, {"y", 0}, {"width", 30}, {"height", 20}}},
      {"canvas.image_size", {{"width", 30}, {"method", "nearest"}}},
      {"canvas.geometry.plan", {{"operation", "rotate_90_cw"}}},
      {"canvas.image_size.plan", {{"width", 10}}},
      {"canvas.trim_bounds", json::Value::object()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    GeometrySession fixture(30, 20);
    furnish(fixture);
    const std::string before = fixture.geometry_digest();
    const std::uint64_t steps = fixture.undo_steps();
    // The action has to succeed: a change that changes nothing is accepted, not refused.
    fixture.ok(c.action, c.args);
    EXPECT_EQ(fixture.geometry_digest(), before);
    EXPECT_EQ(fixture.undo_steps(), steps);
  }
  // Content that touches every edge trims nothing; a blank canvas turns into itself.
  GeometrySession full(12, 8);
  full.furnish(ContentBox{0, 0, 12, 8}, false);
  const std::string before = full.geometry_digest();
  // Read after furnish, so the comparison at the end covers the trim alone.
  const std::uint64_t steps = full.undo_steps();
  full.ok("canvas.trim");
  EXPECT_EQ(full.geometry_digest(), before);
  GeometrySession blank(12, 8);
  // A half turn and a flip keep the 12 x 8 frame. A quarter turn would make it 8 x 12, which is a
  // change even on a blank canvas.
  blank.ok("canvas.rotate_180");
  blank.ok("canvas.flip_vertical");
  EXPECT_EQ(blank.undo_steps(), 0u);
  EXPECT_EQ(full.undo_steps(), steps);
}

TEST(CanvasGeometryActions, RefusalsChangeNothing) {
  struct Case {
    const char* action;
    json::Value args;
    std::string code;
    std::string message;  // empty: the input schema's own
  };
  const std::string kLimits = "Canvas geometry exceeds document frame or pixel limits";
  // The crop at x 11 reaches 11 + 20 = 31, past the canvas width of 25. An anchor on a crop is
  // stopped by the input schema in canvas.crop, but reaches the handler in canvas.geometry.plan,
  // which has its own message for it. The size limits count layers: 4096 x 4096 over five layers
  // is 83,886,080 pixels. A width of 5000 does not get as far as that check and fails on the
  // schema.
  const std::vector<Case> cases = {
      {"canvas.crop", {{"x", 11}, {"y", 0}, {"width", 20}, {"height", 5}}, "invalid_crop",
       "Crop rectangle must be inside the canvas"},
      {"canvas.crop", {{"x", 0}, {"y", 0}, {"width", 5}, {"height", 5}, {"anchor", "center"}}, "invalid_arguments",
       ""},
      {"canvas.geometry.plan", {{"operation", "crop"}, {"x", 0}, {"y", 0}, {"width", 5}, {"height", 5}, {"anchor", "center"}},
       "canvas_geometry", "Crop requires x/y/width/height and does not take an anchor"},
      {"canvas.geometry.plan", {{"operation", "crop"}, {"x", 11}, {"y", 0}, {"width", 20}, {"height", 5}},
       "invalid_crop", "Crop rectangle must be inside the canvas"},
      {"canvas.geometry.plan", {{"operation", "rotate_90_cw"}, {"width", 100}}, "canvas_geometry",
       "Document rotations and flips take no frame parameters"},
      {"canvas.resize", {{"width", 4096}, {"height", 4096}}, "canvas_size", kLimits},  // 5 layers
      {"canvas.resize", {{"width", 5000}, {"height", 10}}, "invalid_arguments", ""},
      {"canvas.image_size", {{"width", 800}, {"height", 600}}, "image_size",
       "With aspect lock supply exactly one dimension; otherwise supply both"},
      {"canvas.image_size", {{"width", 4096}}, "image_size", "Image size exceeds document pixel budget"},
      {"canvas.image_size.plan", {{"width", 10.5}}, "image_size", "Pixel dimensions must be integers"},
      {"canvas.trim", {{"top", false}, {"right", false}, {"bottom", false}, {"left", false}}, "trim",
       "Choose at least one side to trim"},
      {"canvas.export.plan", {{"scale", 50}, {"unit", "mm"}}, "invalid_export_size",
       "Percentage scale cannot be combined with dimensions or physical units"},
      {"canvas.export.preview", {{"unit", "in"}}, "invalid_export_size",
       "Specify a dimension when using physical units"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + json::to_text(c.args).value());
    GeometrySession fixture(25, 20);
    // Five layers, which the pixel limit cases in the table depend on.
    fixture.grow_to(5);
    const std::string before = fixture.geometry_digest();
    const std::uint64_t steps = fixture.undo_steps();
    const ActionError error = fixture.refusal(c.action, c.args);
    EXPECT_EQ(error.code, c.code);
    // An empty message in the table means that the schema words the error, so the code alone is
    // compared.
    if (!c.message.empty()) {
      EXPECT_EQ(error.message, c.message);
    }
    // Digest and step count together show that a refused action left neither an edit nor an empty
    // undo step behind.
    EXPECT_EQ(fixture.geometry_digest(), before);
    EXPECT_EQ(fixture.undo_steps(), steps);
  }
}

TEST(CanvasGeometryActions, AContactHoldsOffTheChangesButNotThePlans) {
  GeometrySession fixture(30, 20);
  furnish(fixture, false);
  // Down without an up: the contact stays open to the end of the test, and the refusals below must
  // not end it.
  ASSERT_TRUE(fixture.run("canvas.pointer", json::Value{{"phase", "down"}, {"x", 5}, {"y", 5}}).ok());
  const std::string geometry = "Finish the current contact before changing canvas geometry";
  struct Case {
    const char* action;
    json::Value args;
    std::string message;
  };
  // The arguments of the first six rows are acceptable in themselves, so the contact is the one
  // reason to refuse. The message says what was held off, while the code is stroke_active
  // throughout.
  const std::vector<Case> cases = {
      {"canvas.resize", {{"width", 40}, {"height", 40}}, geometry},
      {"canvas.crop", {{"x", 0}, {"y", 0}, {"width", 5}, {"height", 5}}, geometry},
      {"canvas.rotate_90_cw", json::Value::object(), geometry},
      {"canvas.flip_horizontal", json::Value::object(), geometry},
      {"canvas.trim", json::Value::object(), geometry},
      {"canvas.image_size", {{"width", 10}}, "Finish the current contact before changing image size"},
      // The contact refuses first, whatever the arguments.
      {"canvas.image_size", {{"width", 10.5}}, "Finish the current contact before changing image size"},
      {"canvas.image_size", {{"width", 0}, {"unknown", true}}, "Finish the current contact before changing image size"},
      {"canvas.new", {{"width", 10}, {"height", 10}}, "Finish the current contact before changing document setup"},
      {"canvas.export", {{"path", "/nonexistent/never.png"}}, "Finish the current contact before exporting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    EXPECT_EQ(fixture.refusal(c.action, c.args), (ActionError{"stroke_active", c.message}));
  }
  // Plans and bounds only read, so they answer during a contact, and the plans report it in
  // contact_active.
  EXPECT_EQ(fixture.ok("canvas.geometry.plan", {{"operation", "rotate_180"}})["contact_active"], true);
  EXPECT_EQ(fixture.ok("canvas.image_size.plan", {{"width", 15}})["contact_active"], true);
  EXPECT_EQ(fixture.ok("canvas.trim_bounds")["empty"], false);
  // The handler refuses during a contact before it reads its arguments, and
  // bad arguments reach it as they are: the refusal is the step's own.
  EXPECT_EQ(handle_image_size(fixture.session, Operation::image_size, json::Value{{"width", -1}}).error().code,
            "stroke_active");
  // run() returns the message in the form that failed_first builds, whereas refusal() above
  // compares with the step's plain message.
  EXPECT_EQ(testing::error_of(fixture.run("canvas.image_size", {{"width", 10.5}})),
            (ActionError{"stroke_active", testing::failed_first("Finish the current contact before changing image size")}));
}

// The result satisfies the output schema the action's manifest declares.
void expect_declared_output(const GeometrySession& fixture, const char* action, const json::Value& result) {
  // Looks the action up in the session's registry, so the schema is the one registered there. A
  // failed ASSERT ends this helper and the calling test goes on.
  const plugins::ActionDefinition* definition = fixture.session.registry->find_action(action);
  ASSERT_NE(definition, nullptr);
  // Checked before the schema is dereferenced: an action that declares no output fails here.
  ASSERT_TRUE(definition->output_schema);
  auto valid = validate_json_value(*definition->output_schema, result, "result");
  EXPECT_TRUE(valid.ok()) << action << ": " << valid.error();
}

constexpr std::uint32_t kRed = 0xFFE01010u;

TEST(Trim, TheKeptRectangleOfTheMergedImage) {
  GeometrySession fixture(100, 50);
  auto& pixels = fixture.document().layers.rasters[0].pixels;
  // A block of 10 x 5 with its corner at (10, 5). The margins are 10 left, 80 right, 5 above and
  // 40 below, all different, so mixed up sides would show.
  for (std::uint64_t y = 5; y < 10; ++y)
    for (std::uint64_t x = 10; x < 20; ++x) pixels[y * 100 + x] = kRed;
  // The pixels were written directly and not through an action, so the document has to be told
  // that its merged image is out of date.
  engine::mark_document_fully_damaged(fixture.document());
  struct Case {
    json::Value args;
    std::uint64_t x, y, width, height;
  };
  // A side that is switched off keeps its margin. Without left, x is 0 and the width 10 + 10 = 20.
  // Without bottom, the height runs from 5 to 50, so 45. Without top and right, the frame starts
  // at y 0 and is 100 - 10 = 90 wide. At tolerance 254 the red block stays, since its alpha is
  // 255.
  const std::vector<Case> cases = {
      {json::Value::object(), 10, 5, 10, 5},
      {{{"left", false}}, 0, 5, 20, 5},
      {{{"bottom", false}}, 10, 5, 10, 45},
      {{{"top", false}, {"right", false}}, 10, 0, 90, 10},
      {{{"tolerance", 254}}, 10, 5, 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(json::to_text(c.args).value());
    const json::Value report = fixture.ok("canvas.trim_bounds", c.args);
    // The whole report is compared, so a key added to it or dropped from it fails here as well.
    EXPECT_EQ(report, (json::Value{{"x", c.x},
                                   {"y", c.y},
                                   {"width", c.width},
                                   {"height", c.height},
                                   {"source_width", 100},
                                   {"source_height", 50},
                                   {"empty", false},
                                   {"would_change", true},
                                   {"revision", fixture.session.revision},
                                   {"drawing", false}}));
    expect_declared_output(fixture, "canvas.trim_bounds", report);
  }
  // Alpha at or below the tolerance is removable: 255 leaves nothing.
  const json::Value none = fixture.ok("canvas.trim_bounds", {{"tolerance", 255}});
  // With nothing left to keep, the report gives the full canvas and no change, not a rectangle of
  // size zero.
  EXPECT_EQ(none["empty"], true);
  EXPECT_EQ(none["would_change"], false);
  EXPECT_EQ(none["width"], 100);
  EXPECT_EQ(none["height"], 50);

  // Keeps x 10 to 99 and y 5 to 9, so 90 x 5.
  fixture.ok("canvas.trim", {{"right", false}});
  EXPECT_EQ(fixture.document().width, 90u);
  EXPECT_EQ(fixture.document().height, 5u);
  // Index 0 is the old (10, 5), the first red pixel. Index 10 is the old (20, 5), just right of
  // the block, which shows that the right margin was kept.
  EXPECT_EQ(fixture.document().layers.rasters[0].pixels[0], kRed);
  EXPECT_EQ(fixture.document().layers.rasters[0].pixels[10], 0u);
}

TEST(Trim, ABlankCanvasIsEmptyAndStaysAsItIs) {
  GeometrySession fixture(100, 50);
  const json::Value report = fixture.ok("canvas.trim_bounds");
  EXPECT_EQ(report["x"], 0);
  EXPECT_EQ(report["y"], 0);
  EXPECT_EQ(report["width"], 100);
  EXPECT_EQ(report["height"], 50);
  EXPECT_EQ(report["empty"], true);
  EXPECT_EQ(report["would_change"], false);
  // Trimming a blank canvas succeeds and does nothing; it is not an error and leaves no undo step.
  fixture.ok("canvas.trim");
  EXPECT_EQ(fixture.document().width, 100u);
  EXPECT_EQ(fixture.undo_steps(), 0u);
}

TEST(Trim, CornerModesCompareWithTheCornerColour) {
  GeometrySession fixture(60, 50);
  auto& pixels = fixture.document().layers.rasters[0].pixels;
  std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu);
  for (std::uint64_t y = 20; y < 30; ++y)
    for (std::uint64_t x = 30; x < 40; ++x) pixels[y * 60 + x] = kRed;
  // This pixel at (50, 45) is 5 away from white in each channel, so it decides between the two
  // boxes in the table.
  pixels[45 * 60 + 50] = 0xFFFAFAFAu;  // (250, 250, 250) beside white corners
  engine::mark_document_fully_damaged(fixture.document());
  struct Case {
    const char* mode;
    int tolerance;
    std::uint64_t x, y, width, height;
  };
  // At tolerance 5 the near-white pixel counts as background and the red block remains, 10 x 10.
  // At 4 or 0 it is content, and the box grows to x 30 to 50 and y 20 to 45, so 21 x 26. Both
  // corners are white, so the two modes have to agree.
  const std::vector<Case> cases = {
      {"top_left", 5, 30, 20, 10, 10},
      {"bottom_right", 5, 30, 20, 10, 10},
      {"top_left", 4, 30, 20, 21, 26},
      {"bottom_right", 0, 30, 20, 21, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.tolerance));
    const json::Value report = fixture.ok("canvas.trim_bounds", {{"mode", c.mode}, {"tolerance", c.tolerance}});
    EXPECT_EQ(report["x"], c.x);
    EXPECT_EQ(report["y"], c.y);
    EXPECT_EQ(report["width"], c.width);
    EXPECT_EQ(report["height"], c.height);
  }
  // Every pixel is opaque: the transparent mode finds content everywhere.
  EXPECT_EQ(fixture.ok("canvas.trim_bounds")["would_change"], false);
}

TEST(Trim, RefusalsBeforeAndAfterTheLibrary) {
  // All sides off refuses before the library is looked for.
  PaintingSession bare = make_painting_session(10, 10, headless_client, nullptr);
  const json::Value off{{"top", false}, {"right", false}, {"bottom", false}, {"left", false}};
  EXPECT_EQ(handle_trim(bare, Operation::trim_bounds, off).error(),
            (ActionError{"trim", "Choose at least one side to trim"}));
  // With the sides left at their defaults the first check passes, and the missing library is what
  // refuses.
  EXPECT_EQ(handle_trim(bare, Operation::canvas_trim, json::Value::object()).error(),
            (ActionError{"trim", "Painting library does not support automatic trim"}));
  // The kernel refuses a tolerance the schema would not let through.
  GeometrySession fixture(10, 10);
  // Calling the handler directly skips the input schema, so 256 reaches the library, one above the
  // highest tolerance used through the action.
  EXPECT_EQ(handle_trim(fixture.session, Operation::trim_bounds, json::Value{{"tolerance", 256}}).error(),
            (ActionError{"trim", "Native trim analysis failed"}));
  // A merged image that cannot be rendered cannot be analysed.
  fixture.add_mask(fixture.layer_ids()[0], engine::MaskPlane::Uniform{255});
  fixture.document().compositing.backend = nullptr;
  engine::mark_document_fully_damaged(fixture.document());
  EXPECT_EQ(fixture.refusal("canvas.trim_bounds"),
            (ActionError{"trim", "Cannot analyze merged artwork: Compositor library is not loaded"}));
}

TEST(GeometryPlans, TheMemoryEstimateOfAResizeAndAFrameChange) {
  GeometrySession fixture(1000, 750);
  fixture.grow_to(3);
  // One selection of 750,000 samples, one byte for each pixel of 1000 x 750. It is the single mask
  // that the plan counts apart from the two raster masks.
  fixture.document().selection.current =
      engine::encode_selection_wire(1000, 750, std::vector<std::uint8_t>(750000, 255)).value();
  fixture.add_mask(fixture.layer_ids()[0], engine::MaskPlane::Uniform{255}, 4);
  fixture.add_mask(fixture.layer_ids()[1], engine::MaskPlane::Uniform{255});
  const json::Value resize = fixture.ok("canvas.image_size.plan", {{"width", 800}});
  expect_declared_output(fixture, "canvas.image_size.plan", resize);
  // A width of 800 gives a height of 600 and 480,000 pixels. Three layers at 4 bytes take
  // 5,760,000, the selection 480,000 and two raster masks 960,000; these add up to the 7,200,000
  // staged. The composite, 1,920,000, and the effective mask are reported beside that sum and are
  // not part of it.
  const json::Value expected_resize{{"source_width", 1000},
                                    {"source_height", 750},
                                    {"width", 800},
                                    {"height", 600},
                                    {"method", "bilinear"},
                                    {"identity", false},
                                    {"layer_count", 3},
                                    {"mask_count", 1},
                                    {"raster_mask_count", 2},
                                    {"estimated_layer_bytes", 5760000},
                                    {"estimated_mask_bytes", 480000},
                                    {"estimated_raster_mask_bytes", 960000},
                                    {"estimated_effective_mask_bytes", 480000},
                                    {"estimated_composite_bytes", 1920000},
                                    {"estimated_staged_bytes", 7200000},
                                    {"raster_mask_feather_policy", "fixed_canvas_pixels"},
                                    {"requires_a8_sampler", true},
                                    {"a8_sampler_available", true},
                                    {"revision", fixture.session.revision},
                                    {"drawing", false},
                                    {"contact_active", false}};
  // document_info is checked for its size and then taken out, so that what remains can be compared
  // as a whole.
  json::Value figures = resize;
  EXPECT_EQ(figures["document_info"]["width"], 800);
  EXPECT_EQ(figures["document_info"]["height"], 600);
  figures.erase("document_info");
  EXPECT_EQ(figures, expected_resize);

  // The same size is an identity whatever the method: nothing is staged and no sampler is needed.
  // The layer estimate still gives the full 750,000 * 4 * 3 bytes.
  const json::Value same = fixture.ok("canvas.image_size.plan", {{"width", 1000}, {"method", "area"}});
  EXPECT_EQ(same["identity"], true);
  EXPECT_EQ(same["estimated_staged_bytes"], 0);
  EXPECT_EQ(same["requires_a8_sampler"], false);
  EXPECT_EQ(same["estimated_layer_bytes"], 9000000);

  const json::Value turn = fixture.ok("canvas.geometry.plan", {{"operation", "rotate_180"}});
  expect_declared_output(fixture, "canvas.geometry.plan", turn);
  EXPECT_EQ(turn["operation"], "rotate_180");
  EXPECT_EQ(turn["identity"], false);
  EXPECT_EQ(turn["offset_x"], 0);
  // Bytes per pixel: three layers at 4, one for the selection and one for each of the two raster
  // masks. That is 15, or 11,250,000 bytes in all.
  EXPECT_EQ(turn["estimated_staged_bytes"], 750000 * (3 * 4 + 1 + 2));
  EXPECT_EQ(turn["estimated_selection_bytes"], 750000);
  EXPECT_EQ(turn["pixel_selection_count"], 1);
  EXPECT_EQ(turn["cost_model"], "dense_outputs");
  EXPECT_EQ(turn["raster_mask_fill"], 255);
  EXPECT_EQ(turn["requires_a8_sampler"], true);
  const json::Value crop = fixture.ok("canvas.geometry.plan",
                                      {{"operation", "crop"}, {"x", 100}, {"y", 50}, {"width", 300}, {"height", 200}});
  // The offset says where the old origin lands in the new frame, so it is the crop's corner
  // negated.
  EXPECT_EQ(crop["offset_x"], -100);
  EXPECT_EQ(crop["offset_y"], -50);
  EXPECT_EQ(crop["estimated_layer_bytes"], 300 * 200 * 4 * 3);
  // The plans above left the canvas at its old size.
  EXPECT_EQ(fixture.document().width, 1000u);

  // No raster masks and no selection, so there are no one-byte planes to sample.
  GeometrySession plain(40, 30);
  const json::Value flip = plain.ok("canvas.geometry.plan", {{"operation", "flip_horizontal"}});
  EXPECT_EQ(flip["requires_a8_sampler"], false);
  EXPECT_EQ(flip["raster_mask_count"], 0);
}

std::vector<std::uint32_t> distinct_pixels(std::uint64_t count) {
  std::vector<std::uint32_t> pixels(count);
  // Opaque colours that count up from 0xFF010203, 0xFF020406. The factor is odd, so the low 24
  // bits do not repeat within 2^24 pixels, and a pixel that lands in the wrong place is noticed.
  for (std::uint64_t i = 0; i < count; ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(0x010203u * (i + 1));
  return pixels;
}

TEST(LayerRotation, TheActiveLayerTurnsAboutTheCanvasCentre) {
  struct Case {
    const char* action;
    std::uint64_t width, height;
    Mapping mapping;
  };
  // dx = (w - h) >> 1 and dy = (h - w) >> 1: on 5 x 2, 1 and -2.
  const std::vector<Case> cases = {
      {"layer.rotate_90_cw", 5, 2, {true, 0, 1, -2, 5, 2}},
      {"layer.rotate_90_ccw", 5, 2, {true, 1, 1, -2, 5, 2}},
      {"layer.rotate_90_cw", 4, 4, {true, 0, 0, 0, 4, 4}},
      {"layer.rotate_90_ccw", 3, 6, {true, 1, -2, 1, 3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    GeometrySession fixture(c.width, c.height);
    fixture.grow_to(2);
    engine::Document& d = fixture.document();
    // Both layers get the same pixels, so one copy serves to check the layer that turned and the
    // one that must not.
    d.layers.rasters[0].pixels = distinct_pixels(c.width * c.height);
    d.layers.rasters[1].pixels = distinct_pixels(c.width * c.height);
    const std::vector<std::uint32_t> old = d.layers.rasters[1].pixels;
    const std::string before = fixture.geometry_digest();
    fixture.ok(c.action);
    EXPECT_EQ(d.layers.rasters[1].pixels, mapped<std::uint32_t>(old, c.width, c.height, c.mapping, 0u));
    EXPECT_EQ(d.layers.rasters[0].pixels, old);  // not the active layer
    EXPECT_EQ(d.width, c.width);
    fixture.ok("history.undo");
    EXPECT_EQ(fixture.geometry_digest(), before);
  }
}

TEST(LayerRotation, ASelectionKeepsWhatItLeavesOut) {
  GeometrySession fixture(4, 4);
  engine::Document& d = fixture.document();
  d.layers.rasters[0].pixels = distinct_pixels(16);
  const std::vector<std::uint32_t> old = d.layers.rasters[0].pixels;
  std::vector<std::uint8_t> left(16, 0);
  // Selects columns 0 and 1 of the four and leaves the right half out.
  for (std::uint64_t y = 0; y < 4; ++y) left[y * 4] = left[y * 4 + 1] = 255;
  d.selection.current = engine::encode_selection_wire(4, 4, left).value();
  fixture.ok("layer.rotate_90_cw");
  const std::vector<std::uint32_t> turned = mapped<std::uint32_t>(old, 4, 4, {true, 0, 0, 0, 4, 4}, 0u);
  // Selected places take the turned pixel and the others keep the old one. Place 0 is selected and
  // gets old[12], the bottom left corner; place 2 is not and keeps old[2]. Neither side is
  // cleared.
  for (std::uint64_t i = 0; i < 16; ++i) EXPECT_EQ(d.layers.rasters[0].pixels[i], left[i] ? turned[i] : old[i]) << i;
}

TEST(LayerRotation, Refusals) {
  GeometrySession fixture(4, 4);
  fixture.grow_to(3);
  engine::Document& d = fixture.document();
  // Takes the digest anew on each call, because the test edits the document directly between the
  // refusals.
  const auto refused = [&](ActionError expected) {
    const std::string before = fixture.geometry_digest();
    EXPECT_EQ(fixture.refusal("layer.rotate_90_cw"), expected);
    EXPECT_EQ(fixture.geometry_digest(), before);
  };
  d.layers.active = 0;
  d.layers.rasters[0].visible = false;
  refused({"geometry", "Make the active layer visible before rotating it"});
  d.layers.rasters[0].visible = true;
  // The layer's own flag is visible again, so this refusal comes from the group around it.
  fixture.group_layers(0, 1, false);
  refused({"geometry", "Make the active layer visible before rotating it"});

  d.layers.active = 2;
  d.layers.records[2].alpha_locked = true;
  // Transparent pixels of different colours: nothing visible moves, yet the lock holds.
  for (std::uint64_t i = 0; i < 16; ++i) d.layers.rasters[2].pixels[i] = static_cast<std::uint32_t>(i);
  refused({"geometry", "Rotation would change locked layer transparency"});
  // All opaque: the colours turn and the alpha stays.
  d.layers.rasters[2].pixels = distinct_pixels(16);
  // On a 4 x 4 canvas no pixel leaves the frame, so an opaque layer stays opaque everywhere and
  // the alpha lock has nothing to object to.
  fixture.ok("layer.rotate_90_ccw");
  // One lock is lifted before the next is set, so that each refusal has a single cause.
  d.layers.records[2].alpha_locked = false;
  d.layers.records[2].pixel_locked = true;
  refused({"pixel_locked", "Unlock layer pixels before editing them"});
  d.layers.records[2].pixel_locked = false;
  d.layers.records[2].position_locked = true;
  refused({"position_locked", "Unlock layer position before transforming its pixels"});
  d.layers.records[2].position_locked = false;
  fixture.add_mask(d.layers.records[2].id, engine::MaskPlane::Uniform{255});
  EXPECT_EQ(fixture.refusal("layer.rotate_90_cw").code, "mask_editing_pending");
}

TEST(ExportOutputSizeReference, ScaledSizedAndAtAResolutionOfItsOwn) {
  GeometrySession fixture(4, 2);
  fixture.document().layers.rasters[0].pixels = distinct_pixels(8);
  engine::mark_document_fully_damaged(fixture.document());
  const fs::path folder = make_temp_folder("tavelu-export-size");
  ASSERT_FALSE(folder.empty());
  const auto decoded = [&](const json::Value& result) {
    const auto bytes = decode_canonical_base64(result["data"].get<std::string>(), std::size_t{1} << 24);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // Missing bytes are replaced by an empty list in the next line so that the read still has an
    // argument.
    EXPECT_TRUE(bytes);
    return testing::read_png_bytes(bytes ? *bytes : std::vector<std::uint8_t>{}, folder / "preview.png");
  };
  // Nearest from 4 x 2 to 2 x 1 takes columns 1 and 3 of row 1.
  const json::Value half = fixture.ok("canvas.export.preview", {{"scale", 50}, {"method", "nearest"}});
  EXPECT_EQ(half["width"], 2);
  EXPECT_EQ(half["height"], 1);
  // Counts raw pixels, 2 x 1 at 4 bytes, not the size of the encoded PNG.
  EXPECT_EQ(half["estimated_output_bytes"], 8);
  const nlohmann::json read_half = decoded(half);
  EXPECT_EQ(read_half["ihdr"]["width"], 2);
  // Row 1 of a canvas 4 wide starts at index 4, so columns 1 and 3 are indices 5 and 7.
  const std::vector<std::uint32_t> taken = {fixture.document().layers.rasters[0].pixels[5],
                                            fixture.document().layers.rasters[0].pixels[7]};
  EXPECT_TRUE(testing::decodes_to(read_half, taken));
  EXPECT_EQ(read_half["phys"], nullptr);  // 72 ppi never set: no density

  const json::Value dense = fixture.ok("canvas.snapshot", {{"resolution_ppi", 300}});
  // 300 per inch is 300 / 0.0254 = 11811.02 per metre, stored as 11811 for both axes; the final 1
  // is the PNG unit for metres.
  EXPECT_EQ(decoded(dense)["phys"], nlohmann::json::array({11811, 11811, 1}));
  EXPECT_EQ(dense["document_info"]["resolution_explicit"], true);
  // Two inches at 1 ppi are 2 pixels, and the 4 x 2 canvas makes the height 1. The resolution of
  // the request counts here, not the document's.
  const json::Value inches = fixture.ok("canvas.export.plan", {{"width", 2}, {"unit", "in"}, {"resolution_ppi", 1}});
  EXPECT_EQ(inches["width"], 2);
  EXPECT_EQ(inches["height"], 1);
  EXPECT_EQ(inches["identity"], false);

  const fs::path target = folder / "eight.png";
  const json::Value written = fixture.ok("canvas.export", {{"path", target.string()}, {"width", 8}, {"method", "bilinear"}});
  // Reads the file back, so the size is checked in what was written and not just in the reply.
  const nlohmann::json read_file = testing::read_png_file(target);
  EXPECT_EQ(read_file["ihdr"]["width"], 8);
  EXPECT_EQ(read_file["ihdr"]["height"], 4);
  EXPECT_EQ(written["width"], 8);
  EXPECT_EQ(written["method"], "bilinear");
  fs::remove_all(folder);
}

// A macro or pipeline whose later step the planning reader refuses runs none of its steps.
TEST(GeometryPlanning, ALaterBadStepRefusesTheWholeMacro) {
  testing::TransformSession fixture(64, 48);
  fixture.registry.add_builtin("canvas.resize", Operation::canvas_size);
  fixture.registry.add_builtin("canvas.image_size", Operation::image_size);
  fixture.registry.add_builtin("canvas.image_size.plan", Operation::image_size_plan);
  fixture.registry.add_builtin("canvas.geometry.plan", Operation::canvas_geometry_plan);
  struct Case {
    Action step;
    ActionError error;
  };
  // Each bad step is wrong in a way that can be told from its arguments alone, without the result
  // of the resize before it.
  const std::vector<Case> cases = {
      {Action{"canvas.image_size", {{"width", 800}, {"height", 600}}, {}},
       {"image_size", "With aspect lock supply exactly one dimension; otherwise supply both"}},
      {Action{"canvas.image_size.plan", {{"width", 10.5}}, {}}, {"image_size", "Pixel dimensions must be integers"}},
      {Action{"canvas.geometry.plan", {{"operation", "flip_vertical"}, {"x", 3}}, {}},
       {"canvas_geometry", "Document rotations and flips take no frame parameters"}},
      {Action{"canvas.new.plan", {{"width", 100.5}, {"height", 10}}, {}},
       {"invalid_document_size", "Pixel dimensions must be integers"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step.action);
    // The first step is a valid resize to 32 x 32. Had it run before the second was refused, the
    // width would be 32 at the end of the loop.
    fixture.registry.add_macro("resize.then", {Action{"canvas.resize", {{"width", 32}, {"height", 32}}, {}}, c.step});
    // The step's plain error, without the failed_first wording that a refusal during the run
    // carries.
    EXPECT_EQ(testing::error_of(fixture.run("resize.then")), c.error);
    EXPECT_EQ(fixture.document().width, 64u);
  }
}

}  // namespace
}  // namespace tavelu::application
