#pragma once
// Whether a document read from a project is the state its embedded replay
// ends in, so that recording can continue from that replay.

#include "engine/document/document.h"
#include "engine/replay/replay_state.h"

namespace tavelu::engine {

// Canvas size, active layer and composition (without layer metadata when
// the head records none) equal the head's; the document's masks are sound
// and the head holds a plane for each of its mask items; and every tile
// digest the head records, of its mask planes and of the layers both have,
// is the digest of the document's tile.
bool document_matches_replay_head(const Document& document, const replay::ReplayState& head);

}  // namespace tavelu::engine
