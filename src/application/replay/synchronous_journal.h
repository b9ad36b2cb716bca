#pragma once
// The session's live recording, journalled on the thread that owns the
// session: a recording starts with its genesis when the first recordable
// change comes, every source becomes one entry written and committed before
// the hook returns, and a journal failure stops recording (the recording
// fault) until a new document replaces the recorded one.
//
// The least the hooks need until the background writer and the full session
// hooks arrive: there is no writer, so the writer's hooks answer as a writer
// that keeps up, and a contact's recording is the session snapshot.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "application/replay/replay_recorder.h"
#include "application/session/replay_journal.h"

namespace tavelu::application {

// A new recorder for the session's document: its snapshot checked, the
// journal file made, the magic and the genesis record written.
Result<std::unique_ptr<ReplayRecorder>> create_replay_recorder(PaintingSession& session, engine::Metadata metadata,
                                                               json::Value environment);

class SynchronousReplayJournal final : public ReplayJournal {
 public:
  Status synchronize(PaintingSession& session) override;
  Result<bool> poll(PaintingSession&, bool) override { return false; }
  Status start(PaintingSession& session) override;
  Status append_observed(PaintingSession& session, ObservedRecord record, bool success,
                         const std::optional<std::string>& failure) override;
  Status submit_samples(PaintingSession& session, std::vector<Pointer> samples, bool end) override;
  Status pump(PaintingSession&) override { return {}; }
  Status check_writer(PaintingSession&) override { return {}; }
  bool contact_complete(const SessionSnapshot&) const override { return true; }
  void take_contact(SessionSnapshot) override {}
  ReplayRecorder* live_recording() override { return recorder_.get(); }

 private:
  // One entry of the source; a failure other than "render_error" becomes
  // the recording fault.
  Status journal(PaintingSession& session, engine::replay::Source source, bool success,
                 std::optional<std::string> error);
  void set_fault(PaintingSession& session, const ActionError& error);
  void publish(PaintingSession& session) const;

  std::unique_ptr<ReplayRecorder> recorder_;
  std::uint64_t recorded_document = 0;
};

}  // namespace tavelu::application
