/*
 * Moves the encoding and writing of journal records to a background thread. The handle sends one
 * request at a time, carrying the committed state, head hash and offset to build on; the thread
 * prepares the record, writes it through its own file handle and answers with the prepared entry
 * or an error. The thread does not touch the recorder, so adopting the entry is left to the side
 * that receives the acknowledgement.
 */
#include "application/replay/replay_writer.h"

#include <system_error>
#include <utility>

#include "application/replay/replay_recorder.h"
#include "platform/journal_file.h"
#include "platform/process.h"

namespace tavelu::application {

namespace replay = engine::replay;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view writer_thread_name = "tavelu-replay";

ActionError writer_stopped() { return make_action_error("replay_storage", "Background replay writer stopped"); }

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  // Stops at UINT64_MAX, so a huge estimate compares as too large instead of wrapping to a small
  // sum.
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

}  // namespace

ReplayWriterHandle::ReplayWriterHandle(Sender<WriterRequest> requests,
                                       Receiver<WriterAcknowledgement> acknowledgements, std::thread thread)
    : requests_(std::move(requests)), acknowledgements_(std::move(acknowledgements)), thread_(std::move(thread)) {}

Result<std::unique_ptr<ReplayWriterHandle>> ReplayWriterHandle::start(std::filesystem::path journal_path,
                                                                      WriterHooks hooks) {
  auto [requests, request_receiver] = make_channel<WriterRequest>(1);
  auto [acknowledgement_sender, acknowledgements] = make_channel<WriterAcknowledgement>(1);
  std::thread thread;
  try {
    thread = std::thread(replay_writer_thread, std::move(journal_path), std::move(request_receiver),
                         std::move(acknowledgement_sender), hooks);
  } catch (const std::system_error& error) {
    // The std::thread constructor throws when no thread can be started; that becomes an ordinary
    // error here.
    return fail(action_error_from_io_error(IoError::from_error_code(error.code())));
  }
  return std::unique_ptr<ReplayWriterHandle>(
      new ReplayWriterHandle(std::move(requests), std::move(acknowledgements), std::move(thread)));
}

ReplayWriterHandle::~ReplayWriterHandle() {
  // Closing the request channel ends the thread's wait for work, so it must precede the join,
  // which would otherwise never return. The acknowledgement receiver stays until after the join,
  // so a record being written can still be answered. Submissions left in pending are dropped
  // unsent.
  requests_.reset();
  if (thread_.joinable()) thread_.join();
  acknowledgements_.reset();
  pending.clear();
}

Status ReplayWriterHandle::send(ReplaySubmission submission, replay::SharedReplayState committed,
                                const replay::Digest& head_hash, std::uint64_t committed_offset,
                                std::uint64_t committed_events) {
  // Numbered only now, from the records already committed: with records 0 to 4 in place,
  // committed_events is 5 and so is the new sequence.
  submission.request.event.sequence = committed_events;
  WriterRequest message{std::move(submission.request), std::move(committed), head_hash, committed_offset};
  // One request at most is outstanding, so the slot is free unless the
  // thread has gone.
  if (requests_->send(std::move(message)) != SendStatus::sent) return fail(writer_stopped());
  // Set only after a successful send, so a stopped writer leaves no record marked as in flight.
  // Only the request was moved out of the submission; its other fields are still readable.
  in_flight = InFlightRecord{submission.complete ? InFlightRecord::State::complete : InFlightRecord::State::segment,
                             submission.sample_count, submission.byte_estimate};
  return {};
}

ReplayWriterHandle::Receipt ReplayWriterHandle::receive(bool blocking, std::optional<WriterAcknowledgement>& out) {
  const ReceiveStatus status = blocking ? acknowledgements_->receive(out) : acknowledgements_->try_receive(out);
  switch (status) {
    case ReceiveStatus::received:
      return Receipt::acknowledged;
    case ReceiveStatus::empty:
      return Receipt::nothing;
    case ReceiveStatus::disconnected:
      // Disconnection leads to stopped below: the thread's sender is gone and no further answer
      // will come.
      break;
  }
  return Receipt::stopped;
}

std::uint64_t outstanding_submissions(const ReplayWriterHandle& writer) {
  return writer.pending.size() + (writer.in_flight.idle() ? 0 : 1);
}

bool replay_writer_has_capacity(const ReplayWriterHandle* writer, std::uint64_t session_estimate) {
  if (writer == nullptr) return true;
  const std::uint64_t outstanding = outstanding_submissions(*writer);
  // With nothing outstanding any size is accepted, so a single submission above the byte limit can
  // still get through instead of waiting forever.
  if (outstanding == 0) return true;
  if (outstanding >= kWriterOutstandingLimit) return false;
  std::uint64_t bytes = writer->in_flight.idle() ? 0 : writer->in_flight.byte_estimate;
  for (const ReplaySubmission& submission : writer->pending) bytes = saturating_add(bytes, submission.byte_estimate);
  // A sum exactly at the limit still fits.
  return saturating_add(bytes, session_estimate) <= kWriterByteLimit;
}

void replay_writer_thread(std::filesystem::path journal_path, Receiver<WriterRequest> requests,
                          Sender<WriterAcknowledgement> acknowledgements, WriterHooks hooks) {
  platform::name_current_thread(writer_thread_name);
  // A failed open does not end the thread: each request is then answered with that error, so a
  // caller waiting for an acknowledgement gets one.
  auto opened = platform::JournalFile::open_for_writing(journal_path);
  for (;;) {
    std::optional<WriterRequest> request;
    if (requests.receive(request) == ReceiveStatus::disconnected) break;
    // Taken before the hook runs, so the reported duration includes it.
    const Clock::time_point received = Clock::now();
    if (hooks.before_request != nullptr) hooks.before_request(hooks.context);
    // The lambda turns every early return into a result, so a failed step is acknowledged like a
    // success instead of leaving the thread function.
    Result<replay::PreparedEntry> result = [&]() -> Result<replay::PreparedEntry> {
      if (!opened.ok()) return fail(make_action_error("replay_storage", opened.error().text));
      auto prepared = replay::record_replay_entry(std::move(request->request), *request->committed,
                                                  request->head_hash, request->committed_offset);
      if (!prepared.ok()) return prepared;
      TAVELU_TRY(write_journal_record(*opened, request->committed_offset, prepared->payload, prepared->chain));
      return prepared;
    }();
    const auto elapsed = Clock::now() - received;
    WriterAcknowledgement acknowledgement{std::move(result), elapsed < Clock::duration::zero()
                                                                 ? std::chrono::nanoseconds(0)
                                                                 : std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed)};
    // Sending fails once the receiving side is gone, and then the thread has nobody left to work
    // for.
    if (acknowledgements.send(std::move(acknowledgement)) != SendStatus::sent) break;
    // The request's reference to the shared state goes here, before the next one.
    request.reset();
  }
}

}  // namespace tavelu::application
