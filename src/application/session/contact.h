#pragma once
// The painting session's contact part: the contact slot, the tool instances
// kept between contacts, the journal's side of the stroke in progress (the
// recording contact, its two flags and the samples waiting for the journal),
// the last accepted sample, and the timing and admission counters.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/session/pointer.h"
#include "application/session/session_snapshot.h"
#include "application/session/tool_contact.h"

namespace tavelu::application {

// Samples a batch holds before it goes to the journal, and its capacity after
// every hand-off.
inline constexpr std::size_t pointer_batch_capacity = 256;

// Whole microseconds of one kind of work, every field saturating.
struct InputTiming {
  std::uint64_t count = 0;
  std::uint64_t total_us = 0;
  std::uint64_t max_us = 0;
  // Events of 8 ms or more.
  std::uint64_t over_8ms = 0;

  void add(std::uint64_t elapsed_us);
};

struct InputTimings {
  InputTiming tool_input;
  InputTiming tool_down;
  // Handing samples and tool changes to the journal.
  InputTiming replay_flush;
};

// How often a contact start found the composition (and the adjustment
// validation) cached; saturating.
struct PaintAdmissionCounters {
  std::uint64_t plan_checks = 0;
  std::uint64_t plan_hits = 0;
  std::uint64_t adjustment_checks = 0;
  std::uint64_t adjustment_hits = 0;
};

struct PaintingContact {
  // The contact in progress, between its down and its up or cancel.
  std::optional<ToolContact> slot;
  // One instance per plugin id, reused by the next contact of its plugin.
  std::map<std::string, std::unique_ptr<ToolInstance>, std::less<>> tool_instances;

  // The journal's copy of the state at the start of a journalled contact
  // (or of a desktop tool change) with its journal base: the desktop
  // operation whose records are not all written yet.
  std::optional<SessionSnapshot> recording;
  // Finished desktop operations whose last records are still with the
  // writer, oldest first.
  std::deque<SessionSnapshot> released;
  // A contact began while journalling.
  bool recorded = false;
  // The desktop handed the end of a recorded contact to the frame loop.
  bool deferred_end = false;
  // Samples waiting for the journal.
  std::vector<Pointer> batch;

  // The last accepted sample, and whether any accepted sample came from a pen.
  std::optional<Pointer> last_pointer;
  bool pen_seen = false;

  InputTimings timing;
  PaintAdmissionCounters paint_admission;

  bool active() const { return slot.has_value(); }
  // The tool's last answer kept a painting contact going (a hand drag does not).
  bool drawing() const { return slot && (slot->last_flags & TAVELU_RESULT_PAINTING) != 0; }
  // Neither a contact nor the recording of one is open.
  bool idle() const { return !active() && !recording; }
};

}  // namespace tavelu::application
