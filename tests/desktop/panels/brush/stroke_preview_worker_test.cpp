// The stroke preview worker with a render the test holds: the bounded
// queue of 8 refusing the ninth waiting request with a 32 ms repaint, a
// request that cannot be built sending nothing, the picture kept until a
// poll may upload it, the worker's thread joined when it goes and the
// stack it renders on.

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "desktop/app/app_fixture.h"
#include "desktop/panels/brush/library/stroke_preview_worker.h"
#include "support/fake_clock.h"
#include "support/fake_textures.h"

namespace tavelu::desktop {
namespace {

using namespace std::chrono_literals;

// A render that waits until the test opens it, and counts its calls.
struct HeldRender {
  // Guards open, started and the wait below. The worker's thread runs the render while the test
  // thread opens it, so a test that reads started directly takes this lock first.
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  int started = 0;
  std::uint8_t coverage = 200;

  // The returned function keeps a pointer to this struct, so the struct must outlive the worker
  // that calls it. A call counts itself before it waits, which lets wait_started see a render that
  // is still held. Once open is true it stays true, and later calls pass straight through.
  StrokePreviewRender function() {
    return [this](const application::BrushPreviewRequest&) -> Result<application::BrushPreview> {
      std::unique_lock lock(mutex);
      ++started;
      changed.notify_all();
      changed.wait(lock, [this] { return open; });
      return application::BrushPreview{"brush", std::vector<std::uint8_t>(application::preview_bytes, coverage), 2};
    };
  }
  // Returns once count renders have begun, finished or not. After 5 s it records a failure, but
  // ASSERT_TRUE leaves only this helper, not the test that called it.
  void wait_started(int count) {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return started >= count; }));
  }
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

struct CountingWaker final : ui::Waker {
  void wake() override { ++wakes; }
  // Atomic because the count can be raised on the worker's thread while the test reads it.
  std::atomic<int> wakes{0};
};

struct WorkerTest : ::testing::Test {
  // Declared before repaints, which is built from it. A worker is a local of the test body, so it
  // is gone before these members are.
  test::FakeClock clock;
  ui::TimedRepaints repaints{clock};
  test::FakeTextureRegistry textures;
  CountingWaker waker;
  HeldRender render;
};

TEST_F(WorkerTest, WithTheWorkerBusyAndEightWaitingARequestIsRefusedWithA32msRepaint) {
  StrokePreviewWorker worker(textures, &waker, &repaints, render.function());
  std::vector<std::shared_ptr<StrokePreviewAnswer>> held;
  held.push_back(worker.send({}));
  ASSERT_TRUE(held.back());
  // The first request must have left the queue before the loop fills it. Otherwise it would still
  // hold one of the 8 places, and the loop's last send would be the ninth waiting and be refused.
  render.wait_started(1);
  for (std::size_t i = 0; i < stroke_preview_queue; ++i) {
    held.push_back(worker.send({}));
    ASSERT_TRUE(held.back()) << i;
  }
  EXPECT_TRUE(repaints.timers().empty());
  EXPECT_EQ(worker.send({}), nullptr);
  ASSERT_TRUE(repaints.timers().next());
  // The fake clock does not move during the test, so the due time can be compared exactly.
  EXPECT_EQ(*repaints.timers().next(), clock.now() + 32ms);
  // The worker's destructor joins its thread, which is still held in the first render. Without
  // this the test would never end.
  render.release();
}

TEST_F(WorkerTest, ARequestThatCannotBeBuiltFinishesEmptyAndSendsNothing) {
  AppHarness harness("preview-unknown");
  App& app = harness.start();
  StrokePreviewWorker worker(textures, &waker, &repaints, render.function());
  // No preset has this id in the fresh app, so the slot comes back already finished instead of
  // null.
  const auto slot = worker.request(app, StrokePreviewSource{StrokePreviewSourceKind::preset, "", 987654321});
  ASSERT_TRUE(slot);
  EXPECT_EQ(dynamic_cast<StrokePreviewAnswer&>(*slot).state(), StrokePreviewAnswer::State::no_preview);
  EXPECT_EQ(worker.poll(*slot, true), std::nullopt);
  render.release();
  // The count is read under the lock in case a render did start on the other thread.
  std::lock_guard lock(render.mutex);
  EXPECT_EQ(render.started, 0);
}

TEST_F(WorkerTest, APollThatMayNotUploadKeepsThePictureForTheNextPoll) {
  StrokePreviewWorker worker(textures, &waker, &repaints, render.function());
  render.release();
  const auto slot = worker.send({});
  ASSERT_TRUE(slot);
  // Waits in real time for the worker's thread, at most 500 × 2 ms, about one second.
  for (int i = 0; i < 500 && !slot->image_waiting(); ++i) std::this_thread::sleep_for(2ms);
  ASSERT_TRUE(slot->image_waiting());
  EXPECT_GE(waker.wakes.load(), 1);

  EXPECT_EQ(worker.poll(*slot, false), std::nullopt);
  EXPECT_TRUE(slot->image_waiting());
  EXPECT_TRUE(textures.uploads().empty());
  const std::optional<ui::TextureInfo> shown = worker.poll(*slot, true);
  ASSERT_TRUE(shown);
  // Drawn with the premultiplied blend its pixels need.
  EXPECT_EQ(shown->options.alpha, ui::TextureAlpha::premultiplied);
  EXPECT_FALSE(slot->image_waiting());
  // Once uploaded, the same texture answers each poll, with or without leave to upload, and the
  // upload count stays at one.
  EXPECT_EQ(worker.poll(*slot, false), shown);
  EXPECT_EQ(worker.poll(*slot, true), shown);
  ASSERT_EQ(textures.uploads().size(), 1u);
  // White with the coverage as alpha, premultiplied.
  const std::vector<std::uint8_t>* pixels = textures.pixels(textures.uploads()[0].name);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(pixels->size(), application::preview_bytes * 4);
  // White at coverage 200: each colour byte is 255 × 200 / 255 = 200, and alpha is 200 too.
  EXPECT_EQ((std::vector<std::uint8_t>(pixels->begin(), pixels->begin() + 4)),
            (std::vector<std::uint8_t>{200, 200, 200, 200}));
}

TEST_F(WorkerTest, TheWorkerIsJoinedWhenItGoesSoNoRenderOutlivesIt) {
  std::atomic<bool> finished{false};
  HeldRender& held = render;
  {
    StrokePreviewWorker worker(textures, &waker, &repaints,
                               [&held, &finished](const application::BrushPreviewRequest& request) {
                                 auto result = held.function()(request);
                                 // Keeps the render busy after the gate opens, so the scope ends
                                 // while it is still running. If the destructor did not join,
                                 // finished would still be false at the check below.
                                 std::this_thread::sleep_for(50ms);
                                 finished = true;
                                 return result;
                               });
    const auto slot = worker.send({});
    held.wait_started(1);
    held.release();
  }
  EXPECT_TRUE(finished.load());
}

TEST_F(WorkerTest, TheWorkerRendersOnAThreadWithATwoMebibyteStack) {
  // Declared before the worker, so it still exists until the thread that fills it is joined. Only
  // one request is sent, because a second set_value would throw.
  std::promise<std::size_t> stack;
  StrokePreviewWorker worker(textures, &waker, &repaints,
                             [&stack](const application::BrushPreviewRequest&) -> Result<application::BrushPreview> {
                               pthread_attr_t attributes;
                               // Stays 0 if the attributes cannot be read, which then fails the
                               // comparison with 2 × 1,048,576 bytes.
                               std::size_t size = 0;
                               if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
                                 pthread_attr_getstacksize(&attributes, &size);
                                 pthread_attr_destroy(&attributes);
                               }
                               stack.set_value(size);
                               return fail(new_action_error("test", "no picture"));
                             });
  const auto slot = worker.send({});
  ASSERT_TRUE(slot);
  std::future<std::size_t> size = stack.get_future();
  ASSERT_EQ(size.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(size.get(), std::size_t{2} << 20);
}

}  // namespace
}  // namespace tavelu::desktop
