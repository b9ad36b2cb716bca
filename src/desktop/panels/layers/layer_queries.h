#pragma once
// What the Layers panel asks the document about its layers and groups for
// a filter: the "group.query" result of documents with a group tree, the
// matching positions of "layer.query" for the others, each cached per
// document in the toolkit's memory so that the query runs again only when
// the layer state, the composition or the filter changed.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "desktop/panels/layers/layer_filter.h"
#include "desktop/panels/layers/query_records.h"

namespace tavelu::application {
struct PaintingSession;
}

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

struct GroupQueryResult {
  std::vector<QueryEntry> roots;
  std::vector<QueryGroup> groups;
  std::vector<QueryRow> rows;
  std::vector<std::uint64_t> matching_layer_positions;
  // Positions of the "layer" rows, in row order.
  std::vector<std::uint64_t> layer_row_positions;
  std::uint64_t matching_group_count = 0;
  std::uint64_t matching_adjustment_count = 0;
  bool pass_through_available = false;
};

using SharedGroupQuery = std::shared_ptr<const GroupQueryResult>;
using SharedPositions = std::shared_ptr<const std::vector<std::uint64_t>>;

// The stamp of what the panel shows of the layers: document identity,
// active layer, and per layer its id, name, raster visibility, opacity and
// blend mode, locks, colour label and selection (SipHash-1-3, zero keys).
std::uint64_t hash_layers_panel_state(const engine::Document& document);
// SipHash-1-3 with both keys zero.
std::uint64_t siphash13(std::span<const unsigned char> bytes);

// The cached result, or the query run through the executor and cached
// (errors too) under the document identity and the filter-active flag.
Result<SharedGroupQuery, std::string> group_query(application::PaintingSession& session, const LayerFilter& filter);

struct FilteredLayers {
  // Layer positions shown, ascending for flat documents; the layer rows'
  // positions for documents with a group tree.
  SharedPositions positions;
  // The matched positions M.
  SharedPositions matches;
  SharedGroupQuery groups;
};

Result<FilteredLayers, std::string> query_filtered_layers(application::PaintingSession& session,
                                                          const LayerFilter& filter);

}  // namespace tavelu::desktop
