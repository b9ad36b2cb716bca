#pragma once
// Re-deriving a journal: each entry, given the state before it (none for the
// genesis), rebuilds the state after it from its own content alone and must
// meet both of its state hashes. Also the document checks every recorded
// metadata passes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/action_error.h"
#include "common/result.h"
#include "engine/replay/journal_event.h"
#include "engine/replay/replay_state.h"
#include "engine/workflow/workflow_graph.h"

namespace tavelu::engine::replay {

// The checks of a recorded document that belong to layers above the engine;
// each answers with its own ActionError. Unset: nothing to check.
struct ReplayChecks {
  // The brush parameters read back as brush arguments over the defaults.
  Status (*brush)(const Parameters& parameters) = nullptr;
  // The workflow graph's own limits and references.
  Status (*workflow)(const WorkflowGraph& graph) = nullptr;
};

// Size, layer count, active layer, pixel budget, tool name, zoom and pan
// ("Invalid replay document metadata"); the graph, the composition, the
// layer selection, the selection size and (with masks in use) the mask
// budget (their messages, "replay_integrity"); then the workflow and the
// brush checks with their own errors.
Status validate_replay_metadata(const Metadata& metadata, const ReplayChecks& checks);

// The entry's metadata: its snapshot, or its delta merged member by member
// over the previous state's metadata value and read back.
Result<Metadata> replay_entry_metadata(const Event& entry, const ReplayState* previous);

// One A8 tile of an entry at position `position`: a literal, an XOR against
// the previous state's tile (`previous_masks` when the size is unchanged),
// or a reuse of a tile decoded before it in the entry.
Result<MaskTile> decode_a8_replay_tile(const MaskChange& change, std::uint64_t position,
                                       const std::map<std::uint64_t, SharedMaskTilePlane>* previous_masks,
                                       const std::vector<MaskTile>& decoded, std::uint64_t width,
                                       std::uint64_t height);

// The digest of each change's literal block (a block that is not an XOR
// delta), null elsewhere: what verifying an entry hashes of its own
// blocks, computable ahead of it on any thread.
using LiteralBlockDigests = std::vector<std::optional<Digest>>;
LiteralBlockDigests literal_block_digests(const Event& entry);

// Whether verifying an entry compares the state it built with the entry's
// after hash, or leaves that last check to the caller (who may run it on
// another thread): the state then carries the entry's after value as its
// hash, and is the entry's state only once replay_state_hash meets it.
enum class AfterHashCheck { here, by_caller };

// The state after the entry, or the first check it fails. `digests`, when
// given, are the entry's literal_block_digests.
Result<ReplayState> verify_replay_entry(const Event& entry, const ReplayState* previous, const ReplayChecks& checks,
                                        const LiteralBlockDigests* digests = nullptr,
                                        AfterHashCheck after_hash = AfterHashCheck::here);

// The same over a previous state its caller is done with: its layer and
// composite planes are taken over rather than copied where the entry
// changes them, whether or not the entry verifies. It keeps its metadata,
// masks and hash.
Result<ReplayState> verify_replay_entry_over(const Event& entry, ReplayState& previous, const ReplayChecks& checks,
                                             const LiteralBlockDigests* digests = nullptr,
                                             AfterHashCheck after_hash = AfterHashCheck::here);

ActionError replay_integrity_error(std::string message);
ActionError missing_replay_genesis_error();
ActionError after_hash_mismatch_error();

}  // namespace tavelu::engine::replay
