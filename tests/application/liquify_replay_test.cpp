// Liquify drafts as the desktop dialog drives them, with the painting
// library this build made: kept and dropped steps, the step limit, failed
// and stale drafts, and undo and redo of strokes on the replay thread,
// cancelled when the dialog closes. The library's liquify table is used
// through a wrapper that can refuse pushes, hold the replay thread inside a
// push, and count destroyed fields.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "application/liquify/liquify_actions.h"
#include "application/liquify/liquify_replay.h"
#include "application/owner_planes.h"
#include "application/transform/transform_request.h"
#include "application/transform_session.h"

namespace tavelu::application {
namespace {

using engine::LiquifyPush;
using engine::LiquifyReplayDirection;
using testing::TransformSession;

constexpr std::uint64_t kSide = 32;

// The wrapper around the library's table. Written before any replay
// thread starts; the replay thread only reads it.
struct Wrapped {
  // The library's own table, copied when a DraftSession is made. The replacement functions forward
  // through this copy, so they still reach the library after the session's kernels have been
  // pointed at table.
  LiquifyTableV1 library{};
  LiquifyTableV1 table{};
  // The thread that built the session. A push arriving on a different thread is taken for a replay
  // push, which may be held and is counted.
  std::thread::id gui;
  std::atomic<bool> refuse{false};
  // A new session does not reset this count or replay_pushes, so a test compares with a value read
  // beforehand or sets the count to 0 itself.
  std::atomic<int> destroyed{0};
  std::atomic<int> replay_pushes{0};
  // While closed, pushes off the GUI thread wait.
  std::mutex lock;
  // Used in both directions: the replay thread announces that it is waiting, and the test
  // announces that closed was cleared. Each side checks its flag again under lock, so a spurious
  // wake-up lets neither of them through early.
  std::condition_variable changed;
  bool closed = false;
  bool waiting = false;
  std::string worker_name;
};
// A single global, since the replacement functions have no parameter that could carry the test's
// state. Each DraftSession overwrites it, so a second session must not be made while the first is
// still in use.
Wrapped wrapped;

// Stands in for the library's push. A refusal comes first and returns 1 without calling the
// library, so the field is untouched; a replay push then waits while closed is set; what is left
// goes on to the library unchanged.
std::uint32_t wrapped_push(LiquifyField* field, const LiquifyPushSample* samples, std::uint64_t count,
                           LiquifyPushResult* result) {
  if (wrapped.refuse.load()) return 1;
  if (std::this_thread::get_id() != wrapped.gui) {
    wrapped.replay_pushes.fetch_add(1);
    std::unique_lock hold(wrapped.lock);
    // Linux thread names take at most 15 characters and a terminating zero. "liquify-history" is
    // exactly 15 long, so it fits whole.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    wrapped.worker_name = name;
    wrapped.waiting = true;
    wrapped.changed.notify_all();
    // The wait gives up the lock, which lets the test read waiting and clear closed. With closed
    // already false the condition holds at once and the push goes straight on.
    wrapped.changed.wait(hold, [] { return !wrapped.closed; });
    wrapped.waiting = false;
  }
  // The lock was released at the end of the block above, so it is not held during the library's
  // work.
  return wrapped.library.push(field, samples, count, result);
}

// Counts after the library has returned, so a test that sees the higher count knows the field is
// really gone.
void wrapped_destroy(LiquifyField* field) {
  wrapped.library.destroy_field(field);
  wrapped.destroyed.fetch_add(1);
}

// A session with one patterned layer whose painting kernels go through the wrapper. Drafts must be
// opened through open or open_desktop to have their pushes and destroyed fields seen by wrapped.
struct DraftSession : TransformSession {
  PaintingKernelsHold painting;

  DraftSession() : TransformSession(kSide, kSide) {
    std::vector<std::uint32_t> pixels(kSide * kSide);
    // Scatters the colours so that a small shift of the pixels shows in the digest, with the top
    // byte kept at 0xFF. For i = 1 the product 0x9E3779B1 shifted right by 8 gives 0x9E3779, and
    // the pixel is 0xFF9E3779.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    document().layers.rasters[0].pixels = std::move(pixels);
    painting = painting_kernels(session);
    // The copy has to be taken before the kernels' pointer is redirected below; taken afterwards,
    // wrapped_push would end up calling itself.
    wrapped.library = *painting.kernels.liquify;
    wrapped.table = wrapped.library;
    wrapped.table.push = wrapped_push;
    wrapped.table.destroy_field = wrapped_destroy;
    wrapped.gui = std::this_thread::get_id();
    wrapped.refuse = false;
    wrapped.closed = false;
    painting.kernels.liquify = &wrapped.table;
  }

  // Built anew for each call, so that a step taken after an edit is checked against the session as
  // it is then and not as it was at opening.
  engine::LiquifyContext context() { return liquify_context(session); }

  // Ties the draft to the document's identity and its revision at this moment; a later edit raises
  // the revision and makes the draft stale. The given steps are applied during opening and are in
  // the transcript when it returns.
  Result<engine::LiquifyDraft, std::string> open(std::vector<engine::LiquifyStep> steps = {}) {
    engine::LiquifyRequest request{document().identity, session.revision, {1}, 4, engine::ResampleMethod::kBilinear,
                                   std::move(steps)};
    return engine::open_liquify_draft(painting.kernels, painting.library, context(), std::move(request));
  }

  // A desktop draft: with its stroke history.
  engine::LiquifyDraft open_desktop(std::vector<engine::LiquifyStep> steps = {}) {
    auto draft = open(std::move(steps));
    EXPECT_TRUE(draft.ok()) << draft.error();
    auto reserved = engine::reserve_liquify_history(std::move(draft).value());
    EXPECT_TRUE(reserved.ok());
    return std::move(reserved).value();
  }
};

// Varies just the position, the travel and the strength: push(20, 2) is {20, 16, 2, 0, 8, 1}.
LiquifyPush push(float x, float dx, float strength = 1) { return LiquifyPush{x, 16, dx, 0, 8, strength}; }

// All slots of arms get the same value, but count marks one as used, so the step is a single push.
engine::LiquifyStep step_of(LiquifyPush arm) {
  engine::LiquifyStep step;
  step.arms.fill(arm);
  step.count = 1;
  return step;
}

// Digest of the first target's pixels as bytes, four to a pixel. It reflects a stroke once the
// dirty regions have been flushed, which stroke does at its end.
std::string outputs_of(const engine::LiquifyDraft& draft) {
  const auto& pixels = draft.targets.at(0).pixels;
  return testing::sha256_hex(pixels.data(), pixels.size() * sizeof(std::uint32_t));
}

// Applies the arms and resamples.
void stroke(DraftSession& f, engine::LiquifyDraft& draft, std::vector<LiquifyPush> arms) {
  // Set once before the loop, so all the arms fall into one history entry although each is a step
  // of its own. One undo then takes back the whole stroke.
  draft.history->new_stroke = true;
  for (const LiquifyPush& arm : arms) {
    auto applied = engine::apply_liquify_step(draft, f.context(), std::span(&arm, 1));
    ASSERT_TRUE(applied.ok()) << applied.error();
    ASSERT_TRUE(*applied);
  }
  ASSERT_TRUE(engine::flush_liquify_dirty_regions(draft, f.context()).ok());
}

// Polls on the test's own thread until the replay is no longer running. A failed poll is reported
// as idle and a timeout as running, so a caller that expects applied fails in both cases.
LiquifyReplayState wait_for_replay(DraftSession& f, engine::LiquifyDraft& draft) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    auto state = poll_liquify_replay(f.session, draft);
    EXPECT_TRUE(state.ok()) << state.error().message;
    if (!state.ok() || *state != LiquifyReplayState::running) return state.ok() ? *state : LiquifyReplayState::idle;
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the replay did not finish";
      return LiquifyReplayState::running;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(LiquifyDraft, StepsThatChangeNothingAreNotKept) {
  DraftSession f;
  auto draft = f.open();
  ASSERT_TRUE(draft.ok()) << draft.error();
  // The first arm travels but has strength 0, the second has strength 1 but no travel. Neither
  // moves a pixel, so the step succeeds with the answer false.
  const std::vector<LiquifyPush> still = {push(16, 3, 0), push(16, 0, 1)};
  auto applied = engine::apply_liquify_step(*draft, f.context(), still);
  ASSERT_TRUE(applied.ok()) << applied.error();
  EXPECT_FALSE(*applied);
  EXPECT_TRUE(draft->transcript.empty());
  EXPECT_TRUE(draft->pending.empty());
}

TEST(LiquifyDraft, TheStepAfterTheLimitIsRefusedAndTheDraftStaysUsable) {
  DraftSession f;
  // Back and forth, so that every step changes the field.
  std::vector<engine::LiquifyStep> steps;
  // Pushes at one place, alternately 0.5 right and 0.5 left, so the total travel stays small over
  // the 8192 steps.
  for (int i = 0; i < 8192; ++i) steps.push_back(step_of(push(16, i % 2 == 0 ? 0.5f : -0.5f)));
  auto draft = f.open(std::move(steps));
  ASSERT_TRUE(draft.ok()) << draft.error();
  ASSERT_EQ(draft->transcript.size(), 8192u);
  const LiquifyPush more = push(16, 1);
  auto refused = engine::apply_liquify_step(*draft, f.context(), std::span(&more, 1));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Liquify contact exceeds the step/arm limit; apply or cancel");
  // The refusal is not a failure of the draft: it can still be flushed and previewed, and so
  // applied or cancelled.
  EXPECT_TRUE(engine::flush_liquify_dirty_regions(*draft, f.context()).ok());
  EXPECT_TRUE(engine::render_liquify_preview(*draft, f.context(), false, nullptr).ok());
}

TEST(LiquifyDraft, AFailedPushFailsTheDraftAndAnEditMakesItStale) {
  DraftSession f;
  auto draft = f.open();
  ASSERT_TRUE(draft.ok()) << draft.error();
  const LiquifyPush arm = push(16, 3);
  // The arm's own check leaves the draft as it was.
  const LiquifyPush wild = push(16, 30);
  EXPECT_EQ(engine::apply_liquify_step(*draft, f.context(), std::span(&wild, 1)).error(),
            "Invalid Liquify push geometry or strength");
  EXPECT_TRUE(engine::check_liquify_draft_usable(*draft, f.context()).ok());
  // Unlike the bad geometry above, this failure comes from the push itself, when the field can no
  // longer be relied on.
  wrapped.refuse = true;
  EXPECT_EQ(engine::apply_liquify_step(*draft, f.context(), std::span(&arm, 1)).error(), "Native Liquify push failed");
  wrapped.refuse = false;
  // Pushes work again by now, yet each call gives the same answer: the failure stays with the
  // draft.
  for (const std::string& answer :
       {engine::apply_liquify_step(*draft, f.context(), std::span(&arm, 1)).error(),
        engine::flush_liquify_dirty_regions(*draft, f.context()).error(),
        engine::render_liquify_preview(*draft, f.context(), false, nullptr).error()})
    EXPECT_EQ(answer, "Liquify draft failed; discard it and reopen");

  auto fresh = f.open();
  ASSERT_TRUE(fresh.ok());
  ASSERT_TRUE(f.run("canvas.nudge", json::Value{{"direction", "down"}}).ok());
  // The same arm is valid and the draft has not failed, so the changed revision is what refuses
  // it.
  EXPECT_EQ(engine::apply_liquify_step(*fresh, f.context(), std::span(&arm, 1)).error(),
            "Liquify source changed; discard the stale draft");
}

// Initial steps stay in the transcript without a stroke of their own; the
// strokes after them undo and redo on the replay thread.
TEST(LiquifyReplay, StrokesUndoAndRedoOnTheReplayThread) {
  DraftSession f;
  engine::LiquifyDraft draft = f.open_desktop({step_of(push(10, 2))});
  const std::string opened = outputs_of(draft);
  stroke(f, draft, {push(20, 2), push(21, 2)});
  const std::string first = outputs_of(draft);
  stroke(f, draft, {push(14, -3)});
  const std::string second = outputs_of(draft);
  // The cursor counts strokes, not steps: two strokes here, though the transcript holds four
  // steps.
  ASSERT_EQ(draft.history->cursor, 2u);

  // Each pair is a direction and the digest expected after it: back to the first stroke, back to
  // the opened draft, then forward through both again.
  const std::vector<std::pair<LiquifyReplayDirection, std::string>> walk = {
      {LiquifyReplayDirection::undo, first},  {LiquifyReplayDirection::undo, opened},
      {LiquifyReplayDirection::redo, first},  {LiquifyReplayDirection::redo, second},
  };
  for (const auto& [direction, expected] : walk) {
    ASSERT_TRUE(start_liquify_replay(f.session, draft, direction));
    // While the field is away nothing reaches it.
    EXPECT_FALSE(start_liquify_replay(f.session, draft, direction));
    // The draft gives the failure message while its field is with the replay thread, but this
    // passes: the next poll that answers applied makes it usable again.
    EXPECT_EQ(engine::flush_liquify_dirty_regions(draft, f.context()).error(),
              "Liquify draft failed; discard it and reopen");
    ASSERT_EQ(wait_for_replay(f, draft), LiquifyReplayState::applied);
    EXPECT_EQ(outputs_of(draft), expected);
  }
  // One initial step, two from the first stroke and one from the second, all back after the redos.
  EXPECT_EQ(draft.transcript.size(), 4u);
  EXPECT_FALSE(start_liquify_replay(f.session, draft, LiquifyReplayDirection::redo));

  // A new stroke after an undo drops what could be redone.
  ASSERT_TRUE(start_liquify_replay(f.session, draft, LiquifyReplayDirection::undo));
  ASSERT_EQ(wait_for_replay(f, draft), LiquifyReplayState::applied);
  stroke(f, draft, {push(12, 1)});
  // Still two entries: the undone stroke was dropped and the new one took its place.
  EXPECT_EQ(draft.history->entries.size(), 2u);
  EXPECT_TRUE(draft.history->redo_steps.empty());
  EXPECT_FALSE(start_liquify_replay(f.session, draft, LiquifyReplayDirection::redo));
}

TEST(LiquifyReplay, ClosingTheDraftStopsTheReplayBeforeItsNextStep) {
  DraftSession f;
  // Three initial steps give the undo further pushes to make after the one it is held in, so a
  // replay that missed the cancellation would be counted more than once.
  engine::LiquifyDraft draft = f.open_desktop({step_of(push(10, 2)), step_of(push(11, 2)), step_of(push(12, 2))});
  stroke(f, draft, {push(20, 2)});
  {
    // The gate is closed after the stroke and before the replay starts, so the first replay push
    // is sure to meet it.
    std::lock_guard hold(wrapped.lock);
    wrapped.closed = true;
  }
  wrapped.replay_pushes = 0;
  const int destroyed = wrapped.destroyed.load();
  ASSERT_TRUE(start_liquify_replay(f.session, draft, LiquifyReplayDirection::undo));
  {
    std::unique_lock hold(wrapped.lock);
    ASSERT_TRUE(wrapped.changed.wait_for(hold, std::chrono::seconds(20), [] { return wrapped.waiting; }));
    EXPECT_EQ(wrapped.worker_name, "liquify-history");
  }
  // Returns while the replay thread is still held inside its push. Waiting for the thread here
  // would block for good, since the gate is opened further down.
  engine::close_native_liquify_draft(draft);
  // The thread is kept, still inside the library, until it is joined.
  EXPECT_EQ(f.session.dropped_liquify_replays->size(), 1u);
  EXPECT_EQ(wrapped.destroyed.load(), destroyed);
  // join_all blocks this thread, so another one has to open the gate. The 20 ms delay gives
  // join_all time to start waiting on a replay that is still busy.
  std::thread release([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
      std::lock_guard hold(wrapped.lock);
      wrapped.closed = false;
    }
    wrapped.changed.notify_all();
  });
  f.session.dropped_liquify_replays->join_all();
  release.join();
  EXPECT_EQ(f.session.dropped_liquify_replays->size(), 0u);
  EXPECT_EQ(wrapped.destroyed.load(), destroyed + 1);
  // The push it was in finished; no step came after it.
  EXPECT_EQ(wrapped.replay_pushes.load(), 1);
}

TEST(LiquifyReplay, AKeeperLetGoWaitsForTheReplaysItHolds) {
  auto keeper = std::make_shared<engine::DroppedLiquifyReplays>();
  std::atomic<bool> left{false};
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  std::promise<engine::LiquifyWorkerResult> promise;
  auto result = promise.get_future();
  // A hand-made replay thread: it runs until cancelled, lingers 20 ms and sets left near its end.
  // A keeper that did not wait would be gone before left is true.
  std::thread thread([&left, cancel, promise = std::move(promise)]() mutable {
    while (!cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    left = true;
    promise.set_value(fail(std::string("Liquify draft closed")));
  });
  {
    engine::LiquifyReplay replay(engine::LiquifyHistoryEntry{}, LiquifyReplayDirection::undo, cancel, std::move(result),
                                 std::move(thread), keeper);
  }
  EXPECT_TRUE(cancel->load());
  EXPECT_EQ(keeper->size(), 1u);
  // Drops the test's hold on the keeper, whose destruction must join the thread. The thread writes
  // to left, a local of this test, so it must not outlive it.
  keeper.reset();
  EXPECT_TRUE(left.load());
}

TEST(LiquifyReplay, AnEditDuringTheReplayAbandonsIt) {
  DraftSession f;
  engine::LiquifyDraft draft = f.open_desktop();
  stroke(f, draft, {push(20, 2)});
  const int destroyed = wrapped.destroyed.load();
  ASSERT_TRUE(start_liquify_replay(f.session, draft, LiquifyReplayDirection::undo));
  ASSERT_TRUE(f.run("canvas.nudge", json::Value{{"direction", "down"}}).ok());
  // One poll is enough: the edit makes the replay's result useless whether or not the thread has
  // finished.
  auto state = poll_liquify_replay(f.session, draft);
  ASSERT_TRUE(state.ok());
  EXPECT_EQ(*state, LiquifyReplayState::abandoned);
  EXPECT_FALSE(draft.history->replay.has_value());
  EXPECT_EQ(engine::check_liquify_draft_usable(draft, f.context()).error(),
            "Liquify draft failed; discard it and reopen");
  // The thread is kept until joined; its field is destroyed with it.
  f.session.dropped_liquify_replays->join_all();
  EXPECT_EQ(wrapped.destroyed.load(), destroyed + 1);
}

// A draft whose document moved on, taken again from the new artwork,
// is the draft a fresh opening with the same steps makes; one whose canvas
// changed is refused and left as it was.
TEST(LiquifyDraft, ASourceTakenAgainIsTheDraftOpenedAnewOnTheNewArtwork) {
  DraftSession f;
  std::vector<std::uint8_t> mask(kSide * kSide, 255);
  // Each third sample gets its index modulo 256 (sample 258 becomes 2), the others stay 255. A
  // uniform mask would look the same after being moved.
  for (std::size_t i = 0; i < mask.size(); i += 3) mask[i] = static_cast<std::uint8_t>(i);
  f.add_mask(1, engine::MaskPlane::Samples(mask));
  engine::LiquifyDraft draft = f.open_desktop();
  ASSERT_TRUE(draft.targets.at(0).mask_id.has_value());
  stroke(f, draft, {push(20, 2), push(21, 2)});
  stroke(f, draft, {push(12, -3)});
  ASSERT_TRUE(f.run("canvas.nudge", json::Value{{"direction", "down"}}).ok());
  ASSERT_FALSE(engine::check_liquify_draft_usable(draft, f.context()).ok());

  ASSERT_TRUE(engine::recapture_liquify_sources(draft, f.context()).ok());
  EXPECT_EQ(draft.source.document_revision, f.session.revision);
  EXPECT_TRUE(engine::check_liquify_draft_usable(draft, f.context()).ok());
  // The reference draft runs the same transcript on the nudged artwork from the start, so equal
  // digests mean that the recapture left nothing of the old pixels behind.
  auto fresh = f.open(draft.transcript);
  ASSERT_TRUE(fresh.ok()) << fresh.error();
  EXPECT_EQ(outputs_of(draft), outputs_of(*fresh));
  EXPECT_EQ(draft.targets.at(0).mask, fresh->targets.at(0).mask);
  // Shows that the equality above does not merely compare two untouched copies of the test's mask.
  EXPECT_NE(draft.targets.at(0).mask, mask);
  // The history still undoes the last stroke.
  ASSERT_TRUE(start_liquify_replay(f.session, draft, LiquifyReplayDirection::undo));
  ASSERT_EQ(wait_for_replay(f, draft), LiquifyReplayState::applied);
  // After the undo the transcript holds just the first stroke's two steps, so a draft opened with
  // them must match.
  auto one_stroke = f.open(draft.transcript);
  ASSERT_TRUE(one_stroke.ok());
  EXPECT_EQ(outputs_of(draft), outputs_of(*one_stroke));

  const std::string kept = outputs_of(draft);
  const std::uint64_t revision = draft.source.document_revision;
  ASSERT_TRUE(f.run("canvas.new", json::Value{{"width", kSide + 8}, {"height", kSide}}).ok());
  auto refused = engine::recapture_liquify_sources(draft, f.context());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Liquify canvas size or document changed. Reopen Liquify.");
  // A refused recapture changes neither the outputs nor the recorded revision.
  EXPECT_EQ(outputs_of(draft), kept);
  EXPECT_EQ(draft.source.document_revision, revision);
}

}  // namespace
}  // namespace tavelu::application
