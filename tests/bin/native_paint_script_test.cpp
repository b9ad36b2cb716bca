// layer.fill through `tavelu-cli run` with the built-in native paint
// library: the fill of a blank canvas, a fill kept inside a selection, and
// undo, the layer read back by a probe plugin after each step.

#include <openssl/sha.h>

#include <array>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/hex_digest.h"
#include "common/json/json.h"

namespace tavelu::cli::testing {
namespace {

// Checks that a fill changes exactly the pixels it should and that one undo restores the layer.
// Each test runs a script that probes the layer before the fill, after it and after the undo, and
// picks the three readings out of the results by position. The filled layer is compared with
// expected hex text, the undone one with the first reading through a digest.
class NativePaintScript : public CliTest {
 protected:
  void SetUp() override {
    // A first run lays the built-in packages out; the probe joins them.
    ASSERT_EQ(headless({"actions"}).status, 0);
    const fs::path package = plugins() / "probe";
    fs::create_directories(package);
    fs::copy_file(TAVELU_PROBE_PLUGIN, package / fs::path(TAVELU_PROBE_PLUGIN).filename());
    write_file(package / "manifest.json",
               R"({"api_version":1,"id":"probe","name":"Probe","requires":["core"],"library":")" +
                   fs::path(TAVELU_PROBE_PLUGIN).filename().string() +
                   R"(","actions":[{"id":"probe.layer","title":"Layer","native":"layer"}]})");
  }

  // The script's result lines, up to the first failure.
  std::vector<json::Value> run_lines(const std::vector<std::string>& lines, bool succeeds = true) {
    std::string script;
    for (const std::string& line : lines) script += line + "\n";
    const CliRun run = run_script(script);
    // Without this check a caller can still read the results printed before a failing line.
    if (succeeds) {
      EXPECT_EQ(run.status, 0) << run.err;
    }
    std::vector<json::Value> results;
    for (const std::string& line : lines_of(run.out)) results.push_back(json::parse(line).value());
    return results;
  }
};

// The tests repeat 24 and 16 as plain numbers in their loops and counts, so a change of size here
// has to be made there too.
constexpr const char* kProbe = R"({"action":"probe.layer","args":{"width":24,"height":16}})";
constexpr const char* kCanvas = R"({"action":"canvas.new","args":{"width":24,"height":16}})";

std::string pixels_of(const json::Value& line) { return line["data"]["result"]["pixels"].get<std::string>(); }

// Comparing digests keeps a failure message short, as one reading is 24 * 16 * 8 = 3072 digits.
std::string sha256_of_hex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  // Two digits make one byte, so "ff" gives 15 * 16 + 15 = 255. Testing i + 1 keeps the loop from
  // running on empty text and drops an unpaired last digit.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(hex_digit_value(hex[i]) * 16 + hex_digit_value(hex[i + 1])));
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
  SHA256(bytes.data(), bytes.size(), digest.data());
  return hex_digest_string(digest);
}

std::string repeated(const char* word, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += word;
  return text;
}

TEST_F(NativePaintScript, AFillOfTheBlankCanvasAndItsUndo) {
  const auto results = run_lines({kCanvas, kProbe, R"({"action":"layer.fill","args":{"x":3,"y":4,"color":"#3366CC"}})",
                                  kProbe, R"({"action":"history.undo"})", kProbe});
  ASSERT_EQ(results.size(), 6u);
  EXPECT_EQ(results[2]["data"]["result"], (json::Value{{"height", 16}, {"width", 24}}));
  // The blank reading is pinned to fully clear pixels first, which gives the digest comparison
  // after the undo a known basis.
  EXPECT_EQ(pixels_of(results[1]), repeated("00000000", 24 * 16));
  EXPECT_EQ(pixels_of(results[3]), repeated("ff3366cc", 24 * 16));
  EXPECT_EQ(sha256_of_hex(pixels_of(results[5])), sha256_of_hex(pixels_of(results[1])));
}

TEST_F(NativePaintScript, WithASelectionTheFillStaysInside) {
  // The fill point (5, 5) lies inside the selection, and the selection is still active when the
  // fill is undone.
  const auto filled = run_lines({kCanvas, kProbe,
                                 R"({"action":"selection.shape","args":{"kind":"rectangle","x":2,"y":3,"width":10,"height":5}})",
                                 R"({"action":"layer.fill","args":{"x":5,"y":5,"color":"#3366CC"}})", kProbe,
                                 R"({"action":"history.undo"})", kProbe});
  ASSERT_EQ(filled.size(), 7u);
  const std::string after = pixels_of(filled[4]);
  for (std::size_t y = 0; y < 16; ++y)
    for (std::size_t x = 0; x < 24; ++x) {
      // The far edges are exclusive: columns 2 to 11 and rows 3 to 7, 50 pixels in all.
      const bool inside = x >= 2 && x < 12 && y >= 3 && y < 8;
      // A mismatch doesn't end the loop, so a failure lists each wrong pixel and shows the shape
      // of the spill.
      EXPECT_EQ(after.substr((y * 24 + x) * 8, 8), inside ? "ff3366cc" : "00000000") << x << "," << y;
    }
  EXPECT_EQ(sha256_of_hex(pixels_of(filled[6])), sha256_of_hex(pixels_of(filled[1])));
}

}  // namespace
}  // namespace tavelu::cli::testing
