#pragma once
// The background writer of a live journal: one thread, "tavelu-replay",
// that builds and writes one record at a time against the committed
// position it was sent and answers with the prepared record or the error.
// It owns nothing persistent and never commits: the thread that owns the
// session sends the next request only after it committed the previous
// answer, so every record is built on the state its predecessor produced
// and records reach the file in submission order.
//
// Both channels hold one message. Dropping the handle drops the request
// sender first (the thread finishes the request it holds and answers into
// the empty slot), joins the thread, then drops that answer uncommitted and
// the submissions never sent.

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "common/channel.h"
#include "common/result.h"
#include "engine/replay/journal_recorder.h"

namespace tavelu::application {

// One background job on the session's side.
struct ReplaySubmission {
  // Its sequence is set when it is sent.
  engine::replay::EntryRequest request;
  // Pointer samples in the source; 0 for a tool change.
  std::uint64_t sample_count = 0;
  // The session's replay frame estimate when it was made.
  std::uint64_t byte_estimate = 0;
  // The pointer batch ends its contact; always set for a tool change.
  bool complete = true;
};

// What the thread works on.
struct InFlightRecord {
  enum class State : std::uint8_t { idle, segment, complete };
  State state = State::idle;
  std::uint64_t sample_count = 0;
  std::uint64_t byte_estimate = 0;

  bool idle() const { return state == State::idle; }
};

struct WriterRequest {
  engine::replay::EntryRequest request;
  engine::replay::SharedReplayState committed;
  engine::replay::Digest head_hash{};
  std::uint64_t committed_offset = 0;
};

struct WriterAcknowledgement {
  Result<engine::replay::PreparedEntry> result;
  // From taking the request out of the channel to the result; never negative.
  std::chrono::nanoseconds elapsed{0};
};

// The tests' way into the thread's failures.
struct WriterHooks {
  // Called by the thread before each request is worked on.
  void (*before_request)(void* context) = nullptr;
  void* context = nullptr;
};

class ReplayWriterHandle {
 public:
  // Starts the thread on the journal at `journal_path`; code "io" with the
  // system's text when no thread can be made.
  static Result<std::unique_ptr<ReplayWriterHandle>> start(std::filesystem::path journal_path, WriterHooks hooks = {});

  ReplayWriterHandle(const ReplayWriterHandle&) = delete;
  ReplayWriterHandle& operator=(const ReplayWriterHandle&) = delete;
  ~ReplayWriterHandle();

  // Hands the submission to the thread against this committed position, its
  // sequence set to the number of committed events: in flight afterwards.
  // "replay_storage" / "Background replay writer stopped" when the thread
  // has ended; `in_flight` is then left as it was.
  Status send(ReplaySubmission submission, engine::replay::SharedReplayState committed,
              const engine::replay::Digest& head_hash, std::uint64_t committed_offset, std::uint64_t committed_events);

  enum class Receipt : std::uint8_t { nothing, acknowledged, stopped };
  // One answer: waiting for it, or only when it is there already. Takes
  // nothing and leaves `in_flight` as it is when nothing came.
  Receipt receive(bool blocking, std::optional<WriterAcknowledgement>& out);

  // Submissions prepared but not yet sent, oldest first.
  std::deque<ReplaySubmission> pending;
  InFlightRecord in_flight;

 private:
  ReplayWriterHandle(Sender<WriterRequest> requests, Receiver<WriterAcknowledgement> acknowledgements,
                     std::thread thread);

  std::optional<Sender<WriterRequest>> requests_;
  std::optional<Receiver<WriterAcknowledgement>> acknowledgements_;
  std::thread thread_;
};

// Submissions the writer holds: the pending ones and the one in flight.
std::uint64_t outstanding_submissions(const ReplayWriterHandle& writer);

// The back-pressure test: room for one more submission when nothing is
// outstanding, or when fewer than 4 are and their estimates with the
// session's current one stay within 32 MiB. Always room without a writer.
bool replay_writer_has_capacity(const ReplayWriterHandle* writer, std::uint64_t session_estimate);

inline constexpr std::uint64_t kWriterOutstandingLimit = 4;
inline constexpr std::uint64_t kWriterByteLimit = std::uint64_t{32} << 20;

// The thread body: opens its own handle on the journal (never created,
// never truncated) and answers every request until the request channel
// closes. A journal it could not open answers every request with
// "replay_storage" and the open error's text.
void replay_writer_thread(std::filesystem::path journal_path, Receiver<WriterRequest> requests,
                          Sender<WriterAcknowledgement> acknowledgements, WriterHooks hooks);

}  // namespace tavelu::application
