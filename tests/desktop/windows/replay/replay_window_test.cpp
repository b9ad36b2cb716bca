// The Time-lapse Replay window: the preview's reduction against a NumPy
// reference (replay_preview_reference.py), the playback bookkeeping on a
// fake clock, the texts of its outcomes, and the window over a real
// recording: no events, Verify, PNG frames.

#include "desktop/windows/replay/replay_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/sha256.h"
#include "desktop/windows/replay/replay_playback.h"
#include "desktop/windows/replay/replay_preview.h"
#include "reference_script.h"

namespace tavelu::desktop {
namespace {

namespace replay = engine::replay;

// The same synthetic recording the reference script builds.
replay::ReplayState synthetic_recording(std::uint64_t width, std::uint64_t height) {
  replay::ReplayState state;
  state.metadata.width = width;
  state.metadata.height = height;
  auto plane = std::make_shared<replay::TilePlane>();
  // The tile count follows from the picture's size, and data and digests both get one entry per
  // tile. The digests keep their default values; only the pixels are filled in.
  const std::uint64_t tiles = replay::tile_count(width, height);
  plane->data.resize(tiles);
  plane->digests.resize(tiles);
  for (std::uint64_t t = 0; t < tiles; ++t) {
    const replay::TileRect rect = replay::tile_rect(width, height, t);
    // Packs alpha in the top byte, then red, green and blue. Each value is cut to 8 bits, so
    // larger ones wrap: red 310 becomes 54.
    const auto word = [](std::uint64_t r, std::uint64_t g, std::uint64_t b, std::uint64_t a) {
      return static_cast<std::uint32_t>(((a & 255) << 24) | ((r & 255) << 16) | ((g & 255) << 8) | (b & 255));
    };
    std::vector<std::uint32_t> pixels;
    // Every fifth tile holds a single word instead of one per pixel, so the reduction has to
    // handle both forms. Tile 5 has red 155, green 85, blue 25 and alpha 58, giving 0x3A9B5519.
    if (t % 5 == 0) {
      pixels.push_back(word(t * 31, t * 17, t * 5, t * 11 + 3));
    } else {
      // Pixels are stored row by row with x and y counted inside the tile. Alpha changes from
      // pixel to pixel, so premultiplying shows in the result: in tile 1, pixel (2, 1) has red 18,
      // green 3, blue 13 and alpha 5.
      for (std::uint64_t y = 0; y < rect.height; ++y)
        for (std::uint64_t x = 0; x < rect.width; ++x)
          pixels.push_back(word(x * 7 + y * 3 + t, x ^ y, t * 13, x + 2 * y + t));
    }
    plane->data[t] = std::make_shared<const std::vector<std::uint32_t>>(std::move(pixels));
  }
  state.composite = plane;
  return state;
}

TEST(ReplayPreviewReference, ReducesByNearestPixelAndPremultiplies) {
  const auto cases = tavelu::testing::reference_json_lines("tests/desktop/windows/replay/replay_preview_reference.py");
  // Without this count, a script that printed nothing would let the loop pass unchecked.
  ASSERT_EQ(cases.size(), 5u);
  for (const auto& expected : cases) {
    const std::uint64_t width = expected["width"];
    const std::uint64_t height = expected["height"];
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const ReplayPreviewImage image = replay_preview_image(synthetic_recording(width, height));
    EXPECT_EQ(image.size.width, expected["out_width"].get<std::uint32_t>());
    EXPECT_EQ(image.size.height, expected["out_height"].get<std::uint32_t>());
    // The size worked out on its own must agree with the size of the image actually made.
    EXPECT_EQ(replay_preview_size(width, height), image.size);
    // Four bytes per pixel; asserted because the samples index straight into the buffer.
    ASSERT_EQ(image.rgba.size(), std::size_t{image.size.width} * image.size.height * 4);
    for (const auto& sample : expected["samples"]) {
      // A sample is x, y, then the four channels. In an image 1024 wide, pixel (3, 2) starts at (2
      // × 1024 + 3) × 4 = 8204.
      const std::size_t at = (sample[1].get<std::size_t>() * image.size.width + sample[0].get<std::size_t>()) * 4;
      EXPECT_EQ((std::vector<int>{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]}),
                (std::vector<int>{sample[2], sample[3], sample[4], sample[5]}))
          << sample;
    }
    // The samples show where a picture differs; the hash over all bytes catches differences
    // between them.
    const std::string_view bytes(reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size());
    EXPECT_EQ(sha256_hex(bytes), expected["sha256"].get<std::string>());
  }
}

// The newest event's hash differs only in its first byte, so two values of newest stand for two
// different events. With 0 events there is no hash.
ReplaySourceFacts facts(std::uint64_t events, std::uint8_t newest = 1) {
  ReplayHash hash{};
  hash[0] = newest;
  return ReplaySourceFacts{events, events > 0 ? std::optional<ReplayHash>(hash) : std::nullopt};
}

TEST(ReplayPlayback, PlayFromTheLastEventRestartsAndStepsOncePerFrame) {
  ReplayWindow window;
  window.reset = true;
  prepare_replay_frame(window, facts(4), 0.0);
  EXPECT_EQ(window.speed, 12.0f);
  EXPECT_EQ(window.event_index, 3u) << "a reset selects the newest event";
  // Playback is started on the last event, where nothing is left to play, so it goes back to event
  // 0.
  toggle_replay_playback(window, 4, 0.0);
  EXPECT_TRUE(window.playing);
  EXPECT_EQ(window.event_index, 0u);

  // Frames at 60 Hz: one event every 1/12 s, never two in one frame even
  // after a long pause between frames.
  struct Frame {
    double now;
    std::uint64_t index;
    bool playing;
  };
  // At 12 events a second a step is due after about 0.083 s. The frame at 5.0 moves one event
  // despite the long gap, and 5.01 doesn't catch up, as the wait counts from the last step. 5.2
  // reaches the last event still playing; at 5.3 the next step finds none and playback stops.
  const Frame frames[] = {{1.0 / 60, 0, true}, {0.05, 0, true}, {1.0 / 12, 1, true}, {0.1, 1, true},
                          {5.0, 2, true},      {5.01, 2, true}, {5.2, 3, true},      {5.3, 3, false}};
  for (const Frame& frame : frames) {
    SCOPED_TRACE(frame.now);
    prepare_replay_frame(window, facts(4), frame.now);
    EXPECT_EQ(window.event_index, frame.index);
    EXPECT_EQ(window.playing, frame.playing);
  }
}

TEST(ReplayPlayback, StepButtonsAndClamping) {
  struct Case {
    ReplayStep step;
    std::uint64_t index;
    std::uint64_t events;
    bool enabled;
    std::uint64_t after;
  };
  // A step that would not apply is disabled and also leaves the index alone when applied anyway:
  // next on event 3 of 4 stays at 3. With 0 events, last gives 0 and does not wrap to 0 - 1.
  const Case cases[] = {
      {ReplayStep::first, 2, 4, true, 0},    {ReplayStep::first, 0, 0, false, 0},
      {ReplayStep::previous, 0, 4, false, 0}, {ReplayStep::previous, 2, 4, true, 1},
      {ReplayStep::next, 3, 4, false, 3},    {ReplayStep::next, 2, 4, true, 3},
      {ReplayStep::last, 0, 4, true, 3},     {ReplayStep::last, 0, 0, false, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(static_cast<int>(test.step) * 100 + static_cast<int>(test.index));
    ReplayWindow window;
    window.event_index = test.index;
    // Set beforehand so that the check below shows each step stopping playback, even a disabled
    // one.
    window.playing = true;
    EXPECT_EQ(replay_step_enabled(test.step, test.index, test.events), test.enabled);
    apply_replay_step(window, test.step, test.events);
    EXPECT_EQ(window.event_index, test.after);
    EXPECT_FALSE(window.playing);
  }
  ReplayWindow window;
  // An index past the end is pulled back to the newest event, 9 to 2 with three events, and to 0
  // when there are none.
  window.event_index = 9;
  prepare_replay_frame(window, facts(3), 0);
  EXPECT_EQ(window.event_index, 2u);
  prepare_replay_frame(window, facts(0), 0);
  EXPECT_EQ(window.event_index, 0u);
}

TEST(ReplayPlayback, ANewerEventOrAnotherSourceClearsTheResultLine) {
  ReplayWindow window;
  prepare_replay_frame(window, facts(2, 1), 0);
  // finish_replay_frame remembers the facts that the next prepare_replay_frame compares with, so
  // the calls must come in pairs. Equal facts keep the result line; a new count and hash clear it.
  finish_replay_frame(window, facts(2, 1));
  window.result_line = "2 \u00B7 SHA-256";
  prepare_replay_frame(window, facts(2, 1), 0);
  EXPECT_TRUE(window.result_line);
  finish_replay_frame(window, facts(2, 1));
  prepare_replay_frame(window, facts(3, 2), 0);
  EXPECT_FALSE(window.result_line);

  window.result_line = "Archive verified";
  // Choosing another source clears the line at once, without waiting for a frame, and sets reset
  // so that the next prepare selects that source's newest event.
  select_replay_source(window, ReplaySource::loaded);
  EXPECT_FALSE(window.result_line);
  EXPECT_TRUE(window.reset);
}

TEST(ReplayTexts, OutcomesAndTimes) {
  EXPECT_EQ(replay_verified_line(json::Value{{"result", {{"checked_events", 7}}}}), "7 \u00B7 SHA-256");
  EXPECT_EQ(replay_frames_message(json::Value{{"result", {{"frames", 12}}}}), "12 PNG");
  EXPECT_EQ(replay_elapsed_seconds(0), "0.00");
  EXPECT_EQ(replay_elapsed_seconds(1234), "1.23");
  // Milliseconds are rounded to hundredths, with the half going up: 1.995 s becomes 2.00.
  EXPECT_EQ(replay_elapsed_seconds(1995), "2.00");
  // Times over a minute stay in seconds.
  EXPECT_EQ(replay_elapsed_seconds(61005), "61.01");
  EXPECT_STREQ(replay_source_name(ReplaySource::current), "current");
  EXPECT_STREQ(replay_source_name(ReplaySource::loaded), "loaded");
}

}  // namespace
}  // namespace tavelu::desktop
