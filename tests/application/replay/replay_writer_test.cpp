// The background replay writer: its back-pressure rule at the edges, the
// thread it starts and names, submissions queued and sent one at a time
// against the committed position, refused sources, error answers that drop
// what was queued, a journal the thread cannot open, the per-frame pump,
// desktop operations released by complete answers, a handle dropped while
// its thread works, and a failing writer rolling a desktop stroke back.
// These tests also run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "application/replay/replay_writer.h"
#include "application/session/replay_hooks.h"
#include "application/session/session_snapshot.h"
#include "engine/replay/journal_hashes.h"
#include "application/replay/replay_session.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
namespace replay = engine::replay;
using testing::RecordedSession;
using testing::sample;

constexpr std::uint64_t MiB = 1 << 20;

// Holds the writer's thread before each request until the test lets one pass.
class Gate {
 public:
  WriterHooks hooks() { return WriterHooks{&Gate::before, this}; }
  void let_pass(int requests) {
    std::lock_guard lock(mutex_);
    permits_ += requests;
    changed_.notify_all();
  }
  void open_for_good() { let_pass(1 << 20); }
  // Returns once the thread holds a request and waits here.
  void wait_for_request() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ > 0; });
  }

 private:
  static void before(void* context) {
    Gate& gate = *static_cast<Gate*>(context);
    std::unique_lock lock(gate.mutex_);
    ++gate.waiting_;
    gate.changed_.notify_all();
    gate.changed_.wait(lock, [&] { return gate.permits_ > 0; });
    --gate.permits_;
    --gate.waiting_;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int permits_ = 0;
  int waiting_ = 0;
};

// A desktop session recording through a gated writer.
struct WriterSession {
  Gate gate;
  RecordedSession recorded{100, 70, desktop_client};

  explicit WriterSession(bool gated = true) {
    if (gated) recorded.journal.writer_hooks = gate.hooks();
    EXPECT_TRUE(start_replay_recording(session()).ok());
  }
  // The thread may be waiting in the gate: it is let through before the
  // recorder joins it.
  ~WriterSession() { gate.open_for_good(); }

  PaintingSession& session() { return recorded.session(); }
  ReplayRecorder& recorder() { return recorded.recorder(); }
  ReplayWriterHandle* writer() { return recorder().writer.get(); }

  // A batch of samples handed to the writer as the desktop does.
  Status submit(std::size_t samples, bool end) {
    for (std::size_t i = 0; i < samples; ++i)
      session().contact.batch.push_back(sample(PointerPhase::move, 1.0f + static_cast<float>(i % 90), 5));
    return submit_pointer_samples_blocking(session(), end);
  }
};

bool thread_named(std::string_view name) {
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string text;
    std::getline(comm, text);
    if (text == name) return true;
  }
  return false;
}

TEST(ReplayWriter, CapacityRuleAtItsEdges) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> in_flight;  // its byte estimate
    std::vector<std::uint64_t> pending;
    std::uint64_t session;
    bool room;
  };
  const std::vector<Case> cases = {
      {"nothing outstanding, whatever the session holds", std::nullopt, {}, std::uint64_t{1} << 40, true},
      {"one in flight, exactly 32 MiB with the session", 32 * MiB - 100, {}, 100, true},
      {"one in flight, one byte over", 32 * MiB - 100, {}, 101, false},
      {"two queued, exactly 32 MiB", std::nullopt, {16 * MiB, 8 * MiB}, 8 * MiB, true},
      {"two queued, one byte over", std::nullopt, {16 * MiB, 8 * MiB}, 8 * MiB + 1, false},
      {"three outstanding, small", 1, {1, 1}, 1, true},
      {"one in flight and three queued", 0, {0, 0, 0}, 0, false},
      {"four queued", std::nullopt, {0, 0, 0, 0}, 0, false},
  };
  EXPECT_TRUE(replay_writer_has_capacity(nullptr, std::uint64_t{1} << 40)) << "no writer";
  auto writer = ReplayWriterHandle::start("/nonexistent/journal");
  ASSERT_TRUE(writer.ok());
  for (const Case& c : cases) {
    ReplayWriterHandle& handle = **writer;
    handle.in_flight = c.in_flight ? InFlightRecord{InFlightRecord::State::segment, 10, *c.in_flight} : InFlightRecord{};
    handle.pending.clear();
    for (std::uint64_t estimate : c.pending) handle.pending.push_back(ReplaySubmission{{}, 10, estimate, false});
    EXPECT_EQ(replay_writer_has_capacity(&handle, c.session), c.room) << c.name;
  }
  (*writer)->in_flight = InFlightRecord{};
}

TEST(ReplayWriter, SubmissionsAreSentOneAtATimeAgainstTheCommittedPosition) {
  WriterSession s;
  EXPECT_EQ(s.writer(), nullptr) << "no thread before the first background submission";
  const std::uint64_t before = s.recorder().events.size();
  ASSERT_TRUE(s.submit(300, false).ok());
  ASSERT_NE(s.writer(), nullptr);
  ASSERT_TRUE(s.submit(20, false).ok());
  ASSERT_TRUE(s.submit(7, true).ok());
  EXPECT_EQ(s.writer()->in_flight.state, InFlightRecord::State::segment);
  EXPECT_EQ(s.writer()->in_flight.sample_count, 300u);
  ASSERT_EQ(s.writer()->pending.size(), 2u);

  // The thread holds the first request: a look without waiting takes nothing.
  s.gate.wait_for_request();
  EXPECT_TRUE(thread_named("tavelu-replay"));
  auto looked = poll_replay_writer(s.session(), false);
  ASSERT_TRUE(looked.ok());
  EXPECT_FALSE(*looked);
  EXPECT_EQ(s.writer()->in_flight.sample_count, 300u);
  EXPECT_EQ(s.recorder().events.size(), before);

  s.gate.let_pass(3);
  const DrawingPerformance& timing = s.session().drawing_performance;
  const std::uint64_t waits = timing.replay_wait.count;
  int answers = 0;
  for (;;) {
    auto polled = poll_replay_writer(s.session(), true);
    ASSERT_TRUE(polled.ok()) << polled.error().message;
    if (!*polled) break;
    ++answers;
  }
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(timing.replay_wait.count, waits + 3) << "only the waits that brought an answer";
  EXPECT_EQ(timing.replay_worker.count, 3u);
  const ReplayRecorder& recorder = s.recorder();
  ASSERT_EQ(recorder.events.size(), before + 3);
  EXPECT_EQ(recorder.events[before].label, "Stroke segment");
  EXPECT_EQ(recorder.events[before + 2].label, "Stroke");
  for (std::size_t i = 0; i < recorder.events.size(); ++i) EXPECT_EQ(recorder.events[i].sequence, i);
  // Each record was built on its predecessor: the sealed journal checks whole.
  auto sealed = seal_journal_archive(recorder);
  ASSERT_TRUE(sealed.ok());
  auto checked = check_replay_archive(*sealed);
  ASSERT_TRUE(checked.ok()) << checked.error().message;
  EXPECT_EQ(checked->events.back().hash, recorder.head_hash);
}

TEST(ReplayWriter, OnlyStrokeBatchesAndToolChangesGoToTheWriter) {
  const ActionError unexpected{"replay_integrity", "Unexpected background recording source"};
  ASSERT_EQ(unexpected.message.size(), 38u);
  {
    WriterSession s(false);
    const Status empty = s.submit(0, false);
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error(), unexpected);
    EXPECT_EQ(s.session().replay.journal_error, "replay_integrity: Unexpected background recording source");
  }
  {
    WriterSession s(false);
    const Status other = submit_background_recording(s.session(), RecordingRequest{"layer.add", json::Value::object(), 1},
                                                     std::nullopt);
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(other.error(), unexpected);
    EXPECT_EQ(s.writer(), nullptr) << "refused before anything is started";
  }
  {
    WriterSession s(false);
    ASSERT_TRUE(submit_background_recording(s.session(), RecordingRequest{"brush.set", json::Value::object(), 1},
                                            std::nullopt)
                    .ok());
    ASSERT_TRUE(poll_replay_writer(s.session(), true).ok());
    EXPECT_EQ(s.recorder().events.back().label, "brush.set");
  }
}

TEST(ReplayWriter, AnErrorAnswerDropsWhatWasQueued) {
  WriterSession s;
  const std::uint64_t events = s.recorder().events.size();
  // The thread opens its own handle when it starts: with the file gone it answers every request with the error.
  fs::remove(s.recorder().journal_path);
  ASSERT_TRUE(s.submit(5, false).ok());
  ASSERT_TRUE(s.submit(5, false).ok());
  ASSERT_TRUE(s.submit(5, true).ok());
  ASSERT_EQ(s.writer()->pending.size(), 2u);
  s.gate.open_for_good();
  auto polled = poll_replay_writer(s.session(), true);
  ASSERT_FALSE(polled.ok());
  const ActionError expected{"replay_storage", "No such file or directory (os error 2)"};
  EXPECT_EQ(polled.error(), expected);
  EXPECT_TRUE(s.writer()->pending.empty());
  EXPECT_TRUE(s.writer()->in_flight.idle());
  EXPECT_EQ(s.recorder().events.size(), events);
  EXPECT_EQ(s.session().replay.journal_error, "replay_storage: No such file or directory (os error 2)");

  // The thread lives on and answers the next request the same way.
  replay::EntryRequest request;
  request.event.source = replay::PointerSource{{sample(PointerPhase::move, 1, 1)}, false};
  request.event.metadata = replay::clone_metadata(s.recorder().committed_state->metadata);
  ASSERT_TRUE(s.writer()->send(ReplaySubmission{std::move(request), 1, 0, false}, s.recorder().committed_state,
                               s.recorder().head_hash, s.recorder().committed_offset, events)
                  .ok());
  std::optional<WriterAcknowledgement> answer;
  ASSERT_EQ(s.writer()->receive(true, answer), ReplayWriterHandle::Receipt::acknowledged);
  ASSERT_FALSE(answer->result.ok());
  EXPECT_EQ(answer->result.error(), expected);
  s.writer()->in_flight = InFlightRecord{};
}

TEST(ReplayWriter, ThePumpWaitsWhileASegmentIsInFlight) {
  WriterSession s;
  ASSERT_TRUE(s.submit(300, false).ok());
  for (int i = 0; i < 12; ++i) s.session().contact.batch.push_back(sample(PointerPhase::move, 3, 3));
  s.session().contact.deferred_end = true;
  ASSERT_TRUE(pump_replay_recording(s.session()).ok());
  EXPECT_EQ(s.session().contact.batch.size(), 12u) << "the segment is still with the writer";
  EXPECT_TRUE(s.writer()->pending.empty());

  s.gate.open_for_good();
  ASSERT_TRUE(poll_replay_writer(s.session(), true).ok());
  ASSERT_TRUE(pump_replay_recording(s.session()).ok());
  EXPECT_TRUE(s.session().contact.batch.empty());
  EXPECT_EQ(s.writer()->in_flight.state, InFlightRecord::State::complete);
  EXPECT_EQ(s.writer()->in_flight.sample_count, 12u);
  ASSERT_TRUE(poll_replay_writer(s.session(), true).ok());
  EXPECT_EQ(s.recorder().events.back().label, "Stroke");
}

TEST(ReplayWriter, CompleteAnswersReleaseDesktopOperations) {
  WriterSession s(false);
  PaintingSession& session = s.session();
  PaintingContact& contact = session.contact;

  // No released operation: the current one and both flags go.
  make_desktop_operation(contact.recording, session);
  contact.recorded = true;
  contact.deferred_end = true;
  ASSERT_TRUE(s.submit(3, true).ok());
  ASSERT_TRUE(poll_replay_writer(session, true).ok());
  EXPECT_FALSE(contact.recording.has_value());
  EXPECT_FALSE(contact.recorded);
  EXPECT_FALSE(contact.deferred_end);

  // Two released: the oldest goes, the next continues from the new position.
  for (int i = 0; i < 2; ++i) {
    make_desktop_operation(contact.recording, session);
    take_pending_desktop_operation(session);
  }
  make_desktop_operation(contact.recording, session);
  ASSERT_TRUE(s.submit(3, true).ok());
  ASSERT_TRUE(poll_replay_writer(session, true).ok());
  ASSERT_EQ(contact.released.size(), 1u);
  const ReplayRecorder& recorder = s.recorder();
  ASSERT_TRUE(contact.released.front().journal_base.has_value());
  EXPECT_EQ(contact.released.front().journal_base->events, recorder.events.size());
  EXPECT_EQ(contact.released.front().journal_base->head_hash, recorder.head_hash);
  EXPECT_EQ(contact.released.front().committed, recorder.committed_state);
  EXPECT_NE(contact.recording->journal_base->events, recorder.events.size()) << "the current one waits its turn";

  // With one released left, the current operation is the one moved on.
  ASSERT_TRUE(s.submit(3, true).ok());
  ASSERT_TRUE(poll_replay_writer(session, true).ok());
  EXPECT_TRUE(contact.released.empty());
  ASSERT_TRUE(contact.recording.has_value());
  EXPECT_EQ(contact.recording->journal_base->events, recorder.events.size());
}

// The thread finishes the request it holds; its answer is dropped and the
// bytes it wrote lie past the committed offset, where the next record goes.
TEST(ReplayWriter, DroppingTheHandleMidFlightCommitsNothing) {
  WriterSession s(false);
  ReplayRecorder& recorder = s.recorder();
  const std::uint64_t offset = recorder.committed_offset;
  const std::uint64_t events = recorder.events.size();
  Gate gate;
  {
    auto writer = ReplayWriterHandle::start(recorder.journal_path, gate.hooks());
    ASSERT_TRUE(writer.ok());
    replay::EntryRequest request;
    request.event.source = replay::PointerSource{{sample(PointerPhase::move, 1, 1)}, false};
    request.event.metadata = replay::clone_metadata(recorder.committed_state->metadata);
    request.layer_count = recorder.committed_state->layers.size();
    ASSERT_TRUE((*writer)
                    ->send(ReplaySubmission{std::move(request), 1, 0, false}, recorder.committed_state,
                           recorder.head_hash, offset, events)
                    .ok());
    gate.wait_for_request();
    std::thread opener([&gate] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      gate.open_for_good();
    });
    writer->reset();
    opener.join();
  }
  EXPECT_EQ(recorder.events.size(), events);
  EXPECT_EQ(recorder.committed_offset, offset);
  EXPECT_GT(fs::file_size(recorder.journal_path), offset) << "the uncommitted tail";
  ASSERT_TRUE(s.recorded.fixture.run("view.set", json::Value{{"zoom", 3.0}}).ok());
  auto sealed = seal_journal_archive(recorder);
  ASSERT_TRUE(sealed.ok());
  EXPECT_TRUE(check_replay_archive(*sealed).ok());
  EXPECT_EQ(recorder.events.back().offset, offset);
}

// A stroke on the desktop whose writer cannot write: the session goes back
// to the last state the journal holds, the status shows the fault, and a
// new document records again.
TEST(ReplayWriter, AFailingWriterRollsTheStrokeBack) {
  WriterSession s(false);
  PaintingSession& session = s.session();
  const std::vector<std::uint32_t> before = session.document.layers.rasters[0].pixels;
  const Digest head = s.recorder().head_hash;
  fs::remove(s.recorder().journal_path);
  ASSERT_TRUE(handle_pointer_event(session, sample(PointerPhase::down, 5, 5), true, true).ok());
  for (float x = 10; x < 90; x += 5)
    ASSERT_TRUE(handle_pointer_event(session, sample(PointerPhase::move, x, 5), true, true).ok());
  ASSERT_TRUE(handle_pointer_event(session, sample(PointerPhase::up, 90, 5), true, true).ok());
  ASSERT_NE(session.document.layers.rasters[0].pixels, before);
  auto polled = poll_replay_writer(session, true);
  ASSERT_FALSE(polled.ok());
  EXPECT_EQ(polled.error().code, "replay_storage");
  EXPECT_EQ(session.document.layers.rasters[0].pixels, before);
  EXPECT_EQ(s.recorder().head_hash, head);
  EXPECT_FALSE(session.contact.recording.has_value());

  auto status = s.recorded.fixture.run("replay.status");
  ASSERT_TRUE(status.ok());
  EXPECT_EQ((*status)["result"]["recording"], false);
  EXPECT_EQ((*status)["result"]["fault"], "replay_storage: No such file or directory (os error 2)");
  auto refused = s.recorded.fixture.run("view.set", json::Value{{"zoom", 2.0}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message,
            "Recording stopped after a journal error: replay_storage: No such file or directory (os error 2)");
  ASSERT_TRUE(s.recorded.fixture.run("canvas.new", json::Value{{"width", 80}, {"height", 60}}).ok());
  status = s.recorded.fixture.run("replay.status");
  EXPECT_EQ((*status)["result"]["recording"], true);
  EXPECT_EQ((*status)["result"]["fault"], nullptr);
  EXPECT_EQ((*status)["result"]["events"], 1) << "the genesis of the new document and its canvas.new";
}

}  // namespace
}  // namespace tavelu::application
