// The adjustment actions through the executor: create with its defaults and
// destinations, masks and limits, set, move, delete, inspect, the answers
// while a node type's plugin is gone, the editing gates, planning's check of
// a macro step, the preview of a draft, and rendering against NumPy.

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adjustment_session.h"
#include "application/files/png_reading.h"
#include "common/base64.h"
#include "common/hex_digest.h"
#include "engine/document/composition.h"
#include "engine/forms/composition.h"
#include "reference_script.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using json::Value;
using testing::AdjustmentSession;

// The expected text names the node type of the stored levels adjustment, not the type in the
// request. In the gates test adjustment.create asks for test.loose_filter and still gets this
// message.
constexpr const char* gone = "Registered adjustment filter is unavailable: compositing.levels";

// Every non-pixel part of the document and every plane, as one digest.
std::string state_digest(const engine::Document& document) {
  // One buffer collects the state text, then the raster pixels, then the explicit mask samples,
  // and a single SHA-256 runs over it. Two digests are equal only if these parts follow each other
  // byte for byte.
  std::string text;
  EXPECT_TRUE(engine::write_text(engine::snapshot_document_state(document), text).ok());
  // Pixels go in as raw memory, four bytes for each 32-bit word, so a change in one channel of one
  // pixel changes the digest.
  for (const engine::Raster& raster : document.layers.rasters)
    text.append(reinterpret_cast<const char*>(raster.pixels.data()), raster.pixels.size() * 4);
  // A plane whose samples are not held as Explicit adds no bytes in this loop.
  for (const engine::MaskPlane& plane : document.masks.planes)
    if (const auto* samples = std::get_if<engine::MaskPlane::Explicit>(&plane.samples))
      text.append(reinterpret_cast<const char*>(samples->data()), samples->size());
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
  return hex_digest_string(digest);
}

// Builds arguments for a levels adjustment. Keys of extra are written last, so an extra node_type
// would replace the default; with the default empty object only node_type is sent.
Value levels_args(Value extra = Value::object()) {
  Value args{{"node_type", "compositing.levels"}};
  for (const auto& [key, value] : extra.items()) args[key] = value;
  return args;
}

TEST(AdjustmentCreate, DefaultsAnswerAndOneUndoStep) {
  AdjustmentSession fixture;
  const std::uint64_t steps = fixture.undo_steps();
  const Value created = fixture.ok("adjustment.create", levels_args());
  // The whole answer is compared, so a missing key and a surplus key both fail. The id is 1
  // because this is the session's first adjustment.
  EXPECT_EQ(created, (Value{{"adjustment_id", 1},
                            {"mask_ids", Value::array()},
                            {"revision", fixture.session.revision},
                            {"scope", "affect_below"},
                            {"target_layer_ids", Value::array()},
                            {"evaluation_order", "stack_position"}}));
  EXPECT_EQ(fixture.undo_steps(), steps + 1);
  const Value item = fixture.ok("adjustment.get", {{"adjustment_id", 1}});
  EXPECT_EQ(item["name"], "Levels");
  EXPECT_EQ(item["visible"], true);
  EXPECT_EQ(item["opacity"], 1.0);
  EXPECT_EQ(item["parent_id"], 0);
  // The new session's one layer sits at index 0, and the adjustment lands directly above it.
  EXPECT_EQ(item["index"], 1);
  EXPECT_EQ(item["provider_available"], true);
  EXPECT_EQ(item["revision"], fixture.session.revision);
  // Undo leaves the identity allocator past the ids it handed out; the
  // display, the query and redo say what undo took back and gave again.
  const std::string after = state_digest(fixture.document());
  // The display is taken while the adjustment is in place. Matching it again after undo also shows
  // that levels with default parameters leave this picture unchanged.
  const std::vector<std::uint32_t> blank = fixture.display();
  fixture.ok("history.undo");
  EXPECT_EQ(fixture.ok("adjustment.query")["items"], Value::array());
  EXPECT_EQ(fixture.display(), blank);
  // The digest is compared after redo, when the allocator and the stack both stand where they
  // stood after the create.
  fixture.ok("history.redo");
  EXPECT_EQ(state_digest(fixture.document()), after);

  const Value half = fixture.ok("adjustment.create", {{"node_type", "compositing.hsl"}, {"opacity", 0.5},
                                                      {"visible", false}, {"name", "Shift"}});
  const Value shift = fixture.ok("adjustment.get", {{"adjustment_id", half["adjustment_id"]}});
  // Opacity is kept in steps of 1/255: 0.5 * 255 = 127.5 goes to 128, and 128 / 255 reads back as
  // about 0.502.
  EXPECT_EQ(shift["opacity"], 128.0 / 255.0);
  EXPECT_EQ(shift["visible"], false);
  EXPECT_EQ(shift["name"], "Shift");
  // The count covers the levels adjustment that redo brought back and the hidden one, so an
  // invisible adjustment is still listed.
  EXPECT_EQ(fixture.ok("adjustment.query")["items"].size(), 2u);
}

TEST(AdjustmentCreate, DestinationsFollowTheActiveLayerOrTheArguments) {
  AdjustmentSession fixture;
  for (int i = 0; i < 3; ++i) fixture.ok("layer.add");
  fixture.group_layers(1, 3);  // group 1 holds the layers at 1, 2 and 3; the top one is active
  // The id is read after grouping, from the bottom record, which stayed outside the group at the
  // root.
  const std::uint64_t bottom = fixture.document().layers.records[0].id;
  struct Case {
    const char* name;
    Value args;
    // Without a value the selection left by the case before stays in force, so the order of the
    // cases matters.
    std::optional<std::uint64_t> select;
    std::uint64_t parent, index;
  };
  // The cases share one document and each adds a node, so the indices build on each other. The
  // group starts with three children, which gives index 3. The second case makes the roots bottom,
  // adjustment, group, so the shared controller gets index 3. The fourth case finds three layers
  // and the first adjustment in the group and gets index 4, although the active layer is at the
  // root.
  const std::vector<Case> cases = {
      {"above the active layer in its group", levels_args(), std::nullopt, 1, 3},
      {"above the active layer at the root", levels_args(), bottom, 0, 1},
      {"a shared controller goes on top of the roots", levels_args({{"target_layer_ids", {bottom}}}), std::nullopt, 0, 3},
      {"a parent without an index puts it on top", levels_args({{"parent_id", 1}}), bottom, 1, 4},
      {"both given", levels_args({{"parent_id", 1}, {"index", 0}}), std::nullopt, 1, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    if (test.select) fixture.ok("layer.select", {{"layer_id", *test.select}});
    const Value created = fixture.ok("adjustment.create", test.args);
    const Value item = fixture.ok("adjustment.get", {{"adjustment_id", created["adjustment_id"]}});
    EXPECT_EQ(item["parent_id"], test.parent);
    EXPECT_EQ(item["index"], test.index);
  }
  // A parent id that names no group is refused; it does not fall back to the root.
  EXPECT_EQ(fixture.refusal("adjustment.create", levels_args({{"parent_id", 9}})),
            (ActionError{"adjustment", "Adjustment parent group does not exist"}));
  // By now the group holds six children, three layers and three adjustments, so index 40 lies past
  // the end. It is refused, not clamped to the top.
  EXPECT_EQ(fixture.refusal("adjustment.create", levels_args({{"parent_id", 1}, {"index", 40}})),
            (ActionError{"adjustment", "Adjustment destination exceeds the children"}));
}

TEST(AdjustmentCreate, MasksComeFromTheSelectionAndLimitsComeFirst) {
  AdjustmentSession fixture;
  const std::string blank = state_digest(fixture.document());
  EXPECT_EQ(fixture.refusal("adjustment.create", levels_args({{"mask_source", "selection"}})),
            (ActionError{"selection_empty", "An active pixel selection is required to create an adjustment mask"}));
  // The refused create leaves no trace in the state, neither an adjustment nor a mask.
  EXPECT_EQ(state_digest(fixture.document()), blank);

  fixture.ok("selection.shape", {{"kind", "rectangle"}, {"x", 4}, {"y", 3}, {"width", 10}, {"height", 6}});
  // The coverage is copied before the create, so the mask is compared with the selection as it was
  // when the request was made.
  const engine::SelectionCoverage coverage = fixture.document().selection.current->coverage;
  const Value masked = fixture.ok("adjustment.create", levels_args({{"mask_source", "selection"}}));
  ASSERT_EQ(masked["mask_ids"].size(), 1u);
  const std::uint64_t mask = masked["mask_ids"][0];
  ASSERT_EQ(fixture.document().masks.planes.size(), 1u);
  // The mask plane must hold the selection's coverage sample for sample, in explicit form.
  EXPECT_EQ(std::get<engine::MaskPlane::Explicit>(fixture.document().masks.planes[0].samples), coverage);
  EXPECT_EQ(fixture.ok("adjustment.get", {{"adjustment_id", masked["adjustment_id"]}})["mask_ids"],
            Value::array({mask}));

  // The selection is still active here, but without mask_source the adjustment gets no mask. The
  // empty deleted_mask_ids below confirms it.
  const Value plain = fixture.ok("adjustment.create", levels_args());
  const Value deleted = fixture.ok("adjustment.delete", {{"adjustment_id", plain["adjustment_id"]}});
  EXPECT_EQ(deleted, (Value{{"deleted_adjustment_ids", {plain["adjustment_id"]}},
                            {"deleted_mask_ids", Value::array()},
                            {"revision", fixture.session.revision}}));
  // Deleting an adjustment takes its mask along and reports the mask's id. The check after it
  // makes sure that no mask item stays behind without its owner.
  EXPECT_EQ(fixture.ok("adjustment.delete", {{"adjustment_id", masked["adjustment_id"]}})["deleted_mask_ids"],
            Value::array({mask}));
  EXPECT_TRUE(fixture.document().masks.state.items.empty());

  // With no selection and a full document the next masked create has two reasons to fail. The
  // earlier adjustments are all deleted, so the loop adds sixteen, the limit that adjustment.query
  // reports.
  fixture.ok("selection.deselect");
  while (fixture.ok("adjustment.query")["items"].size() < 16) fixture.ok("adjustment.create", levels_args());
  // The count limit must be the reason given, and not selection_empty, which fixes the order of
  // the two checks.
  EXPECT_EQ(fixture.refusal("adjustment.create", levels_args({{"mask_source", "selection"}})),
            (ActionError{"adjustment", "Adjustment count or identity limit reached"}));
}

TEST(AdjustmentEdits, SetMoveAndScope) {
  AdjustmentSession fixture;
  fixture.ok("layer.add");
  const std::uint64_t id = fixture.ok("adjustment.create", levels_args())["adjustment_id"];
  // The stored values are sent back as they were read. This works only if what adjustment.get
  // returns is valid input for adjustment.set and survives the round trip exactly, opacity
  // included.
  const Value stored = fixture.ok("adjustment.get", {{"adjustment_id", id}});
  const std::uint64_t steps = fixture.undo_steps();
  const Value same = fixture.ok("adjustment.set", {{"adjustment_id", id},
                                                   {"name", stored["name"]},
                                                   {"opacity", stored["opacity"]},
                                                   {"parameters", stored["parameters"]}});
  EXPECT_EQ(same["changed"], false);
  // A set that changes nothing must not add an undo step, or the user would have to undo an edit
  // that did nothing.
  EXPECT_EQ(fixture.undo_steps(), steps);

  // The parameters act as a patch merged at depth: only the red gamma is sent, and the green
  // channel keeps all five of its defaults.
  const Value patched = fixture.ok("adjustment.set", {{"adjustment_id", id}, {"parameters", {{"parameters", {{"channels", {{"red", {{"gamma", 2}}}}}}}}}});
  EXPECT_EQ(patched["changed"], true);
  const Value levels = fixture.ok("adjustment.get", {{"adjustment_id", id}})["parameters"]["parameters"];
  EXPECT_EQ(levels["channels"]["red"]["gamma"], 2.0);
  EXPECT_EQ(levels["channels"]["green"],
            (Value{{"input_black", 0}, {"input_white", 255}, {"gamma", 1.0}, {"output_black", 0}, {"output_white", 255}}));

  const Value renamed = fixture.ok("adjustment.set", {{"adjustment_id", id}, {"name", "Red"}});
  EXPECT_EQ(renamed["changed"], true);
  const Value named = fixture.ok("adjustment.get", {{"adjustment_id", id}});
  EXPECT_EQ(named["name"], "Red");
  // A set without parameters leaves the earlier patch in place.
  EXPECT_EQ(named["parameters"]["parameters"], levels);

  // Two layers lie below at indices 0 and 1, so the adjustment starts at 2.
  EXPECT_EQ(named["index"], 2);
  // The index counts among the children that remain once the adjustment is lifted out. Three
  // children leave two, so 2 is the top, where it already stands, and 3 is refused further down.
  EXPECT_EQ(fixture.ok("adjustment.move", {{"adjustment_id", id}, {"parent_id", 0}, {"index", 2}})["changed"], false);
  EXPECT_EQ(fixture.ok("adjustment.move", {{"adjustment_id", id}, {"parent_id", 0}, {"index", 1}})["changed"], true);
  EXPECT_EQ(fixture.ok("adjustment.get", {{"adjustment_id", id}})["index"], 1);
  EXPECT_EQ(fixture.refusal("adjustment.move", {{"adjustment_id", id}, {"parent_id", 0}, {"index", 3}}),
            (ActionError{"adjustment", "Adjustment destination exceeds the remaining children"}));

  // Naming targets at creation sets the scope to targets and the evaluation order to ascending
  // controller id.
  const Value shared = fixture.ok("adjustment.create", levels_args({{"target_layer_ids", {1}}}));
  const std::uint64_t controller = shared["adjustment_id"];
  EXPECT_EQ(shared["scope"], "targets");
  EXPECT_EQ(shared["evaluation_order"], "ascending_controller_id");
  const std::uint64_t place = fixture.ok("adjustment.get", {{"adjustment_id", controller}})["index"];
  // Changing the scope back to affect_below empties the target list but leaves the node where it
  // stands in the stack.
  const Value below = fixture.ok("adjustment.set", {{"adjustment_id", controller}, {"scope", "affect_below"}});
  EXPECT_EQ(below["scope"], "affect_below");
  EXPECT_EQ(below["target_layer_ids"], Value::array());
  EXPECT_EQ(fixture.ok("adjustment.get", {{"adjustment_id", controller}})["index"], place);

  // Reading, editing and deleting give the same refusal for an id that does not exist.
  for (const char* action : {"adjustment.get", "adjustment.set", "adjustment.delete"})
    EXPECT_EQ(fixture.refusal(action, {{"adjustment_id", 77}}), (ActionError{"adjustment", "Adjustment does not exist"}))
        << action;
}

TEST(AdjustmentInspect, TheDesktopQueuesItsPropertiesOthersAreToldTheHeadlessAction) {
  AdjustmentSession headless;
  headless.ok("adjustment.create", levels_args());
  EXPECT_EQ(headless.refusal("adjustment.inspect", {{"adjustment_id", 1}}),
            (ActionError{"ui_unavailable",
                         "Adjustment inspection requires the desktop; use adjustment.get in headless clients"}));

  // The size repeats the other sessions' setup; the client argument is what makes inspection
  // available here.
  AdjustmentSession desktop(30, 20, desktop_client);
  desktop.ok("adjustment.create", levels_args());
  // Inspection only queues a request for the interface, so the document's revision must not
  // advance.
  const std::uint64_t revision = desktop.session.revision;
  EXPECT_EQ(desktop.ok("adjustment.inspect", {{"adjustment_id", 1}}), (Value{{"queued", true}, {"adjustment_id", 1}}));
  EXPECT_EQ(desktop.session.revision, revision);
  // The request carries the document's identity beside the adjustment's id, so it can be tied to
  // the document it was made for.
  EXPECT_EQ(desktop.session.presentation.requests().back(),
            (Value{{"id", "adjustment.inspect"}, {"value", 1}, {"document_identity", desktop.document().identity}}));
  // The id is checked while the queue still has room, so the refusal can only come from the
  // missing adjustment.
  EXPECT_EQ(desktop.refusal("adjustment.inspect", {{"adjustment_id", 2}}),
            (ActionError{"adjustment", "Adjustment does not exist"}));
  // The filler is pushed directly, without running actions, until the queue holds exactly its
  // capacity. The next inspect must then be refused and leave the size as it is.
  while (desktop.session.presentation.size() < presentation_queue_capacity)
    desktop.session.presentation.push_unbounded(Value{{"id", "filler"}});
  EXPECT_EQ(desktop.refusal("adjustment.inspect", {{"adjustment_id", 1}}),
            (ActionError{"ui_queue_full", "UI effect queue is full"}));
  EXPECT_EQ(desktop.session.presentation.size(), presentation_queue_capacity);
}

TEST(AdjustmentGates, ReadsAnswerWhileTheProviderIsGoneAndEditsStop) {
  // The desktop client is needed because adjustment.inspect must still succeed below; a headless
  // session would refuse it with ui_unavailable.
  AdjustmentSession fixture(30, 20, desktop_client);
  EXPECT_EQ(fixture.ok("adjustment.query"),
            (Value{{"items", Value::array()}, {"limits", {{"count", 16}}}, {"revision", fixture.session.revision}}));
  // The adjustment has to exist before the provider goes, since creates are refused afterwards.
  fixture.ok("adjustment.create", levels_args());
  fixture.drop_compositing();
  const Value catalog = fixture.ok("adjustment.catalog");
  // With compositing dropped, the catalog may list only entries owned by the test provider.
  for (const Value& item : catalog["items"]) EXPECT_EQ(item["owner"], "test") << item["node_type"];
  EXPECT_EQ(fixture.ok("adjustment.query")["items"][0]["provider_available"], false);
  EXPECT_EQ(fixture.ok("adjustment.get", {{"adjustment_id", 1}})["provider_available"], false);
  EXPECT_TRUE(fixture.run("adjustment.inspect", {{"adjustment_id", 1}}).ok());

  const std::string kept = state_digest(fixture.document());
  // The preview names the current identity and revision, so a stale source cannot be the reason
  // for its refusal.
  const Value preview{{"adjustment_id", 1}, {"document_identity", fixture.document().identity},
                      {"document_revision", fixture.session.revision}};
  // One stored adjustment without its provider blocks every edit listed here, even the create of a
  // different type and the delete of the adjustment itself.
  const std::vector<std::pair<const char*, Value>> edits = {
      {"adjustment.create", {{"node_type", "test.loose_filter"}}},
      {"adjustment.set", {{"adjustment_id", 1}, {"name", "Still"}}},
      {"adjustment.move", {{"adjustment_id", 1}, {"parent_id", 0}, {"index", 0}}},
      {"adjustment.delete", {{"adjustment_id", 1}}},
      {"adjustment.preview", preview},
  };
  for (const auto& [action, args] : edits)
    EXPECT_EQ(fixture.refusal(action, args), (ActionError{"adjustment", gone})) << action;
  // A single digest after the whole loop shows that none of the refused edits left a partial
  // change.
  EXPECT_EQ(state_digest(fixture.document()), kept);
}

TEST(AdjustmentGates, ContactsAndPlanning) {
  AdjustmentSession fixture;
  fixture.ok("adjustment.create", levels_args());
  // The pointer goes down and stays down, so the contact is still open when the set arrives.
  ASSERT_TRUE(fixture.run("canvas.pointer", {{"phase", "down"}, {"x", 3}, {"y", 3}, {"pressure", 1}}).ok());
  EXPECT_EQ(fixture.refusal("adjustment.set", {{"adjustment_id", 1}, {"name", "Later"}}),
            (ActionError{"stroke_active", "Finish the current contact before editing adjustments"}));
  // Lifting the pointer ends the contact; otherwise the macro below could be stopped by the stroke
  // gate instead of by its own name check.
  ASSERT_TRUE(fixture.run("canvas.pointer", {{"phase", "up"}, {"x", 3}, {"y", 3}, {"pressure", 1}}).ok());

  // The macro adds a layer before its adjustment. A blank name must be refused without the layer
  // staying behind, and a valid name then adds exactly one layer.
  const std::size_t layers = fixture.document().layers.rasters.size();
  EXPECT_EQ(fixture.refusal("test.layer_then_adjustment", {{"name", " "}}),
            (ActionError{"adjustment", "Adjustment names must be nonblank, single-line and at most 512 UTF-8 bytes"}));
  EXPECT_EQ(fixture.document().layers.rasters.size(), layers);
  fixture.ok("test.layer_then_adjustment", {{"name", "Late"}});
  EXPECT_EQ(fixture.document().layers.rasters.size(), layers + 1);
}

class AdjustmentPreview : public ::testing::Test {
 protected:
  // Each test starts with two layers, painted patterns and a hue shift of 40 as adjustment 1, the
  // id that source() uses. The patterns give the shift something to change.
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-adjustment-preview");
    fixture.ok("layer.add");
    fixture.paint_patterns(21);
    fixture.ok("adjustment.create", {{"node_type", "compositing.hsl"}, {"parameters", {{"hsl", {{"hue", 40}}}}}});
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Identity and revision are read at each call, so a test that edits the document needs a new
  // source() for its next preview.
  Value source() const {
    return Value{{"adjustment_id", 1},
                 {"document_identity", fixture.session.document.identity},
                 {"document_revision", fixture.session.revision}};
  }
  // Data that does not decode as canonical base64 gives a null value, which then fails the
  // callers' checks. The path for the PNG lies in the folder that TearDown removes.
  nlohmann::json png_of(const Value& answer) {
    const auto bytes = decode_canonical_base64(answer["data"].get<std::string>(), std::size_t{1} << 30);
    return bytes ? testing::read_png_bytes(*bytes, folder_ / "preview.png") : nlohmann::json();
  }
  // Width and height differ, so a preview that swaps them is noticed.
  AdjustmentSession fixture{27, 19};
  fs::path folder_;
};

TEST_F(AdjustmentPreview, AsStoredItsApplyChangesNothing) {
  // The resolution is written straight into the document, not through an action, and has to show
  // up in the PNG's density.
  fixture.document().document_info.resolution_ppi = 300;
  fixture.document().document_info.resolution_explicit = true;
  const std::vector<std::uint32_t> shown = fixture.display();
  const Value answer = fixture.ok("adjustment.preview", source());
  const nlohmann::json png = png_of(answer);
  EXPECT_EQ(png["ihdr"]["width"], 27);
  EXPECT_EQ(png["ihdr"]["height"], 19);
  // PNG density is in pixels per metre: 300 / 0.0254 = 11811.02, stored as 11811, and the unit 1
  // means metre.
  EXPECT_EQ(png["phys"], (nlohmann::json::array({11811, 11811, 1})));
  EXPECT_TRUE(testing::decodes_to(png, shown));
  // The composite takes four bytes a pixel, 27 * 19 * 4 = 2052.
  EXPECT_EQ(answer["cost"], (Value{{"composite_bytes", 27 * 19 * 4}, {"effect_bytes", 0}, {"extra_bytes", 27 * 19 * 4}}));
  EXPECT_EQ(answer["mimeType"], "image/png");
  EXPECT_EQ(answer["scope"], "affect_below");
  const Value& apply = answer["apply"];
  EXPECT_EQ(apply["action"], "adjustment.set");
  EXPECT_EQ(apply["expected_revision"], fixture.session.revision);
  const std::uint64_t steps = fixture.undo_steps();
  // The apply part is run exactly as answered, arguments and expected revision alike. For an
  // undrafted preview it must succeed, report no change and add no undo step.
  const auto applied = fixture.run("adjustment.set", apply["args"], apply["expected_revision"].get<std::uint64_t>());
  ASSERT_TRUE(applied.ok()) << applied.error().message;
  EXPECT_EQ(applied.value()["result"]["changed"], false);
  EXPECT_EQ(fixture.undo_steps(), steps);
}

TEST_F(AdjustmentPreview, ADraftChangesNothingUntilItsApplyRuns) {
  // Display and revision are kept from before the preview, to show that drafting touches neither.
  const std::vector<std::uint32_t> shown = fixture.display();
  const std::uint64_t revision = fixture.session.revision;
  Value draft = source();
  draft["parameters"] = {{"hsl", {{"saturation", -60}}}};
  draft["opacity"] = 0.6;
  const Value answer = fixture.ok("adjustment.preview", draft);
  EXPECT_EQ(fixture.session.revision, revision);
  EXPECT_EQ(fixture.display(), shown);
  const nlohmann::json png = png_of(answer);
  // A density chunk that is absent and one reported as null both count as no density.
  EXPECT_FALSE(png.contains("phys") && !png["phys"].is_null()) << "72 ppi, never set: no density";
  // The draft must differ visibly from the stored look, or the later match with the display would
  // prove nothing.
  EXPECT_FALSE(testing::decodes_to(png, shown));
  const Value& apply = answer["apply"];
  const auto applied = fixture.run("adjustment.set", apply["args"], apply["expected_revision"].get<std::uint64_t>());
  ASSERT_TRUE(applied.ok()) << applied.error().message;
  EXPECT_EQ(applied.value()["result"]["changed"], true);
  EXPECT_GT(fixture.session.revision, revision);
  // The picture previewed before the edit must equal the display after it, so preview and commit
  // agree on how the draft is merged and rendered.
  EXPECT_TRUE(testing::decodes_to(png, fixture.display()));
  // The first run raised the revision, so the same apply now carries an old expected revision and
  // is refused; a draft cannot be applied twice by accident.
  const auto again = fixture.run("adjustment.set", apply["args"], apply["expected_revision"].get<std::uint64_t>());
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().code, "revision_conflict");
}

TEST_F(AdjustmentPreview, Refusals) {
  Value behind = source();
  behind["document_revision"] = fixture.session.revision - 1;
  Value unregistered = source();
  unregistered["node_type"] = "test.unknown";
  struct Case {
    const char* name;
    Value args;
    ActionError error;
  };
  // Each case spoils one field of a valid source, so the refusal can be traced to that field.
  const std::vector<Case> cases = {
      {"one revision behind", behind, {"revision_conflict", "Adjustment preview source changed; reload the draft"}},
      {"an unregistered node type", unregistered,
       {"adjustment", "Registered adjustment filter is unavailable: test.unknown"}},
  };
  for (const Case& test : cases) EXPECT_EQ(fixture.refusal("adjustment.preview", test.args), test.error) << test.name;
  // The contact opens after the table has run, so that those cases do not meet the stroke gate.
  ASSERT_TRUE(fixture.run("canvas.pointer", {{"phase", "down"}, {"x", 3}, {"y", 3}, {"pressure", 1}}).ok());
  EXPECT_EQ(fixture.refusal("adjustment.preview", source()).code, "stroke_active");
}

// An adjustment layer made by action renders what the kernels' formulas give.
TEST(AdjustmentRenderReference, LevelsCurvesAndHslLayersOverRandomPixels) {
  constexpr std::uint64_t width = 23, height = 17;
  // Its end points map 0 to 0 and 255 to 255, which gives the green channel a curve that should
  // change nothing.
  const Value smooth_identity{{"interpolation", "smooth"}, {"points", {{{"input", 0}, {"output", 0}}, {{"input", 255}, {"output", 255}}}}};
  struct Case {
    const char* kind;
    const char* node_type;
    Value parameters;  // the action's parameters object
    Value values;      // the same values for the reference
  };
  // Green is left out on purpose of the channels, so both sides must fill in its defaults, while
  // red and blue each set only part of theirs.
  const Value levels{{"input_black", 20}, {"input_white", 230}, {"gamma", 0.45}, {"output_black", 10},
                     {"output_white", 240},
                     {"channels", {{"red", {{"gamma", 2}}}, {"blue", {{"input_black", 64}, {"input_white", 192}}}}}};
  // The curves cover different shapes: red is a straight inversion, so 100 becomes 155, and blue
  // has end points at 40 and 200, which leaves inputs on both sides of its range.
  const Value curves{{"master", {{"interpolation", "smooth"}, {"points", {{{"input", 0}, {"output", 30}}, {{"input", 128}, {"output", 150}}, {{"input", 255}, {"output", 240}}}}}},
                     {"red", {{"interpolation", "linear"}, {"points", {{{"input", 0}, {"output", 255}}, {{"input", 255}, {"output", 0}}}}}},
                     {"green", smooth_identity},
                     {"blue", {{"interpolation", "smooth"}, {"points", {{{"input", 40}, {"output", 0}}, {{"input", 200}, {"output", 255}}}}}}};
  const Value hsl{{"hue", -75.5}, {"saturation", 35}, {"lightness", -20}};
  // The action wraps the values in a key that depends on the node type (parameters, curves or
  // hsl), while the reference script takes the bare values.
  const std::vector<Case> cases = {
      {"levels", "compositing.levels", {{"parameters", levels}}, levels},
      {"curves", "compositing.curves", {{"curves", curves}}, curves},
      {"hsl", "compositing.hsl", {{"hsl", hsl}}, hsl},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.kind);
    AdjustmentSession fixture(width, height);
    fixture.ok("layer.add");
    // The sweep after this keeps a top pixel only where bits 8 and 9 are both zero and clears it
    // otherwise, giving a mix of covered and open places.
    fixture.paint_patterns(31, true);
    // The top layer is clear or opaque, so it covers or shows the adjusted layer below.
    for (std::uint32_t& pixel : fixture.document().layers.rasters[1].pixels)
      if ((pixel & 0x300u) != 0) pixel = 0;
    // Selecting the bottom layer puts the adjustment directly above it and below the top layer, so
    // the top layer's pixels must stay unadjusted.
    fixture.ok("layer.select", {{"layer_id", fixture.document().layers.records[0].id}});
    fixture.ok("adjustment.create", {{"node_type", test.node_type}, {"parameters", test.parameters}});

    const fs::path folder = make_temp_folder("tavelu-adjustment-render");
    // Writes the plane as raw 32-bit words in memory order. The stream is a temporary that closes
    // at the end of the statement, so each file is complete before the script reads it.
    const auto write = [&](const char* name, const std::vector<std::uint32_t>& plane) {
      std::ofstream(folder / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(plane.data()), static_cast<std::streamsize>(plane.size() * 4));
    };
    write("bottom.bin", fixture.document().layers.rasters[0].pixels);
    write("top.bin", fixture.document().layers.rasters[1].pixels);
    auto values_text = json::to_text(test.values);
    ASSERT_TRUE(values_text.ok());
    // The values travel as one command-line argument. Single quotes keep the JSON's double quotes
    // and spaces together, so values added here must not contain a single quote.
    const auto lines = tavelu::testing::reference_json_lines(
        "tests/application/adjustments/adjustment_render_reference.py " + (folder / "bottom.bin").string() + " " +
        (folder / "top.bin").string() + " " + test.kind + " '" + *values_text + "'");
    // The script has finished with the files by now, and removing them before the checks on its
    // answer means that a failure there leaves no folder behind.
    fs::remove_all(folder);
    ASSERT_EQ(lines.size(), 1u);
    const auto expected = decode_canonical_base64(lines[0]["pixels"].get<std::string>(), std::size_t{1} << 20);
    ASSERT_TRUE(expected.has_value());
    // The reference returns the picture as bytes; 23 * 17 pixels make 391 words, or 1564 bytes,
    // well under the decoding limit.
    std::vector<std::uint32_t> words(expected->size() / 4);
    std::memcpy(words.data(), expected->data(), expected->size());
    const std::vector<std::uint32_t> shown = fixture.display();
    // The sizes must agree before the loop, which indexes both vectors by the length of one.
    ASSERT_EQ(shown.size(), words.size());
    std::size_t differing = 0;
    // Pixels must match exactly, with no tolerance. Counting the differences gives one failure
    // with a total instead of a message for each pixel.
    for (std::size_t i = 0; i < words.size(); ++i) differing += shown[i] != words[i] ? 1u : 0u;
    EXPECT_EQ(differing, 0u);
  }
}

}  // namespace
}  // namespace tavelu::application
