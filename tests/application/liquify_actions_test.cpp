// The four Liquify actions through the executor with the painting and
// compositing libraries this build made: the plan of a request, apply and
// undo by SHA-256, the preview and the action it hands back, stale and
// refused requests, and the desktop dialog's command.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "application/files/png_encoder.h"
#include "application/liquify/liquify_actions.h"
#include "application/owner_planes.h"
#include "application/session/presentation_queue.h"
#include "application/transform_session.h"
#include "common/base64.h"
#include "engine/project/png_density.h"
#include "engine/render/display_render.h"

namespace tavelu::application {
namespace {

using testing::error_of;
using testing::failed_first;
using testing::plane_digests;
using testing::TransformSession;

// The expected sizes below follow from this side: with a spacing of 4 the field has 32 / 4 + 1 = 9
// points along each axis, and one layer takes 32 * 32 * 4 = 4096 bytes.
constexpr std::uint64_t kSide = 32;
const std::string kStale = "Liquify source changed; reopen or refresh the draft";

// Every pixel is opaque and has its own colour, so a warp that moves pixels shows up in the
// digest. At x = 3, y = 2 the value is 0xFF181040. The largest product is 31 * 8 = 248, so neither
// coordinate spills into the next byte.
std::vector<std::uint32_t> gradient() {
  std::vector<std::uint32_t> pixels(kSide * kSide);
  for (std::uint64_t y = 0; y < kSide; ++y)
    for (std::uint64_t x = 0; x < kSide; ++x)
      pixels[y * kSide + x] = 0xFF000000u | static_cast<std::uint32_t>((x * 8) << 16 | (y * 8) << 8 | 0x40);
  return pixels;
}

// The pixels are written straight into the document instead of through an action, so the setup
// leaves no undo entry for the tests to discount.
struct LiquifySession : TransformSession {
  explicit LiquifySession(std::string_view client = headless_client) : TransformSession(kSide, kSide, client) {
    document().layers.rasters[0].pixels = gradient();
  }

  // A request for layer 1 at the current revision.
  json::Value request(json::Value steps = json::Value::array()) {
    // Identity and revision are read when the request is built, so a request kept across an edit
    // becomes stale. Spacing and method are left out on purpose, which lets the tests see the
    // defaults being filled in.
    return json::Value{{"document_identity", document().identity},
                       {"document_revision", session.revision},
                       {"layer_ids", {1}},
                       {"steps", std::move(steps)}};
  }
};

// The push starts at the middle of the canvas and its radius of 10 covers about 6 to 26 on each
// axis, inside the 32 pixels. Its displacement of 4 stays below the radius, as a valid push
// requires.
json::Value push_right(double strength = 1) {
  return json::Value{{"x", 16}, {"y", 16}, {"dx", 4}, {"dy", 0}, {"radius", 10}, {"strength", strength}};
}

// The steps form a list of lists: the outer array holds the steps and each inner array holds the
// pushes of one step. This is one step with one push.
json::Value one_step(double strength = 1) { return json::Value::array({json::Value::array({push_right(strength)})}); }

// A failed action is recorded with its code and message but does not stop the test; the caller
// then goes on with a null value.
json::Value result_of(Result<json::Value> answer) {
  EXPECT_TRUE(answer.ok()) << error_of(answer).code << ": " << error_of(answer).message;
  return answer.ok() ? std::move(answer).value()["result"] : json::Value();
}

// The keys come in the object's iteration order, and the expected lists are alphabetical.
// Comparing the complete list makes a test fail when a field is added as well as when one is
// dropped.
std::vector<std::string> keys_of(const json::Value& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST(LiquifyActions, ThePlanOfARequestWithoutSpacingMethodOrSteps) {
  LiquifySession f;
  json::Value args = f.request();
  args.erase("steps");
  const json::Value plan = result_of(f.run("canvas.liquify.plan", args));
  EXPECT_EQ(keys_of(plan), (std::vector<std::string>{"contact_active", "document_identity", "exterior_a8",
                                                      "exterior_rgba", "field_bytes", "height", "layer_ids",
                                                      "mask_ids", "owner_scope", "preview_cost", "preview_error",
                                                      "revision", "selection_policy", "staged_bytes",
                                                      "transcript_bytes", "width"}));
  // Spacing 4: 9 x 9 points of 24 bytes.
  EXPECT_EQ(plan["field_bytes"], 9 * 9 * 24);
  // Only the layer's four bytes per pixel are staged here, since the layer has no mask.
  EXPECT_EQ(plan["staged_bytes"], kSide * kSide * 4);
  EXPECT_EQ(plan["transcript_bytes"], 819200);
  EXPECT_EQ(plan["owner_scope"], (json::Value{{"version", 1}, {"layer_ids", {1}}, {"mask_ids", json::Value::array()}}));
  EXPECT_EQ(plan["preview_cost"]["composite_bytes"], kSide * kSide * 4);
  EXPECT_TRUE(plan["preview_error"].is_null());
  EXPECT_EQ(plan["selection_policy"], "whole_owners_preserve_selection");
  EXPECT_EQ(plan["exterior_rgba"], "transparent");
  EXPECT_EQ(plan["exterior_a8"], "reveal");
  EXPECT_EQ(plan["contact_active"], false);
}

TEST(LiquifyActions, ApplyThenUndoRestoresThePlanes) {
  LiquifySession f;
  std::vector<std::uint8_t> ramp(kSide * kSide);
  // Wrapping at 251, which is not a multiple of the row length, keeps neighbouring samples and
  // rows different, so moving the mask changes its digest.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i % 251);
  const std::uint64_t mask = f.add_mask(1, ramp);
  const auto before = plane_digests(f.document());
  const json::Value applied = result_of(f.run("canvas.liquify", f.request(one_step())));
  // The request names only layer 1, yet its mask is reported too: a mask is warped together with
  // its layer.
  EXPECT_EQ(applied, (json::Value{{"changed", true},
                                  {"layer_ids", {1}},
                                  {"mask_ids", {mask}},
                                  {"steps", 1},
                                  {"selection_policy", "whole_owners_preserve_selection"}}));
  const auto after = plane_digests(f.document());
  // Digest 0 is the layer and digest 1 its mask. Both must change, otherwise the undo check below
  // could pass for a plane that was never touched.
  EXPECT_NE(after[0], before[0]);
  EXPECT_NE(after[1], before[1]);
  // Layer and mask share one history entry, so a single undo restores both.
  EXPECT_EQ(f.document().history.undo.count, 1u);
  ASSERT_TRUE(f.run("history.undo").ok());
  EXPECT_EQ(plane_digests(f.document()), before);
  ASSERT_TRUE(f.run("history.redo").ok());
  EXPECT_EQ(plane_digests(f.document()), after);
}

// A canvas large enough to be resampled in bands of rows, whose height is no
// multiple of a band: the flushed layer and mask equal one resampling of the
// whole canvas through the same field.
TEST(LiquifyActions, AWholeCanvasFlushEqualsOneResamplingOfTheCanvas) {
  constexpr std::uint32_t kWidth = 300, kHeight = 230;
  TransformSession f(kWidth, kHeight);
  // A fixed seed makes the pixels, mask samples and pushes the same on every run.
  std::mt19937 random(11);
  std::vector<std::uint32_t> pixels(std::uint64_t{kWidth} * kHeight);
  for (std::uint32_t& pixel : pixels) {
    // About a third of the pixels get a random alpha and the rest are opaque, so the resampling
    // meets neighbours of unequal alpha.
    const std::uint32_t alpha = random() % 3 == 0 ? random() & 0xFF : 0xFF;
    const std::uint32_t colour = random() & 0xFFFFFF;
    pixel = alpha << 24 | colour;
  }
  f.document().layers.rasters[0].pixels = pixels;
  std::vector<std::uint8_t> samples(pixels.size());
  for (std::uint8_t& sample : samples) sample = static_cast<std::uint8_t>(random());
  f.add_mask(1, samples);
  // The method given here must agree with the sampling constant passed to the direct calls below,
  // or the two results would differ for a reason unrelated to bands.
  engine::LiquifyRequest request{f.document().identity, f.session.revision, {1}, 4, engine::ResampleMethod::kBilinear, {}};
  for (int i = 0; i < 12; ++i) {
    engine::LiquifyStep step;
    // The draws sit in a braced list, which is evaluated left to right, so each one lands in the
    // same field on every run. Both displacements lie between -6 and 6, at most about 8.5 in
    // length and well below the radius of 60.
    step.arms.fill(engine::LiquifyPush{static_cast<float>(random() % kWidth), static_cast<float>(random() % kHeight),
                                       static_cast<float>(random() % 13) - 6, static_cast<float>(random() % 13) - 6,
                                       60, 0.8f});
    step.count = 1;
    request.steps.push_back(step);
  }
  auto draft = open_session_liquify_draft(f.session, std::move(request));
  ASSERT_TRUE(draft.ok()) << draft.error();
  // The dirty regions left by opening the draft are replaced with one region covering the whole
  // canvas, so the flush has to resample every row and not just the areas near the pushes.
  draft->pending = engine::LiquifyDirtySet{};
  draft->pending.slots[0] = EditRegion{0, 0, kWidth, kHeight};
  ASSERT_TRUE(engine::flush_liquify_dirty_regions(*draft, liquify_context(f.session)).ok());

  std::vector<std::uint32_t> whole(pixels.size(), 0);
  // `pixels` still holds the original image, because the document was given a copy. The comparison
  // therefore starts from the same source as the draft.
  const RasterView source{pixels.data(), pixels.size(), kWidth, kHeight, kWidth, 0, 0, 0};
  RasterView target{whole.data(), whole.size(), kWidth, kHeight, kWidth, 0, 0, 0};
  ASSERT_EQ(draft->field.table().apply_rgba8(draft->field.handle(), TAVELU_SAMPLING_BILINEAR, &source, &target), 0u);
  std::vector<std::uint8_t> whole_mask(samples.size(), 0);
  const LiquifyA8Source from{samples.data(), samples.size(), kWidth, 0};
  RasterView to{whole_mask.data(), whole_mask.size(), kWidth, kHeight, kWidth, 0, 0, 0};
  ASSERT_EQ(draft->field.table().apply_a8(draft->field.handle(), TAVELU_SAMPLING_BILINEAR, &from, &to), 0u);
  ASSERT_EQ(draft->targets.size(), 1u);
  // Without this check a field that moves nothing would satisfy the two comparisons below.
  EXPECT_NE(whole, pixels);
  EXPECT_TRUE(draft->targets[0].pixels == whole);
  EXPECT_TRUE(draft->targets[0].mask == whole_mask);
  // The draft is closed only after the last use of its field handle and its targets.
  engine::close_native_liquify_draft(*draft);
}

TEST(LiquifyActions, RequestsThatChangeNothingRecordNothing) {
  struct Case {
    const char* name;
    json::Value steps;
    int count;
  };
  // `steps` reports how many steps were sent, not how many had an effect: a push of zero strength
  // counts as 1 while `changed` stays false.
  const std::vector<Case> cases = {{"no steps", json::Value::array(), 0}, {"zero strength", one_step(0), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiquifySession f;
    const json::Value applied = result_of(f.run("canvas.liquify", f.request(c.steps)));
    EXPECT_EQ(applied["changed"], false);
    EXPECT_EQ(applied["steps"], c.count);
    EXPECT_EQ(f.document().history.undo.count, 0u);
  }
}

// A uniform mask inside the warped area stays what it was; the layer moves.
TEST(LiquifyActions, AUniformMaskIsSampledAsItsValue) {
  LiquifySession f;
  f.add_mask(1, engine::MaskPlane::Uniform{128});
  const json::Value applied = result_of(f.run("canvas.liquify", f.request(one_step())));
  EXPECT_EQ(applied["changed"], true);
  // The digest of a uniform plane is its value in words, so this also shows that the mask is still
  // held as one value and was not expanded into samples.
  EXPECT_EQ(plane_digests(f.document())[1], "uniform 128");
}

TEST(LiquifyActions, AStaleRequestIsRefusedEverywhere) {
  LiquifySession f;
  // The nudge is a real edit that advances the revision, so the number one below it is a revision
  // this document has actually had.
  ASSERT_TRUE(f.run("canvas.nudge", json::Value{{"direction", "right"}}).ok());
  json::Value args = f.request(one_step());
  args["document_revision"] = f.session.revision - 1;
  // The plan and the preview check the revision just as the apply does, although neither changes
  // the document.
  for (const char* action : {"canvas.liquify.plan", "canvas.liquify.preview", "canvas.liquify"})
    EXPECT_EQ(error_of(f.run(action, args)), (ActionError{"liquify", kStale})) << action;
}

TEST(LiquifyActions, ThePreviewsActionPublishesThePreviewedPlanes) {
  LiquifySession f;
  const json::Value preview = result_of(f.run("canvas.liquify.preview", f.request(one_step())));
  EXPECT_EQ(keys_of(preview), (std::vector<std::string>{"apply", "data", "document_identity", "field_bytes",
                                                         "height", "layer_ids", "mask_ids", "mimeType",
                                                         "preview_cost", "revision", "staged_bytes",
                                                         "transcript_bytes", "width"}));
  EXPECT_EQ(preview["mimeType"], "image/png");
  // The preview leaves no history entry; only running the action it returns does.
  EXPECT_EQ(f.document().history.undo.count, 0u);
  const json::Value& apply = preview["apply"];
  EXPECT_EQ(apply["action"], "canvas.liquify");
  EXPECT_EQ(apply["expected_revision"], f.session.revision);
  // The returned arguments spell out the spacing and method that the request omitted, so the apply
  // does not depend on defaults.
  EXPECT_EQ(apply["args"]["spacing"], 4);
  EXPECT_EQ(apply["args"]["method"], "bilinear");

  const Action action{apply["action"], apply["args"], apply["expected_revision"].get<std::uint64_t>()};
  ASSERT_TRUE(execute_action(f.session, action, false).ok());
  engine::Document& document = f.document();
  // The composite has to be rendered again after the apply, because the PNG below is encoded from
  // it.
  engine::render_display_damage(document);
  ASSERT_FALSE(document.display.render_error);
  auto png = encode_png_with_density(document.width, document.height, document.display.composite,
                                     engine::export_png_density(document.document_info));
  ASSERT_TRUE(png.ok());
  // The encoded files are compared, not just the pixels, so the PNG must be written with the
  // export density for the texts to match.
  EXPECT_EQ(encode_base64(*png), preview["data"]);
  // After another edit the same action is refused.
  EXPECT_EQ(error_of(execute_action(f.session, action, false)).code, "revision_conflict");
}

TEST(LiquifyActions, ThePlanAnswersDuringAContactThatTheApplyWaitsFor) {
  LiquifySession f;
  ASSERT_TRUE(f.run("canvas.pointer", json::Value{{"phase", "down"}, {"x", 2}, {"y", 2}}).ok());
  // Planning is allowed while the pointer is down and merely reports the contact; the apply and
  // the preview are refused until it ends.
  EXPECT_EQ(result_of(f.run("canvas.liquify.plan", f.request()))["contact_active"], true);
  const ActionError refusal{"stroke_active", "Finish the current contact before transforming raster owners"};
  EXPECT_EQ(error_of(f.run("canvas.liquify", f.request(one_step()))), refusal);
  EXPECT_EQ(error_of(f.run("canvas.liquify.preview", f.request(one_step()))), refusal);
  // Lifting the pointer must still succeed, which shows that the refusals did not end or damage
  // the contact.
  ASSERT_TRUE(f.run("canvas.pointer", json::Value{{"phase", "up"}, {"x", 2}, {"y", 2}}).ok());
}

TEST(LiquifyActions, RefusedRequests) {
  LiquifySession f;
  struct Case {
    const char* name;
    json::Value args;
    ActionError expected;
  };
  // The displacement of 9 exceeds the radius of 8, which is what makes the push invalid.
  json::Value far = f.request(json::Value::array({json::Value::array(
      {json::Value{{"x", 16}, {"y", 16}, {"dx", 9}, {"dy", 0}, {"radius", 8}, {"strength", 1}}})}));
  json::Value unknown_layer = f.request();
  unknown_layer["layer_ids"] = json::Value::array({4});
  // Both requests were built at the same revision and share one session. That works because a
  // refusal leaves the revision alone, so the second row is not refused as stale.
  const std::vector<Case> cases = {
      {"displacement past the radius", far, {"liquify", "Invalid Liquify push geometry or strength"}},
      {"unknown layer", unknown_layer,
       {"liquify", "Owner movement requires one to sixteen unique existing raster IDs"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of(f.run("canvas.liquify", c.args)), c.expected);
  }
}

TEST(LiquifyDialog, QueuesTheDesktopCommandWithinTheQueueLimit) {
  LiquifySession headless;
  EXPECT_EQ(error_of(headless.run("canvas.liquify.open")),
            (ActionError{"ui_unavailable", failed_first("Liquify controls require the desktop; use "
                                                        "canvas.liquify.preview and canvas.liquify for headless "
                                                        "editing")}));

  LiquifySession desktop(desktop_client);
  ASSERT_TRUE(desktop.run("canvas.liquify.open").ok());
  ASSERT_EQ(desktop.session.presentation.size(), 1u);
  const json::Value& command = desktop.session.presentation.requests().front();
  // Called without arguments, the dialog action queues a complete request for layer 1, with the
  // default method and spacing and no steps yet.
  EXPECT_EQ(command["id"], "liquify.open");
  EXPECT_EQ(command["request"], (json::Value{{"document_identity", desktop.document().identity},
                                             {"document_revision", desktop.session.revision},
                                             {"layer_ids", {1}},
                                             {"method", "bilinear"},
                                             {"spacing", 4},
                                             {"steps", json::Value::array()}}));
  // Repeated layer IDs are refused as bad arguments while the queue still has room, so this is not
  // the queue limit at work.
  EXPECT_EQ(error_of(desktop.run("canvas.liquify.open", json::Value{{"layer_ids", {1, 1}}})).code,
            "invalid_arguments");
  // The queue already holds the command from the first open, so the loop fills up only what is
  // left.
  while (desktop.session.presentation.size() < presentation_queue_capacity)
    ASSERT_TRUE(desktop.session.presentation.push(json::Value::object()).ok());
  EXPECT_EQ(error_of(desktop.run("canvas.liquify.open")),
            (ActionError{"presentation_queue_full",
                         failed_first("Wait for queued presentation commands before retrying")}));
  // The refused open neither grows the queue nor pushes out a waiting command.
  EXPECT_EQ(desktop.session.presentation.size(), presentation_queue_capacity);
}

}  // namespace
}  // namespace tavelu::application
