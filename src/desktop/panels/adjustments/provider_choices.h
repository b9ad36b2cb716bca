#pragma once
// Choosing an adjustment controller's provider (a registered node type of
// the filter, levels, curves, HSL or quantization kernel) and, for filter
// providers, its filter: the amount range and default amount a node type
// allows each filter kind, and a draft's parameters object.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "application/workflows/node_descriptors.h"
#include "common/json/json.h"
#include "engine/graph/filter_kind.h"
#include "engine/groups/group_tree.h"

namespace tavelu::desktop::adjustments {

// The kernel of an image node type, or null.
const std::string* image_kernel(const plugins::NodeTypeDescriptor& type);
// English label of a filter kind ("Invert", ...).
const char* filter_kind_label(engine::FilterKind kind);

std::optional<std::pair<float, float>> filter_amount_range(const plugins::NodeTypeDescriptor& type,
                                                           engine::FilterKind kind);
std::optional<float> filter_default_amount(const plugins::NodeTypeDescriptor& type, engine::FilterKind kind);

// The list of the inspector's filter combo box.
void show_filter_kind_choices(const plugins::NodeTypeDescriptor& type, std::uint32_t& filter, float& amount);

// Replaces the draft's effect by the defaults of `type`; false (nothing
// changed) when they do not read or a filter type accepts no kind.
bool choose_adjustment_provider(engine::AdjustmentBody& draft, const plugins::NodeTypeDescriptor& type);

void show_adjustment_provider_choices(const application::NodeDescriptorMap& types, engine::AdjustmentBody& draft);
// "Visible" and the provider combo box in one row; `unit` is the caller's width unit.
void show_adjustment_visibility_and_provider(engine::AdjustmentBody& draft, std::uint64_t adjustment_id, float unit,
                                             const application::NodeDescriptorMap& types);

// The parameters object of a draft, as the inspector validates and sends it.
json::Value levels_parameters_for_panel(const engine::AdjustmentBody& draft);

}  // namespace tavelu::desktop::adjustments
