#pragma once
// The replay journal as the session reaches it: the writer's
// acknowledgements, the observed records (pointer strokes, rejected input,
// failed actions), completed actions and tool changes recorded in the
// background.
//
// The live journal (application/replay/live_journal.h) implements it; a
// session without one does not record and the hooks in replay_hooks.h
// answer as such a session. Tests give a recording double.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "application/session/pointer.h"
#include "application/session/replay_hooks.h"
#include "common/json/json.h"
#include "common/operation.h"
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

// An action as it completed, for its journal entry.
struct CompletedAction {
  std::string_view action;
  const json::Value& args;
  std::optional<Operation> operation;
  bool success = true;
  std::optional<std::string> error;
  const json::Value* result = nullptr;
  // The executor's nesting level once the request has finished.
  std::uint64_t depth = 0;
};

class ReplayJournal {
 public:
  virtual ~ReplayJournal() = default;
  // The journal's recorded state matches the live session.
  virtual Status synchronize(PaintingSession& session) = 0;
  // Takes one acknowledgement of the writer; whether one was taken.
  virtual Result<bool> poll(PaintingSession& session, bool blocking) = 0;
  // Starts journalling when it is not running.
  virtual Status start(PaintingSession& session) = 0;
  virtual Status append_observed(PaintingSession& session, ObservedRecord record, bool success,
                                 const std::optional<std::string>& failure) = 0;
  // Hands samples over, waiting until the writer can take them.
  virtual Status submit_samples(PaintingSession& session, std::vector<Pointer> samples, bool end) = 0;
  // The frame loop's turn: acknowledgements, a deferred end's samples.
  virtual Status pump(PaintingSession& session) = 0;
  // The result of a journalling step; a failure of the writer rolls the
  // session back to the last state the journal holds for certain.
  virtual Status roll_back(PaintingSession&, Status result) { return result; }
  // Whether the writer still holds records of the recording contact.
  virtual bool contact_complete(const PaintingSession& session) const = 0;
  // After an action ran: its entry, the recording it handed over adopted,
  // the recording of a replaced document dropped, a pending save written.
  // This one writes the save with no replay, then journals the action.
  virtual Status complete_action(PaintingSession& session, CompletedAction action);
  // A tool change of the desktop recorded in the background.
  virtual Status submit_background(PaintingSession&, RecordingRequest, std::optional<std::string>) { return {}; }
  // Waits until the writer can take another submission.
  virtual Status wait_acknowledgement(PaintingSession&) { return {}; }
  // The journal being recorded, when there is one.
  virtual ReplayRecorder* live_recording() { return nullptr; }
  virtual const ReplayRecorder* live_recording() const { return nullptr; }
};

}  // namespace tavelu::application
