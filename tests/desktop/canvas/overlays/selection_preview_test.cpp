// The "selection-preview" texture in step with the selection: small planes
// rendered at once, large ones on the worker one request at a time, results
// for an older selection dropped.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "desktop/canvas/overlays/selection_preview.h"
#include "support/fake_textures.h"

namespace tavelu::desktop {
namespace {

// The preview cache is driven frame by frame with fakes for the textures, the waker and the
// repaint requests, but with real threads. Those threads wait at a gate, so a test can look at the
// cache while a request is certainly unanswered. Opening the gate and repeating frames then brings
// the result in, since a finished picture becomes a texture only during a frame. The last two
// tests leave the cache out and run the worker function directly between two channels.
engine::SharedSelectionWire filled(std::uint64_t width, std::uint64_t height, std::uint8_t value = 255) {
  auto wire = std::make_shared<engine::SelectionWire>();
  wire->width = width;
  wire->height = height;
  wire->coverage = engine::SelectionCoverage(std::vector<std::uint8_t>(width * height, value));
  return wire;
}

// The count is atomic because the worker's thread may call wake() while the test reads it.
class CountingWaker final : public ui::Waker {
 public:
  void wake() override { ++wakes; }
  std::atomic<int> wakes{0};
};

// Only delayed requests are recorded. An empty list therefore says nothing about immediate ones,
// which are ignored.
class CountingRepaints final : public ui::RepaintRequests {
 public:
  void request_repaint() override {}
  void request_repaint_after(ui::Milliseconds delay) override { delays.push_back(delay); }
  std::vector<ui::Milliseconds> delays;
};

// Threads the tests can join once the cache has gone.
struct Threads {
  std::vector<std::thread> started;
  std::vector<std::string> names;
  // When set, the starter returns an error text and starts nothing, as if the system had no thread
  // to give.
  bool refuse = false;
  // The worker waits for this before its first request.
  std::promise<void> open;
  // A shared future can be copied into several threads that wait for the one promise. It has to
  // stand after open, because members are initialised in the order of their declaration.
  std::shared_future<void> gate = open.get_future().share();
  // An empty result means the thread runs; a text is the reason why it does not. The lambda keeps
  // a pointer to this object.
  PreviewThreadStarter starter = [this](std::string_view name, std::function<void()> body) -> std::optional<std::string> {
    if (refuse) return std::string("no threads");
    names.emplace_back(name);
    // The thread holds its own gate and body and does not reach back into this object for them.
    started.emplace_back([gate = gate, body = std::move(body)] {
      gate.wait();
      body();
    });
    return std::nullopt;
  };
  Threads() = default;
  // The starter's captured pointer would still lead to the old place after a move. Declaring the
  // move constructor also removes the implicit copies.
  Threads(Threads&&) = delete;
  ~Threads() {
    // The gate has to open before the joins: a worker still waiting there would never end, and
    // join() would wait with it.
    release();
    for (std::thread& t : started) t.join();
  }
  void release() {
    // Setting a promise a second time throws, and both a test and the destructor may come through
    // here.
    if (!released) open.set_value();
    released = true;
  }
  bool released = false;
};

// The cache lives from frame to frame, while the SelectionPreviewFrame around it is built anew for
// each call, as in a running window.
struct Fixture {
  // Declared first: joined after the cache below let its worker go.
  Threads threads;
  test::FakeTextureRegistry textures;
  CountingWaker waker;
  CountingRepaints repaints;
  SelectionPreviewCache cache;

  void frame(const engine::SharedSelectionWire& selection, SelectionDisplay display = SelectionDisplay::outline,
             float screen_scale = 1.0f) {
    update_selection_preview(cache, SelectionPreviewFrame{selection, display, textures, threads.starter, &waker,
                                                          &repaints, 7, screen_scale});
  }

  // Frames until the texture is there or the pending request ends.
  void frames_until_done(const engine::SharedSelectionWire& selection, float screen_scale = 1.0f) {
    // With the gate closed no result could come, and the loop would run to its deadline.
    threads.release();
    // A worker that never answers ends the loop after 20 seconds without a failure here, so
    // callers have to check the cache afterwards.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      frame(selection, SelectionDisplay::outline, screen_scale);
      // A texture alone is not enough: it can be the former one, still on show while the new
      // request is out.
      if (cache.texture && !cache.pending) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

TEST(SelectionPreviewWorker, APlaneOf65536PixelsIsDrawnAtOnceWithoutAThread) {
  Fixture f;
  const auto selection = filled(256, 256);
  f.frame(selection);
  ASSERT_TRUE(f.cache.texture);
  EXPECT_EQ(f.cache.texture->width, 256u);
  EXPECT_TRUE(f.threads.started.empty());
  // The plane is fully selected, so the cache must not call it empty.
  EXPECT_FALSE(f.cache.empty);
  // An unchanged selection keeps its texture.
  f.frame(selection);
  // The second frame added no upload to the first one.
  EXPECT_EQ(f.textures.uploads().size(), 1u);
}

TEST(SelectionPreviewWorker, ALargerPlaneGoesToTheNamedWorkerAndComesBack) {
  Fixture f;
  const auto selection = filled(257, 256);
  f.frame(selection);
  // 257 × 256 = 65,792 pixels is just over the 65,536 drawn at once. The gate is still closed, so
  // the missing texture does not depend on timing.
  EXPECT_FALSE(f.cache.texture);
  EXPECT_TRUE(f.cache.pending);
  ASSERT_EQ(f.threads.names.size(), 1u);
  EXPECT_EQ(f.threads.names[0], "selection-prev");
  // Linux takes thread names of at most 15 characters; this one has 14.
  EXPECT_LE(f.threads.names[0].size(), 15u);
  f.frames_until_done(selection);
  ASSERT_TRUE(f.cache.texture);
  EXPECT_EQ(f.cache.texture->width, 257u);
  EXPECT_GE(f.waker.wakes.load(), 1);
  // A second large selection reuses the worker.
  const auto other = filled(300, 300);
  f.frames_until_done(other);
  EXPECT_EQ(f.cache.texture->width, 300u);
  // Still one thread after two requests: the worker stays alive between them.
  EXPECT_EQ(f.threads.started.size(), 1u);
}

// The two planes differ in width, so 400 or 500 tells which selection a picture belongs to.
TEST(SelectionPreviewWorker, AResultForAnOlderSelectionIsDropped) {
  Fixture f;
  const auto older = filled(400, 300);
  const auto newer = filled(500, 300);
  f.frame(older);
  ASSERT_TRUE(f.cache.pending);
  // While the first request is out nothing more is sent, and no frame is
  // asked for: each result wakes the window.
  f.frame(newer);
  EXPECT_FALSE(f.cache.texture);
  EXPECT_TRUE(f.repaints.delays.empty());
  f.frames_until_done(newer);
  ASSERT_TRUE(f.cache.texture);
  EXPECT_EQ(f.cache.texture->width, 500u);
  // One wake for the dropped result and one for the wanted one: the first has to wake the window
  // too, as only a later frame can send the newer request.
  EXPECT_GE(f.waker.wakes.load(), 2);
  EXPECT_TRUE(f.repaints.delays.empty());
  // The older picture must not have been uploaded even for a moment, which the final texture alone
  // would not show.
  for (const auto& upload : f.textures.uploads()) EXPECT_EQ(upload.rect.width, 500u);
}

TEST(SelectionPreviewWorker, BelowActualPixelsTheOutlineIsRebuiltAtTheScreensSizeOnBothRoads) {
  Fixture f;
  // Drawn at once: 256 × 256 at 50 % on 128 × 128 texels, the tint at its
  // own size.
  const auto small = filled(256, 256);
  f.frame(small);
  ASSERT_TRUE(f.cache.texture);
  EXPECT_EQ(f.cache.texture->width, 256u);
  f.frame(small, SelectionDisplay::outline, 0.5f);
  ASSERT_TRUE(f.cache.texture);
  EXPECT_EQ(f.cache.texture->width, 128u);
  EXPECT_EQ(f.cache.texture->height, 128u);
  f.frame(small, SelectionDisplay::outline, 0.5f);
  // Two uploads, one at 256 and one at 128: repeating a frame at the same scale renders nothing.
  EXPECT_EQ(f.textures.uploads().size(), 2u);
  f.frame(small, SelectionDisplay::overlay, 0.5f);
  EXPECT_EQ(f.cache.texture->width, 256u);

  // On the worker: 1200 × 900 at 74 % on 888 × 666 texels; at 25 % the
  // texture on show stays until the 300 × 225 one is there.
  const auto large = filled(1200, 900);
  f.frames_until_done(large, 0.74f);
  ASSERT_TRUE(f.cache.texture);
  EXPECT_EQ(f.cache.texture->width, 888u);
  EXPECT_EQ(f.cache.texture->height, 666u);
  // The selection is the same object as before; the changed scale alone makes a new request.
  f.frame(large, SelectionDisplay::outline, 0.25f);
  EXPECT_TRUE(f.cache.pending);
  ASSERT_TRUE(f.cache.texture);
  EXPECT_EQ(f.cache.texture->width, 888u);
  f.frames_until_done(large, 0.25f);
  // Another frame at an unchanged scale must leave no request pending.
  f.frame(large, SelectionDisplay::outline, 0.25f);
  ASSERT_TRUE(f.cache.texture);
  EXPECT_FALSE(f.cache.pending);
  EXPECT_EQ(f.cache.texture->width, 300u);
  EXPECT_EQ(f.cache.texture->height, 225u);
}

TEST(SelectionPreviewWorker, HiddenDropsTheTextureAndShowingAgainRendersIt) {
  Fixture f;
  const auto selection = filled(10, 10);
  f.frame(selection);
  ASSERT_TRUE(f.cache.texture);
  f.frame(selection, SelectionDisplay::hidden);
  EXPECT_FALSE(f.cache.texture);
  // The texture has to leave the registry as well as the cache.
  EXPECT_FALSE(f.textures.find(selection_preview_texture_name));
  f.frame(selection, SelectionDisplay::overlay);
  ASSERT_TRUE(f.cache.texture);
  EXPECT_EQ(f.cache.shown_display, SelectionDisplay::overlay);
  // No selection at all has the same effect as a hidden one.
  f.frame(nullptr);
  EXPECT_FALSE(f.cache.texture);
}

// 512 × 512 is well over the limit for drawing at once, but a refused thread must not leave the
// preview without a picture or with a request nobody answers.
TEST(SelectionPreviewWorker, WithoutAThreadALargePlaneIsDrawnAtOnce) {
  Fixture f;
  f.threads.refuse = true;
  f.frame(filled(512, 512));
  ASSERT_TRUE(f.cache.texture);
  EXPECT_FALSE(f.cache.pending);
}

TEST(SelectionPreviewWorker, ClosingTheRequestChannelEndsTheWorker) {
  auto [requests, request_receiver] = make_channel<SelectionOverlayRequest>(8);
  auto [result_sender, results] = make_channel<SelectionOverlayImage>(8);
  std::thread worker(
      [r = std::move(request_receiver), s = std::move(result_sender)]() mutable {
        // The lambda is mutable because the channel ends it holds are moved out of it. They then
        // belong to the worker function, and the test keeps only the opposite ends.
        run_selection_preview_worker(std::move(r), std::move(s));
      });
  ASSERT_EQ(requests.send(SelectionOverlayRequest{nullptr, 0, filled(3, 3), SelectionDisplay::outline}),
            SendStatus::sent);
  std::optional<SelectionOverlayImage> image;
  ASSERT_EQ(results.receive(image), ReceiveStatus::received);
  EXPECT_EQ(image->size, (OverlaySize{3, 3}));
  { auto gone = std::move(requests); }
  // This returns only if the closed request channel ended the worker's loop.
  worker.join();
  // The worker owned the only result sender, so its end disconnects this side.
  EXPECT_EQ(results.receive(image), ReceiveStatus::disconnected);
}

TEST(SelectionPreviewWorker, ClosingTheResultChannelEndsItAfterTheCurrentImage) {
  auto [requests, request_receiver] = make_channel<SelectionOverlayRequest>(8);
  auto channel = make_channel<SelectionOverlayImage>(8);
  // The optional lets the receiver be destroyed at a chosen moment and not at the end of the
  // scope.
  std::optional<Receiver<SelectionOverlayImage>> results(std::move(channel.second));
  results.reset();
  std::thread worker(
      [r = std::move(request_receiver), s = std::move(channel.first)]() mutable {
        run_selection_preview_worker(std::move(r), std::move(s));
      });
  ASSERT_EQ(requests.send(SelectionOverlayRequest{nullptr, 0, filled(3, 3), SelectionDisplay::outline}),
            SendStatus::sent);
  // The request channel is still open here, so only the failed sending of the result can have
  // ended the worker.
  worker.join();
}

}  // namespace
}  // namespace tavelu::desktop
