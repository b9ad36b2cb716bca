// The XInput2 pen source on a real window of a real X server, driven
// through the server's test pointer (counted as a pen here) by XTEST input,
// as a device moves (a pointer warp, as xdotool moves, is no device motion): the
// phases, positions and times it reports, a window client that still gets
// its own button events, the cancel on focus loss; and the stroke those
// samples paint through the bridge equals the same samples sent as
// canvas.pointer actions.

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <atomic>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "../canvas/canvas_road_fixture.h"
#include "desktop/pen/pen_queue.h"
#include "support/fake_clock.h"
#include "windowing/xinput_pen_source.h"
#include "x11_fixture.h"

namespace tavelu::desktop {
namespace {

using application::testing::BuiltinSession;

class CountingWaker final : public ui::Waker {
 public:
  std::atomic<int> wakes{0};
  void wake() override { ++wakes; }
};

class CountingRepaints final : public ui::RepaintRequests {
 public:
  int requests = 0;
  void request_repaint() override { ++requests; }
  void request_repaint_after(ui::Milliseconds) override { ++requests; }
};

// A mapped 300 x 200 window at the screen's top-left, and a second client
// that selects core button events on it as GLFW does.
struct TestWindow {
  TestWindow() {
    connection = xcb_connect(nullptr, nullptr);
    other = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0 || xcb_connection_has_error(other) != 0) {
      ADD_FAILURE() << "no connection: " << xcb_connection_has_error(connection) << " " << xcb_connection_has_error(other);
      return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    root = screen->root;
    window = xcb_generate_id(connection);
    const std::uint32_t values[] = {screen->white_pixel, 1, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    mapped = testing::eventually([&] {
      xcb_get_window_attributes_reply_t* a =
          xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
      const bool viewable = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(a);
      return viewable;
    });
    // Connections are not ordered among themselves: the window exists for
    // the other client now, and a round trip makes its selection stand
    // before any input is made.
    const std::uint32_t buttons = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;
    xcb_change_window_attributes(other, window, XCB_CW_EVENT_MASK, &buttons);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
  }
  ~TestWindow() {
    xcb_disconnect(other);
    xcb_disconnect(connection);
  }
  // The core button events the other client got.
  int other_buttons() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(other)) {
      const int type = e->response_type & 0x7F;
      if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) ++buttons_seen;
      std::free(e);
    }
    return buttons_seen;
  }
  // Device input through the XTEST extension, at root coordinates.
  void move(std::int16_t x, std::int16_t y) { fake(XCB_MOTION_NOTIFY, 0, x, y); }
  void press() { fake(XCB_BUTTON_PRESS, 1, 0, 0); }
  void release() { fake(XCB_BUTTON_RELEASE, 1, 0, 0); }
  void fake(std::uint8_t type, std::uint8_t detail, std::int16_t x, std::int16_t y) {
    xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root : XCB_NONE, x, y,
                        0);
    // A round trip, so the event has been made before the next one.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }
  void focus(xcb_window_t target) {
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, target, XCB_CURRENT_TIME);
    xcb_flush(connection);
  }

  xcb_connection_t* connection = nullptr;
  xcb_connection_t* other = nullptr;
  xcb_window_t root = XCB_NONE;
  xcb_window_t window = XCB_NONE;
  bool mapped = false;
  int buttons_seen = 0;
};

windowing::PenDeviceKind test_pointer_is_a_pen(std::string_view name, bool) {
  return name.find("XTEST pointer") != std::string_view::npos ? windowing::PenDeviceKind::pen
                                                                : windowing::PenDeviceKind::other;
}

// Pumps the source into the queue until the queue holds a sample of `phase`.
std::vector<PenSample> pump_until(windowing::PenSource& source, PenQueue& queue, std::vector<PenSample>& all,
                                  PenPhase phase) {
  testing::eventually([&] {
    source.pump(queue);
    std::vector<PenSample> drained;
    queue.drain(drained);
    all.insert(all.end(), drained.begin(), drained.end());
    return std::any_of(all.begin(), all.end(), [&](const PenSample& s) { return s.phase == phase; });
  });
  return all;
}

TEST(XInputPen, TheTestPointerDrivesAStrokeAndTheWindowKeepsItsButtons) {
  TestWindow w;
  ASSERT_TRUE(w.mapped);
  CountingWaker waker;
  windowing::XInputPenOptions options;
  options.classify = test_pointer_is_a_pen;
  auto source = windowing::open_xinput_pen_source(w.window, waker, options);
  ASSERT_TRUE(source.ok()) << source.error();

  test::FakeClock clock;
  CountingRepaints repaints;
  PenQueue queue(clock, repaints);
  std::vector<PenSample> samples;
  w.move(50, 60);
  w.press();
  w.move(80, 90);
  w.move(120, 100);
  w.release();
  w.move(600, 500);
  // Events waiting wake the GUI loop.
  EXPECT_TRUE(testing::eventually([&] { return waker.wakes.load() > 0; }));
  pump_until(**source, queue, samples, PenPhase::leave);

  std::vector<PenSample> contact;
  for (const PenSample& s : samples)
    if (s.phase != PenPhase::hover) contact.push_back(s);
  ASSERT_EQ(contact.size(), 5u);
  const struct {
    PenPhase phase;
    float x, y, pressure;
  } expected[] = {{PenPhase::down, 50, 60, 1.0f},
                  {PenPhase::move, 80, 90, 1.0f},
                  {PenPhase::move, 120, 100, 1.0f},
                  {PenPhase::up, 120, 100, 0.0f},
                  {PenPhase::leave, 0, 0, 1.0f}};
  for (std::size_t i = 0; i < contact.size(); ++i) {
    EXPECT_EQ(contact[i].phase, expected[i].phase) << i;
    EXPECT_EQ(contact[i].pressure, expected[i].pressure) << i;
    EXPECT_EQ(contact[i].eraser, 0) << i;
    // The window is at the screen's origin, where made-up samples stand.
    EXPECT_EQ(contact[i].x, expected[i].x) << i;
    EXPECT_EQ(contact[i].y, expected[i].y) << i;
    if (expected[i].phase == PenPhase::leave) {
      EXPECT_EQ(contact[i].time, 0u);
    } else {
      EXPECT_NE(contact[i].time, 0u) << i;
      if (i > 0) {
        EXPECT_GE(contact[i].time, contact[i - 1].time) << i;
      }
    }
  }
  // The motion into the window went to the window the pointer left; the
  // motion out of it is placed where the pointer left.
  ASSERT_FALSE(samples.empty());
  EXPECT_EQ(samples.front().phase, PenPhase::down);
  EXPECT_EQ(samples[samples.size() - 2].phase, PenPhase::hover);
  EXPECT_EQ(samples[samples.size() - 2].x, 600.0f);
  // The other client of the window still got its press and release.
  EXPECT_TRUE(testing::eventually([&] { return w.other_buttons() == 2; }));

  // Through the bridge the samples paint what the pointer actions paint.
  BuiltinSession desktop(300, 200, application::desktop_client);
  EXPECT_EQ(testing::deliver_through_canvas(desktop.session, samples), "");
  BuiltinSession headless(300, 200);
  for (const application::Pointer& p : testing::session_pointers(desktop.session))
    headless.ok("canvas.pointer", testing::pointer_arguments(p));
  const auto& painted = desktop.document().layers.rasters[0].pixels;
  EXPECT_EQ(painted, headless.document().layers.rasters[0].pixels);
  EXPECT_NE(painted, std::vector<std::uint32_t>(painted.size(), painted[0]));
}

TEST(XInputPen, LosingTheFocusCancels) {
  TestWindow w;
  ASSERT_TRUE(w.mapped);
  CountingWaker waker;
  windowing::XInputPenOptions options;
  options.classify = test_pointer_is_a_pen;
  auto source = windowing::open_xinput_pen_source(w.window, waker, options);
  ASSERT_TRUE(source.ok()) << source.error();
  test::FakeClock clock;
  CountingRepaints repaints;
  PenQueue queue(clock, repaints);
  std::vector<PenSample> samples;

  w.focus(w.window);
  w.move(40, 40);
  w.press();
  pump_until(**source, queue, samples, PenPhase::down);
  // A motion whose place no later event tells, then the focus goes.
  w.move(45, 47);
  w.focus(w.root);
  pump_until(**source, queue, samples, PenPhase::cancel);
  w.release();
  ASSERT_GE(samples.size(), 3u);
  const PenSample& moved = samples[samples.size() - 2];
  EXPECT_EQ(moved.phase, PenPhase::move);
  EXPECT_EQ(moved.x, 45.0f);
  EXPECT_EQ(moved.y, 47.0f);
  EXPECT_EQ(samples.back().phase, PenPhase::cancel);
  EXPECT_EQ(samples.back().time, 0u);
  EXPECT_EQ(samples.back().eraser, 0);
}

TEST(XInputPen, WithoutAPenDeviceNothingIsReported) {
  TestWindow w;
  ASSERT_TRUE(w.mapped);
  CountingWaker waker;
  auto source = windowing::open_xinput_pen_source(w.window, waker);  // the test pointer is a mouse
  ASSERT_TRUE(source.ok()) << source.error();
  test::FakeClock clock;
  CountingRepaints repaints;
  PenQueue queue(clock, repaints);
  w.move(30, 30);
  w.press();
  w.release();
  ASSERT_TRUE(testing::eventually([&] { return w.other_buttons() == 2; }));
  (*source)->pump(queue);
  EXPECT_EQ(queue.size(), 0u);
}

}  // namespace
}  // namespace tavelu::desktop
