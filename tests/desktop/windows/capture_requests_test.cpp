// Captures of floating windows: which panels can be captured, the limit of
// 128 pending over all floating windows, where a failure is reported, the
// framebuffer sizes the read-back takes, and a capture that waits while
// the writer is busy with one and two more are queued.

#include "desktop/windows/capture_requests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <variant>

#include "../app/app_fixture.h"
#include "application/session/capture_requests.h"
#include "desktop/capture/capture_flow.h"
#include "desktop/requests/desktop_requests.h"
#include "temp_folder.h"

namespace tavelu::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

json::Value parsed(std::string_view text) { return json::parse(text).value(); }

// Adds up the queues of all floating viewports, since the limit is shared between them. Captures
// of the workspace wait in a list of their own and are not counted.
std::size_t pending(const App& app) {
  std::size_t count = 0;
  for (const auto& [viewport, queue] : app.captures.viewports) count += queue.size();
  return count;
}

// Goes through the general request handler, as the other window commands here do. An identity from
// the session's book travels inside the value, not beside it.
void capture(App& app, json::Value value) {
  handle_desktop_request(app, json::Value{{"id", "window.capture"}, {"value", std::move(value)}});
}

TEST(WindowCaptureRequests, OnlyAFloatingPanelIsCapturedAndAtMost128Wait) {
  AppHarness harness("window-capture");
  App& app = harness.start();
  application::PaintingSession& session = app.session();

  // Docked: "windows.capture" without an identity, the book with one.
  capture(app, parsed(R"({"panel":"brush","path":"/tmp/a.png"})"));
  EXPECT_EQ(session.state_entries["windows.capture"],
            parsed(R"({"path":"/tmp/a.png","status":"failed","error":"Float the window before capturing it"})"));
  // Enters the capture in the session's book first; the identity it returns is what sends the
  // failure there.
  auto identity = application::queue_capture_request(session.captures, "brush", "/tmp/b.png");
  ASSERT_TRUE(identity.ok());
  // The entry of the first failure is removed, so that its absence after the next capture shows
  // the failure went to the book alone.
  session.state_entries.erase("windows.capture");
  capture(app, json::Value{{"panel", "brush"}, {"path", "/tmp/b.png"}, {"request_id", *identity}});
  EXPECT_FALSE(session.state_entries.contains("windows.capture"));
  ASSERT_EQ(session.captures.recent.size(), 1u);
  EXPECT_EQ(session.captures.recent.back().error, std::optional<std::string>("Float the window before capturing it"));
  // A panel that does not exist gets the same answer as a docked one.
  capture(app, parsed(R"({"panel":"nowhere","path":"/tmp/c.png"})"));
  EXPECT_EQ(session.state_entries["windows.capture"]["error"], "Float the window before capturing it");

  handle_desktop_request(app, parsed(R"({"id":"window.command","value":{"panel":"brush","operation":"float"}})"));
  handle_desktop_request(app, parsed(R"({"id":"window.command","value":{"panel":"color","operation":"float"}})"));
  // Alternating panels puts 64 captures on each of two windows, so neither queue reaches 128 by
  // itself and the refusal below must come from the sum. No frame runs in between, so nothing is
  // read back meanwhile.
  for (int i = 0; i < 128; ++i)
    capture(app, json::Value{{"panel", i % 2 == 0 ? "brush" : "color"}, {"path", "/tmp/shot.png"}});
  EXPECT_EQ(pending(app), 128u);
  EXPECT_EQ(app.captures.viewports.size(), 2u);
  session.state_entries.erase("windows.capture");
  capture(app, parsed(R"({"panel":"brush","path":"/tmp/last.png"})"));
  EXPECT_EQ(session.state_entries["windows.capture"],
            parsed(R"({"path":"/tmp/last.png","status":"failed","error":"Screenshot presentation queue is full"})"));
  // The refused capture is not queued, and it does not push out one that waits.
  EXPECT_EQ(pending(app), 128u);
}

TEST(WindowCaptureRequests, AScreenshotWithoutAPathDoesNothing) {
  AppHarness harness("screenshot-request");
  App& app = harness.start();
  // A marker text: if the malformed request reported anything in the status line, it would be
  // overwritten.
  app.status_text = "kept";
  // The value is an object here, where a screenshot takes the path itself as a string. The request
  // is dropped without a capture or a message.
  handle_desktop_request(app, parsed(R"({"id":"screenshot","value":{"path":"/tmp/a.png"},"request_id":1})"));
  EXPECT_TRUE(app.captures.workspace.empty());
  EXPECT_EQ(app.status_text, "kept");
  handle_desktop_request(app, parsed(R"({"id":"screenshot","value":"/tmp/a.png","request_id":7})"));
  ASSERT_EQ(app.captures.workspace.size(), 1u);
  // The request's number stays with the pending capture as its origin.
  EXPECT_EQ(app.captures.workspace.front().origin.request_id, std::optional<std::uint32_t>(7));
}

TEST(WindowCaptureRequests, ACaptureOfAWindowThatWasDockedFails) {
  AppHarness harness("window-capture-docked");
  App& app = harness.start();
  handle_desktop_request(app, parsed(R"({"id":"window.command","value":{"panel":"brush","operation":"float"}})"));
  capture(app, parsed(R"({"panel":"brush","path":"/tmp/gone.png"})"));
  ASSERT_EQ(pending(app), 1u);
  // Docks the panel before any frame has run since the capture was queued, so the capture loses
  // its viewport while still pending. The frames that follow must clear it and report why, or it
  // would hold one of the 128 places.
  handle_desktop_request(app, parsed(R"({"id":"window.command","value":{"panel":"brush","operation":"tab","target":"layers"}})"));
  harness.frames(3);
  EXPECT_EQ(pending(app), 0u);
  EXPECT_EQ(app.session().state_entries["windows.capture"]["error"],
            "The floating viewport closed or docked before screenshot readback");
}

// A writer whose thread the test starts, and whose wake-up after each
// result the test can hold: the writer then stays on the job it took.
struct HeldWriter {
  // The function passed in stands for the one that starts a thread: it keeps the writer's body and
  // returns an empty optional, meaning no error. It captures `this`, so the object has to stay
  // where it was built.
  HeldWriter() {
    channels.emplace(make_capture_channels([this](std::string_view, std::function<void()> run) {
      body = std::move(run);
      return std::optional<std::string>{};
    }));
  }
  // The channels go first, since closing them is what lets the writer's body return; joining
  // before that would wait on a writer that still expects jobs. A test may have joined already or
  // never started the thread, hence the check.
  ~HeldWriter() {
    channels.reset();
    if (thread.joinable()) thread.join();
  }
  CaptureWriterHandle& handle() { return channels->writer; }
  std::optional<CaptureChannels> channels;
  // The writer's loop, set while the channels are made. Until a test runs it, jobs handed over
  // stay in flight.
  std::function<void()> body;
  std::thread thread;
};

PendingCapture floating_capture(const fs::path& destination) {
  PendingCapture capture = new_pending_capture(CaptureOrigin{}, destination, ui::Instant{});
  capture.viewport = floating_viewport_id(1);
  return capture;
}

std::vector<std::uint8_t> pixels(std::uint32_t width, std::uint32_t height) {
  // The width is widened first, so the product is computed as size_t and not in 32 bits.
  return std::vector<std::uint8_t>(std::size_t{width} * height * 4, 0x7F);
}

TEST(FloatingReadback, FramebufferSizesFromOneTo16777216PixelsAreTaken) {
  struct Case {
    std::uint32_t width;
    std::uint32_t height;
    bool taken;
  };
  // 4096 x 4096 is exactly 16777216 pixels, the largest size taken; one more column makes
  // 16781312. A zero on either side gives no pixels at all.
  const Case cases[] = {{4096, 4096, true}, {1, 1, true}, {4097, 4096, false}, {0, 600, false}, {800, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // This writer's thread is never started, so an accepted job stays in flight and can be
    // counted.
    HeldWriter writer;
    PendingCapture capture = floating_capture("/tmp/never-written.png");
    bool read = false;
    // The callback does the costly read of the framebuffer. The flag shows that a refused size
    // never gets that far.
    const ReadbackStep step = read_back_floating_window(capture, writer.handle(), c.width, c.height, [&] {
      read = true;
      return pixels(c.width, c.height);
    });
    EXPECT_EQ(step, c.taken ? ReadbackStep::handed_over : ReadbackStep::failed);
    EXPECT_EQ(read, c.taken);
    // Set for a refusal as well as for a hand-over: it marks the capture as settled, which makes
    // the later attempts below do nothing.
    EXPECT_TRUE(capture.handed_over->load());
    // A refused size gives its place back and reports the dimensions text.
    EXPECT_EQ(writer.handle().shared->in_flight.load(), c.taken ? 1u : 0u);
    std::optional<CaptureResult> result;
    if (!c.taken) {
      // The refusal is already in the channel although no writer runs, so it was posted by the
      // read-back call itself.
      ASSERT_EQ(writer.channels->results.try_receive(result), ReceiveStatus::received);
      EXPECT_EQ(result->outcome,
                CaptureOutcome::failed("Screenshot dimensions must contain between 1 and 16777216 pixels"));
      EXPECT_EQ(result->viewport, capture.viewport);
      EXPECT_EQ(result->token, capture.token);
    }
    // Whoever comes second does nothing.
    EXPECT_EQ(read_back_floating_window(capture, writer.handle(), 1, 1, [] { return pixels(1, 1); }),
              ReadbackStep::taken_already);
    EXPECT_FALSE(fail_floating_capture(capture, writer.handle(), "late"));
  }
}

TEST(FloatingReadback, AFourthCaptureWaitsUntilTheWriterTakesAJob) {
  const fs::path folder = make_temp_folder("floating-readback");
  // Declared before the lock taken below, so it is destroyed after it. If an assertion ends the
  // test early, the mutex is released first and the writer can finish before the destructor joins
  // it.
  HeldWriter writer;
  CaptureWriterShared& shared = *writer.handle().shared;
  std::vector<PendingCapture> captures;
  for (int i = 0; i < 4; ++i) captures.push_back(floating_capture(folder / ("shot" + std::to_string(i) + ".png")));
  const auto read = [] { return pixels(2, 2); };

  // The writer takes the first job and is held after its result, before its
  // next take: one job being written, none waiting.
  std::unique_lock hold(shared.gui_mutex);
  // The first job is handed over before the thread starts, so it is there for the writer's first
  // take.
  ASSERT_EQ(read_back_floating_window(captures[0], writer.handle(), 2, 2, read), ReadbackStep::handed_over);
  writer.thread = std::thread(writer.body);
  std::optional<CaptureResult> first;
  ASSERT_EQ(writer.channels->results.receive_until(std::chrono::steady_clock::now() + 10s, first),
            ReceiveStatus::received);
  EXPECT_EQ(first->outcome, CaptureOutcome::saved(2, 2));
  // The count covers jobs the writer has not yet taken, so it is back to 0 while the writer is
  // held, which leaves two free places.
  EXPECT_EQ(shared.in_flight.load(), 0u);

  // Two more are queued; the fourth finds no place and stays pending.
  EXPECT_EQ(read_back_floating_window(captures[1], writer.handle(), 2, 2, read), ReadbackStep::handed_over);
  EXPECT_EQ(read_back_floating_window(captures[2], writer.handle(), 2, 2, read), ReadbackStep::handed_over);
  EXPECT_EQ(read_back_floating_window(captures[3], writer.handle(), 2, 2, read), ReadbackStep::waiting);
  // The flag stays false on waiting, unlike on a refusal, so the same capture can be offered again
  // later.
  EXPECT_FALSE(captures[3].handed_over->load());

  // Once the writer takes the next job, the fourth gets its place.
  hold.unlock();
  // One deadline serves both loops below. The count starts at 2 and falls when the writer takes a
  // job, which frees the place the fourth capture needs; the time limit keeps a stuck writer from
  // hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (shared.in_flight.load() == 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(read_back_floating_window(captures[3], writer.handle(), 2, 2, read), ReadbackStep::handed_over);
  std::vector<CaptureResult> results;
  // The first result was received above, so three remain. Waiting in steps of 100 ms lets the loop
  // look at the deadline in between.
  while (results.size() < 3 && std::chrono::steady_clock::now() < deadline) {
    std::optional<CaptureResult> result;
    if (writer.channels->results.receive_until(std::chrono::steady_clock::now() + 100ms, result) ==
        ReceiveStatus::received)
      results.push_back(std::move(*result));
  }
  ASSERT_EQ(results.size(), 3u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(fs::exists(folder / ("shot" + std::to_string(i) + ".png"))) << i;
  // Closing the channels lets the writer's body return, so the join ends; the folder goes last,
  // when nothing can write to it any more.
  writer.channels.reset();
  writer.thread.join();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tavelu::desktop
