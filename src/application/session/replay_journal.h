#pragma once
// The replay journal as the session reaches it: the writer's
// acknowledgements, the observed records (pointer strokes, rejected input,
// failed actions) and the recording contact of a stroke in progress.
//
// The replay recorder implements it; until it exists a session has none and
// the hooks in replay_hooks.h answer as a session that does not record.
// Tests give a recording double.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "application/session/pointer.h"
#include "application/session/replay_hooks.h"
#include "application/session/session_snapshot.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;
struct ReplayRecorder;

// One batch of a stroke's samples; `final` on the batch that ends it.
struct PointerStrokeRecord {
  std::vector<Pointer> samples;
  bool final = false;
};

// An input refused before it reached a tool, as text ("Pointer: ...").
struct ObservedInputRecord {
  std::string text;
};

using ObservedRecord = std::variant<PointerStrokeRecord, ObservedInputRecord, RecordingRequest>;

class ReplayJournal {
 public:
  virtual ~ReplayJournal() = default;
  // The journal's recorded state matches the live session.
  virtual Status synchronize(PaintingSession& session) = 0;
  // Takes one acknowledgement of the writer; whether more work is pending.
  virtual Result<bool> poll(PaintingSession& session, bool blocking) = 0;
  // Starts journalling when it is not running.
  virtual Status start(PaintingSession& session) = 0;
  virtual Status append_observed(PaintingSession& session, ObservedRecord record, bool success,
                                 const std::optional<std::string>& failure) = 0;
  // Hands samples over, waiting until the writer can take them.
  virtual Status submit_samples(PaintingSession& session, std::vector<Pointer> samples, bool end) = 0;
  // The frame loop's turn: acknowledgements, buffered samples, a deferred end.
  virtual Status pump(PaintingSession& session) = 0;
  // After an append: the writer's reply; on a failure the last commit is restored.
  virtual Status check_writer(PaintingSession& session) = 0;
  // Whether the recording contact's capture is complete.
  virtual bool contact_complete(const SessionSnapshot& recording) const = 0;
  // Queues the recording contact of a finished desktop contact.
  virtual void take_contact(SessionSnapshot recording) = 0;
  // The journal being recorded, when there is one.
  virtual ReplayRecorder* live_recording() { return nullptr; }
};

}  // namespace tavelu::application
