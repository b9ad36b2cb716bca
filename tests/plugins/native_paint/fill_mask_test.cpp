// layer.fill through a mask: gap closing by straight-line scans and by
// line-end pairing, expand and feather, and random fills of line art
// against their Python transcription.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference_script.h"
#include "test_host.h"

namespace tavelu::native_paint::testing {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kInk = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000;

void draw(TestHost& host, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1,
          std::uint32_t color = kInk) {
  for (std::uint32_t y = y0; y <= y1; ++y)
    for (std::uint32_t x = x0; x <= x1; ++x) host.at(x, y) = color;
}

std::size_t count(const TestHost& host, std::uint32_t color) {
  std::size_t n = 0;
  for (std::uint32_t p : host.pixels) n += p == color ? 1 : 0;
  return n;
}

Reply fill(TestHost& host, std::uint32_t x, std::uint32_t y, const std::string& extra) {
  return host.call("fill", R"({"color":"#FF0000","x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + extra +
                               "}");
}

// A square outline from (3, 3) to (16, 16), `thickness` pixels wide, with a
// break across its top edge at column 9.
void broken_outline(TestHost& host, std::uint32_t thickness) {
  const std::uint32_t t = thickness - 1;
  draw(host, 3, 3, 16, 3 + t);
  draw(host, 3, 16 - t, 16, 16);
  draw(host, 3, 3, 3 + t, 16);
  draw(host, 16 - t, 3, 16, 16);
  draw(host, 9, 3, 9, 3 + t, kWhite);
}

// A wall of two strokes that overlap with a one-pixel corridor between them
// (x = 7, rows 10 to 12): above it the left stroke, below it the right one.
void offset_wall(TestHost& host, std::uint32_t thickness) {
  const std::uint32_t t = thickness - 1;
  draw(host, 6 - t, 0, 6, 12);
  draw(host, 8, 10, 8 + t, 23);
}

TEST(GapClosing, StraightLineScans) {
  struct Case {
    const char* name;
    void (*art)(TestHost&, std::uint32_t);
    std::uint32_t thickness;
    std::uint32_t width, height, seed_x, seed_y;
    const char* extra;
    std::uint32_t probe_x, probe_y;  // a pixel across the break
    bool leaks;
  };
  const std::vector<Case> cases = {
      {"two-pixel outline, close gap 1", broken_outline, 2, 20, 20, 9, 9, R"(,"close_gap":1)", 0, 0, false},
      {"two-pixel outline, close gap 0", broken_outline, 2, 20, 20, 9, 9, "", 0, 0, true},
      {"two-pixel outline, close gap 8", broken_outline, 2, 20, 20, 9, 9, R"(,"close_gap":8)", 0, 0, false},
      {"one-pixel outline along its own edge", broken_outline, 1, 20, 20, 9, 9, R"(,"close_gap":1)", 0, 0, false},
      {"two-pixel offset strokes", offset_wall, 2, 16, 24, 2, 2, R"(,"close_gap":1)", 12, 2, false},
      {"two-pixel offset strokes, close gap 0", offset_wall, 2, 16, 24, 2, 2, "", 12, 2, true},
      {"one-pixel offset strokes", offset_wall, 1, 16, 24, 2, 2, R"(,"close_gap":1)", 12, 2, true},
      {"one-pixel offset strokes, close gap 8", offset_wall, 1, 16, 24, 2, 2, R"(,"close_gap":8)", 12, 2, true},
  };
  for (const Case& c : cases) {
    TestHost host(c.width, c.height, kWhite);
    c.art(host, c.thickness);
    ASSERT_EQ(fill(host, c.seed_x, c.seed_y, c.extra).status, 0) << c.name;
    EXPECT_EQ(host.at(c.seed_x, c.seed_y), kRed) << c.name;
    EXPECT_EQ(host.at(c.probe_x, c.probe_y), c.leaks ? kRed : kWhite) << c.name;
  }
  // The sealed break itself stays unpainted, and so do the inner corners:
  // along a diagonal they are one-pixel gaps between two-pixel runs of the
  // edges that meet there.
  TestHost host(20, 20, kWhite);
  broken_outline(host, 2);
  fill(host, 9, 9, R"(,"close_gap":1)");
  EXPECT_EQ(host.at(9, 3), kWhite);
  EXPECT_EQ(host.at(9, 4), kWhite);
  EXPECT_EQ(host.at(9, 5), kRed);
  for (const auto& [x, y] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{{5, 5}, {14, 5}, {5, 14}, {14, 14}})
    EXPECT_EQ(host.at(x, y), kWhite) << x << "," << y;
  EXPECT_EQ(count(host, kRed), 10u * 10u - 4);
}

TEST(GapClosing, LineEndPairing) {
  struct Case {
    const char* name;
    std::uint32_t close_gap;
    std::vector<std::vector<std::uint32_t>> strokes;  // x0, y0, x1, y1 each
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seals;
  };
  const std::vector<Case> cases = {
      // Ends (9, 5) facing right and (12, 7) facing left: the line between
      // them passes (10, 6) and (11, 6).
      {"facing ends offset by (3, 2)", 2, {{2, 5, 9, 5}, {12, 7, 21, 7}}, {{10, 6}, {11, 6}}},
      {"two-pixel strokes", 2, {{2, 5, 9, 6}, {12, 8, 21, 9}}, {{10, 7}, {11, 7}}},
      {"the right end faces away", 2, {{2, 5, 9, 5}, {4, 7, 12, 7}}, {}},
      {"ends beyond the reach", 2, {{2, 5, 9, 5}, {13, 8, 21, 8}}, {}},
      // (9, 5) and (13, 5) face each other, but (11, 5) is line art.
      {"line art across the way", 3, {{2, 5, 9, 5}, {13, 5, 21, 5}, {11, 2, 11, 8}}, {}},
  };
  for (const Case& c : cases) {
    TestHost host(24, 16, kWhite);
    for (const auto& s : c.strokes) draw(host, s[0], s[1], s[2], s[3]);
    const std::size_t white = count(host, kWhite);
    const std::string extra = R"(,"follow_ends":true,"close_gap":)" + std::to_string(c.close_gap);
    ASSERT_EQ(fill(host, 0, 0, extra).status, 0) << c.name;
    EXPECT_EQ(count(host, kRed), white - c.seals.size()) << c.name;
    for (const auto& [x, y] : c.seals) EXPECT_EQ(host.at(x, y), kWhite) << c.name << " " << x << "," << y;
  }
  // The straight-line scans find no break between those ends.
  TestHost host(24, 16, kWhite);
  draw(host, 2, 5, 9, 5);
  draw(host, 12, 7, 21, 7);
  const std::size_t white = count(host, kWhite);
  fill(host, 0, 0, R"(,"close_gap":2)");
  EXPECT_EQ(count(host, kRed), white);
}

TEST(GapClosing, ASeedOnLineArtPaintsNothing) {
  TestHost host(20, 20, kWhite);
  broken_outline(host, 2);
  const std::vector<std::uint32_t> before = host.pixels;
  EXPECT_EQ(fill(host, 3, 3, R"(,"close_gap":1)").status, 0);
  // The seed's own colour is what it compares with, so the fill takes the
  // ink; with gap closing the ink is the barrier and the seed lies on it.
  EXPECT_EQ(host.pixels, before);
}

// A 4 x 4 white square at (4, 4) in a black 12 x 12 layer, filled red.
TEST(EdgeControls, ExpandAndFeather) {
  struct Case {
    const char* extra;
    std::uint32_t square_x;  // where the white square starts (both axes)
    std::vector<std::vector<std::uint32_t>> red_rows;  // the red level of row y, x = 0..11, for y = 0..11
  };
  const auto square = [](std::uint32_t first, std::uint32_t last, std::uint32_t level) {
    std::vector<std::vector<std::uint32_t>> rows(12, std::vector<std::uint32_t>(12, 0));
    for (std::uint32_t y = first; y <= last; ++y)
      for (std::uint32_t x = first; x <= last; ++x) rows[y][x] = level;
    return rows;
  };
  const std::vector<std::vector<std::uint32_t>> nothing(12, std::vector<std::uint32_t>(12, 0));
  std::vector<std::vector<std::uint32_t>> feathered = square(3, 8, 64);
  for (std::uint32_t y = 4; y <= 7; ++y)
    for (std::uint32_t x = 4; x <= 7; ++x) feathered[y][x] = (x == 4 || x == 7 || y == 4 || y == 7) ? 191 : 255;
  const std::vector<Case> cases = {
      {"", 4, square(4, 7, 255)},
      {R"(,"expand":1)", 4, square(3, 8, 255)},
      {R"(,"expand":2)", 4, square(2, 9, 255)},
      {R"(,"expand":-1)", 4, square(5, 6, 255)},
      {R"(,"expand":-2)", 4, nothing},
      {R"(,"feather":1)", 4, feathered},
      // Against the layer border the border counts as an edge.
      {R"(,"expand":-1)", 0, square(1, 2, 255)},
  };
  for (const Case& c : cases) {
    TestHost host(12, 12, kInk);
    draw(host, c.square_x, c.square_x, c.square_x + 3, c.square_x + 3, kWhite);
    ASSERT_EQ(fill(host, c.square_x + 1, c.square_x + 1, c.extra).status, 0) << c.extra;
    for (std::uint32_t y = 0; y < 12; ++y)
      for (std::uint32_t x = 0; x < 12; ++x) {
        const std::uint32_t p = host.at(x, y);
        const bool white = x >= c.square_x && x <= c.square_x + 3 && y >= c.square_x && y <= c.square_x + 3;
        const std::uint32_t level = c.red_rows[y][x];
        // Red over black keeps the alpha and gives red = k; over white the other channels fall.
        const std::uint32_t expected = level == 0 ? (white ? kWhite : kInk)
                                       : white    ? 0xFFFF0000u | ((255 - level) << 8) | (255 - level)
                                                  : 0xFF000000u | (level << 16);
        EXPECT_EQ(p, expected) << c.extra << " at " << x << "," << y;
      }
  }
}

TEST(FillMaskReference, RandomLineArtMatchesItsTranscription) {
  const auto cases = tavelu::testing::reference_json_lines("tests/plugins/native_paint/fill_reference.py");
  ASSERT_FALSE(cases.empty());
  for (const Json& c : cases) {
    TestHost host(c["width"].get<std::uint32_t>(), c["height"].get<std::uint32_t>());
    host.pixels = c["pixels"].get<std::vector<std::uint32_t>>();
    host.alpha_locked = c["alpha_locked"].get<bool>();
    if (!c["selection"].is_null()) host.selection = c["selection"].get<std::vector<std::uint8_t>>();
    if (!c["sample"].is_null()) {
      host.references[9] = c["sample"].get<std::vector<std::uint32_t>>();
      host.composite = c["sample"].get<std::vector<std::uint32_t>>();
    }
    const Reply reply = host.call("fill", c["input"].dump());
    ASSERT_EQ(reply.status, 0) << c["input"].dump() << ": " << reply.text;
    const auto expected = c["expected"].get<std::vector<std::uint32_t>>();
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(host.pixels[i], expected[i]) << c["input"].dump() << " at " << i % host.width() << ","
                                             << i / host.width();
  }
}

}  // namespace
}  // namespace tavelu::native_paint::testing
