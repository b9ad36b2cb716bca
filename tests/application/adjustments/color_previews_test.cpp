// The colour previews and dialogs through actions a test package binds to
// their operations: threshold and posterize against the kernels' rules, every
// kind against what its apply action then does to the document, the checks
// of a request, and the dialogs' presentation commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adjustment_session.h"
#include "application/files/png_reading.h"
#include "application/session/dispatcher.h"
#include "common/base64.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using json::Value;
using testing::AdjustmentSession;
using testing::error_of;

// The kernels' rules on one pixel word; a transparent pixel is kept.
std::uint32_t threshold(std::uint32_t p, std::uint32_t level) {
  // Both rules return a pixel with zero alpha as it is, colour bits included; expected() below has
  // to turn such pixels into 0 itself.
  if ((p >> 24) == 0) return p;
  const std::uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
  // The weights add up to 256, so the weighted sum is compared with 256 * level and nothing is
  // lost to a division. Grey 100 gives 25600, which is not below 256 * 100, so at level 100 it
  // turns white; grey 99 gives 25344 and turns black. At level 0 no visible pixel turns black.
  const std::uint32_t v = 54 * r + 183 * g + 19 * b < 256 * level ? 0 : 0xFFFFFF;
  return (p & 0xFF000000u) | v;
}
// n must be at least 2, because the rule divides by n - 1.
std::uint32_t posterize(std::uint32_t p, std::uint32_t n) {
  if ((p >> 24) == 0) return p;
  // The inner division rounds the channel to the nearest of n steps, the outer one spreads the
  // steps over 0 to 255. With n = 4, v = 100 gives (300 + 127) / 255 = 1 and then (255 + 1) / 3 =
  // 85. With n = 256 both roundings give v back, so the colour is unchanged.
  const auto t = [&](std::uint32_t v) { return (255 * ((v * (n - 1) + 127) / 255) + (n - 1) / 2) / (n - 1); };
  return (p & 0xFF000000u) | t(p >> 16 & 0xFF) << 16 | t(p >> 8 & 0xFF) << 8 | t(p & 0xFF);
}

// Gives the tests a small one-layer document filled with a repeatable pattern, a builder for
// preview requests and a decoder for the PNG in an answer, so that they can compare pixels with a
// rule or with the display.
class PreviewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-colour-preview");
    ASSERT_FALSE(folder_.empty());
    std::vector<std::uint32_t>& pixels = fixture_.document().layers.rasters[0].pixels;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const auto v = static_cast<std::uint32_t>(i * 2654435761u);
      // Where i is a multiple of 7 the alpha is zero, which makes 39 of the 21 * 13 = 273 pixels
      // clear. Elsewhere setting bit 24 makes the alpha odd, hence nonzero. The colour comes from
      // bits 5 to 28 of the product, so a clear pixel can still hold colour that must not show.
      pixels[i] = (i % 7 == 0 ? 0u : (v | 0x01000000u) & 0xFF000000u) | (v >> 5 & 0x00FFFFFFu);
    }
    // The pattern is written straight into the raster and not by an action, so the document has to
    // be told that its pixels changed.
    engine::mark_document_fully_damaged(fixture_.document());
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Identity, revision and active layer are read at the moment of the call, so a request built
  // before an edit is stale after it. HSL previews take their values under the key hsl, the other
  // kinds under parameters.
  Value request(Value values, std::string_view key = "parameters") const {
    return Value{{"document_identity", fixture_.session.document.identity},
                 {"document_revision", fixture_.session.revision},
                 {"layer_id", fixture_.session.document.layers.records[fixture_.session.document.layers.active].id},
                 {std::string(key), std::move(values)}};
  }
  // Decodes base64 to PNG bytes, has the PNG read back as JSON, and decodes the pixels in that
  // from base64 again. If either decoding fails the result is an empty vector, which cannot equal
  // a canvas of 273 words.
  std::vector<std::uint32_t> pixels_of(const Value& answer) {
    const auto bytes = decode_canonical_base64(answer["data"].get<std::string>(), std::size_t{1} << 30);
    if (!bytes) return {};
    const nlohmann::json read = testing::read_png_bytes(*bytes, folder_ / "preview.png");
    const auto decoded = decode_canonical_base64(read.value("pixels", std::string()), std::size_t{1} << 30);
    // The copy below takes the full byte count while the vector is sized in whole words, so a
    // remainder would be written past its end.
    if (!decoded || decoded->size() % 4 != 0) return {};
    std::vector<std::uint32_t> words(decoded->size() / 4);
    std::memcpy(words.data(), decoded->data(), decoded->size());
    return words;
  }

  AdjustmentSession fixture_{21, 13};
  fs::path folder_;
};

class QuantizationPreviews : public PreviewFixture {
 protected:
  // The canvas of one layer composited alone: clear pixels become 0.
  std::vector<std::uint32_t> expected(std::uint32_t (*rule)(std::uint32_t, std::uint32_t), std::uint32_t value) {
    std::vector<std::uint32_t> words = fixture_.session.document.layers.rasters[0].pixels;
    // The alpha test comes first because the rules keep the colour of a clear pixel, whereas the
    // composite drops it: 0x00123456 would pass through threshold unchanged but is expected here
    // as 0.
    for (std::uint32_t& word : words) word = (word >> 24) == 0 ? 0 : rule(word, value);
    return words;
  }
};

// The first preview goes through the executor, which puts the handler's answer under result. The
// later ones call the dispatcher directly and get the answer bare.
TEST_F(QuantizationPreviews, TheActiveLayerQuantizedAndTheActionThatAppliesIt) {
  const std::vector<std::uint32_t> before = fixture_.session.document.layers.rasters[0].pixels;
  const auto answered = fixture_.run("test.threshold_preview", request(Value{{"level", 100}}));
  ASSERT_TRUE(answered.ok()) << error_of(answered).message;
  const Value& answer = answered.value()["result"];
  EXPECT_EQ(pixels_of(answer), expected(threshold, 100));
  EXPECT_EQ(answer["width"], 21);
  EXPECT_EQ(answer["height"], 13);
  EXPECT_EQ(answer["mimeType"], "image/png");
  EXPECT_EQ(answer["parameters"], (Value{{"level", 100}}));
  // The answer holds a ready call for the apply action. It names the revision the preview was made
  // from, so the call can be refused once the document has moved on.
  EXPECT_EQ(answer["apply"], (Value{{"action", "layer.threshold"},
                                    {"args", {{"level", 100}}},
                                    {"expected_revision", fixture_.session.revision}}));
  // One canvas buffer takes 21 * 13 * 4 = 1092 bytes, at four bytes a pixel. Source and composite
  // count one buffer each, the pixel scratch counts two, 2184 bytes.
  EXPECT_EQ(answer["cost"], (Value{{"source_scratch_bytes", 21 * 13 * 4},
                                   {"composite_bytes", 21 * 13 * 4},
                                   {"mask_effect_bytes", 0},
                                   {"pixel_scratch_bytes", 2 * 21 * 13 * 4}}));
  EXPECT_EQ(fixture_.session.document.layers.rasters[0].pixels, before);

  struct Case {
    Operation operation;
    Value parameters;
    std::uint32_t (*rule)(std::uint32_t, std::uint32_t);
    std::uint32_t value;
  };
  // An empty object stands for the defaults, level 128 and levels 4. The values 0 and 255, and 2
  // and 256, are the ends of the accepted ranges. 255.0 shows that a float with a whole value is
  // taken, while 12.5 is refused in the next test.
  const std::vector<Case> cases = {
      {Operation::threshold_preview, Value::object(), threshold, 128},
      {Operation::threshold_preview, Value{{"level", 0}}, threshold, 0},
      {Operation::threshold_preview, Value{{"level", 255.0}}, threshold, 255},
      {Operation::posterize_preview, Value::object(), posterize, 4},
      {Operation::posterize_preview, Value{{"levels", 2}}, posterize, 2},
      {Operation::posterize_preview, Value{{"levels", 3}}, posterize, 3},
      {Operation::posterize_preview, Value{{"levels", 256}}, posterize, 256},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.value);
    const auto preview = dispatch_builtin_operation(fixture_.session, test.operation, request(test.parameters));
    ASSERT_TRUE(preview.ok()) << preview.error().message;
    EXPECT_EQ(pixels_of(*preview), expected(test.rule, test.value));
  }
  // The arguments may also come as an array, read by position in the order identity, revision,
  // layer id, values. The 1 is the id of the sole layer.
  const auto as_array = dispatch_builtin_operation(
      fixture_.session, Operation::posterize_preview,
      Value::array({fixture_.session.document.identity, fixture_.session.revision, 1, {{"levels", 5}}}));
  ASSERT_TRUE(as_array.ok()) << as_array.error().message;
  EXPECT_EQ((*as_array)["apply"]["action"], "layer.posterize");
  EXPECT_EQ((*as_array)["apply"]["args"], (Value{{"levels", 5}}));
}

TEST_F(QuantizationPreviews, Refusals) {
  const PaintingSession& session = fixture_.session;
  Value extra = request(Value::object());
  extra["hsl"] = Value::object();
  Value missing = request(Value::object());
  missing.erase("layer_id");
  const char* unknown =
      "unknown field `hsl`, expected one of `document_identity`, `document_revision`, `layer_id`, `parameters`";
  // One message covers a wrong type, a fraction, a value out of range and an unexpected key inside
  // the values. Errors in the outer fields name the field instead.
  const char* quantization = "Invalid quantization parameters";
  struct Case {
    const char* name;
    Operation operation;
    Value args;
    ActionError error;
  };
  // The range cases sit one step outside the ends: -1 and 256 for level, 1 and 257 for levels.
  // With levels 1 the rule would divide by zero.
  const std::vector<Case> cases = {
      {"extra key", Operation::threshold_preview, extra, {"invalid_arguments", unknown}},
      {"missing key", Operation::threshold_preview, missing, {"invalid_arguments", "missing field `layer_id`"}},
      {"level 256", Operation::threshold_preview, request({{"level", 256}}), {"invalid_arguments", quantization}},
      {"level 12.5", Operation::threshold_preview, request({{"level", 12.5}}), {"invalid_arguments", quantization}},
      {"level -1", Operation::threshold_preview, request({{"level", -1}}), {"invalid_arguments", quantization}},
      {"level as text", Operation::threshold_preview, request({{"level", "9"}}), {"invalid_arguments", quantization}},
      {"levels for threshold", Operation::threshold_preview, request({{"levels", 3}}),
       {"invalid_arguments", quantization}},
      {"an extra key beside level", Operation::threshold_preview, request({{"level", 3}, {"x", 1}}),
       {"invalid_arguments", quantization}},
      {"levels 1", Operation::posterize_preview, request({{"levels", 1}}), {"invalid_arguments", quantization}},
      {"levels 257", Operation::posterize_preview, request({{"levels", 257}}), {"invalid_arguments", quantization}},
      {"parameters not an object", Operation::posterize_preview, request(Value::array({4})),
       {"invalid_arguments", quantization}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const auto answered = dispatch_builtin_operation(fixture_.session, test.operation, test.args);
    ASSERT_FALSE(answered.ok());
    EXPECT_EQ(answered.error(), test.error);
  }
  (void)session;
}

class ColorPreviews : public PreviewFixture {};

// Each preview shows the canvas its apply action then leaves, selection included.
TEST_F(ColorPreviews, APreviewShowsWhatItsApplyActionDoes) {
  // A second layer and a selection make the result depend on blending and clipping, so the preview
  // is compared with the display after the real action and not with a pixel rule.
  fixture_.ok("layer.add");
  fixture_.paint_patterns(11);
  fixture_.ok("selection.shape", {{"kind", "ellipse"}, {"x", 2}, {"y", 1}, {"width", 15}, {"height", 9}});
  struct Case {
    const char* action;
    std::string key;
    Value values;
  };
  const std::vector<Case> cases = {
      {"test.hsl_preview", "hsl", {{"hue", 75}, {"saturation", -20}, {"lightness", 10}}},
      {"test.tonal_preview", "parameters", {{"brightness", 30}, {"contrast", -45}}},
      {"test.grayscale_preview", "parameters", {{"amount", 60}}},
      {"test.threshold_preview", "parameters", {{"level", 90}}},
      {"test.posterize_preview", "parameters", {{"levels", 3}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.action);
    const std::vector<std::uint32_t> before = fixture_.display();
    const std::uint64_t revision = fixture_.session.revision;
    const Value answer = fixture_.ok(test.action, request(test.values, test.key));
    ASSERT_TRUE(answer.is_object());
    // A preview is not an edit. If it moved the revision, the apply call below would name an
    // outdated one and be refused.
    EXPECT_EQ(fixture_.session.revision, revision);
    EXPECT_EQ(fixture_.display(), before);
    const std::vector<std::uint32_t> shown = pixels_of(answer);
    const Value& apply = answer["apply"];
    ASSERT_TRUE(fixture_.run(apply["action"].get<std::string>(), apply["args"], apply["expected_revision"].get<std::uint64_t>())
                    .ok());
    EXPECT_EQ(shown, fixture_.display());
    // Undo brings the canvas back, so the next kind starts from the same pixels and the effects do
    // not pile up.
    fixture_.ok("history.undo");
    EXPECT_EQ(fixture_.display(), before);
  }
}

// The handlers themselves (as the desktop's dialogs reach them): the input
// schemas of the actions require every value, the readers take defaults.
TEST_F(ColorPreviews, ValuesAreWrittenOutWithTheirDefaults) {
  using Op = Operation;
  struct Case {
    Op operation;
    std::string key;
    Value values;
    Value written;
    const char* apply;
  };
  // An array of values is read by position, so {-180, 100} sets hue and saturation and leaves
  // lightness at its default of 0.
  const std::vector<Case> cases = {
      {Op::hsl_preview, "hsl", Value::object(), {{"hue", 0.0}, {"saturation", 0.0}, {"lightness", 0.0}},
       "layer.hue_saturation"},
      {Op::hsl_preview, "hsl", Value::array({-180, 100}), {{"hue", -180.0}, {"saturation", 100.0}, {"lightness", 0.0}},
       "layer.hue_saturation"},
      {Op::tonal_preview, "parameters", Value::object(), {{"brightness", 0.0}, {"contrast", 0.0}},
       "layer.brightness_contrast"},
      {Op::grayscale_preview, "parameters", Value::object(), {{"amount", 100.0}}, "layer.grayscale"},
      {Op::threshold_preview, "parameters", Value::object(), {{"level", 128}}, "layer.threshold"},
      {Op::posterize_preview, "parameters", Value::object(), {{"levels", 4}}, "layer.posterize"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.apply);
    const auto answer = dispatch_builtin_operation(fixture_.session, test.operation, request(test.values, test.key));
    ASSERT_TRUE(answer.ok()) << answer.error().message;
    EXPECT_EQ((*answer)[test.key], test.written);
    EXPECT_EQ((*answer)["apply"],
              (Value{{"action", test.apply}, {"args", test.written}, {"expected_revision", fixture_.session.revision}}));
  }
}

TEST_F(ColorPreviews, RequestsForAnotherStateLayerOrValueAreRefused) {
  using Op = Operation;
  // The new layer becomes the active one, so the bottom layer's id is real but must be refused.
  // Adding it also advances the revision, so one less than the current number is a revision the
  // document has left behind.
  fixture_.ok("layer.add");
  const Value tonal{{"brightness", 10}, {"contrast", 0}};
  const std::uint64_t bottom = fixture_.document().layers.records[0].id;
  Value behind = request(tonal);
  behind["document_revision"] = fixture_.session.revision - 1;
  Value other = request(tonal);
  other["document_identity"] = fixture_.document().identity + 7;
  Value inactive = request(tonal);
  inactive["layer_id"] = bottom;
  const auto hsl = [&](double hue) { return request({{"hue", hue}, {"saturation", 0}, {"lightness", 0}}, "hsl"); };
  const ActionError conflict{"revision_conflict", "The color preview belongs to an older document or revision"};
  struct Case {
    const char* name;
    Op operation;
    Value args;
    std::optional<ActionError> error;
  };
  // The hue limit includes both ends: 180 and -180 pass, 180.5 fails. Brightness 150 gets through
  // the reader and fails the range of the apply action, so its message speaks of args. An empty
  // error marks a request that must be answered.
  const std::vector<Case> cases = {
      {"one revision behind", Op::tonal_preview, behind, conflict},
      {"another document", Op::tonal_preview, other, conflict},
      {"a layer that is not active", Op::tonal_preview, inactive,
       ActionError{"invalid_layer", "The color preview must name the active raster layer"}},
      {"hue 180", Op::hsl_preview, hsl(180), std::nullopt},
      {"hue -180", Op::hsl_preview, hsl(-180), std::nullopt},
      {"hue 180.5", Op::hsl_preview, hsl(180.5),
       ActionError{"hsl_preview",
                   "HSL requires finite hue within 180 degrees and saturation/lightness within 100 percent"}},
      {"an unknown HSL key", Op::hsl_preview, request({{"tint", 1}}, "hsl"),
       ActionError{"invalid_arguments", "unknown field `tint`, expected one of `hue`, `saturation`, `lightness`"}},
      {"brightness the reader takes and the action refuses", Op::tonal_preview, request({{"brightness", 150}}),
       ActionError{"invalid_arguments", "args.brightness is out of range"}},
      {"a tonal value that is not a number", Op::tonal_preview, request({{"contrast", "high"}}),
       ActionError{"invalid_arguments", "invalid type: string \"high\", expected f64"}},
      {"a grayscale key of another kind", Op::grayscale_preview, request({{"level", 3}}),
       ActionError{"invalid_arguments", "unknown field `level`, expected `amount`"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const auto answer = dispatch_builtin_operation(fixture_.session, test.operation, test.args);
    ASSERT_EQ(answer.ok(), !test.error) << (answer.ok() ? std::string() : answer.error().message);
    if (test.error) {
      EXPECT_EQ(answer.error(), *test.error);
    }
  }
  // Through the executor the same stale request is refused before anything runs.
  EXPECT_EQ(fixture_.refusal("test.tonal_preview", behind), conflict);
}

TEST_F(ColorPreviews, KernelsContactsAndLocks) {
  const Value posterize = request({{"levels", 4}});
  // The flag is set on the record itself, which leaves the revision as it was, so the request
  // built above is still current and fails on the lock.
  fixture_.document().layers.records[0].pixel_locked = true;
  EXPECT_EQ(fixture_.refusal("test.posterize_preview", posterize).code, "pixel_locked");
  fixture_.document().layers.records[0].pixel_locked = false;

  // The pointer goes down without coming up, which leaves a stroke open. The request after it is
  // built anew, so that it carries the current revision.
  ASSERT_TRUE(fixture_.run("canvas.pointer", {{"phase", "down"}, {"x", 3}, {"y", 3}, {"pressure", 1}}).ok());
  EXPECT_EQ(fixture_.refusal("test.posterize_preview", request({{"levels", 4}})),
            (ActionError{"stroke_active", "Finish the current contact before requesting a color preview"}));
  ASSERT_TRUE(fixture_.run("canvas.pointer", {{"phase", "up"}, {"x", 3}, {"y", 3}, {"pressure", 1}}).ok());

  // The backend is set aside and put back at the end. Without it HSL reports an error of its own
  // while grayscale reports the missing compositor, so both are checked.
  auto backend = fixture_.document().compositing.backend;
  fixture_.document().compositing.backend = nullptr;
  EXPECT_EQ(fixture_.refusal("test.hsl_preview", request({{"hue", 1}, {"saturation", 0}, {"lightness", 0}}, "hsl")),
            (ActionError{"hsl_unavailable", "Native HSL preview is unavailable"}));
  EXPECT_EQ(fixture_.refusal("test.grayscale_preview", request({{"amount", 50}})),
            (ActionError{"renderer_missing", "A compositor is required for color preview"}));
  fixture_.document().compositing.backend = backend;
}

TEST_F(ColorPreviews, AClearLayerPreviewsAsTheCompositeAndItsActionIsBoundToTheRevision) {
  fixture_.ok("layer.add");
  fixture_.paint_patterns(3);
  // The words hold a colour with zero alpha. Posterizing must not make that colour visible, so the
  // preview has to equal the plain display.
  std::fill(fixture_.document().layers.rasters[1].pixels.begin(), fixture_.document().layers.rasters[1].pixels.end(),
            0x00FF8040u);
  engine::mark_document_fully_damaged(fixture_.document());
  const Value answer = fixture_.ok("test.posterize_preview", request({{"levels", 4}}));
  EXPECT_EQ(pixels_of(answer), fixture_.display());

  // Adding a layer moves the revision past the one stored in the earlier answer, so the call taken
  // from that answer is refused instead of changing a document its preview did not show.
  fixture_.ok("layer.add");
  const Value& apply = answer["apply"];
  const auto late = fixture_.run(apply["action"].get<std::string>(), apply["args"],
                                 apply["expected_revision"].get<std::uint64_t>());
  ASSERT_FALSE(late.ok());
  EXPECT_EQ(late.error().code, "revision_conflict");
}

TEST(ColorDialogs, HeadlessHostsAreToldTheDirectAction) {
  AdjustmentSession fixture;
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"test.hsl_dialog", "Hue/Saturation controls require the desktop; use layer.hue_saturation for headless editing"},
      {"test.tonal_dialog",
       "Brightness/Contrast controls require the desktop; use layer.brightness_contrast for headless editing"},
      {"test.grayscale_dialog", "Grayscale controls require the desktop; use layer.grayscale for headless editing"},
      {"test.threshold_dialog", "Quantization controls require the desktop; use the direct layer action headlessly"},
      {"test.posterize_dialog", "Quantization controls require the desktop; use the direct layer action headlessly"},
  };
  for (const auto& [action, message] : cases)
    EXPECT_EQ(fixture.refusal(action), (ActionError{"ui_unavailable", message})) << action;
}

TEST(ColorDialogs, TheDesktopQueuesACommandForTheActiveLayer) {
  AdjustmentSession fixture(24, 16, desktop_client);
  PaintingSession& session = fixture.session;
  const std::uint64_t revision = session.revision;
  EXPECT_EQ(fixture.ok("test.posterize_dialog"), (Value{{"queued", true},
                                                        {"document_identity", session.document.identity},
                                                        {"revision", revision},
                                                        {"layer_id", 1}}));
  EXPECT_EQ(session.revision, revision);
  ASSERT_EQ(session.presentation.size(), 1u);
  EXPECT_EQ(session.presentation.requests().back(), (Value{{"id", "posterize.open"},
                                                           {"value", {{"levels", 4}}},
                                                           {"queued", true},
                                                           {"document_identity", session.document.identity},
                                                           {"revision", revision},
                                                           {"layer_id", 1}}));
  // A partial set is filled up with defaults before it is queued, so the command holds three
  // values though the caller gave the hue alone. Here the values stand under parameters for HSL
  // too, unlike in a preview request.
  fixture.ok("test.hsl_dialog", {{"parameters", {{"hue", 20}}}});
  EXPECT_EQ(session.presentation.requests().back()["value"],
            (Value{{"hue", 20.0}, {"saturation", 0.0}, {"lightness", 0.0}}));

  // The handlers' own checks, behind the actions' input schemas.
  struct Case {
    Operation operation;
    Value args;
    ActionError error;
  };
  const std::vector<Case> cases = {
      {Operation::threshold_dialog, {{"parameters", {{"levels", 4}}}},
       {"invalid_arguments", "Invalid quantization parameters"}},
      {Operation::tonal_dialog, {{"parameters", {{"brightness", 101}}}},
       {"invalid_arguments", "args.brightness is out of range"}},
      {Operation::grayscale_dialog, {{"parameters", {{"amount", -1}}}},
       {"invalid_arguments", "args.amount is out of range"}},
      {Operation::hsl_dialog, {{"parameters", {{"saturation", 101}}}},
       {"hsl_preview", "HSL requires finite hue within 180 degrees and saturation/lightness within 100 percent"}},
  };
  // The count is taken before the refused calls and compared after them, so a handler that queued
  // first and checked later would be caught.
  const std::size_t queued = session.presentation.size();
  for (const Case& test : cases) {
    const auto answer = dispatch_builtin_operation(session, test.operation, test.args);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), test.error);
  }
  EXPECT_EQ(fixture.refusal("test.tonal_dialog", {{"parameters", {{"brightness", 101}}}}).code, "invalid_arguments");
  EXPECT_EQ(session.presentation.size(), queued);

  while (session.presentation.size() < presentation_queue_capacity)
    session.presentation.push_unbounded(Value{{"id", "filler"}});
  // The whole list is compared and not just its size, so dropping an older command to make room
  // for the new one would show.
  const auto before = session.presentation.requests();
  EXPECT_EQ(fixture.refusal("test.grayscale_dialog"),
            (ActionError{"presentation_queue_full", "Wait for queued presentation commands before retrying"}));
  EXPECT_EQ(session.presentation.requests(), before);
}

}  // namespace
}  // namespace tavelu::application
