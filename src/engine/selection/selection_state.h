#pragma once
// The document's selection: the current and the previous packed plane, each
// optional and shared with snapshots and history entries.

#include "engine/selection/selection_wire.h"

namespace tavelu::engine {

struct SelectionState {
  SharedSelectionWire current;
  SharedSelectionWire previous;

  bool operator==(const SelectionState&) const = default;  // by identity
};

// The two byte buffers of a plane (samples and hex text), as history size
// estimates count them; 0 for an absent plane.
uint64_t selection_plane_bytes(const SharedSelectionWire& plane);

}  // namespace tavelu::engine
