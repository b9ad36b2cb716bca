#pragma once
// Values the canvas state embeds that other parts of the program describe:
// the group tree, the last transform and the selection options in force.
//
// They stand in for those parts' own writers until they land; each gives
// the least the canvas state needs, and where the form is simple it is
// written in full.

#include <cstdint>

#include "common/json/json.h"
#include "configuration/selection_sampling.h"
#include "engine/document/document.h"

namespace tavelu::application {

struct PaintingSession;

// The group tree's state object; empty until the group actions write it.
json::Value build_group_tree_json(const engine::Document& document);

// {"available": false} without a stored transform, else its stored form
// with "denominator" and "available": true.
json::Value describe_transform_availability(const engine::Document& document);

// The session's "selection.options" state when it reads, else its defaults.
configuration::SelectionSampling current_selection_options(const PaintingSession& session);

}  // namespace tavelu::application
