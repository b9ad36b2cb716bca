/*
 * Turns what happens in a painting session into entries of a replay journal and puts session and
 * journal back in step when an entry fails. Synchronous entries are prepared from a snapshot,
 * recorded against the recorder's committed state, hash and offset, and appended at once.
 * Background entries go through submit to a writer, and poll commits its answers one at a time. A
 * fault kept in session.replay.journal_error makes start refuse further entries until
 * complete_action or record_new_document clears it. Contacts keep snapshots with a journal base,
 * to which roll_back returns, and publish copies the resulting status into the session.
 */
#include "application/replay/live_journal.h"

#include <chrono>
#include <utility>

#include "application/files/project_save.h"
#include "application/movement/movement_actions.h"
#include "application/replay/recording_request.h"
#include "application/replay/replay_archive.h"
#include "application/session/painting_contact.h"
#include "application/session/operation_sets.h"
#include "application/session/painting_session.h"
#include "application/session/session_snapshot.h"
#include "engine/clipboard/session_clipboard.h"
#include "engine/document/document.h"
#include "engine/replay/state_equality.h"

namespace tavelu::application {

namespace replay = engine::replay;

namespace {

using Clock = std::chrono::steady_clock;
using Op = Operation;

std::string fault_text(const ActionError& error) { return error.code + ": " + error.message; }

void set_fault(PaintingSession& session, const ActionError& error) { session.replay.journal_error = fault_text(error); }

std::uint64_t elapsed_us(Clock::duration elapsed) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  // Clamped first, because a negative count would become a huge unsigned number.
  return us < 0 ? 0 : static_cast<std::uint64_t>(us);
}

// The plugin report the recording starts in.
json::Value recording_environment(const PaintingSession& session) {
  // A missing registry or a failed report gives an empty object, so that neither keeps a recording
  // from starting.
  if (session.registry != nullptr) {
    auto report = session.registry->plugins_report();
    if (report.ok()) return std::move(report).value();
  }
  return json::Value::object();
}

// The live state counts as recorded: nothing marked changed and every
// recorded member equal.
bool already_recorded(const ReplayRecorder& recorder, const PaintingSession& session) {
  const engine::Document& document = session.document;
  // The tests that only look at flags and sizes come first, so the member comparison runs only
  // when none of them has found a change. A recorder without events doesn't count as recorded even
  // where the state is equal.
  return !recorder.events.empty() && document.masks.state.items.empty() && document.replay.layer_tiles.empty() &&
         document.replay.mask_tiles.empty() && !document.replay.damage.dirty &&
         recording_snapshot_equals(session, recorder.committed_state->metadata);
}

replay::Source source_of(ObservedRecord record) {
  if (auto* stroke = std::get_if<PointerStrokeRecord>(&record))
    return replay::PointerSource{std::move(stroke->samples), stroke->final};
  if (auto* input = std::get_if<ObservedInputRecord>(&record)) return replay::RejectedSource{std::move(input->text)};
  auto& action = std::get<RecordingRequest>(record);
  return replay::ActionSource{std::move(action.action), std::move(action.args), action.depth, std::nullopt};
}

// Gives null for a missing member, a missing result or one that is not an object, so the
// arrangement context has the same four members whatever the action returned.
json::Value member_or_null(const json::Value* result, std::string_view key) {
  if (result == nullptr || !result->is_object()) return nullptr;
  const auto found = result->find(key);
  return found != result->end() ? *found : json::Value(nullptr);
}

std::optional<json::Value> take_slot(std::optional<json::Value>& slot) {
  std::optional<json::Value> taken = std::move(slot);
  // A moved-from optional still holds a value, so without the reset the next action would find an
  // emptied context in the slot.
  slot.reset();
  return taken;
}

// What the operation leaves for its entry beside its arguments.
std::optional<json::Value> action_context(PaintingSession& session, const CompletedAction& action) {
  if (action.operation == Op::export_) {
    // Taken before success is looked at: a failed export drops its context, which would otherwise
    // be left for a later entry.
    std::optional<json::Value> context = take_slot(session.journal_context);
    return action.success ? std::move(context) : std::nullopt;
  }
  if (!action.success || !action.operation) return std::nullopt;
  const Op op = *action.operation;
  const json::Value* result = action.result;
  if (operation_between(op, Op::system_clipboard_copy, Op::system_clipboard_paste_in_place))
    return take_slot(session.journal_context);
  switch (op) {
    case Op::transform_pixels:
    case Op::transform_repeat:
    case Op::transform_repeat_copy:
      return take_slot(session.transform_annotation);
    case Op::clipboard_copy:
    case Op::clipboard_copy_merged:
    case Op::clipboard_cut:
    case Op::clipboard_paste:
    case Op::clipboard_paste_in_place:
      return json::Value{{"clipboard", engine::write_session_clipboard_status_json(session.clipboard)}};
    case Op::move_pixels:
    case Op::nudge:
      return json::Value{{"movement", describe_movement_for_journal(session, op, action.args)}};
    case Op::liquify:
      if (result == nullptr) return std::nullopt;
      return json::Value{{"liquify", *result}};
    case Op::brush_presets_query:
    case Op::brush_preset_upsert:
    case Op::brush_preset_delete:
    case Op::brush_preset_apply:
    case Op::brush_presets_import:
    case Op::brush_presets_export:
    case Op::brush_presets_reload:
      if (result == nullptr) return std::nullopt;
      return json::Value{{"brush_presets", *result}};
    case Op::arrange_layers:
      if (result == nullptr) return std::nullopt;
      return json::Value{{"arrangement",
                          json::Value{{"mode", member_or_null(result, "mode")},
                                      {"reference", member_or_null(result, "reference")},
                                      {"reference_bounds", member_or_null(result, "reference_bounds")},
                                      {"targets", member_or_null(result, "targets")}}}};
    default:
      return std::nullopt;
  }
}

// An action is a whole operation in one entry, while pointer samples arrive in batches of which
// only the last one is marked complete.
bool completes_contact(const replay::Source& source) {
  if (std::holds_alternative<replay::ActionSource>(source)) return true;
  const auto* pointer = std::get_if<replay::PointerSource>(&source);
  return pointer != nullptr && pointer->complete;
}

// What one look at the writer found.
struct Receipt {
  // The first kind covers a missing writer, an empty queue and an answer that isn't there yet, so
  // a caller can't tell these apart.
  enum class Kind : std::uint8_t { nothing, committed, failed };
  Kind kind = Kind::nothing;
  bool completes = false;
  std::chrono::nanoseconds elapsed{0};
  std::optional<ActionError> error;
};

Receipt failed(ActionError error, std::chrono::nanoseconds elapsed) {
  return Receipt{Receipt::Kind::failed, false, elapsed, std::move(error)};
}

// Sends the oldest pending submission when nothing is in flight, then takes
// one answer and commits it.
Receipt receive_writer_acknowledgement(ReplayRecorder& recorder, bool blocking) {
  ReplayWriterHandle* writer = recorder.writer.get();
  if (writer == nullptr) return {};
  // One submission is in flight at a time. The next is sent only after the one before was
  // committed, because it needs the state, hash, offset and event count which that commit leaves
  // behind.
  if (writer->in_flight.idle()) {
    if (writer->pending.empty()) return {};
    ReplaySubmission next = std::move(writer->pending.front());
    writer->pending.pop_front();
    auto sent = writer->send(std::move(next), recorder.committed_state, recorder.head_hash, recorder.committed_offset,
                             recorder.events.size());
    if (!sent.ok()) {
      // The waiting submissions were made to follow the one that failed, so they are dropped with
      // it. The two failure paths below do the same.
      writer->pending.clear();
      return failed(std::move(sent).error(), {});
    }
  }
  std::optional<WriterAcknowledgement> answer;
  switch (writer->receive(blocking, answer)) {
    case ReplayWriterHandle::Receipt::nothing:
      return {};
    case ReplayWriterHandle::Receipt::stopped:
      writer->in_flight = InFlightRecord{};
      writer->pending.clear();
      return failed(make_action_error("replay_storage", "Background replay writer stopped"), {});
    case ReplayWriterHandle::Receipt::acknowledged:
      break;
  }
  // Cleared before the result is looked at, so the slot is free after a refused record as well as
  // after a committed one.
  writer->in_flight = InFlightRecord{};
  if (!answer->result.ok()) {
    writer->pending.clear();
    return failed(std::move(answer->result).error(), answer->elapsed);
  }
  replay::PreparedEntry record = std::move(answer->result).value();
  // Read here because the commit below moves the record away.
  const bool completes = completes_contact(record.event.source);
  commit_prepared_record(recorder, std::move(record));
  return Receipt{Receipt::Kind::committed, completes, answer->elapsed, std::nullopt};
}

// The operation that continues the recording takes the committed position
// as its journal base.
void move_journal_base(SessionSnapshot& operation, const ReplayRecorder& recorder) {
  // Base and committed state are set together, so that a later rollback rewinds the journal and
  // restores the session to the same moment.
  operation.journal_base = take_journal_base(recorder);
  operation.committed = recorder.committed_state;
}

// A journal error stopped the recording: the project leaves its replay out
// and takes one of its own that starts from the saved state, so that it
// opens (a project's replay always ends in the state it holds) and records
// again from there.
Status save_with_fresh_replay(PaintingSession& session, const PendingSave& save) {
  // The fresh recorder lives only for this call and serves to seal an archive with the current
  // state as its start. The session's own recorder and its error are not touched here. If creating
  // or sealing fails, nothing has been written yet and the session goes back to its state before
  // the save.
  auto fresh = create_replay_recorder(session, capture_recording_snapshot(session), recording_environment(session));
  if (!fresh.ok()) {
    restore_session_before_save(session, save);
    return fail(std::move(fresh).error());
  }
  auto sealed = seal_journal_archive(**fresh);
  if (!sealed.ok()) {
    restore_session_before_save(session, save);
    return fail(std::move(sealed).error());
  }
  return write_pending_project_save(session, save, *sealed);
}

}  // namespace

void LiveReplayJournal::drop_recording() { recorder_.reset(); }

void LiveReplayJournal::publish(PaintingSession& session) const {
  ReplayState& state = session.replay;
  // A recorder kept after a journal error still shows in has_recorder and in the entry count, but
  // no longer counts as recording.
  state.recording = recorder_ != nullptr && !state.journal_error;
  state.has_recorder = recorder_ != nullptr;
  state.journal_entries = recorder_ != nullptr ? recorder_->events.size() : 0;
  // Without a recorder there is nothing that could disagree with the document, so this is true.
  state.recorder_matches_document = recorder_ == nullptr || recorded_document_ == session.document.identity;
  state.save_waiting = session.pending_save.has_value();
  state.replacement_waiting = session.handed_over_recording != nullptr;
  // True between the end of a contact and the moment its snapshot is given up.
  state.pending_contact_operation = session.contact.recording.has_value() && !session.contact.active();
}

Status LiveReplayJournal::start(PaintingSession& session) {
  // The error is looked at before the recorder, so an existing recorder can't take entries past a
  // gap.
  if (session.replay.journal_error)
    return fail(make_action_error("replay_storage",
                                  "Recording stopped after a journal error: " + *session.replay.journal_error));
  // Callers can call this before every entry: an existing recorder is kept, and the session is not
  // captured again.
  if (recorder_ != nullptr) return {};
  auto created = create_replay_recorder(session, capture_recording_snapshot(session), recording_environment(session));
  if (!created.ok()) return fail(std::move(created).error());
  recorder_ = std::move(created).value();
  recorder_->writer_hooks = writer_hooks;
  recorded_document_ = session.document.identity;
  publish(session);
  return {};
}

// The synchronous path for one entry. A failed action is recorded too, with its error text, and is
// no failure of this method: the status tells only whether the entry was written.
Status LiveReplayJournal::journal(PaintingSession& session, replay::Source source, bool success,
                                  std::optional<std::string> error) {
  TAVELU_TRY(start(session));
  // The early returns stay inside the lambda, so that each outcome passes through the fault and
  // publish steps below.
  auto recorded = [&]() -> Status {
    auto request = prepare_recording_request(*recorder_, session, capture_recording_snapshot(session),
                                             std::move(source), success, std::move(error), RecordingMode::synchronous);
    if (!request.ok()) return fail(std::move(request).error());
    // The new entry is built on the recorder's committed state, head hash and offset, so nothing
    // may be committed between this and the append.
    auto prepared = replay::record_replay_entry(std::move(request).value(), *recorder_->committed_state,
                                                recorder_->head_hash, recorder_->committed_offset);
    if (!prepared.ok()) return fail(std::move(prepared).error());
    return append_record_synchronously(*recorder_, std::move(prepared).value());
  }();
  // A "render_error" goes back to the caller but is not kept as a fault, so the next entry can
  // still be recorded.
  if (!recorded.ok() && recorded.error().code != "render_error") set_fault(session, recorded.error());
  publish(session);
  return recorded;
}

Status LiveReplayJournal::synchronize(PaintingSession& session) {
  TAVELU_TRY(start(session));
  // Samples still waiting in the batch are flushed first. Otherwise the comparison and the
  // synchronizing entry below would take in their effect ahead of them.
  TAVELU_TRY(flush_pointer_sample_batch(session, false, std::nullopt));
  // Told in place: most actions and contacts start from the recorded state.
  if (already_recorded(*recorder_, session)) return {};
  auto recorded = [&]() -> Status {
    auto request = prepare_recording_request(*recorder_, session, capture_recording_snapshot(session),
                                             replay::ObservedSource{replay::kSynchronizedReason}, true, std::nullopt,
                                             RecordingMode::synchronous);
    if (!request.ok()) return fail(std::move(request).error());
    auto prepared = replay::record_replay_entry(std::move(request).value(), *recorder_->committed_state,
                                                recorder_->head_hash, recorder_->committed_offset);
    if (!prepared.ok()) return fail(std::move(prepared).error());
    // An entry that records no change is dropped.
    if (prepared->event.before == prepared->event.after) return {};
    return append_record_synchronously(*recorder_, std::move(prepared).value());
  }();
  // Unlike in journal, a "render_error" is kept here as well and stops the recording.
  if (!recorded.ok()) set_fault(session, recorded.error());
  publish(session);
  return recorded;
}

Status LiveReplayJournal::append_observed(PaintingSession& session, ObservedRecord record, bool success,
                                          const std::optional<std::string>& failure) {
  return journal(session, source_of(std::move(record)), success, failure);
}

// Builds a separate recorder, writes the first entry to it and only then replaces the current one.
// An earlier return leaves recorder_ and any journal error as they were, and the fresh recorder
// goes away with the local pointer.
Status LiveReplayJournal::record_new_document(PaintingSession& session, replay::Source source) {
  engine::Metadata snapshot = capture_recording_snapshot(session);
  // Cloned because the same snapshot is needed twice: as the state in which the recorder starts,
  // and as the state of its first entry.
  auto created = create_replay_recorder(session, replay::clone_metadata(snapshot), recording_environment(session));
  if (!created.ok()) return fail(std::move(created).error());
  std::shared_ptr<ReplayRecorder> fresh = std::move(created).value();
  auto request = prepare_recording_request(*fresh, session, std::move(snapshot), std::move(source), true,
                                           std::nullopt, RecordingMode::synchronous);
  if (!request.ok()) return fail(std::move(request).error());
  auto prepared = replay::record_replay_entry(std::move(request).value(), *fresh->committed_state, fresh->head_hash,
                                              fresh->committed_offset);
  if (!prepared.ok()) return fail(std::move(prepared).error());
  // The file is written before the record is committed in memory, so the recorder never counts an
  // entry whose write failed. The payload and chain are also used here before the commit moves the
  // record away.
  TAVELU_TRY(write_journal_record(fresh->journal_file, fresh->committed_offset, prepared->payload, prepared->chain));
  commit_prepared_record(*fresh, std::move(prepared).value());
  // Only now that both records are on disk does the old journal go.
  recorder_ = std::move(fresh);
  recorder_->writer_hooks = writer_hooks;
  recorded_document_ = session.document.identity;
  session.replay.journal_error.reset();
  return {};
}

Status LiveReplayJournal::save_project(PaintingSession& session, const PendingSave& save,
                                       replay::ActionSource source) {
  // Copied because the source is moved into the request below, while a failed write needs the same
  // action again for its failure entry.
  std::string action = source.action;
  json::Value args = source.args;
  const std::uint64_t depth = source.depth;
  // Until the entry is in the journal, a failure stops the recording and
  // leaves the session as it was before the save.
  auto refuse = [&](ActionError error) -> Status {
    restore_session_before_save(session, save);
    set_fault(session, error);
    publish(session);
    return fail(std::move(error));
  };
  engine::mark_document_for_rerecord(session.document);
  if (Status started = start(session); !started.ok()) return refuse(std::move(started).error());
  // The document's part of the file goes to the disk while its entry is
  // recorded; an edit still pending is committed by the write, after the
  // entry, as it always was.
  std::optional<StartedProjectSave> early;
  if (!session.document.history.pending) early = start_pending_project_save(session, save);
  auto request = prepare_recording_request(*recorder_, session, capture_recording_snapshot(session),
                                           std::move(source), true, std::nullopt, RecordingMode::synchronous);
  if (!request.ok()) return refuse(std::move(request).error());
  auto prepared = replay::record_replay_entry(std::move(request).value(), *recorder_->committed_state,
                                              recorder_->head_hash, recorder_->committed_offset);
  if (!prepared.ok()) return refuse(std::move(prepared).error());
  // Sealed before it is appended: the project's replay and the journal end
  // with the same record. The journal's bytes before it stay as they are,
  // so the file copies them from the journal as it is written.
  const std::vector<std::uint8_t> tail = journal_archive_tail(*recorder_, &*prepared);
  // Taken before the append moves the committed offset on. With an offset of 4000 and an entry of
  // 300 bytes, the project still copies only the first 4000 bytes from the journal, and the entry
  // reaches it through the tail.
  const std::uint64_t sealed_length = recorder_->committed_offset;
  // Taken before the append as well, so that rewinding to it removes the entry that calls the save
  // a success.
  const JournalBase base = take_journal_base(*recorder_);
  if (Status appended = append_record_synchronously(*recorder_, std::move(prepared).value()); !appended.ok())
    return refuse(std::move(appended).error());

  const ProjectReplay replay(recorder_->journal_file, sealed_length, tail);
  Status written = early ? finish_pending_project_save(session, save, std::move(*early), replay)
                         : write_pending_project_save(session, save, replay);
  if (written.ok()) {
    publish(session);
    return written;
  }
  // The session is back as it was before the save; so is the journal.
  if (Status rewound = rewind_recorder_to_journal_base(*recorder_, base); !rewound.ok()) {
    set_fault(session, rewound.error());
    publish(session);
    return rewound;
  }
  // If this entry can't be recorded, its error is returned. Otherwise the caller gets the error of
  // the write.
  TAVELU_TRY(journal(session, replay::ActionSource{std::move(action), std::move(args), depth, std::nullopt}, false,
                     written.error().message));
  return written;
}

// Runs after an action and first settles which recorder the entry belongs to, then handles a
// recording already stopped, and last records the action as a new document, a save or an ordinary
// entry.
Status LiveReplayJournal::complete_action(PaintingSession& session, CompletedAction action) {
  // A recorder handed over by the action takes the place of the current one and clears its error.
  // The action's own entry is then appended to it further down.
  if (std::shared_ptr<ReplayRecorder> handed = std::move(session.handed_over_recording)) {
    session.handed_over_recording.reset();
    recorder_ = std::move(handed);
    recorder_->writer_hooks = writer_hooks;
    recorded_document_ = session.document.identity;
    session.replay.journal_error.reset();
  } else if (recorded_document_ != session.document.identity && action.operation != Op::new_) {
    drop_recording();
    session.replay.journal_error.reset();
    recorded_document_ = session.document.identity;
  }
  // Stopped by a journal error, the work still leaves the program without
  // an entry: the project without its replay, the PNG as it was written.
  if (session.pending_save && session.pending_save->without_replay) {
    // The slot is emptied before the save runs, so a save that fails is not tried again by the
    // next action.
    const PendingSave save = *std::exchange(session.pending_save, std::nullopt);
    Status written = save_with_fresh_replay(session, save);
    publish(session);
    return written;
  }
  if (session.replay.journal_error && action.operation == Op::export_) {
    // The context is dropped along with the entry, so it can't be picked up once recording
    // resumes.
    session.journal_context.reset();
    return {};
  }
  std::optional<json::Value> context = action_context(session, action);
  replay::ActionSource source{std::string(action.action), action.args, action.depth, std::move(context)};

  Status outcome;
  // A new document that failed goes on to the branches below and is recorded in the existing
  // journal as a failed action.
  if (action.operation == Op::new_ && action.success) {
    outcome = record_new_document(session, std::move(source));
  } else if (std::optional<PendingSave> save = std::exchange(session.pending_save, std::nullopt)) {
    outcome = save_project(session, *save, std::move(source));
  } else {
    outcome = journal(session, std::move(source), action.success, std::move(action.error));
  }
  publish(session);
  return outcome;
}

// Takes at most one answer from the writer. True means that a record was committed, false that
// there was nothing to take, and an error that the session has already been rolled back, so
// callers must not roll it back again.
Result<bool> LiveReplayJournal::poll(PaintingSession& session, bool blocking) {
  ReplayRecorder* recorder = recorder_.get();
  if (recorder == nullptr || recorder->writer == nullptr ||
      (recorder->writer->in_flight.idle() && recorder->writer->pending.empty()))
    return false;
  const Clock::time_point start = Clock::now();
  Receipt receipt = receive_writer_acknowledgement(*recorder, blocking);
  if (receipt.kind == Receipt::Kind::nothing) return false;
  DrawingPerformance& timing = session.drawing_performance;
  // The wait is time the session stood still and is counted only for blocking calls. The worker's
  // time comes with the answer and is counted either way.
  if (blocking) timing.replay_wait.add(elapsed_us(Clock::now() - start));
  timing.replay_worker.add(elapsed_us(receipt.elapsed));
  if (receipt.kind == Receipt::Kind::failed) {
    // roll_back returns an error whenever it is given one, so taking the error below is valid.
    Status rolled = roll_back(session, fail(std::move(*receipt.error)));
    publish(session);
    return fail(std::move(rolled).error());
  }
  PaintingContact& contact = session.contact;
  // The oldest contact is now fully in the journal, so its snapshot goes and the next in line
  // starts from this position. With A and B released and C still recording, completing A gives B
  // the new base, and completing B gives it to C. Without that step, a failure in B would rewind
  // A's committed entries too.
  if (receipt.completes) {
    if (contact.released.empty()) {
      clear_pending_desktop_operation(session);
    } else {
      contact.released.pop_front();
      if (!contact.released.empty()) {
        move_journal_base(contact.released.front(), *recorder);
      } else if (contact.recording) {
        move_journal_base(*contact.recording, *recorder);
      }
    }
  }
  publish(session);
  return true;
}

// Returns the session to the snapshot of the oldest unfinished contact and the journal to that
// contact's base, then passes the original error on. A successful status goes straight through.
Status LiveReplayJournal::roll_back(PaintingSession& session, Status result) {
  if (result.ok()) return result;
  ActionError error = std::move(result).error();
  if (error.code != "render_error") set_fault(session, error);
  PaintingContact& contact = session.contact;
  std::optional<SessionSnapshot> current = std::move(contact.recording);
  // Given up even when a released contact is chosen below, since the current contact was drawn on
  // top of it.
  contact.recording.reset();
  std::optional<SessionSnapshot> chosen;
  // Released contacts come before the current one, so the front of the queue is the earliest state
  // that is not yet fully recorded.
  if (!contact.released.empty()) {
    chosen = std::move(contact.released.front());
    contact.released.pop_front();
  } else {
    chosen = std::move(current);
  }
  if (!chosen) {
    publish(session);
    return fail(std::move(error));
  }
  Status rewound;
  // The journal is rewound only if the snapshot has a base, but the session is restored in either
  // case, even after a failed rewind.
  if (recorder_ != nullptr && chosen->journal_base) rewound = rewind_recorder_to_journal_base(*recorder_, *chosen->journal_base);
  restore_committed_session_state(*chosen, session);
  // Replaces whatever fault was set above and stops the recording, even for a "render_error". The
  // caller still receives the error that started the rollback.
  if (!rewound.ok()) session.replay.journal_error = "Contact rollback failed: " + fault_text(rewound.error());
  publish(session);
  return fail(std::move(error));
}

// Prepares an entry on the calling thread and leaves its recording to the writer. Success means
// that it was sent or queued, not that it was committed: a later failure comes out of poll.
Status LiveReplayJournal::submit(PaintingSession& session, replay::Source source, std::optional<std::string> error) {
  const Clock::time_point started = Clock::now();
  auto submitted = [&]() -> Status {
    engine::Metadata snapshot = capture_recording_snapshot(session);
    TAVELU_TRY(start(session));
    ReplaySubmission submission;
    // Two actions and non-empty pointer batches can be recorded in the background, and every other
    // source is refused. An action counts as complete with no samples, while a batch brings its
    // own count and mark.
    if (const auto* action = std::get_if<replay::ActionSource>(&source);
        action != nullptr && (action->action == "brush.set" || action->action == "tool.select")) {
      submission.sample_count = 0;
      submission.complete = true;
    } else if (const auto* pointer = std::get_if<replay::PointerSource>(&source);
               pointer != nullptr && !pointer->samples.empty()) {
      submission.sample_count = pointer->samples.size();
      submission.complete = pointer->complete;
    } else {
      return fail(replay::replay_integrity_error("Unexpected background recording source"));
    }
    // The writer is started by the first background entry, so a recorder used only synchronously
    // has none.
    if (recorder_->writer == nullptr) {
      auto writer = ReplayWriterHandle::start(recorder_->journal_path, recorder_->writer_hooks);
      if (!writer.ok()) return fail(std::move(writer).error());
      recorder_->writer = std::move(writer).value();
    }
    submission.byte_estimate = engine::estimate_replay_frame_bytes(session.document);
    const bool success = !error.has_value();
    auto request = prepare_recording_request(*recorder_, session, std::move(snapshot), std::move(source), success,
                                             std::move(error), RecordingMode::background);
    if (!request.ok()) return fail(std::move(request).error());
    submission.request = std::move(request).value();
    ReplayWriterHandle& writer = *recorder_->writer;
    // Anything outstanding sends the submission to the back of the queue. That keeps the entries
    // in order, and receive_writer_acknowledgement sends it once the recorder has caught up.
    if (!writer.in_flight.idle() || !writer.pending.empty()) {
      writer.pending.push_back(std::move(submission));
      return {};
    }
    return writer.send(std::move(submission), recorder_->committed_state, recorder_->head_hash,
                       recorder_->committed_offset, recorder_->events.size());
  }();
  session.contact.timing.replay_flush.add(elapsed_us(Clock::now() - started));
  if (submitted.ok()) {
    publish(session);
    return submitted;
  }
  ActionError failure = std::move(submitted).error();
  // Earlier submissions are settled before the rollback, since the writer may still be working on
  // them and their commits can move the base to return to. If one of them fails, poll has already
  // rolled back, and its error is returned in place of this one.
  for (;;) {
    auto drained = poll(session, true);
    if (!drained.ok()) return fail(std::move(drained).error());
    if (!*drained) break;
  }
  return roll_back(session, fail(std::move(failure)));
}

Status LiveReplayJournal::submit_background(PaintingSession& session, RecordingRequest request,
                                            std::optional<std::string> outcome) {
  // Lets pump send the samples left in the batch as the closing part of the contact.
  session.contact.deferred_end = true;
  return submit(session,
                replay::ActionSource{std::move(request.action), std::move(request.args), request.depth, std::nullopt},
                std::move(outcome));
}

// Commits answers one by one until the writer has room for a frame of the present document. The
// estimate is taken anew in each round, and a failed answer ends the wait with the session rolled
// back.
Status LiveReplayJournal::wait_acknowledgement(PaintingSession& session) {
  for (;;) {
    const ReplayWriterHandle* writer = recorder_ != nullptr ? recorder_->writer.get() : nullptr;
    if (replay_writer_has_capacity(writer, engine::estimate_replay_frame_bytes(session.document))) return {};
    auto polled = poll(session, true);
    if (!polled.ok()) return fail(std::move(polled).error());
  }
}

Status LiveReplayJournal::submit_samples(PaintingSession& session, std::vector<Pointer> samples, bool end) {
  // Waits for room first, so that a failure here returns before the samples are submitted.
  TAVELU_TRY(wait_acknowledgement(session));
  return submit(session, replay::PointerSource{std::move(samples), end}, std::nullopt);
}

// The step that doesn't wait: it takes each answer that is ready, then sends the last batch of a
// contact whose end was deferred, if the writer can take it.
Status LiveReplayJournal::pump(PaintingSession& session) {
  for (;;) {
    auto polled = poll(session, false);
    if (!polled.ok()) return fail(std::move(polled).error());
    if (!*polled) break;
  }
  PaintingContact& contact = session.contact;
  if (!contact.deferred_end || contact.batch.empty() || recorder_ == nullptr) return {};
  const ReplayWriterHandle* writer = recorder_->writer.get();
  // Returning success here and below leaves the batch where it is, so a later call can send it.
  if (writer != nullptr && writer->in_flight.state == InFlightRecord::State::segment) return {};
  if (!replay_writer_has_capacity(writer, engine::estimate_replay_frame_bytes(session.document))) return {};
  // The batch is taken only after the tests above have passed, and is marked as final, so its
  // commit completes the contact.
  return submit(session, replay::PointerSource{take_pointer_batch(session), true}, std::nullopt);
}

bool LiveReplayJournal::contact_complete(const PaintingSession&) const {
  // Without a recorder or a writer nothing can be outstanding, and the answer is false. It is true
  // while submissions are in flight or queued.
  const ReplayWriterHandle* writer = recorder_ != nullptr ? recorder_->writer.get() : nullptr;
  return writer != nullptr && outstanding_submissions(*writer) != 0;
}

}  // namespace tavelu::application
