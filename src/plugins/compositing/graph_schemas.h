#pragma once
// Published schemas of the two graph documents, the per-document workflow and
// the compositing graph, and the blend mode vocabulary. Each call builds a
// new value.

#include "common/json/json.h"

namespace tavelu::plugins {

json::Value workflow_schema();
// One flat node object carries the fields of every kind; which of them a kind
// needs is the graph reader's check, not the schema's.
json::Value graph_schema();
// The 26 blend mode names in id order, "normal" first.
json::Value blend_mode_names_json();

}  // namespace tavelu::plugins
