#pragma once
// Above the rows: the search field, the counts of what the filter matches
// and the buttons that make the matches the layer selection.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "desktop/panels/layers/layer_filter.h"
#include "desktop/panels/layers/layer_queries.h"

namespace tavelu::desktop {

struct App;

struct FilterArea {
  LayerFilter filter;
  Result<FilteredLayers, std::string> result = fail(std::string());
};

inline constexpr std::size_t max_layer_search_bytes = 512;

// The search text without control characters (below U+0020, U+007F to
// U+009F), cut back a whole character at a time to at most 512 bytes.
std::string clean_layer_search_text(std::string_view text);

LayerFilter read_layer_filter(std::uint64_t document_identity);
void store_layer_filter(std::uint64_t document_identity, const LayerFilter& filter);

// Mode 0 replaces the selection with the matches, mode 1 adds them; true
// when the selection changed.
bool select_filter_matches(App& app, std::span<const std::uint64_t> positions, int mode);

FilterArea show_layer_filter_area(App& app);

}  // namespace tavelu::desktop
