#pragma once
// The four merges of the layer stack: merge down (a layer into the one below
// it), merge visible, flatten, and stamp visible (a new top layer holding the
// visible composition). All checks and derivations run on copies; the merged
// plane comes from the compositor, and the commit is one history step.

#include <cstdint>
#include <string>

#include "common/result.h"
#include "engine/edits/before_change.h"

namespace tavelu::engine {

struct Document;

enum class StackMerge : uint8_t { merge_down, merge_visible, flatten, stamp_visible };

// `target` is the layer merge down merges into the one below it; the other
// merges refer to the active layer. A merge visible of one visible layer
// changes nothing. `before_change` runs after every check, before the
// layers are read.
Result<void, std::string> merge_layer_stack(Document& document, StackMerge kind, uint64_t target,
                                            const BeforeChange& before_change = {});

}  // namespace tavelu::engine
