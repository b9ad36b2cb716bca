/*
 * Checks layer links, carries them over to a changed layer list and lists the distinct sets. A
 * link is stored redundantly, as the same id list in each member's record, so validation compares
 * every listed member's copy. Carrying relies on that: it validates the old records, filters each
 * list by the ids still present and validates the result. Collecting does no check of its own and
 * expects records that pass.
 */
#include "engine/document/layer_links.h"

#include <algorithm>

#include "engine/document/document_limits.h"

namespace tavelu::engine {
namespace {

constexpr uint64_t kMaxLinkedLayerId = 4294967295;

// The record must have links, as they are read without a test. For records 2 and 5 linked together
// both must hold {2, 5}; if 5 held {2, 5, 7}, the check would fail for both.
bool links_valid(const LayerRecord& record, std::span<const LayerRecord> records) {
  const LayerLinks& links = *record.links;
  const auto& ids = links.layer_ids;
  if (links.version != 1 || ids.size() < 2 || ids.size() > kMaxRasterLayers ||
      std::find(ids.begin(), ids.end(), record.id) == ids.end()) {
    return false;
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    // Demanding a strict increase also rules out duplicates: {5, 2} and {3, 3} both fail.
    if (ids[i] < 1 || ids[i] > kMaxLinkedLayerId || (i > 0 && ids[i] <= ids[i - 1])) return false;
    const auto member = std::find_if(records.begin(), records.end(),
                                     [&](const LayerRecord& other) { return other.id == ids[i]; });
    if (member == records.end() || !member->links || member->links->version != 1 ||
        member->links->layer_ids != ids) {
      return false;
    }
  }
  return true;
}

}  // namespace

Result<void, std::string> validate_layer_links(std::span<const LayerRecord> records) {
  if (records.size() > kMaxRasterLayers) return fail(std::string("Layer links exceed the raster layer limit"));
  for (const LayerRecord& record : records) {
    if (record.links && !links_valid(record, records)) {
      return fail(std::string("Invalid reciprocal layer link membership"));
    }
  }
  return {};
}

Result<void, std::string> carry_layer_links(std::span<const LayerRecord> old_records,
                                            std::span<LayerRecord> new_records) {
  // Returns on a broken old list before any new record has been touched.
  TAVELU_TRY(validate_layer_links(old_records));
  for (LayerRecord& record : new_records) {
    const auto old = std::find_if(old_records.begin(), old_records.end(),
                                  [&](const LayerRecord& candidate) { return candidate.id == record.id; });
    std::optional<LayerLinks> carried;
    if (old != old_records.end() && old->links) {
      LayerLinks kept;
      // Filtering keeps the increasing order. If {1, 2, 3} loses layer 2, records 1 and 3 each get
      // {1, 3}; if only layer 1 remains, it gets no links.
      for (uint64_t member : old->links->layer_ids) {
        const bool listed = std::any_of(new_records.begin(), new_records.end(),
                                        [&](const LayerRecord& candidate) { return candidate.id == member; });
        if (listed) kept.layer_ids.push_back(member);
      }
      if (kept.layer_ids.size() >= 2) carried = std::move(kept);
    }
    // Replaces whatever links the new record came with, also by none. Later passes of the loop
    // read only ids from the new records, so rewriting them in place is harmless.
    record.links = std::move(carried);
  }
  // Catches a new list above the layer limit, which nothing has tested so far. The records have
  // already been rewritten when this fails.
  return validate_layer_links(new_records);
}

std::vector<std::vector<uint64_t>> collect_layer_link_sets(std::span<const LayerRecord> records) {
  std::vector<std::vector<uint64_t>> sets;
  for (const LayerRecord& record : records) {
    // Each member holds the whole list, so only the record whose id comes first in it contributes
    // the set.
    if (record.links && !record.links->layer_ids.empty() && record.links->layer_ids.front() == record.id) {
      sets.push_back(record.links->layer_ids);
    }
  }
  std::sort(sets.begin(), sets.end());
  return sets;
}

}  // namespace tavelu::engine
