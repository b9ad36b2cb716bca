// Whether a document read back is the head state of its replay, judged
// against the state the journal itself recorded for the session.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application/replay/live_journal.h"
#include "application/session/painting_contact.h"
#include "application/session_fixture.h"
#include "common/sha256.h"
#include "engine/project/saved_replay_head.h"
#include "plugins/built_library.h"

namespace tavelu::application {
namespace {

using testing::SessionFixture;

Pointer sample(PointerPhase phase, float x, float y) {
  Pointer pointer;
  pointer.phase = phase;
  pointer.x = x;
  pointer.y = y;
  return pointer;
}

// 150 x 90: a grid of three by two tiles, of which the stroke crosses only
// the top row. With a compositor, so that masks render.
struct RecordedSession {
  SessionFixture fixture{150, 90};
  // The session takes the address of this member in the constructor, so a RecordedSession has to
  // stay where it was built. Both tests keep it as a local variable and neither copy nor move it.
  LiveReplayJournal journal;

  RecordedSession() {
    fixture.registry.add_builtin("mask.create", Operation::mask_create);
    fixture.registry.loaded["compositing"] = std::make_shared<testing::LibraryPlugin>(
        plugins::testing::built_library("tavelu_compositing.so", "compositing"));
    bind_session_compositor(fixture.session);
    // Attached last, once the library and the compositor are in place, so the journal follows the
    // test's own actions on a finished setup.
    fixture.session.journal = &journal;
  }

  // Goes down at x 5, moves through x 10, 19 and so on to 136, and lifts at 140. With y 12 the
  // path stays in the top tile row, which covers y 0 to 63. A failed ASSERT leaves this helper but
  // not the test that called it.
  void stroke(float y) {
    ASSERT_TRUE(handle_pointer_event(fixture.session, sample(PointerPhase::down, 5, y), true, false).ok());
    for (float x = 10; x < 140; x += 9)
      ASSERT_TRUE(handle_pointer_event(fixture.session, sample(PointerPhase::move, x, y), true, false).ok());
    ASSERT_TRUE(handle_pointer_event(fixture.session, sample(PointerPhase::up, 140, y), true, false).ok());
  }
};

TEST(SavedReplayHead, TheRecordedDocumentMatchesAndEveryDifferenceIsFound) {
  RecordedSession recorded;
  PaintingSession& session = recorded.fixture.session;
  ASSERT_TRUE(recorded.fixture.run("layer.add").ok());
  ASSERT_TRUE(recorded.fixture.run("layer.rename", json::Value{{"index", 1}, {"name", "Ink"}}).ok());
  recorded.stroke(12);
  const auto mask = recorded.fixture.run("mask.create", json::Value{{"owner", {{"kind", "layer"}, {"id", 2}}}});
  ASSERT_TRUE(mask.ok()) << testing::error_of(mask).message;
  ASSERT_NE(recorded.journal.live_recording(), nullptr);
  // Taken after the last action, so it is the state that follows the mask. The cases below change
  // copies of the document, which leaves both this state and the session as they are for the whole
  // loop.
  const engine::replay::ReplayState& head = *recorded.journal.live_recording()->committed_state;
  // The mask cases below index planes[0] and clear the list, which shows something only when there
  // is a plane to change.
  ASSERT_EQ(session.document.masks.planes.size(), 1u);

  constexpr std::uint64_t width = 150;
  struct Case {
    const char* name;
    std::function<void(engine::Document&)> change;
    bool matches;
  };
  // The pixel cases flip bits with XOR, so the value differs whatever was recorded. Index 12 * 150
  // + 40 lies on the stroke in layer 1; index 80 * 150 + 140 lies in the last tile of the grid, in
  // layer 0, where nothing was painted. The last case clears the mask planes and leaves the rest
  // of the document.
  const std::vector<Case> cases = {
      {"as recorded", [](engine::Document&) {}, true},
      {"a painted pixel", [](engine::Document& d) { d.layers.rasters[1].pixels[12 * width + 40] ^= 1u; }, false},
      {"a pixel of an untouched tile",
       [](engine::Document& d) { d.layers.rasters[0].pixels[80 * width + 140] ^= 0x01000000u; }, false},
      {"the active layer", [](engine::Document& d) { d.layers.active = 0; }, false},
      {"a layer's opacity", [](engine::Document& d) { d.layers.rasters[1].opacity = 128; }, false},
      {"a layer's name", [](engine::Document& d) { d.layers.records[1].name = "Other"; }, false},
      {"a mask sample",
       [](engine::Document& d) {
         engine::MaskPlane& plane = d.masks.planes[0];
         // A uniform plane has no single sample to change, so it is spread out to 150 x 90 =
         // 13,500 samples first. The 255 is a placeholder that both branches overwrite.
         engine::MaskPlane::Explicit samples(d.width * d.height, 255);
         if (const auto* uniform = std::get_if<engine::MaskPlane::Uniform>(&plane.samples))
           samples.assign(samples.size(), uniform->value);
         else
           samples = std::get<engine::MaskPlane::Explicit>(plane.samples);
         // Row 70, column 100. XOR promotes to int, hence the cast back to a byte.
         samples[70 * width + 100] = static_cast<std::uint8_t>(samples[70 * width + 100] ^ 0x80u);
         // Stored last, because `uniform` points into the samples that this assignment replaces.
         plane.samples = std::move(samples);
       },
       false},
      {"a mask plane without its item", [](engine::Document& d) { d.masks.planes.clear(); }, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    engine::Document document = session.document;
    test.change(document);
    EXPECT_EQ(engine::document_matches_replay_head(document, head), test.matches);
  }
}

// The head's layer tiles hold their values, and the document's tiles are
// judged against them as their digests would be: the document's tile, cut
// to one value when uniform, hashed and compared with the recorded digest.
TEST(SavedReplayHead, LayerTilesAreJudgedAsTheirDigestsWouldBe) {
  RecordedSession recorded;
  PaintingSession& session = recorded.fixture.session;
  ASSERT_TRUE(recorded.fixture.run("layer.add").ok());
  ASSERT_NE(recorded.journal.live_recording(), nullptr);
  const engine::replay::ReplayState& recorded_head = *recorded.journal.live_recording()->committed_state;
  // The unchanged pair has to match first. Otherwise a case that expects false could pass for a
  // reason outside the tile it changes.
  ASSERT_TRUE(engine::document_matches_replay_head(session.document, recorded_head));

  constexpr std::uint64_t width = 150;
  using Pixels = std::vector<std::uint32_t>;
  // The pixels of tile `tile` of layer 0, row by row, as written below.
  const auto tile_pixels = [](std::uint64_t tile, std::uint32_t seed) {
    // Tile 0 is 64 x 64, 4,096 pixels; tile 2 is the right edge, 150 - 128 = 22 wide and 64 high,
    // 1,408 pixels.
    const engine::replay::TileRect rect = engine::replay::tile_rect(150, 90, tile);
    Pixels pixels(rect.pixels());
    // The assignment runs from right to left: the seed steps on, then the pixel takes it. Seed 5
    // gives 1222621274 first, after unsigned wrap at 32 bits. The same seed gives the same
    // sequence for a tile of any size.
    for (std::uint32_t& pixel : pixels) pixel = seed = seed * 1103515245u + 12345u;
    return pixels;
  };
  // Copies tile rows to canvas rows, so `pixels` needs rect.width * rect.height values. In tile 2,
  // which starts at x 128, the value at column 3 of row 1 goes to canvas index 150 + 128 + 3 =
  // 281.
  const auto write_tile = [](engine::Document& d, std::uint64_t tile, const Pixels& pixels) {
    const engine::replay::TileRect rect = engine::replay::tile_rect(150, 90, tile);
    for (std::uint64_t y = 0; y < rect.height; ++y)
      for (std::uint64_t x = 0; x < rect.width; ++x)
        d.layers.rasters[0].pixels[(rect.y + y) * width + rect.x + x] = pixels[y * rect.width + x];
  };
  const auto held = [](Pixels values) {
    engine::replay::ReplayTile tile;
    // Hashed before the move on the next line empties `values`. Four bytes are hashed per value,
    // so one value and 4,096 copies of it have different digests.
    tile.digest = sha256({reinterpret_cast<const std::uint8_t*>(values.data()), values.size() * 4});
    tile.data = std::make_shared<const Pixels>(std::move(values));
    return tile;
  };
  const Pixels noisy = tile_pixels(0, 5);
  const Pixels noisy_edge = tile_pixels(2, 9);
  Pixels one_off = noisy;
  // Row 62, column 32 of the tile: one bit of one pixel, far from the start.
  one_off[4000] ^= 0x00010000u;
  struct Case {
    const char* name;
    std::uint64_t tile;
    // What the document's tile holds, none for as recorded (transparent).
    std::optional<Pixels> document;
    engine::replay::ReplayTile head;
    bool matches;
  };
  // Without data there is nothing to compare value by value, so the digest alone has to decide.
  engine::replay::ReplayTile digest_only = held({0x07070707u});
  digest_only.data = nullptr;
  // A uniform tile counts as one value, so 4,096 zeros held over a transparent tile do not match,
  // nor do two zeros. The tile that is one pixel off differs in its last pixel, so a check for
  // uniformity has to read to the end. The edge tile with a full tile's count shares seed 9 with
  // noisy_edge: its first 1,408 values agree and the count alone differs.
  const std::vector<Case> cases = {
      {"4,096 equal values over a uniform tile", 0, std::nullopt, held(Pixels(4096, 0u)), false},
      {"its one value over a uniform tile", 0, Pixels(4096, 0x07070707u), held({0x07070707u}), true},
      {"one value under a tile one pixel off", 0,
       [] {
         Pixels p(4096, 0x07070707u);
         p[4095] = 0x07070708u;
         return p;
       }(),
       held({0x07070707u}), false},
      {"every value", 0, noisy, held(noisy), true},
      {"a pixel off", 0, one_off, held(noisy), false},
      {"an edge tile of 22 x 64", 2, noisy_edge, held(noisy_edge), true},
      {"an edge tile held as a full tile's count", 2, noisy_edge, held(tile_pixels(0, 9)), false},
      {"two values", 0, std::nullopt, held({0u, 0u}), false},
      {"a digest alone that matches", 0, Pixels(4096, 0x07070707u), digest_only, true},
      {"a digest alone that does not", 0, std::nullopt, digest_only, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    engine::Document document = session.document;
    if (test.document) write_tile(document, test.tile, *test.document);
    engine::replay::ReplayState head = engine::replay::clone_replay_state(recorded_head);
    // The same tile is replaced in the cloned head and in the copied document, so the answer rests
    // on that tile, and recorded_head serves the next case unchanged.
    engine::replay::edit_plane(head.layers[0]).set(test.tile, test.head);
    // What the digests say: the document's tile cut and hashed.
    const engine::replay::TileRect rect = engine::replay::tile_rect(150, 90, test.tile);
    Pixels cut;
    for (std::uint64_t y = 0; y < rect.height; ++y)
      for (std::uint64_t x = 0; x < rect.width; ++x)
        cut.push_back(document.layers.rasters[0].pixels[(rect.y + y) * width + rect.x + x]);
    if (std::all_of(cut.begin(), cut.end(), [&](std::uint32_t p) { return p == cut[0]; })) cut.resize(1);
    const bool by_digest =
        sha256({reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size() * 4}) == test.head.digest;
    // Checks the table itself: the expected answer must be what hashing the cut tile says, before
    // the function under test is held to it.
    ASSERT_EQ(by_digest, test.matches);
    EXPECT_EQ(engine::document_matches_replay_head(document, head), test.matches);
  }
}

}  // namespace
}  // namespace tavelu::application
