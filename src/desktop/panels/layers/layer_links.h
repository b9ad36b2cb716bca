#pragma once
// The Link and Unlink buttons of the Layers panel and the notice of the
// active layer's link, from the document alone.

#include <cstdint>
#include <vector>

#include "common/action.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

struct LinkSectionState {
  std::vector<std::uint64_t> selected;  // active and selected, layer-list order
  bool link_enabled = false;            // two or more selected
  bool unlink_enabled = false;          // some selected layer is in a link
  std::uint64_t active_link_size = 1;   // members of the active layer's link
};

LinkSectionState link_section_state(const engine::Document& document);

// "layer.links.set" over every selected id with "linked".
Action link_request(const std::vector<std::uint64_t>& selected, bool linked);

}  // namespace tavelu::desktop
