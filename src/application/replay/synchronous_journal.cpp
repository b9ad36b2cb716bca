/*
 * Turns session changes into journal entries on the calling thread. The recording hooks go through
 * start, which makes a recorder when there is none; they then snapshot the session, build an entry
 * against the recorder's committed state, head hash and offset, and append it before returning.
 * Each entry builds on what the previous append left in the recorder, so these steps must not
 * overlap or change order. A failed entry, apart from a "render_error" in journal, leaves its text
 * in the session's journal_error, and start refuses from then on until the document identity
 * changes.
 */
#include "application/replay/synchronous_journal.h"

#include "application/replay/recording_request.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "engine/replay/journal_hashes.h"
#include "engine/replay/state_equality.h"
#include "plugins/packages/manifest_checks.h"

namespace tavelu::application {

namespace replay = engine::replay;

namespace {

std::string fault_text(const ActionError& error) { return error.code + ": " + error.message; }

// The live state counts as recorded: nothing marked changed and every
// recorded member equal.
bool already_recorded(const ReplayRecorder& recorder, const engine::Document& document, const engine::Metadata& live) {
  // Needs a recorder whose committed_state is set; create_replay_recorder sets it before the
  // recorder can reach this.
  const engine::Metadata& recorded = recorder.committed_state->metadata;
  // The pending marks are tested first, so the metadata is compared only when no mask item, tile
  // or damage waits. A metadata member left out of this list would let synchronize skip a change
  // made to that member alone.
  return !recorder.events.empty() && document.masks.state.items.empty() && document.replay.layer_tiles.empty() &&
         document.replay.mask_tiles.empty() && !document.replay.damage.dirty && live.revision == recorded.revision &&
         live.dirty == recorded.dirty && live.drawing == recorded.drawing && live.width == recorded.width &&
         live.height == recorded.height && live.active == recorded.active &&
         replay::composition_equal(live.composition, recorded.composition) &&
         live.selected_tool == recorded.selected_tool && live.tool == recorded.tool &&
         replay::parameters_equal(live.parameters, recorded.parameters) &&
         replay::view_equal(live.view, recorded.view) && live.file == recorded.file &&
         live.source_file == recorded.source_file && live.ui == recorded.ui &&
         live.render_error == recorded.render_error;
}

// Takes the record by value so that its samples, text and arguments can be moved out instead of
// copied.
replay::Source source_of(ObservedRecord record) {
  if (auto* stroke = std::get_if<PointerStrokeRecord>(&record))
    return replay::PointerSource{std::move(stroke->samples), stroke->final};
  if (auto* input = std::get_if<ObservedInputRecord>(&record)) return replay::RejectedSource{std::move(input->text)};
  // Whatever is neither a stroke nor an input must be a RecordingRequest: a further alternative in
  // the variant would still compile and throw std::bad_variant_access here.
  auto& action = std::get<RecordingRequest>(record);
  return replay::ActionSource{std::move(action.action), std::move(action.args), action.depth, std::nullopt};
}

}  // namespace

Result<std::unique_ptr<ReplayRecorder>> create_replay_recorder(PaintingSession& session, engine::Metadata metadata,
                                                               json::Value environment) {
  // Checked before the file is made, so refused metadata creates no journal.
  TAVELU_TRY(replay::validate_replay_metadata(metadata, replay_checks()));
  auto created = create_journal_file();
  if (!created.ok()) return fail(std::move(created).error());
  auto recorder = std::make_unique<ReplayRecorder>();
  recorder->journal_path = std::move(created->path);
  recorder->journal_file = std::move(created->file);
  auto initial = std::make_shared<replay::ReplayState>();
  // A clone, because the metadata itself is moved into the genesis request below.
  initial->metadata = replay::clone_metadata(metadata);
  recorder->committed_state = std::move(initial);
  // From here a failure drops the recorder, and its file with it.
  if (auto magic = recorder->journal_file.write_all_at(0, replay::kJournalMagic); !magic.ok())
    return fail(action_error_from_io_error(std::move(magic).error()));
  // The genesis takes the same prepare, record and append path as later entries, with the initial
  // state above as its predecessor. That state therefore has to be in place first.
  replay::GenesisSource genesis{std::string(plugins::host_version), std::move(environment)};
  auto request = prepare_recording_request(*recorder, session, std::move(metadata), std::move(genesis), true,
                                           std::nullopt, RecordingMode::synchronous);
  if (!request.ok()) return fail(std::move(request).error());
  auto prepared = replay::record_replay_entry(std::move(request).value(), *recorder->committed_state,
                                              recorder->head_hash, recorder->committed_offset);
  if (!prepared.ok()) return fail(std::move(prepared).error());
  TAVELU_TRY(append_record_synchronously(*recorder, std::move(prepared).value()));
  return recorder;
}

void SynchronousReplayJournal::set_fault(PaintingSession& session, const ActionError& error) {
  session.replay.journal_error = fault_text(error);
}

// Copies the recorder's facts into session.replay, where they go stale unless this runs after a
// change to the recorder. That is why journal and synchronize call it after failures too.
void SynchronousReplayJournal::publish(PaintingSession& session) const {
  ReplayState& state = session.replay;
  state.recording = recorder_ != nullptr;
  state.has_recorder = recorder_ != nullptr;
  state.journal_entries = recorder_ != nullptr ? recorder_->events.size() : 0;
  state.recorder_matches_document = recorded_document == session.document.identity;
}

// Does nothing when a recorder for this document is already running, so the hooks can call it
// before every entry.
Status SynchronousReplayJournal::start(PaintingSession& session) {
  // A new document ends the recording of the one it replaced, and its fault.
  if (recorded_document != session.document.identity) {
    recorder_.reset();
    session.replay.journal_error.reset();
  }
  // Tested before the recorder: a fault leaves recorder_ in place, and with the order swapped the
  // next entry would be appended after the failed one.
  if (session.replay.journal_error)
    return fail(make_action_error("replay_storage",
                                  "Recording stopped after a journal error: " + *session.replay.journal_error));
  if (recorder_ != nullptr) return {};
  json::Value environment = json::Value::object();
  // The plugin report is optional. Without a registry, or when the report fails, recording starts
  // with an empty environment object.
  if (session.registry != nullptr) {
    auto report = session.registry->plugins_report();
    if (report.ok()) environment = std::move(report).value();
  }
  auto created = create_replay_recorder(session, capture_recording_snapshot(session), std::move(environment));
  if (!created.ok()) return fail(std::move(created).error());
  recorder_ = std::move(created).value();
  // Set only once the recorder exists. A failed creation sets no fault here, so the next call
  // tries again.
  recorded_document = session.document.identity;
  publish(session);
  return {};
}

// `success` and `error` describe the source being recorded, not the outcome of the journalling,
// which is the returned status.
Status SynchronousReplayJournal::journal(PaintingSession& session, replay::Source source, bool success,
                                         std::optional<std::string> error) {
  TAVELU_TRY(start(session));
  // The lambda runs at once and gathers the failure of any of the three steps, so that the fault
  // and the published state are handled in one place for both outcomes.
  auto recorded = [&]() -> Status {
    auto request = prepare_recording_request(*recorder_, session, capture_recording_snapshot(session), std::move(source),
                                             success, std::move(error), RecordingMode::synchronous);
    if (!request.ok()) return fail(std::move(request).error());
    auto prepared = replay::record_replay_entry(std::move(request).value(), *recorder_->committed_state,
                                                recorder_->head_hash, recorder_->committed_offset);
    if (!prepared.ok()) return fail(std::move(prepared).error());
    return append_record_synchronously(*recorder_, std::move(prepared).value());
  }();
  // A "render_error" goes back to the caller without stopping the recording; the next source is
  // journalled as usual.
  if (!recorded.ok() && recorded.error().code != "render_error") set_fault(session, recorded.error());
  publish(session);
  return recorded;
}

Status SynchronousReplayJournal::synchronize(PaintingSession& session) {
  TAVELU_TRY(start(session));
  // Flushed before the snapshot, so that the comparison and the entry below start from the state
  // the flush leaves. A failed flush ends the call before anything is compared.
  TAVELU_TRY(flush_pointer_sample_batch(session, false, std::nullopt));
  engine::Metadata live = capture_recording_snapshot(session);
  // Repeated calls without a change in between end here and add no entry.
  if (already_recorded(*recorder_, session.document, live)) return {};
  auto recorded = [&]() -> Status {
    auto request = prepare_recording_request(*recorder_, session, std::move(live),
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
  // Unlike in journal, no code is exempt: a "render_error" becomes the recording fault here as
  // well.
  if (!recorded.ok()) set_fault(session, recorded.error());
  publish(session);
  return recorded;
}

Status SynchronousReplayJournal::append_observed(PaintingSession& session, ObservedRecord record, bool success,
                                                 const std::optional<std::string>& failure) {
  return journal(session, source_of(std::move(record)), success, failure);
}

Status SynchronousReplayJournal::submit_samples(PaintingSession& session, std::vector<Pointer> samples, bool end) {
  // Returns before start, so an empty batch neither begins a recording nor reports an earlier
  // fault.
  if (samples.empty()) return {};
  return journal(session, replay::PointerSource{std::move(samples), end}, true, std::nullopt);
}

}  // namespace tavelu::application
