// The transform actions through the executor with the painting and
// compositing libraries this build made: what the plan answers, what an
// apply changes and how undo takes it back, the repeat and its copy, the
// stored transform's state, the desktop controls, and the refusals the
// executor and the planner make before a handler runs.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <array>
#include <string>
#include <vector>

#include "application/session/presentation_queue.h"
#include "application/transform/transform_request.h"
#include "application/transform_session.h"
#include "engine/document/spare_planes.h"
#include "engine/transform/classic_transform.h"
#include "common/hex_digest.h"
#include "engine/selection/selection_wire.h"

namespace tavelu::application {
namespace {

using testing::error_of;
using testing::failed_first;
using testing::TransformSession;

constexpr std::uint32_t kRed = 0xFFE01010u;

// A red square at x 10..29, y 20..39 of a canvas of the given size.
std::vector<std::uint32_t> square(std::uint64_t width, std::uint64_t height, std::uint32_t pixel = kRed) {
  // Starts out fully transparent. The loops write up to x 29 and y 39 without checking, so the
  // canvas must be at least 30 wide and 40 high.
  std::vector<std::uint32_t> pixels(width * height, 0);
  for (std::uint64_t y = 20; y < 40; ++y)
    for (std::uint64_t x = 10; x < 30; ++x) pixels[y * width + x] = pixel;
  return pixels;
}

// The length is in bytes, so callers with wider elements must multiply by the element size.
std::string digest(const void* data, std::size_t bytes) {
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> out{};
  SHA256(static_cast<const unsigned char*>(data), bytes, out.data());
  return hex_digest_string(out);
}

// Every raster plane and every mask's samples.
std::vector<std::string> planes_of(const engine::Document& document) {
  // Layers come first and masks after them, in document order, so equal indexes in two results
  // mean the same plane as long as none was added or removed.
  std::vector<std::string> out;
  for (const engine::Raster& raster : document.layers.rasters)
    out.push_back(digest(raster.pixels.data(), raster.pixels.size() * 4));
  for (const engine::MaskPlane& plane : document.masks.planes) {
    // A uniform mask is stored as one value without samples. Its text can't equal a digest, so a
    // mask that turns from uniform to explicit counts as changed even if it would look the same.
    if (const auto* uniform = std::get_if<engine::MaskPlane::Uniform>(&plane.samples)) {
      out.push_back("uniform " + std::to_string(uniform->value));
    } else {
      const auto& samples = std::get<engine::MaskPlane::Explicit>(plane.samples);
      out.push_back(digest(samples.data(), samples.size()));
    }
  }
  return out;
}

// Unwraps the "result" member of an executor answer. A failure is recorded with its code and
// message, and a null value is returned so that the helper itself does not read a missing answer.
json::Value result_of(Result<json::Value> answer) {
  EXPECT_TRUE(answer.ok()) << error_of(answer).code << ": " << error_of(answer).message;
  return answer.ok() ? std::move(answer).value()["result"] : json::Value();
}

// JSON objects iterate in the order of their sorted keys, so a list to compare with must be sorted
// too.
std::vector<std::string> keys_of(const json::Value& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// Kept in alphabetical order because `keys_of` yields the keys that way. The comparison is for
// equality, so a new key in the plan must be added here.
const std::vector<std::string> kCommonPlanKeys = {
    "corners", "denominator", "drawing", "height", "identity_matrix", "layer_ids", "mask_ids",
    "matrix",  "pivot_x",     "pivot_y", "revision", "source_bounds",  "target",    "width"};

TEST(TransformPlan, APlainLayerAnswersTheCommonKeys) {
  TransformSession fixture(64, 64);
  fixture.document().layers.rasters[0].pixels = square(64, 64);
  const json::Value plan = result_of(fixture.run("canvas.transform.plan", json::Value{{"angle", 90}}));
  EXPECT_EQ(keys_of(plan), kCommonPlanKeys);
  EXPECT_EQ(plan["target"], "layer");
  // The upper bounds are exclusive: the square's last column is 29 and its last row 39.
  EXPECT_EQ(plan["source_bounds"], json::Value::array({10, 20, 30, 40}));
  // With no pivot given, the middle of the bounds is used: (10 + 30) / 2 = 20 and (20 + 40) / 2 =
  // 30.
  EXPECT_EQ(plan["pivot_x"], 20.0);
  EXPECT_EQ(plan["pivot_y"], 30.0);
  // A quarter turn about (20, 30): (x, y) goes to (50 - y, x + 10).
  EXPECT_EQ(plan["matrix"], json::Value::array({0.0, -1.0, 50.0, 1.0, 0.0, 10.0}));
  // The corners keep the order of the source, starting at its top left. For example (10, 20) goes
  // to (50 - 20, 10 + 10) = (30, 20).
  EXPECT_EQ(plan["corners"], json::Value::parse("[[30.0,20.0],[30.0,40.0],[10.0,40.0],[10.0,20.0]]"));
  // The values 0, 0, 1 give a divisor of 1 at any point, which is what makes the mapping affine.
  EXPECT_EQ(plan["denominator"], json::Value::array({0.0, 0.0, 1.0}));
  EXPECT_EQ(plan["identity_matrix"], false);
  EXPECT_EQ(plan["layer_ids"], json::Value::array({1}));
  EXPECT_EQ(plan["mask_ids"], json::Value::array());
  EXPECT_EQ(plan["drawing"], false);
  // Planning leaves the history alone.
  EXPECT_EQ(fixture.document().history.undo.count, 0u);

  // A selection has to exist before its outline can be planned; this one covers the full canvas.
  fixture.document().selection.current =
      engine::encode_selection_wire(64, 64, std::vector<std::uint8_t>(64 * 64, 255)).value();
  const json::Value outline =
      result_of(fixture.run("canvas.transform.plan", json::Value{{"target", "selection_mask"}}));
  EXPECT_EQ(outline["target"], "selection_mask");
  // An outline belongs to no layer, so the list is empty. Without parameters the matrix is the
  // identity.
  EXPECT_EQ(outline["layer_ids"], json::Value::array());
  EXPECT_EQ(outline["identity_matrix"], true);
}

// Naming layers by ID makes the plan owner-scoped, which adds memory figures and preview data to
// the common keys. The mask is not asked for but comes along with layer 1.
TEST(TransformPlan, OwnersAnswerStagingAndPreviewToo) {
  TransformSession fixture(100, 50);
  fixture.document().layers.rasters[0].pixels = square(100, 50);
  const std::uint64_t second = fixture.add_layer(std::vector<std::uint32_t>(5000, 0));
  fixture.add_mask(1, engine::MaskPlane::Uniform{255});
  const json::Value plan = result_of(
      fixture.run("canvas.transform.plan", json::Value{{"layer_ids", json::Value::array({1, second})}}));
  std::vector<std::string> expected = kCommonPlanKeys;
  for (const char* key : {"contact_active", "owner_scope", "preview_available", "preview_composite_bytes",
                          "preview_effect_bytes", "preview_error", "preview_extra_bytes", "staged_bytes"})
    expected.push_back(key);
  // The extra keys were appended at the end, and `keys_of` gives them in sorted order.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keys_of(plan), expected);
  EXPECT_EQ(plan["target"], "layers");
  // Two layers at 4 bytes a pixel and one mask at 1 byte: 5000 * 9 = 45000. The uniform mask is
  // counted at full size although it is stored as a single value.
  EXPECT_EQ(plan["staged_bytes"], 100 * 50 * (4 * 2 + 1));
  EXPECT_EQ(plan["owner_scope"], json::Value::parse(R"({"layer_ids":[1,2],"mask_ids":[1],"version":1})"));
  EXPECT_EQ(plan["layer_ids"], json::Value::array({1, 2}));
  EXPECT_EQ(plan["mask_ids"], json::Value::array({1}));
  // Layer 2 is empty and the mask reveals everywhere: the square is the content.
  EXPECT_EQ(plan["source_bounds"], json::Value::array({10, 20, 30, 40}));
  EXPECT_EQ(plan["identity_matrix"], true);
  EXPECT_EQ(plan["contact_active"], false);
  EXPECT_EQ(plan["preview_available"], true);
  // One composite at 4 bytes a pixel: 100 * 50 * 4 = 20000. With no effect bytes, the extra figure
  // below is the same.
  EXPECT_EQ(plan["preview_composite_bytes"], 20000);
  EXPECT_EQ(plan["preview_effect_bytes"], 0);
  EXPECT_EQ(plan["preview_extra_bytes"], 20000);
  // The key is present with a JSON null when the preview is possible, so readers need not test for
  // its existence.
  EXPECT_EQ(plan["preview_error"], nullptr);
}

// A layer of 4096 x 4096 pixels takes 64 MiB, so three reach exactly 192 MiB and are still
// accepted. A mask adds another 16 MiB and goes over the limit.
TEST(TransformPlan, TheStagingLimitRefusesOneMaskMore) {
  TransformSession fixture(4096, 4096);
  // A single visible pixel gives the plan some content to measure.
  fixture.document().layers.rasters[0].pixels[5] = kRed;
  fixture.add_layer(std::vector<std::uint32_t>(4096 * 4096, 0));
  fixture.add_layer(std::vector<std::uint32_t>(4096 * 4096, 0));
  const json::Value three{{"layer_ids", json::Value::array({1, 2, 3})}};
  EXPECT_EQ(result_of(fixture.run("canvas.transform.plan", three))["staged_bytes"], 201326592u);
  fixture.add_mask(3, engine::MaskPlane::Uniform{255});
  EXPECT_EQ(error_of(fixture.run("canvas.transform.plan", three)),
            (ActionError{"transform", "Owner movement staging exceeds the 192 MiB limit"}));
}

// A failed transform must not leave an annotation behind either, since that would describe a
// change that did not happen.
TEST(TransformApply, ATransparentLayerHasNothingToTransform) {
  TransformSession fixture(32, 32);
  EXPECT_EQ(error_of(fixture.run("canvas.transform", json::Value{{"angle", 10}})),
            (ActionError{"transform", failed_first("Layer transform requires nontransparent pixels")}));
  EXPECT_FALSE(fixture.session.transform_annotation);
}

TEST(TransformApply, TheIdentityChangesNothingAndAddsNoHistory) {
  TransformSession fixture(64, 64);
  fixture.document().layers.rasters[0].pixels = square(64, 64);
  const auto before = planes_of(fixture.document());
  // An empty object leaves the parameters at their defaults, which make up the identity.
  result_of(fixture.run("canvas.transform", json::Value::object()));
  EXPECT_EQ(planes_of(fixture.document()), before);
  EXPECT_EQ(fixture.document().history.undo.count, 0u);
  // Nothing is stored, so a later repeat would not find this identity as its recipe.
  EXPECT_FALSE(fixture.document().last_transform);
  // The annotation is written all the same and reports the identity matrix; it is no sign that
  // pixels changed.
  ASSERT_TRUE(fixture.session.transform_annotation);
  EXPECT_EQ((*fixture.session.transform_annotation)["transform"]["matrix"],
            json::Value::array({1.0, 0.0, 0.0, 0.0, 1.0, 0.0}));
}

// The turned layer may land in a plane the history let go of: nothing of
// its old pixels shows where no source pixel lands.
TEST(TransformApply, AKeptPlaneShowsNothingOfItsOldPixels) {
  constexpr std::uint64_t kSide = 256;  // large enough for its planes to be kept
  TransformSession fixture(kSide, kSide);
  fixture.document().layers.rasters[0].pixels = square(kSide, kSide);
  // Empties the pool first, so that it holds just the white planes added next.
  engine::release_spare_planes();
  // Opaque white occurs neither in the square nor in the empty area, so a pixel left over from a
  // reused plane is recognised at once.
  for (int k = 0; k < 4; ++k) engine::keep_spare_plane(std::vector<std::uint32_t>(kSide * kSide, 0xFFFFFFFFu));
  result_of(fixture.run("canvas.transform", json::Value{{"angle", 45}, {"method", "nearest"}}));
  const auto& pixels = fixture.document().layers.rasters[0].pixels;
  std::uint64_t red = 0;
  for (const std::uint32_t pixel : pixels) {
    // Nearest sampling copies source pixels without mixing them, so a value other than 0 or kRed
    // can't come from the layer.
    ASSERT_TRUE(pixel == 0u || pixel == kRed) << std::hex << pixel;
    red += pixel == kRed;
  }
  // The square keeps roughly its area of 400 pixels.
  EXPECT_GT(red, 300u);
  // The margin of 100 on both sides leaves room for rounding along the slanted edges, while a lost
  // or doubled square would still be noticed.
  EXPECT_LT(red, 500u);
  // Drops the remaining white planes so that later tests in the same process do not get them.
  engine::release_spare_planes();
}

// Undo and redo have to restore the stored transform together with the pixels, so both are checked
// at either end.
TEST(TransformApply, ARotationAndItsUndoOnAPlainLayer) {
  TransformSession fixture(64, 64);
  fixture.document().layers.rasters[0].pixels = square(64, 64);
  const auto before = planes_of(fixture.document());
  const json::Value state =
      result_of(fixture.run("canvas.transform", json::Value{{"angle", 45}, {"method", "nearest"}}));
  EXPECT_EQ(state["last_transform"]["target"], "layer");
  EXPECT_NE(planes_of(fixture.document()), before);
  // The square turned an eighth about its centre (20, 30) reaches out to
  // its corners' distance along the axes, and leaves its own corners.
  const auto& pixels = fixture.document().layers.rasters[0].pixels;
  // Half the side is 10, so the corners now lie about 14.1 from the centre, and along row 30 the
  // shape starts near x 5.9. Column 6 is therefore covered, though the square used to begin at 10;
  // its old corner (10, 20) is now outside.
  EXPECT_EQ(pixels[30 * 64 + 6], kRed);
  EXPECT_EQ(pixels[20 * 64 + 10], 0u);
  const auto after = planes_of(fixture.document());
  result_of(fixture.run("history.undo"));
  EXPECT_EQ(planes_of(fixture.document()), before);
  EXPECT_FALSE(fixture.document().last_transform);
  result_of(fixture.run("history.redo"));
  EXPECT_EQ(planes_of(fixture.document()), after);
  EXPECT_TRUE(fixture.document().last_transform);
}

// Two layers and a linked mask: one undo restores the three planes and the
// stored transform the rotation replaced.
TEST(TransformApply, AnOwnerRotationAndItsUndo) {
  TransformSession fixture(64, 64);
  fixture.document().layers.rasters[0].pixels = square(64, 64);
  const std::uint64_t second = fixture.add_layer(square(64, 64, 0x80204080u));
  std::vector<std::uint8_t> samples(64 * 64, 255);
  // Every third sample gets another value, so that moving the mask really changes its plane. A
  // mask with equal samples could hide a missing move.
  for (std::size_t i = 0; i < samples.size(); i += 3) samples[i] = 40;
  fixture.add_mask(1, samples);
  const json::Value owners = json::Value::array({1, second});
  // A first rotation leaves a stored transform, so the undo further down has an earlier recipe to
  // bring back instead of none.
  result_of(fixture.run("canvas.transform", json::Value{{"angle", 10}, {"layer_ids", owners}}));
  const std::optional<engine::StoredTransform> first = fixture.document().last_transform;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->target, engine::StoredTransform::Target::kOwners);
  // Taken after the first rotation: the undo must return to this state and not to the untouched
  // squares.
  const auto before = planes_of(fixture.document());
  const std::uint64_t steps = fixture.document().history.undo.count;

  result_of(fixture.run("canvas.transform", json::Value{{"angle", 30}, {"scale_x", 1.5}, {"layer_ids", owners}}));
  const auto after = planes_of(fixture.document());
  // Two layers and one mask are compared, so a plane the transform skipped is named in the
  // failure.
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NE(after[i], before[i]) << "plane " << i;
  // The three planes share one history step; one step per plane would need several undos to get
  // back.
  EXPECT_EQ(fixture.document().history.undo.count, steps + 1);
  const json::Value& annotation = (*fixture.session.transform_annotation)["transform"];
  // The annotation calls the target "layers", while the stored transform uses `kOwners` for the
  // same thing.
  EXPECT_EQ(annotation["target"], "layers");
  EXPECT_EQ(annotation["layer_ids"], owners);
  // Only layers were requested; mask 1 is listed because it is linked to layer 1 and moves with
  // it.
  EXPECT_EQ(annotation["mask_ids"], json::Value::array({1}));
  EXPECT_FALSE(annotation.contains("denominator"));

  result_of(fixture.run("history.undo"));
  EXPECT_EQ(planes_of(fixture.document()), before);
  // The undo brings back the recipe of the first rotation, so a repeat at this point would use
  // that one.
  EXPECT_EQ(fixture.document().last_transform, first);
  result_of(fixture.run("history.redo"));
  EXPECT_EQ(planes_of(fixture.document()), after);
}

// What a mask leaves behind is filled with 255, which reveals, and not with 0, so moving a mask
// away never hides pixels it did not hide before.
TEST(TransformApply, ALoneMaskRevealsWhereItMovedAway) {
  TransformSession fixture(16, 8);
  fixture.document().layers.rasters[0].pixels.assign(128, kRed);
  const std::uint64_t mask = fixture.add_mask(1, engine::MaskPlane::Uniform{0});
  result_of(fixture.run("canvas.transform", json::Value{{"mask_id", mask}, {"translate_x", 4}, {"method", "nearest"}}));
  // Moving a uniform mask gives it differing samples, so it must now be explicit; `std::get`
  // throws if it is still uniform.
  const auto& samples = std::get<engine::MaskPlane::Explicit>(fixture.document().masks.planes[0].samples);
  EXPECT_EQ(samples[0], 255);
  // A move by 4 vacates columns 0 to 3. Column 4 gets the old sample of column 0, which is 0.
  EXPECT_EQ(samples[3], 255);
  EXPECT_EQ(samples[4], 0);
  // Addressing the mask by its ID moves it without the pixels of its layer.
  EXPECT_EQ(fixture.document().layers.rasters[0].pixels[0], kRed);
  EXPECT_EQ(fixture.document().last_transform->owners->mask_owner_layer_id, 1u);
}

// The left half of the square is selected: the selected pixels move with
// the selection, the rest stays; the outline alone moves even where masks
// keep layer pixels from plain transforms; a copy takes selected pixels only.
TEST(TransformApply, SelectedPixelsTheOutlineAndTheirCopy) {
  // The steps build on one another: the move puts the selected half at rows 40 to 59, the copy
  // starts from there, and the outline is then moved without pixels.
  TransformSession fixture(64, 64);
  fixture.document().layers.rasters[0].pixels = square(64, 64);
  std::vector<std::uint8_t> coverage(64 * 64, 0);
  for (std::uint64_t y = 20; y < 40; ++y)
    for (std::uint64_t x = 10; x < 20; ++x) coverage[y * 64 + x] = 255;
  fixture.document().selection.current = engine::encode_selection_wire(64, 64, coverage).value();
  const auto at = [&](std::uint64_t layer, std::uint64_t x, std::uint64_t y) {
    return fixture.document().layers.rasters[layer].pixels[y * 64 + x];
  };
  const auto selected = [&](std::uint64_t x, std::uint64_t y) {
    return fixture.document().selection.current->coverage[y * 64 + x];
  };

  // No target is named, so the selection is chosen because one exists.
  result_of(fixture.run("canvas.transform", json::Value{{"translate_y", 20}, {"method", "nearest"}}));
  EXPECT_EQ(fixture.document().last_transform->target, engine::StoredTransform::Target::kSelection);
  // (15, 25) was selected and moves down by 20 to (15, 45). (25, 25) lies in the half outside the
  // selection and stays.
  EXPECT_EQ(at(0, 15, 45), kRed);
  EXPECT_EQ(at(0, 15, 25), 0u);
  EXPECT_EQ(at(0, 25, 25), kRed);
  EXPECT_EQ(selected(15, 45), 255);
  EXPECT_EQ(selected(15, 25), 0);

  result_of(fixture.run("canvas.transform.repeat_copy"));
  ASSERT_EQ(fixture.document().layers.rasters.size(), 2u);
  // The recipe moves the copied rows 40 to 59 to 60 and beyond, of which the 64-row canvas shows
  // the first four. (15, 61) comes from (15, 41).
  EXPECT_EQ(at(1, 15, 61), kRed);
  EXPECT_EQ(at(1, 15, 45), 0u);
  // The half that was not selected is missing from the new layer, so the copy did not take the
  // whole source layer.
  EXPECT_EQ(at(1, 25, 30), 0u);
  EXPECT_EQ(at(0, 15, 45), kRed);  // the source stays

  // With raster masks the executor refuses plain transforms, though the
  // commit would take an outline alone.
  fixture.add_mask(1, engine::MaskPlane::Uniform{255});
  const json::Value outline{{"target", "selection_mask"}, {"translate_x", -5}, {"method", "nearest"}};
  EXPECT_EQ(error_of(fixture.run("canvas.transform", outline)).code, "mask_editing_pending");
  const auto before = planes_of(fixture.document());
  // From here the engine is called directly, as plan, sample and commit, because the executor
  // refuses the request before it gets this far.
  const PaintingKernelsHold painting = painting_kernels(fixture.session);
  engine::TransformParameters parameters;
  parameters.target = engine::MovementTarget::selection_mask;
  parameters.translate_x = -5;
  parameters.method = engine::ResampleMethod::kNearest;
  auto plan = engine::plan_classic_transform(painting.kernels, fixture.document(), parameters,
                                             engine::MovementTarget::auto_target);
  ASSERT_TRUE(plan.ok()) << plan.error();
  auto sample = engine::sample_classic_transform(painting.kernels, fixture.document(), plan->params, plan->row);
  ASSERT_TRUE(sample.ok()) << sample.error();
  // For an outline the sample has a new selection but no pixels, and that lets the commit go
  // through with masks present.
  EXPECT_FALSE(sample->pixels);
  ASSERT_TRUE(engine::commit_classic_transform(fixture.document(), std::nullopt, sample->current, sample->previous,
                                               engine::classic_recipe(*plan))
                  .ok());
  EXPECT_EQ(planes_of(fixture.document()), before);
  // The copy left the outline at x 10 to 19, so a move by -5 gives 5 to 14. (7, 45) comes from
  // (12, 45), and (17, 45) is no longer covered.
  EXPECT_EQ(selected(7, 45), 255);
  EXPECT_EQ(selected(17, 45), 0);
  std::vector<std::uint32_t> moved = fixture.document().layers.rasters[0].pixels;
  // A single changed pixel makes this a pixel edit, and the same commit is then refused because of
  // the mask.
  moved[0] = kRed;
  EXPECT_EQ(engine::commit_classic_transform(fixture.document(), moved, sample->current, sample->previous,
                                             std::nullopt)
                .error(),
            "This operation requires mask-aware editing support; the document and raster masks are unchanged");
}

// A repeat depends on an earlier transform that changed something; a new document has none.
TEST(TransformRepeat, NeedsAStoredTransform) {
  TransformSession fixture(16, 16);
  EXPECT_EQ(error_of(fixture.run("canvas.transform.repeat")),
            (ActionError{"transform", failed_first("No saved transform to repeat")}));
}

TEST(TransformRepeat, AnOwnerRecipeAppliesOnceMoreAndStaysStored) {
  TransformSession fixture(64, 64);
  fixture.document().layers.rasters[0].pixels = square(64, 64);
  fixture.add_mask(1, engine::MaskPlane::Uniform{255});
  // Giving layer_ids makes the recipe owner-scoped, which is why the repeat works although the
  // layer has a mask. TransformGuards shows a repeat refused for the mask when no such recipe is
  // stored.
  result_of(fixture.run("canvas.transform", json::Value{{"translate_x", 5}, {"layer_ids", json::Value::array({1})}}));
  const auto recipe = fixture.document().last_transform;
  result_of(fixture.run("canvas.transform.repeat"));
  // The recipe stays a move by 5 and is not summed to 10, so a further repeat would again move by
  // 5.
  EXPECT_EQ(fixture.document().last_transform, recipe);
  const auto& pixels = fixture.document().layers.rasters[0].pixels;
  // The square began at x 10 and is now at 20 after two moves by 5, so column 20 is red and column
  // 19 empty.
  EXPECT_EQ(pixels[20 * 64 + 20], kRed);
  EXPECT_EQ(pixels[20 * 64 + 19], 0u);  // moved by 10 in all
  EXPECT_EQ(error_of(fixture.run("canvas.transform.repeat_copy")),
            (ActionError{"transform", "Copy Repeat is unavailable for owner-scoped transforms; repeat without "
                                      "duplication"}));
}

TEST(TransformRepeat, CopiesUpToTheLayerLimit) {
  TransformSession fixture(100, 100);
  fixture.document().layers.rasters[0].pixels = square(100, 100);
  result_of(fixture.run("canvas.transform", json::Value{{"translate_y", 3}}));
  // Fourteen layers on top of the first make 15, one below the limit that the last lines reach.
  for (int k = 0; k < 14; ++k) fixture.add_layer(std::vector<std::uint32_t>(10000, 0));
  // Goes back to the layer with the square, since the added ones are empty and a transparent layer
  // cannot be transformed.
  fixture.document().layers.active = 0;
  result_of(fixture.run("canvas.transform.repeat", json::Value{{"duplicate", false}}));
  // Without duplication the repeat changes the layer in place and the count stays at 15.
  EXPECT_EQ(fixture.document().layers.rasters.size(), 15u);
  const json::Value copied = result_of(fixture.run("canvas.transform.repeat", json::Value{{"duplicate", true}}));
  EXPECT_EQ(copied["layers"].size(), 16u);
  EXPECT_EQ((*fixture.session.transform_annotation)["transform"]["duplicate"], true);
  // The copy before this brought the count to 16, so there is no room for another one.
  EXPECT_EQ(error_of(fixture.run("canvas.transform.repeat_copy")),
            (ActionError{"transform", failed_first("Layer count or document pixel limit reached")}));
}

TEST(TransformState, ReportsTheStoredRecipe) {
  TransformSession fixture(32, 32);
  // With nothing stored, the answer has no further keys, so readers must look at `available`
  // first.
  EXPECT_EQ(result_of(fixture.run("canvas.transform.state")), (json::Value{{"available", false}}));
  fixture.document().layers.rasters[0].pixels.assign(1024, kRed);
  result_of(fixture.run("canvas.transform", json::Value{{"translate_x", 2}, {"layer_ids", json::Value::array({1})}}));
  // No method was named in the request, so "bilinear" is the default. The move by 2 is the third
  // number of the matrix, and the target reads "owners" here where the plan says "layers".
  EXPECT_EQ(result_of(fixture.run("canvas.transform.state")),
            json::Value::parse(R"({"available":true,"denominator":[0.0,0.0,1.0],"matrix":[1.0,0.0,2.0,0.0,1.0,0.0],)"
                               R"("method":"bilinear","owners":{"layer_ids":[1],"mask_ids":[],"version":1},)"
                               R"("target":"owners"})"));
  EXPECT_EQ(result_of(fixture.run("canvas.state"))["last_transform"]["target"], "owners");
}

// Configuring transforms nothing by itself; it puts the parameters in the presentation queue, from
// which a desktop can take them.
TEST(TransformConfigure, QueuesTheRequestForTheDesktopOnly) {
  TransformSession headless(32, 32);
  EXPECT_EQ(error_of(headless.run("canvas.transform.configure", json::Value{{"parameters", {{"angle", 5}}}})),
            (ActionError{"ui_unavailable", "Free Transform controls require the desktop; use canvas.transform for "
                                           "headless editing"}));

  TransformSession desktop(32, 32, desktop_client);
  desktop.document().layers.rasters[0].pixels.assign(1024, kRed);
  EXPECT_EQ(result_of(desktop.run("canvas.transform.configure", json::Value{{"parameters", {{"angle", 5}}}})),
            (json::Value{{"queued", true}}));
  result_of(desktop.run("canvas.transform.configure",
                        json::Value{{"parameters", {{"angle", 5}, {"layer_ids", json::Value::array({1})}}}}));
  // Takes both requests out in the order they came and leaves the queue empty, which the filling
  // loop further down relies on.
  auto queued = desktop.session.presentation.take_all();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0]["id"], "transform.parameters");
  EXPECT_EQ(queued[0]["value"]["angle"], 5.0);
  // Parameters without named layers are not tied to a state of the document. With layer_ids the
  // entry also has the document's identity and revision, as the checks below show.
  EXPECT_FALSE(queued[0].contains("revision"));
  EXPECT_EQ(queued[1]["value"]["layer_ids"], json::Value::array({1}));
  EXPECT_EQ(queued[1]["value"]["target"], "layer");
  EXPECT_EQ(queued[1]["document_identity"], desktop.document().identity);
  EXPECT_TRUE(queued[1].contains("revision"));
  // Fills the queue exactly to its capacity, and every push must succeed. An entry left from
  // before would make the last one fail, and one more request is then refused.
  for (std::size_t i = 0; i < presentation_queue_capacity; ++i) ASSERT_TRUE(desktop.session.presentation.push({}).ok());
  EXPECT_EQ(error_of(desktop.run("canvas.transform.configure", json::Value{{"parameters", {{"angle", 5}}}})),
            (ActionError{"presentation_queue_full", failed_first("Wait for queued presentation commands before retrying")}));
}

TEST(TransformGuards, ContactsPerspectiveAndMasks) {
  TransformSession fixture(64, 64);
  fixture.document().layers.rasters[0].pixels = square(64, 64);
  // The contact stays open over the next checks, until the matching "up" below.
  ASSERT_TRUE(fixture.run("canvas.pointer", json::Value{{"phase", "down"}, {"x", 2}, {"y", 2}}).ok());
  // The corners are those of the square itself, so nothing would move; giving a quad at all is
  // enough to be refused during a contact.
  EXPECT_EQ(error_of(fixture.run("canvas.transform",
                                  json::Value{{"quad", json::Value::parse("[[10,20],[30,20],[30,40],[10,40]]")}})),
            (ActionError{"stroke_active", failed_first("Finish the current contact before perspective editing")}));
  EXPECT_EQ(error_of(fixture.run("canvas.transform", json::Value{{"layer_ids", json::Value::array({1})}})),
            (ActionError{"stroke_active", "Finish the current contact before transforming raster owners"}));
  // The plan reads the document only and answers during a contact.
  EXPECT_EQ(result_of(fixture.run("canvas.transform.plan", json::Value{{"layer_ids", json::Value::array({1})}}))
                ["contact_active"],
            true);
  // The contact must end here, or the refusals that follow could come from it instead of from the
  // mask.
  ASSERT_TRUE(fixture.run("canvas.pointer", json::Value{{"phase", "up"}, {"x", 2}, {"y", 2}}).ok());

  fixture.add_mask(1, engine::MaskPlane::Uniform{255});
  EXPECT_EQ(error_of(fixture.run("canvas.transform", json::Value{{"target", "selection"}, {"angle", 3}})).code,
            "mask_editing_pending");
  // A repeat with no owner recipe stored counts as a plain transform and is held back by the mask
  // as well.
  EXPECT_EQ(error_of(fixture.run("canvas.transform.repeat")).code, "mask_editing_pending");
  // A quad does not get the code for pending mask editing but the message about perspective, since
  // masks bring in the owner path, which is affine.
  EXPECT_EQ(error_of(fixture.run("canvas.transform", json::Value{{"quad", json::Value::parse(
                                                                           "[[10,20],[30,20],[30,40],[10,40]]")}})),
            (ActionError{"transform", "Owner and linked transforms support affine controls; perspective corners are "
                                      "unavailable"}));
}

// Arguments are checked for all steps of a macro before the first one runs, so a mistake in a
// later step can't leave a document half changed.
TEST(TransformArguments, RefusedBeforeAnyStepRuns) {
  TransformSession fixture(64, 64);
  fixture.document().layers.rasters[0].pixels = square(64, 64);
  struct Case {
    const char* name;
    json::Value args;
    std::string message;
  };
  // The document has no masks and one layer, yet the messages are about the combination of
  // arguments: the refusal does not depend on whether the IDs exist.
  const std::vector<Case> cases = {
      {"layer_ids with a selection target", {{"layer_ids", json::Value::array({1})}, {"target", "selection"}},
       "layer_ids requires a whole-layer target and cannot be combined with mask_id"},
      {"layer_ids with mask_id", {{"layer_ids", json::Value::array({1})}, {"mask_id", 1}},
       "layer_ids requires a whole-layer target and cannot be combined with mask_id"},
      {"mask_id with target layer", {{"mask_id", 3}, {"target", "layer"}},
       "mask_id requires a positive stable mask ID and an omitted or auto target"},
      {"quad with mask_id", {{"mask_id", 3}, {"quad", json::Value::parse("[[0,0],[1,0],[1,1],[0,1]]")}},
       "Owner and linked transforms support affine controls; perspective corners are unavailable"},
      {"repeated layer ids", {{"layer_ids", json::Value::array({2, 2})}}, "Supply one to sixteen unique positive layer IDs"},
  };
  // The first step is a valid move that would add one undo step if it ran. The second is a
  // placeholder that the loop replaces with the arguments of the current case.
  fixture.registry.add_macro("two.transforms", {Action{"canvas.transform", {{"translate_x", 1}}, {}}, Action{}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of(fixture.run("canvas.transform", c.args)).message, c.message);
    // A macro whose second step is refused runs neither step.
    fixture.registry.actions["two.transforms"].steps[1] = Action{"canvas.transform", c.args, {}};
    const ActionError refused = error_of(fixture.run("two.transforms"));
    EXPECT_EQ(refused, (ActionError{"invalid_arguments", c.message}));
    // Still zero after the macro: its valid first step was not run either.
    EXPECT_EQ(fixture.document().history.undo.count, 0u);
  }
  // mask_id 3.5, 0 and 2^32 are no stable ids.
  for (const json::Value& id : {json::Value(3.5), json::Value(0), json::Value(4294967296.0)})
    EXPECT_EQ(error_of(fixture.run("canvas.transform.plan", json::Value{{"mask_id", id}})).code, "invalid_arguments");
}

}  // namespace
}  // namespace tavelu::application
