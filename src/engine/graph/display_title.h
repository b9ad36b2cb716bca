#pragma once
// Titles shown for graph nodes; they also name nodes in validation messages.

#include <string>

#include "engine/graph/node_kind.h"

namespace tavelu::engine {

std::string node_kind_display_title(const NodeKind& kind);

}  // namespace tavelu::engine
