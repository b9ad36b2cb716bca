// Threshold and posterize previews over the built compositing library: the
// canvas with the active layer quantized by the kernel's rules, the apply
// action, and the refusals of the request.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "application/session/dispatcher.h"
#include "application/session_fixture.h"
#include "common/base64.h"
#include "plugins/built_library.h"
#include "png_reading.h"
#include "temp_folder.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using testing::error_of;
using testing::SessionFixture;

// The kernels' rules on one pixel word; a transparent pixel is kept.
std::uint32_t threshold(std::uint32_t p, std::uint32_t level) {
  // Alpha 0 returns the word untouched, with whatever colour it carries; expected() below deals
  // with that colour.
  if ((p >> 24) == 0) return p;
  const std::uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
  // The weights add up to 256, so comparing with 256 * level needs no division. Equality goes to
  // white: grey 100 at level 100 gives 25600 < 25600, which is false. Level 0 therefore turns
  // every visible pixel white, and level 255 leaves only pure white as white.
  const std::uint32_t v = 54 * r + 183 * g + 19 * b < 256 * level ? 0 : 0xFFFFFF;
  return (p & 0xFF000000u) | v;
}
// Needs n of at least 2, since n - 1 divides.
std::uint32_t posterize(std::uint32_t p, std::uint32_t n) {
  if ((p >> 24) == 0) return p;
  // Rounds the channel to one of n steps, then spreads the steps over 0 to 255. With n 4, value
  // 100 gives step (300 + 127) / 255 = 1 and then (255 + 1) / 3 = 85. With n 2, 127 falls to 0 and
  // 128 rises to 255; with n 256 each value maps to itself.
  const auto t = [&](std::uint32_t v) { return (255 * ((v * (n - 1) + 127) / 255) + (n - 1) / 2) / (n - 1); };
  return (p & 0xFF000000u) | t(p >> 16 & 0xFF) << 16 | t(p >> 8 & 0xFF) << 8 | t(p & 0xFF);
}

class QuantizationPreviews : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-quantize");
    ASSERT_FALSE(folder_.empty());
    fixture_.registry.loaded["compositing"] = std::make_shared<testing::LibraryPlugin>(
        plugins::testing::built_library("tavelu_compositing.so", "compositing"));
    bind_session_compositor(fixture_.session);
    // Without a backend the previews refuse, as the end of Refusals shows, so a failed bind stops
    // the test here.
    ASSERT_NE(fixture_.session.document.compositing.backend, nullptr);
    // Registered so that one preview can be run by name through the fixture. The other previews in
    // these tests go straight to dispatch_builtin_operation.
    fixture_.registry.add_builtin("preview.threshold", Operation::threshold_preview);
    std::vector<std::uint32_t>& pixels = fixture_.session.document.layers.rasters[0].pixels;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const auto v = static_cast<std::uint32_t>(i * 2654435761u);
      // Each seventh pixel gets alpha 0, which makes 39 of the 273 pixels clear, and the rest have
      // the lowest alpha bit set, so they cannot be clear by chance. Colour bits are written to
      // clear pixels too, so a preview that let hidden colour through would differ from
      // expected().
      pixels[i] = (i % 7 == 0 ? 0u : (v | 0x01000000u) & 0xFF000000u) | (v >> 5 & 0x00FFFFFFu);
    }
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Reads identity and revision at the moment of the call, so a request describes the session as
  // it is then. Refusals starts from this valid form and spoils one thing at a time.
  json::Value request(json::Value parameters) const {
    return json::Value{{"document_identity", fixture_.session.document.identity},
                       {"document_revision", fixture_.session.revision},
                       {"layer_id", 1},
                       {"parameters", std::move(parameters)}};
  }
  // The canvas of one layer composited alone: clear pixels become 0.
  std::vector<std::uint32_t> expected(std::uint32_t (*rule)(std::uint32_t, std::uint32_t), std::uint32_t value) {
    // Starts from the layer as it stands now, which is the source the preview reads, since a
    // preview leaves the pixels alone.
    std::vector<std::uint32_t> words = fixture_.session.document.layers.rasters[0].pixels;
    // The rules keep a clear pixel's colour, but compositing does not: 0x00123456 must come out as
    // 0.
    for (std::uint32_t& word : words) word = (word >> 24) == 0 ? 0 : rule(word, value);
    return words;
  }
  bool shows(const json::Value& answer, const std::vector<std::uint32_t>& words) {
    const auto bytes = decode_canonical_base64(answer["data"].get<std::string>(), std::size_t{1} << 30);
    // The check of `bytes` comes first, so data that is not canonical base64 makes this false and
    // is not dereferenced.
    return bytes && testing::decodes_to(testing::read_png_bytes(*bytes, folder_ / "preview.png"), words);
  }

  SessionFixture fixture_{21, 13};
  fs::path folder_;
};

TEST_F(QuantizationPreviews, TheActiveLayerQuantizedAndTheActionThatAppliesIt) {
  const std::vector<std::uint32_t> before = fixture_.session.document.layers.rasters[0].pixels;
  const auto answered = fixture_.run("preview.threshold", request(json::Value{{"level", 100}}));
  ASSERT_TRUE(answered.ok()) << error_of(answered).message;
  // A run by name wraps the answer in "result"; the direct dispatches below return the answer
  // itself.
  const json::Value& answer = answered.value()["result"];
  EXPECT_TRUE(shows(answer, expected(threshold, 100)));
  EXPECT_EQ(answer["width"], 21);
  EXPECT_EQ(answer["height"], 13);
  EXPECT_EQ(answer["mimeType"], "image/png");
  EXPECT_EQ(answer["parameters"], (json::Value{{"level", 100}}));
  // The preview hands back a ready action with its arguments and the revision it was made for. The
  // revision is read after the run, so this also shows that the preview did not advance it.
  EXPECT_EQ(answer["apply"], (json::Value{{"action", "layer.threshold"},
                                          {"args", {{"level", 100}}},
                                          {"expected_revision", fixture_.session.revision}}));
  // One layer copy of 273 pixels at 4 bytes, 1,092 bytes.
  EXPECT_EQ(answer["cost"]["source_scratch_bytes"], 21 * 13 * 4);
  EXPECT_EQ(fixture_.session.document.layers.rasters[0].pixels, before);

  struct Case {
    Operation operation;
    json::Value parameters;
    std::uint32_t (*rule)(std::uint32_t, std::uint32_t);
    std::uint32_t value;
  };
  // Empty parameters stand for level 128 and 4 levels. The others sit on the ends of the ranges, 0
  // and 255 or 2 and 256, apart from 3 levels. 255.0 passes because its value is whole, where 1.5
  // is refused below.
  const std::vector<Case> cases = {
      {Operation::threshold_preview, json::Value::object(), threshold, 128},
      {Operation::threshold_preview, json::Value{{"level", 0}}, threshold, 0},
      {Operation::threshold_preview, json::Value{{"level", 255.0}}, threshold, 255},
      {Operation::posterize_preview, json::Value::object(), posterize, 4},
      {Operation::posterize_preview, json::Value{{"levels", 2}}, posterize, 2},
      {Operation::posterize_preview, json::Value{{"levels", 3}}, posterize, 3},
      {Operation::posterize_preview, json::Value{{"levels", 256}}, posterize, 256},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.value);
    const auto preview = dispatch_builtin_operation(fixture_.session, test.operation, request(test.parameters));
    ASSERT_TRUE(preview.ok()) << preview.error().message;
    EXPECT_TRUE(shows(*preview, expected(test.rule, test.value)));
  }
  // The same request by position, in the order identity, revision, layer, parameters.
  const auto as_array = dispatch_builtin_operation(
      fixture_.session, Operation::posterize_preview,
      json::Value::array({fixture_.session.document.identity, fixture_.session.revision, 1, {{"levels", 5}}}));
  ASSERT_TRUE(as_array.ok()) << as_array.error().message;
  EXPECT_EQ((*as_array)["apply"]["action"], "layer.posterize");
  EXPECT_EQ((*as_array)["apply"]["args"], (json::Value{{"levels", 5}}));
}

TEST_F(QuantizationPreviews, Refusals) {
  const PaintingSession& session = fixture_.session;
  json::Value extra = request(json::Value::object());
  extra["hsl"] = json::Value::object();
  json::Value missing = request(json::Value::object());
  missing.erase("layer_id");
  json::Value older = request(json::Value::object());
  // One ahead of the session, not behind it: this is a conflict as well.
  older["document_revision"] = session.revision + 1;
  json::Value other = request(json::Value::object());
  other["document_identity"] = session.document.identity + 1000;
  json::Value layer = request(json::Value::object());
  layer["layer_id"] = 2;
  const char* unknown =
      "unknown field `hsl`, expected one of `document_identity`, `document_revision`, `layer_id`, `parameters`";
  const char* quantization = "Invalid quantization parameters";
  const char* conflict = "The color preview belongs to an older document or revision";
  struct Case {
    const char* name;
    Operation operation;
    json::Value args;
    ActionError error;
  };
  // One thing is wrong in each request, so a case does not depend on which check runs first.
  // Levels 1 and 257 and level 256 lie just outside the ranges accepted above.
  const std::vector<Case> cases = {
      {"extra key", Operation::threshold_preview, extra, {"invalid_arguments", unknown}},
      {"missing key", Operation::threshold_preview, missing, {"invalid_arguments", "missing field `layer_id`"}},
      {"level 256", Operation::threshold_preview, request({{"level", 256}}), {"invalid_arguments", quantization}},
      {"level 1.5", Operation::threshold_preview, request({{"level", 1.5}}), {"invalid_arguments", quantization}},
      {"level -1", Operation::threshold_preview, request({{"level", -1}}), {"invalid_arguments", quantization}},
      {"level as text", Operation::threshold_preview, request({{"level", "9"}}), {"invalid_arguments", quantization}},
      {"levels for threshold", Operation::threshold_preview, request({{"levels", 3}}),
       {"invalid_arguments", quantization}},
      {"levels 1", Operation::posterize_preview, request({{"levels", 1}}), {"invalid_arguments", quantization}},
      {"levels 257", Operation::posterize_preview, request({{"levels", 257}}), {"invalid_arguments", quantization}},
      {"parameters not an object", Operation::posterize_preview, request(json::Value::array({4})),
       {"invalid_arguments", quantization}},
      {"another revision", Operation::threshold_preview, older, {"revision_conflict", conflict}},
      {"another document", Operation::threshold_preview, other, {"revision_conflict", conflict}},
      {"another layer", Operation::threshold_preview, layer,
       {"invalid_layer", "The color preview must name the active raster layer"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const auto answered = dispatch_builtin_operation(fixture_.session, test.operation, test.args);
    ASSERT_FALSE(answered.ok());
    // Compares code and message together, so rewording a message breaks this test.
    EXPECT_EQ(answered.error(), test.error);
  }
  // Kept for last, because the fixture has no compositor from here on. The request is otherwise
  // valid, which leaves the missing backend as the one cause.
  fixture_.session.document.compositing.backend = nullptr;
  EXPECT_EQ(dispatch_builtin_operation(fixture_.session, Operation::threshold_preview, request(json::Value::object()))
                .error(),
            (ActionError{"renderer_missing", "A compositor is required for color preview"}));
}

}  // namespace
}  // namespace tavelu::application
