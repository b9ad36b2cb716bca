#pragma once
// The text rules of names: layer, group and adjustment names and node type
// identifiers. Control characters are the code points 0..31 and 127..159;
// white space is the Unicode White_Space property.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavelu::engine {

inline constexpr uint64_t kMaxNameBytes = 512;
inline constexpr uint64_t kMaxNodeTypeBytes = 256;

// At most 512 bytes and no control character; the empty name passes.
bool is_valid_layer_name(std::string_view name);
// A layer name that is not blank after trimming white space (groups,
// adjustments, renamed layers).
bool is_valid_item_name(std::string_view name);
// 1..256 bytes without white space or control characters.
bool is_valid_node_type(std::string_view node_type);

// What a layer list shows for a layer: its name, or for an unnamed one
// "Layer " and its 1-based stack position with at least two digits
// ("Layer 03"). Searches match this text, so they find what users see.
std::string layer_display_name(std::string_view name, uint64_t index);

// The texts a layer search matches: the display name and, for an unnamed
// layer shown with a padding zero, the position without it ("Layer 3"), as
// people write it.
std::vector<std::string> layer_search_names(std::string_view name, uint64_t index);

}  // namespace tavelu::engine
