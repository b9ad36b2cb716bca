#pragma once
// Where pen reports come from: the XInput2 source on a real window, a
// scripted one in tests. A source hands each report to a sink on the GUI
// thread, as the device gave it; the desktop's pen queue is the sink.
// Nothing here names X11.

#include <cstdint>
#include <span>

namespace tavelu::windowing {

// The phases of a pen sample; the numbers are the sample record's.
enum class PenPhase : std::uint8_t { down = 0, move = 1, up = 2, hover = 3, cancel = 4, leave = 5 };

// One report of the pen's state.
struct PenEntry {
  float x = 0.0f;  // client-area physical pixels
  float y = 0.0f;
  // The device's pressure scaled to 0..1024 (larger values count as 1024);
  // read only when has_pressure.
  std::uint32_t pressure = 0;
  std::uint32_t time = 0;  // the event's time in milliseconds
  bool has_pressure = false;
  bool eraser = false;
  bool in_contact = false;
};

// Where a source hands its reports. One call is one event: its entries
// newest first (a move may carry the history between two events), the phase
// they share and the history entries the source could not read.
class PenSink {
 public:
  virtual ~PenSink() = default;
  virtual void push(std::span<const PenEntry> newest_first, PenPhase phase, std::uint64_t skipped_history) = 0;
};

class PenSource {
 public:
  virtual ~PenSource() = default;
  // Hands every report that arrived since the last call to the sink, in
  // arrival order. GUI thread, once per frame.
  virtual void pump(PenSink& sink) = 0;
};

}  // namespace tavelu::windowing
