// The raster mask operations through execute_action on the built-in
// registry with both libraries bound: creation and its sources, snapshots
// and queries, properties, inversion through the compositor, loading as the
// selection, applying, the paint target, the contact rule, a render that
// fails after an edit, and the planning-time reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "application/masks/mask_arguments.h"
#include "application/masks/raster_mask_actions.h"
#include "application/session/session_snapshot.h"
#include "builtin_session.h"
#include "failing_renders.h"
#include "selection_fixture.h"

namespace tavelu::application {
namespace {

using testing::BuiltinSession;

const json::Value layer_one{{"kind", "layer"}, {"id", 1}};

// Setting a recording is enough to make the session count as being in a contact, so no stroke has
// to be drawn. Mask edits are refused from here on, so any mask a test needs must be created
// first.
void hold_contact(BuiltinSession& s) { s.session.contact.recording = capture_atomic_snapshot(s.session, false); }

const engine::MaskPlane& plane_of(BuiltinSession& s, std::size_t position = 0) {
  return s.document().masks.planes.at(position);
}

// Every sample of the mask at `position`, a uniform plane expanded.
std::vector<std::uint8_t> samples_of(BuiltinSession& s, std::size_t position = 0) {
  const auto& samples = plane_of(s, position).samples;
  // A plane holds either one value for the whole canvas or a vector of samples. Giving both the
  // same form lets tests index and compare them alike: a uniform 255 on 48 by 40 becomes 1920
  // samples.
  if (const auto* uniform = std::get_if<engine::MaskPlane::Uniform>(&samples))
    return std::vector<std::uint8_t>(s.document().pixel_count(), uniform->value);
  return std::get<engine::MaskPlane::Explicit>(samples);
}

// A mask state a refusal must leave as it was.
std::string mask_state_text(BuiltinSession& s) {
  // The query answer includes the session revision, so equal texts also show that the revision did
  // not move. The undo count is added to catch a refusal that left a history step behind.
  return json::to_text(s.ok("mask.query")).value() + " undo " + std::to_string(s.document().history.undo.count);
}

TEST(MaskCreate, AnswersTheNewMaskAndItsStateAsOneUndoStep) {
  BuiltinSession s(48, 40);
  const json::Value created = s.ok("mask.create", {{"owner", layer_one}});
  EXPECT_EQ(created["mask_id"], 1);
  const json::Value& masks = created["raster_masks"];
  EXPECT_EQ(masks["version"], 1);
  EXPECT_EQ(masks["next_id"], 2);
  EXPECT_EQ(masks["items"], (json::Value::array({json::Value{{"id", 1},
                                                             {"owner", layer_one},
                                                             {"enabled", true},
                                                             {"linked", true},
                                                             {"density", 255},
                                                             {"feather_radius_px", 0}}})));
  EXPECT_EQ(masks["target"], (json::Value{{"kind", "mask"}, {"id", 1}}));
  EXPECT_EQ(masks["limits"], (json::Value{{"count", 32}, {"logical_bytes", 67108864}, {"feather_radius_px", 256}}));
  EXPECT_EQ(masks["capabilities"], (json::Value{{"composition", true}, {"effects", true}}));
  EXPECT_EQ(masks["width"], 48);
  EXPECT_EQ(masks["height"], 40);
  EXPECT_EQ(s.ok("canvas.state")["raster_masks"], masks);
  EXPECT_EQ(s.document().history.undo.count, 1u);

  // Undo takes back the plane and the paint target together, but next_id stays at 2. Redo brings
  // the mask back with id 1 and targets it again, so both belong to the one step.
  s.ok("history.undo");
  EXPECT_TRUE(s.document().masks.planes.empty());
  // Ids are never handed out twice.
  EXPECT_EQ(s.document().masks.state.next_id, 2u);
  EXPECT_EQ(s.document().masks.state.target.kind, engine::PaintTarget::Kind::kLayerPixels);
  s.ok("history.redo");
  EXPECT_EQ(s.document().masks.state.target, engine::PaintTarget::mask(1));
}

TEST(MaskCreate, SourcesAndTheTarget) {
  struct Case {
    const char* name;
    json::Value extra;
    std::uint8_t inside;  // at (12, 9), inside the selection
    std::uint8_t outside;
    bool targeted;
  };
  // The two sample columns tell the sources apart: hide_all gives 0 at both points, while
  // selection copies the coverage, 200 inside and 0 outside.
  const Case cases[] = {
      {"no source reveals all", json::Value::object(), 255, 255, true},
      {"reveal_all", {{"source", "reveal_all"}}, 255, 255, true},
      {"hide_all", {{"source", "hide_all"}}, 0, 0, true},
      {"the selection's coverage", {{"source", "selection"}}, 200, 0, true},
      {"not selected", {{"select", false}}, 255, 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s(48, 40);
    // Covers columns 10 to 14 and rows 8 to 11, so (12, 9) lies inside and (0, 0) outside. The
    // selection is there in every case, which shows that a creation without the selection source
    // ignores it.
    testing::select_rectangle(s.document(), 10, 8, 5, 4, 200);
    json::Value args = c.extra;
    args["owner"] = layer_one;
    s.ok("mask.create", args);
    const std::vector<std::uint8_t> samples = samples_of(s);
    // Samples are stored row by row: 9 * 48 + 12 = 444 is column 12 of row 9.
    EXPECT_EQ(samples[9 * 48 + 12], c.inside);
    EXPECT_EQ(samples[0], c.outside);
    EXPECT_EQ(s.document().masks.state.target.kind,
              c.targeted ? engine::PaintTarget::Kind::kMask : engine::PaintTarget::Kind::kLayerPixels);
    // With the selection's samples, one undo step still takes it all back.
    s.ok("history.undo");
    EXPECT_TRUE(s.document().masks.planes.empty());
  }
}

TEST(MaskCreate, RefusalsLeaveTheMasksAlone) {
  struct Case {
    const char* name;
    json::Value args;
    ActionError error;
  };
  const Case cases[] = {
      {"a second mask for layer 1", {{"owner", layer_one}},
       {"raster_mask", "Invalid or duplicate raster mask identity, owner or properties"}},
      {"a layer that does not exist", {{"owner", {{"kind", "layer"}, {"id", 9}}}},
       {"raster_mask", "Raster mask owner does not exist"}},
      {"a selection source without a selection", {{"owner", {{"kind", "layer"}, {"id", 2}}}, {"source", "selection"}},
       {"selection_empty", "An active selection is required to replace mask samples"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s(48, 40);
    // The second layer gives the last case a valid owner without a mask, so only the missing
    // selection can refuse it.
    s.grow_to(2);
    s.ok("mask.create", {{"owner", layer_one}, {"select", false}});
    const std::string before = mask_state_text(s);
    const auto revision = s.session.revision;
    EXPECT_EQ(s.refusal("mask.create", c.args), c.error);
    EXPECT_EQ(mask_state_text(s), before);
    EXPECT_EQ(s.session.revision, revision);
    EXPECT_FALSE(s.document().history.open_group);
  }
}

TEST(MaskSnapshot, WindowsClippedToTheCanvas) {
  struct Case {
    const char* name;
    json::Value window;
    std::uint64_t width;
    std::uint64_t height;
    std::uint8_t sample;  // every sample of the uniform mask
  };
  // Width and height are cut at the canvas edge of 100 by 50. At x 99 only 100 - 99 = 1 column is
  // left of the 10 asked for; without a window the answer is 64 columns wide and has the canvas's
  // 50 rows.
  const Case cases[] = {
      {"the default window", json::Value::object(), 64, 50, 255},
      {"the last column", {{"x", 99}, {"width", 10}}, 1, 50, 255},
      {"a window inside", {{"x", 3}, {"y", 4}, {"width", 5}, {"height", 6}}, 5, 6, 255},
      {"a uniform 128", {{"width", 2}, {"height", 2}}, 2, 2, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s(100, 50);
    s.ok("mask.create", {{"owner", layer_one}});
    if (c.sample != 255) s.ok("mask.fill", {{"mask_id", 1}, {"value", c.sample}});
    json::Value args = c.window;
    args["mask_id"] = 1;
    const json::Value snapshot = s.ok("mask.snapshot", args);
    EXPECT_EQ(snapshot["mask_id"], 1);
    EXPECT_EQ(snapshot["x"], c.window.value("x", 0));
    EXPECT_EQ(snapshot["y"], c.window.value("y", 0));
    EXPECT_EQ(snapshot["width"], c.width);
    EXPECT_EQ(snapshot["height"], c.height);
    EXPECT_EQ(snapshot["encoding"], "a8");
    EXPECT_EQ(snapshot["revision"], s.session.revision);
    // The count follows the clipped size, so the last-column case expects 1 * 50 = 50 samples, not
    // 10 * 50.
    EXPECT_EQ(snapshot["samples"], json::Value(std::vector<int>(c.width * c.height, c.sample)));
  }
}

TEST(MaskSnapshot, ExplicitSamplesRowByRowAndRefusals) {
  BuiltinSession s(20, 10);
  testing::select_rectangle(s.document(), 2, 1, 3, 2, 77);
  s.ok("mask.create", {{"owner", layer_one}, {"source", "selection"}});
  const json::Value snapshot = s.ok("mask.snapshot", {{"mask_id", 1}, {"x", 1}, {"y", 1}, {"width", 4}, {"height", 2}});
  // The window covers columns 1 to 4 of rows 1 and 2, and the selection starts at column 2, so
  // each row reads 0 and then three times 77. Samples listed column by column would give a
  // different array.
  EXPECT_EQ(snapshot["samples"], (json::Value{0, 77, 77, 77, 0, 77, 77, 77}));

  // Columns run from 0 to 19, so 20 is the first one outside. An origin out there is refused
  // rather than clipped to an empty window; the same holds for row 10.
  EXPECT_EQ(s.refusal("mask.snapshot", {{"mask_id", 1}, {"x", 20}}),
            (ActionError{"raster_mask", "Mask snapshot origin is outside the canvas"}));
  EXPECT_EQ(s.refusal("mask.snapshot", {{"mask_id", 1}, {"y", 10}}),
            (ActionError{"raster_mask", "Mask snapshot origin is outside the canvas"}));
  EXPECT_EQ(s.refusal("mask.snapshot", {{"mask_id", 2}}), (ActionError{"raster_mask", "Raster mask does not exist"}));
}

TEST(MaskQuery, FilteredByMaskId) {
  BuiltinSession s(48, 40);
  s.grow_to(2);
  s.ok("mask.create", {{"owner", layer_one}});
  s.ok("mask.create", {{"owner", {{"kind", "layer"}, {"id", 2}}}});
  const json::Value all = s.ok("mask.query");
  EXPECT_EQ(all["items"].size(), 2u);
  EXPECT_EQ(all["revision"], s.session.revision);
  const json::Value one = s.ok("mask.query", {{"mask_id", 2}});
  ASSERT_EQ(one["items"].size(), 1u);
  EXPECT_EQ(one["items"][0]["id"], 2);
  // With the items removed both answers must match: the filter narrows the list and leaves
  // everything else, such as the revision, as in the full answer.
  json::Value rest = one;
  rest.erase("items");
  json::Value all_rest = all;
  all_rest.erase("items");
  EXPECT_EQ(rest, all_rest);
  EXPECT_EQ(s.refusal("mask.query", {{"mask_id", 5}}), (ActionError{"raster_mask", "Raster mask does not exist"}));
}

TEST(MaskSet, PropertiesAndAnEmptyRequest) {
  BuiltinSession s(48, 40);
  s.ok("mask.create", {{"owner", layer_one}});
  const auto undo = s.document().history.undo.count;
  // With no property to change the request succeeds, yet adds no undo step.
  const json::Value unchanged = s.ok("mask.set", {{"mask_id", 1}});
  EXPECT_EQ(unchanged["mask_id"], 1);
  EXPECT_EQ(s.document().history.undo.count, undo);

  // Three properties in one request make one undo step, and linked, which is not named, keeps its
  // value. The radius of 256 is the highest allowed; 257 is refused below.
  s.ok("mask.set", {{"mask_id", 1}, {"density", 100}, {"feather_radius_px", 256}, {"enabled", false}});
  const engine::MaskMetadata& item = s.document().masks.state.items[0];
  EXPECT_EQ(item.density, 100);
  EXPECT_EQ(item.feather_radius_px, 256);
  EXPECT_FALSE(item.enabled);
  EXPECT_TRUE(item.linked);
  EXPECT_EQ(s.document().history.undo.count, undo + 1);
  EXPECT_EQ(s.refusal("mask.set", {{"mask_id", 4}, {"density", 1}}),
            (ActionError{"raster_mask", "Raster mask does not exist"}));
  // Out of range is the schema's refusal at planning.
  EXPECT_EQ(s.refusal("mask.set", {{"mask_id", 1}, {"feather_radius_px", 257}}).code, "invalid_arguments");
}

TEST(MaskInvert, TwiceRestoresTheSamples) {
  BuiltinSession s(48, 40);
  testing::select_rectangle(s.document(), 5, 5, 10, 3, 30);
  s.ok("mask.create", {{"owner", layer_one}, {"source", "selection"}});
  const std::vector<std::uint8_t> original = samples_of(s);
  s.ok("mask.invert", {{"mask_id", 1}});
  const std::vector<std::uint8_t> inverted = samples_of(s);
  // Each sample v becomes 255 - v: 30 inside the selection turns into 225 and 0 outside into 255,
  // so inverting twice loses nothing.
  for (std::size_t i = 0; i < original.size(); ++i) ASSERT_EQ(inverted[i], 255 - original[i]) << i;
  s.ok("mask.invert", {{"mask_id", 1}});
  EXPECT_EQ(samples_of(s), original);
  s.ok("history.undo");
  EXPECT_EQ(samples_of(s), inverted);

  // A plane of one value stays one value.
  BuiltinSession u(48, 40);
  u.ok("mask.create", {{"owner", layer_one}});
  u.ok("mask.invert", {{"mask_id", 1}});
  // Comparing the variant itself, not expanded samples, makes a plane of explicit zeros fail here.
  EXPECT_EQ(plane_of(u).samples, engine::MaskPlane::Samples(engine::MaskPlane::Uniform{0}));
  EXPECT_EQ(u.refusal("mask.invert", {{"mask_id", 3}}), (ActionError{"raster_mask", "Raster mask does not exist"}));
}

TEST(MaskFromSelection, ReplacesTheSamplesAndNeedsASelection) {
  BuiltinSession s(48, 40);
  s.ok("mask.create", {{"owner", layer_one}});
  EXPECT_EQ(s.refusal("mask.from_selection", {{"mask_id", 1}}),
            (ActionError{"selection_empty", "An active selection is required to replace mask samples"}));
  testing::select_rectangle(s.document(), 0, 0, 4, 4, 90);
  s.ok("mask.from_selection", {{"mask_id", 1}});
  // The mask was a uniform 255 until now; 90 must appear in the 4 by 4 corner and 0 elsewhere,
  // exactly as the selection's coverage has it.
  EXPECT_EQ(samples_of(s), s.document().selection.current->coverage);
}

TEST(MaskToSelection, RawOrEffectiveSamplesBecomeTheSelection) {
  BuiltinSession s(48, 40);
  s.ok("mask.create", {{"owner", layer_one}});
  s.ok("mask.fill", {{"mask_id", 1}, {"value", 77}});
  testing::select_rectangle(s.document(), 1, 1, 2, 2);
  const engine::SharedSelectionWire old = s.document().selection.current;
  const auto undo = s.document().history.undo.count;
  s.ok("mask.to_selection", {{"mask_id", 1}});
  EXPECT_EQ(s.document().selection.current->coverage, std::vector<std::uint8_t>(48 * 40, 77));
  EXPECT_EQ(s.document().selection.previous, old);
  EXPECT_EQ(s.document().history.undo.count, undo + 1);

  // A disabled mask covers everything.
  s.ok("mask.set", {{"mask_id", 1}, {"enabled", false}});
  // The effective form takes the enabled flag into account, and a disabled mask hides nothing,
  // hence 255. The raw form right after ignores the flag and gives the stored 77, so disabling did
  // not touch the samples.
  s.ok("mask.to_selection", {{"mask_id", 1}, {"effective", true}});
  EXPECT_EQ(s.document().selection.current->coverage, std::vector<std::uint8_t>(48 * 40, 255));
  s.ok("mask.to_selection", {{"mask_id", 1}});
  EXPECT_EQ(s.document().selection.current->coverage, std::vector<std::uint8_t>(48 * 40, 77));
}

TEST(MaskApply, BakesIntoTheOwnerAndRemovesTheMask) {
  BuiltinSession s(48, 40);
  s.grow_to(2);
  s.paint_patterns(6);
  // Samples of 0 take all alpha away, so the result can be checked without knowing the painted
  // pattern.
  s.ok("mask.create", {{"owner", layer_one}, {"source", "hide_all"}});
  // A copy of the other layer, to show that the bake reaches only the owner's pixels.
  const std::vector<std::uint32_t> top = s.document().layers.rasters[1].pixels;
  const json::Value applied = s.ok("mask.apply", {{"mask_id", 1}});
  EXPECT_EQ(applied["bake_mode"], "raw_alpha");
  EXPECT_EQ(applied["layer_id"], 1);
  EXPECT_EQ(applied["mask_id"], 1);
  EXPECT_EQ(applied["raster_masks"]["items"], json::Value::array());
  const auto& pixels = s.document().layers.rasters[0].pixels;
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0; }));
  EXPECT_EQ(s.document().layers.rasters[1].pixels, top);
}

TEST(MaskTarget, PixelsOrAMask) {
  BuiltinSession s(48, 40);
  s.ok("mask.create", {{"owner", layer_one}, {"select", false}});
  const json::Value on_mask = s.ok("mask.target", {{"target", {{"kind", "mask"}, {"id", 1}}}});
  EXPECT_EQ(on_mask["raster_masks"]["target"], (json::Value{{"kind", "mask"}, {"id", 1}}));
  EXPECT_FALSE(on_mask.contains("mask_id"));
  const json::Value on_pixels = s.ok("mask.target", {{"target", {{"kind", "layer_pixels"}}}});
  EXPECT_FALSE(on_pixels.contains("mask_id"));
  EXPECT_EQ(on_pixels["raster_masks"]["target"], (json::Value{{"kind", "layer_pixels"}}));
  // Naming an id with layer_pixels is refused even when that mask exists, whereas the mask kind
  // needs an id, and one that exists.
  EXPECT_EQ(s.refusal("mask.target", {{"target", {{"kind", "layer_pixels"}, {"id", 1}}}}),
            (ActionError{"raster_mask", "A pixel painting target does not take a mask ID"}));
  EXPECT_EQ(s.refusal("mask.target", {{"target", {{"kind", "mask"}, {"id", 8}}}}),
            (ActionError{"raster_mask", "Raster mask painting target does not exist"}));
  EXPECT_EQ(s.refusal("mask.target", {{"target", {{"kind", "mask"}}}}),
            (ActionError{"invalid_arguments", "missing field `id`"}));
  // Two successful target changes leave the count at 1: retargeting is not an undo step of its
  // own.
  EXPECT_EQ(s.document().history.undo.count, 1u);  // the creation only
}

TEST(MaskActions, MutationsWaitForTheContactAndReadsDoNot) {
  struct Case {
    const char* action;
    json::Value args;
  };
  // Layer 2, mask 1 and a selection exist below, so each of these requests names things that are
  // there and the contact is left as the reason to refuse.
  const Case mutations[] = {
      {"mask.create", {{"owner", {{"kind", "layer"}, {"id", 2}}}}},
      {"mask.delete", {{"mask_id", 1}}},
      {"mask.set", {{"mask_id", 1}, {"density", 3}}},
      {"mask.target", {{"target", {{"kind", "layer_pixels"}}}}},
      {"mask.fill", {{"mask_id", 1}, {"value", 3}}},
      {"mask.invert", {{"mask_id", 1}}},
      {"mask.from_selection", {{"mask_id", 1}}},
      {"mask.to_selection", {{"mask_id", 1}}},
      {"mask.apply", {{"mask_id", 1}}},
  };
  BuiltinSession s(48, 40);
  s.grow_to(2);
  testing::select_rectangle(s.document(), 0, 0, 3, 3);
  s.ok("mask.create", {{"owner", layer_one}});
  // Must come after the creation, which would otherwise be refused too.
  hold_contact(s);
  // Taken while the contact is held, so it also shows that a query still works. One session can
  // serve all the rows because each refusal leaves the masks alone.
  const std::string before = json::to_text(s.ok("mask.query")).value();
  for (const Case& c : mutations) {
    EXPECT_EQ(s.refusal(c.action, c.args),
              (ActionError{"stroke_active", "Finish the current contact before editing raster masks"}))
        << c.action;
  }
  EXPECT_EQ(json::to_text(s.ok("mask.query")).value(), before);
  EXPECT_EQ(s.ok("mask.snapshot", {{"mask_id", 1}, {"width", 1}, {"height", 1}})["samples"], (json::Value{255}));
}

// The handler's own rules when the catalog's schema has not run.
TEST(MaskActions, WithoutAMaskIdEveryMaskIsMissing) {
  // Each of these needs an existing mask; creation and targeting take an owner or a target
  // instead, and so are not listed.
  const Operation operations[] = {Operation::mask_delete, Operation::mask_fill,        Operation::mask_invert,
                                  Operation::mask_from_selection, Operation::mask_to_selection,
                                  Operation::mask_apply,  Operation::mask_snapshot,    Operation::mask_properties};
  BuiltinSession s(48, 40);
  s.ok("mask.create", {{"owner", layer_one}});
  // With a selection present, mask_from_selection cannot fail for lack of one.
  testing::select_rectangle(s.document(), 0, 0, 3, 3);
  for (const Operation operation : operations) {
    // A missing id, a string and a negative number are all treated as an id that matches no mask.
    // The string "1" is not converted, although mask 1 exists.
    for (const json::Value& args : {json::Value::object(), json::Value{{"mask_id", "1"}}, json::Value{{"mask_id", -1}}}) {
      const auto answer = handle_raster_mask_action(s.session, operation, args);
      ASSERT_FALSE(answer.ok()) << operation_name(operation);
      EXPECT_EQ(answer.error(), (ActionError{"raster_mask", "Raster mask does not exist"})) << operation_name(operation);
    }
  }
  const auto routed_wrong = handle_raster_mask_action(s.session, Operation::add_layer, json::Value::object());
  ASSERT_FALSE(routed_wrong.ok());
  EXPECT_EQ(routed_wrong.error(), (ActionError{"raster_mask", "Operation routed to the wrong mask handler"}));
  // The list includes a delete, so a surviving plane shows that none of the malformed ids was
  // taken for mask 1.
  EXPECT_EQ(s.document().masks.planes.size(), 1u);
}

TEST(MaskActions, AnEditWhoseRenderFailsIsTakenBack) {
  BuiltinSession s(48, 40);
  s.ok("mask.create", {{"owner", layer_one}});
  (void)s.display_digest();
  // Wraps the backend in use, and the test keeps its own handle so it can switch failures on and
  // off while the document renders through it.
  auto backend = std::make_shared<testing::FailingRenders>(s.document().compositing.backend);
  s.document().compositing.backend = backend;
  const auto undo = s.document().history.undo.count;
  const auto revision = s.session.revision;
  // 0 makes the next render fail; -1 below lets renders through again.
  backend->passes_left = 0;
  // The fill changes the mask before the render fails, so the samples, the undo count and the
  // revision all have to be put back; the checks below cover each.
  EXPECT_EQ(s.refusal("mask.fill", {{"mask_id", 1}, {"value", 0}}),
            (ActionError{"mask_render", "Compositor render failed for the test"}));
  EXPECT_EQ(plane_of(s).samples, engine::MaskPlane::Samples(engine::MaskPlane::Uniform{255}));
  EXPECT_EQ(s.document().history.undo.count, undo);
  EXPECT_EQ(s.session.revision, revision);
  backend->passes_left = -1;
  s.ok("mask.fill", {{"mask_id", 1}, {"value", 0}});
  EXPECT_EQ(plane_of(s).samples, engine::MaskPlane::Samples(engine::MaskPlane::Uniform{0}));
}

// Texts from the serde reference of the state forms, read from value trees.
TEST(MaskArguments, TheOwnerAndTargetReaders) {
  struct Case {
    Operation operation;
    json::Value args;
    std::optional<ActionError> error;
  };
  const auto invalid = [](const char* message) { return ActionError{"invalid_arguments", message}; };
  // The reader judges the form alone, with no document at hand: group 4 passes without being
  // looked up. A missing owner is read as null. Unknown fields are refused in an owner but ignored
  // beside layer_pixels, where an id is refused even when it is null. mask_fill takes neither
  // argument, so its owner of 7 is not read.
  const Case cases[] = {
      {Operation::mask_create, {{"owner", {{"kind", "layer"}}}}, invalid("missing field `id`")},
      {Operation::mask_create, {{"owner", {{"id", 1}}}}, invalid("missing field `kind`")},
      {Operation::mask_create, {{"owner", {{"kind", "frame"}, {"id", 1}}}},
       invalid("unknown variant `frame`, expected one of `layer`, `group`, `adjustment`")},
      {Operation::mask_create, {{"owner", "layer"}},
       invalid("invalid type: string \"layer\", expected internally tagged enum MaskOwner")},
      {Operation::mask_create, json::Value::object(), invalid("invalid type: null, expected internally tagged enum MaskOwner")},
      {Operation::mask_create, {{"owner", {{"kind", "layer"}, {"id", 1}, {"x", 2}}}},
       invalid("unknown field `x`, expected `id`")},
      {Operation::mask_create, {{"owner", {{"kind", "group"}, {"id", 4}}}}, std::nullopt},
      {Operation::mask_target, {{"target", {{"kind", "mask"}}}}, invalid("missing field `id`")},
      {Operation::mask_target, {{"target", {{"kind", "pixels"}}}},
       invalid("unknown variant `pixels`, expected `layer_pixels` or `mask`")},
      {Operation::mask_target, {{"target", {{"kind", "mask"}, {"id", "2"}}}},
       invalid("invalid type: string \"2\", expected u64")},
      {Operation::mask_target, {{"target", {{"kind", "layer_pixels"}, {"id", nullptr}}}},
       ActionError{"raster_mask", "A pixel painting target does not take a mask ID"}},
      {Operation::mask_target, {{"target", {{"kind", "layer_pixels"}, {"other", 1}}}}, std::nullopt},
      {Operation::mask_fill, {{"owner", 7}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(json::to_text(c.args).value());
    const Status read = read_mask_target_argument(c.operation, c.args);
    if (c.error) {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error(), *c.error);
    } else {
      EXPECT_TRUE(read.ok()) << read.error().message;
    }
  }
}

TEST(MaskPlanning, ABadLaterStepStopsTheWholeMacro) {
  struct Case {
    const char* action;
    Operation operation;
    json::Value args;
    std::string code;
  };
  // The first request has the right form but breaks a mask rule, the second lacks its id; both can
  // be judged from the arguments alone, before any step has run.
  const Case cases[] = {
      {"mask.target", Operation::mask_target, {{"target", {{"kind", "layer_pixels"}, {"id", 1}}}}, "raster_mask"},
      {"mask.target", Operation::mask_target, {{"target", {{"kind", "mask"}}}}, "invalid_arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(json::to_text(c.args).value());
    testing::SessionFixture fixture;
    fixture.registry.add_builtin(c.action, c.operation);
    // layer.add is valid and comes first, so running the steps one after another would add a layer
    // before the bad one is met.
    fixture.registry.add_macro("two", {Action{"layer.add", json::Value::object(), {}}, Action{c.action, c.args, {}}});
    EXPECT_EQ(testing::error_of(fixture.run("two")).code, c.code);
    // One layer and revision 0 show that the refusal came while planning, with layer.add not
    // applied.
    EXPECT_EQ(fixture.session.document.layers.rasters.size(), 1u);
    EXPECT_EQ(fixture.session.revision, 0u);
  }
}

}  // namespace
}  // namespace tavelu::application
