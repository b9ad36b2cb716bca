// The session clipboard payload: its digest against a hashlib reference,
// the bounds a payload must keep, and the "clipboard" object of copy, cut,
// paste and the clipboard status.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "engine/clipboard/digest_prefix.h"
#include "engine/clipboard/session_clipboard.h"
#include "engine/document/spare_planes.h"
#include "reference_script.h"

namespace tavelu::engine {
namespace {

// The tests compare whole texts, so key order and spacing count as well as values.
std::string text_of(const json::Value& value) { return json::to_text(value).value(); }

TEST(SessionClipboardJson, AnEmptyClipboardIsUnavailable) {
  EXPECT_EQ(text_of(write_session_clipboard_status_json(nullptr)), R"({"available":false,"scope":"session"})");
}

// The payload is filled by hand, bypassing the bounds check of the builder, which would refuse the
// origin of -3. The digest of repeated letters shows that the writers report the stored field
// rather than hashing the pixels. The 800 bytes are 10 x 20 pixels at four bytes each.
TEST(SessionClipboardJson, APayloadReportsItsBlockWithSortedKeys) {
  auto payload = std::make_shared<SessionClipboardPayload>();
  payload->pixels.assign(200, 0xFF000000u);
  payload->width = 10;
  payload->height = 20;
  payload->origin_x = -3;
  payload->origin_y = 5;
  payload->source_width = 640;
  payload->source_height = 480;
  payload->digest = std::string(64, 'a');
  const std::string expected = R"({"available":true,"bytes":800,"height":20,"origin":[-3,5],"scope":"session",)"
                               R"("sha256":")" + std::string(64, 'a') +
                               R"(","source_size":[640,480],"width":10})";
  EXPECT_EQ(text_of(write_session_clipboard_status_json(payload)), expected);
  // The status of a filled clipboard and the content object must stay the same text.
  EXPECT_EQ(text_of(write_clipboard_content_json(*payload)), expected);
}

// The words the reference script makes for a seed.
std::vector<uint32_t> seeded_pixels(uint64_t count, uint32_t seed) {
  std::vector<uint32_t> pixels(count);
  // The index product is taken in 64 bits and the cast keeps the low 32, while the seed product
  // already wraps at 32. For seed 3 the words start 121509, 2654557270, 1014025735. The script has
  // to follow the same arithmetic or the digests differ.
  for (uint64_t i = 0; i < count; ++i) pixels[i] = static_cast<uint32_t>(i * 2654435761u + seed * 40503u);
  return pixels;
}

// Every build that exchanges origin records must open the digest alike.
TEST(SessionClipboardDigest, ThePrefixIsTheFrozenTwentySevenBytes) {
  EXPECT_EQ(session_clipboard_digest_prefix.size(), 27u);
  EXPECT_EQ(session_clipboard_digest_prefix, "TaVeLu session clipboard v1");
}

TEST(SessionClipboardDigestReference, MatchesHashlibOverPrefixSizesAndWords) {
  struct Case {
    ClipboardPlacement placement;
    uint32_t seed;
  };
  // Alike but for one origin or source value, and blocks at the edges.
  const Case cases[] = {
      {{1, 1, 5, 7, 10, 10}, 3},      {{1, 1, 5, 8, 10, 10}, 3},     {{1, 1, 5, 7, 10, 11}, 3},
      {{3, 2, 0, 0, 3, 2}, 9},        {{17, 5, 4000, 91, 4096, 96}, 1}, {{4096, 1, 0, 4095, 4096, 4096}, 77},
  };
  std::ostringstream arguments;
  arguments << "tests/engine/reference/clipboard_digest.py";
  for (const Case& c : cases) {
    const ClipboardPlacement& p = c.placement;
    // The field order is what the script is handed; the first case becomes "1,1,5,7,10,10,3".
    arguments << ' ' << p.width << ',' << p.height << ',' << p.origin_x << ',' << p.origin_y << ','
              << p.source_width << ',' << p.source_height << ',' << c.seed;
  }
  const auto expected = tavelu::testing::reference_json_lines(arguments.str());
  // Stops before the loop, which indexes the script's lines by case number.
  ASSERT_EQ(expected.size(), std::size(cases)) << "the reference script did not run";
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(expected[i]["case"].get<std::string>());
    const ClipboardPlacement& p = cases[i].placement;
    std::vector<uint32_t> pixels = seeded_pixels(p.width * p.height, cases[i].seed);
    // Hashes before the builder is called, because the pixels are moved into the payload on the
    // next line.
    EXPECT_EQ(session_clipboard_digest(pixels, p), expected[i]["sha256"].get<std::string>());
    auto payload = build_session_clipboard_payload(std::move(pixels), p);
    ASSERT_TRUE(payload.ok()) << payload.error();
    EXPECT_EQ(payload.value()->digest, expected[i]["sha256"].get<std::string>());
  }
}

TEST(SessionClipboardPayloadBounds, OutOfRangeBlocksAreRefused) {
  struct Case {
    const char* name;
    ClipboardPlacement placement;
    uint64_t pixel_count;
  };
  // Except in the last row, the pixel count equals width times height, so the refusal comes from
  // the placement and not from the count. For the right edge, 2 + 3 = 5 exceeds a source width of
  // 4.
  const Case refused[] = {
      {"no width", {0, 1, 0, 0, 1, 1}, 0},
      {"wider than 4096", {4097, 1, 0, 0, 4096, 1}, 4097},
      {"a source wider than 4096", {1, 1, 0, 0, 4097, 1}, 1},
      {"no source height", {1, 1, 0, 0, 1, 0}, 1},
      {"a negative origin", {1, 1, -1, 0, 4, 4}, 1},
      {"past the source's right edge", {3, 1, 2, 0, 4, 4}, 3},
      {"past the source's bottom edge", {1, 3, 0, 2, 4, 4}, 3},
      {"a pixel too few", {2, 2, 0, 0, 4, 4}, 3},
  };
  for (const Case& c : refused) {
    auto payload = build_session_clipboard_payload(std::vector<uint32_t>(c.pixel_count, 0u), c.placement);
    ASSERT_FALSE(payload.ok()) << c.name;
    EXPECT_EQ(payload.error(), "Invalid clipboard payload bounds") << c.name;
  }
  // The accepted neighbour of the edge cases: 2 + 2 = 4 ends exactly on both source edges.
  auto fits = build_session_clipboard_payload(std::vector<uint32_t>(4, 0u), {2, 2, 2, 2, 4, 4});
  ASSERT_TRUE(fits.ok());
  EXPECT_EQ(fits.value()->origin_x, 2);
  EXPECT_EQ(fits.value()->source_height, 4u);
}

// A replaced payload's plane serves the next take of its size once no one
// holds the payload.
TEST(SessionClipboardPayload, ItsPlaneIsKeptWhenTheLastHolderLetsGo) {
  // Empties the store first, since the counts below are absolute and earlier tests may have left
  // planes in it.
  release_spare_planes();
  const uint64_t side = 256;
  auto payload = build_session_clipboard_payload(std::vector<uint32_t>(side * side, 0x80402010u),
                                                 {side, side, 0, 0, side, side});
  ASSERT_TRUE(payload.ok());
  // A second holder, so that replacing the payload below does not yet destroy the first one.
  SharedSessionClipboard other = payload.value();
  payload = build_session_clipboard_payload(std::vector<uint32_t>(1, 0u), {1, 1, 0, 0, 1, 1});
  EXPECT_EQ(spare_plane_count().planes, 0u);  // still held
  // Drops the last reference, which is the moment the plane moves into the store.
  other.reset();
  EXPECT_EQ(spare_plane_count().planes, 1u);
  // The old pixel value is still there, which shows that the kept plane itself is handed out, not
  // a fresh zeroed one. A caller that needs a clear plane must overwrite it.
  EXPECT_EQ(take_spare_plane(side * side), std::vector<uint32_t>(side * side, 0x80402010u));
  release_spare_planes();
}

}  // namespace
}  // namespace tavelu::engine
