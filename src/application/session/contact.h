#pragma once
// The tool contact of the painting session as the executor and the
// dispatcher see it, and the tool a contact runs through.
//
// Only the part the executor tests is here. The painting session's own
// contact (tool instance, leases, the journal's recorded contact) takes its
// place inside this record.

#include <optional>

#include "application/session/pointer.h"
#include "common/result.h"
#include "engine/view/view.h"

namespace tavelu::application {

struct PaintingSession;

struct PaintingContact {
  // A contact is in progress: a down has started and no up or cancel ended it.
  bool active = false;
  // The recording of a finished contact still waits for the journal.
  bool recording_pending = false;
  // Set when a contact began while journalling.
  bool journal_flag = false;
  // The tool's last result painted.
  bool drawing = false;
  engine::ToolKind tool = engine::ToolKind::brush;
  std::optional<Pointer> last_sample;

  // Neither a contact nor the recording of one is pending.
  bool idle() const { return !active && !recording_pending; }
};

// Runs the samples of a contact through its tool. The session keeps the
// contact's bookkeeping (start, end, history); the tool changes pixels.
class ContactRunner {
 public:
  virtual ~ContactRunner() = default;
  // One sample of a contact of `tool`: the down that starts it, then every
  // later sample up to the up or cancel that ends it. A pending before-state
  // is open for brush and eraser contacts on layer pixels.
  virtual Status run(PaintingSession& session, const Pointer& sample, engine::ToolKind tool) = 0;
};

}  // namespace tavelu::application
