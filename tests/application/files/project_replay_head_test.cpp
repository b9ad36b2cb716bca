// Whether a document read back is the head state of its replay, judged
// against the state the journal itself recorded for the session.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application/replay/live_journal.h"
#include "application/session/painting_contact.h"
#include "application/session_fixture.h"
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
  LiveReplayJournal journal;

  RecordedSession() {
    fixture.registry.add_builtin("mask.create", Operation::mask_create);
    fixture.registry.loaded["compositing"] = std::make_shared<testing::LibraryPlugin>(
        plugins::testing::built_library("tavelu_compositing.so", "compositing"));
    bind_session_compositor(fixture.session);
    fixture.session.journal = &journal;
  }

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
  const engine::replay::ReplayState& head = *recorded.journal.live_recording()->committed_state;
  ASSERT_EQ(session.document.masks.planes.size(), 1u);

  constexpr std::uint64_t width = 150;
  struct Case {
    const char* name;
    std::function<void(engine::Document&)> change;
    bool matches;
  };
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
         engine::MaskPlane::Explicit samples(d.width * d.height, 255);
         if (const auto* uniform = std::get_if<engine::MaskPlane::Uniform>(&plane.samples))
           samples.assign(samples.size(), uniform->value);
         else
           samples = std::get<engine::MaskPlane::Explicit>(plane.samples);
         samples[70 * width + 100] = static_cast<std::uint8_t>(samples[70 * width + 100] ^ 0x80u);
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

}  // namespace
}  // namespace tavelu::application
