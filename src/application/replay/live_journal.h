#pragma once
// The session's live replay journal. A recording starts with its genesis
// when the first recordable change comes; every action, state checkpoint,
// rejected input and pointer batch journalled on the session's thread is
// written and committed before its hook returns. On the desktop, pointer
// batches and tool changes during a contact go to the background writer
// with back-pressure, and a writer failure rolls the session back to the
// last state the journal holds for certain. A journal failure stops
// recording (the recording fault) until a new or opened document replaces
// the recorded one; a recording handed over by an opened project is
// adopted after its open action.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "application/replay/replay_recorder.h"
#include "application/session/replay_journal.h"
#include "engine/replay/journal_event.h"

namespace tavelu::application {

struct PendingSave;

class LiveReplayJournal final : public ReplayJournal {
 public:
  Status synchronize(PaintingSession& session) override;
  Result<bool> poll(PaintingSession& session, bool blocking) override;
  Status start(PaintingSession& session) override;
  Status append_observed(PaintingSession& session, ObservedRecord record, bool success,
                         const std::optional<std::string>& failure) override;
  Status submit_samples(PaintingSession& session, std::vector<Pointer> samples, bool end) override;
  Status pump(PaintingSession& session) override;
  Status roll_back(PaintingSession& session, Status result) override;
  bool contact_complete(const PaintingSession& session) const override;
  Status complete_action(PaintingSession& session, CompletedAction action) override;
  Status submit_background(PaintingSession& session, RecordingRequest request,
                           std::optional<std::string> outcome) override;
  Status wait_acknowledgement(PaintingSession& session) override;
  ReplayRecorder* live_recording() override { return recorder_.get(); }
  const ReplayRecorder* live_recording() const override { return recorder_.get(); }

  // What every writer this journal starts runs with (tests).
  WriterHooks writer_hooks;

 private:
  // One entry of the source written and committed; a failure other than
  // "render_error" becomes the recording fault.
  Status journal(PaintingSession& session, engine::replay::Source source, bool success,
                 std::optional<std::string> error);
  // A pointer batch or a tool change for the background writer.
  Status submit(PaintingSession& session, engine::replay::Source source, std::optional<std::string> error);
  // The fresh recording of a successful `new`.
  Status record_new_document(PaintingSession& session, engine::replay::Source source);
  // A save's entry (the whole document re-recorded), sealed into the
  // project's replay before it is appended; a project that cannot be
  // written takes the entry out again and is journalled as a failed save.
  Status save_project(PaintingSession& session, const PendingSave& save, engine::replay::ActionSource source);
  void drop_recording();
  void publish(PaintingSession& session) const;

  std::shared_ptr<ReplayRecorder> recorder_;
  std::uint64_t recorded_document_ = 0;
};

}  // namespace tavelu::application
