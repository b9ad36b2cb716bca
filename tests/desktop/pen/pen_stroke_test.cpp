// A pen stroke from a source through the queue and the bridge into a
// desktop session paints what the same samples paint when sent as
// canvas.pointer actions to a headless session.

#include <gtest/gtest.h>

#include <vector>

#include "application/builtin_session.h"
#include "../canvas/canvas_road_fixture.h"
#include "desktop/pen/pen_queue.h"
#include "support/fake_clock.h"
#include "windowing/scripted_pen_source.h"

namespace tavelu::desktop {
namespace {

using application::testing::BuiltinSession;
using windowing::PenEntry;

class NoRepaints final : public ui::RepaintRequests {
 public:
  void request_repaint() override {}
  void request_repaint_after(ui::Milliseconds) override {}
};

PenEntry at(float x, float y, std::uint32_t pressure, std::uint32_t time, bool in_contact = true) {
  PenEntry e;
  e.x = x;
  e.y = y;
  e.pressure = pressure;
  e.has_pressure = true;
  e.time = time;
  e.in_contact = in_contact;
  return e;
}

TEST(PenStroke, TheBridgePaintsWhatPointerActionsPaint) {
  windowing::ScriptedPenSource source;
  source.add(at(4, 4, 0, 90, false), windowing::PenPhase::hover);
  source.add(at(6, 8, 128, 100), windowing::PenPhase::down);
  // One report with the history between two events, newest first.
  source.add({at(30, 20, 1024, 130), at(22, 16, 768, 120), at(14, 12, 384, 110)}, windowing::PenPhase::move);
  for (std::uint32_t i = 1; i <= 8; ++i)
    source.add(at(30.0f + 3.0f * static_cast<float>(i), 20.0f + 2.5f * static_cast<float>(i), 1024 - 96 * i, 130 + 10 * i),
               windowing::PenPhase::move);
  source.add(at(56, 40, 0, 230, false), windowing::PenPhase::up);

  test::FakeClock clock;
  NoRepaints repaints;
  PenQueue queue(clock, repaints);
  source.pump(queue);
  std::vector<PenSample> samples;
  const PenDrainStats stats = queue.drain(samples);
  EXPECT_EQ(stats.contact_samples, 13u);
  ASSERT_EQ(samples.size(), 14u);

  // A canvas showing the document from (2, 3) at 100 %.
  BuiltinSession desktop(64, 48, application::desktop_client);
  EXPECT_EQ(testing::deliver_through_canvas(desktop.session, samples, {2.0f, 3.0f}), "");

  BuiltinSession headless(64, 48);
  const std::vector<application::Pointer> sent = testing::session_pointers(desktop.session);
  ASSERT_EQ(sent.size(), 13u);
  for (const application::Pointer& pointer : sent) headless.ok("canvas.pointer", testing::pointer_arguments(pointer));
  const auto& painted = desktop.document().layers.rasters[0].pixels;
  EXPECT_EQ(painted, headless.document().layers.rasters[0].pixels);
  EXPECT_NE(painted, std::vector<std::uint32_t>(painted.size(), painted[0]));
  EXPECT_FALSE(desktop.session.contact.active());
}

TEST(PenStroke, SamplesBecomeSessionPointers) {
  // The document from (10, 20) at 200 %.
  const PenSample down{30.0f, 60.0f, 0.5f, 77, PenPhase::down, 1};
  BuiltinSession desktop(64, 48, application::desktop_client);
  EXPECT_EQ(testing::deliver_through_canvas(desktop.session, std::vector<PenSample>{down}, {10.0f, 20.0f}, 2.0f), "");
  const std::vector<application::Pointer> sent = testing::session_pointers(desktop.session);
  ASSERT_EQ(sent.size(), 1u);
  const application::Pointer& pointer = sent[0];
  EXPECT_EQ(pointer.phase, application::PointerPhase::down);
  EXPECT_FLOAT_EQ(pointer.x, 10.0f);
  EXPECT_FLOAT_EQ(pointer.y, 20.0f);
  EXPECT_FLOAT_EQ(pointer.pressure, 0.5f);
  EXPECT_EQ(pointer.time, 77u);
  EXPECT_TRUE(pointer.pen);
  EXPECT_TRUE(pointer.eraser);
  EXPECT_EQ(pointer.view_x, 30.0f);
  EXPECT_EQ(pointer.view_y, 60.0f);
  // After a down: move and up go on as themselves, a cancel ends the
  // contact with an up at its last sample, hover and leave send nothing.
  const struct {
    PenPhase pen;
    std::optional<application::PointerPhase> session;
  } phases[] = {{PenPhase::move, application::PointerPhase::move},
                {PenPhase::up, application::PointerPhase::up},
                {PenPhase::cancel, application::PointerPhase::up},
                {PenPhase::hover, std::nullopt},
                {PenPhase::leave, std::nullopt}};
  for (const auto& p : phases) {
    BuiltinSession painted(64, 48, application::desktop_client);
    PenSample next = down;
    next.phase = p.pen;
    next.x = 34.0f;
    testing::deliver_through_canvas(painted.session, std::vector<PenSample>{down, next}, {10.0f, 20.0f}, 2.0f);
    const std::vector<application::Pointer> got = testing::session_pointers(painted.session);
    ASSERT_EQ(got.size(), p.session ? 2u : 1u);
    if (p.session) {
      EXPECT_EQ(got[1].phase, *p.session);
      EXPECT_FLOAT_EQ(got[1].x, p.pen == PenPhase::cancel ? 10.0f : 12.0f);
    }
  }
}

}  // namespace
}  // namespace tavelu::desktop
