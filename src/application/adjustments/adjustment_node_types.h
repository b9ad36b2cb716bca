#pragma once
// Which registered node types an adjustment layer may use: those bound to
// one of the five scalar image kernels (filter, levels, curves, HSL,
// quantization), described as every graph sees them.

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "plugins/nodes/node_type_descriptor.h"

namespace tavelu::application {

class SessionRegistry;

enum class AdjustmentKernel : std::uint8_t { filter, levels, curves, hsl, quantization };

struct AdjustmentNodeType {
  plugins::NodeTypeDescriptor descriptor;
  AdjustmentKernel kernel = AdjustmentKernel::filter;
};

// Code "adjustment": "Registered adjustment filter is unavailable: <id>",
// "Adjustment nodes must bind a native scalar Filter, Levels, Curves, HSL or
// quantization kernel", or the description's own refusal.
Result<AdjustmentNodeType> resolve_adjustment_node_type(const SessionRegistry* registry, std::string_view node_type);

}  // namespace tavelu::application
