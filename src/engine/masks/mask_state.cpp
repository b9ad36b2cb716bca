#include "engine/masks/mask_state.h"

#include <atomic>

namespace tavelu::engine {
namespace {
// A new document holds stamp 0, so the first stamp taken must differ from it.
std::atomic<uint64_t> mask_storage_counter{1};
}  // namespace

MaskMetadata allocate_mask_metadata(MaskState& state, MaskOwner owner) {
  MaskMetadata item;
  item.owner = owner;
  item.id = state.next_id == 0 ? 1 : state.next_id;
  state.next_id = item.id + 1;
  return item;
}

bool mask_state_equal(const MaskState& a, const MaskState& b) {
  return a.version == b.version && a.next_id == b.next_id && a.target == b.target &&
         a.items == b.items;
}

bool is_empty_mask_state(const MaskState& state) { return mask_state_equal(state, MaskState{}); }

uint64_t take_mask_storage_stamp() {
  return mask_storage_counter.fetch_add(1, std::memory_order_seq_cst);
}

}  // namespace tavelu::engine
