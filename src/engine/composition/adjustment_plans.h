#pragma once
// Adjustment plans: the lookup tables of a graph's levels and curves nodes,
// prepared by the compositor backend, and the parameters of its HSL and
// quantization nodes. A published plan is shared and never changed; a
// derivation whose parameters and backend are unchanged shares the held one.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "common/result.h"
#include "engine/graph/curves.h"
#include "engine/graph/hsl.h"
#include "engine/graph/levels.h"
#include "engine/graph/node.h"
#include "engine/graph/quantization.h"
#include "tavelu/compositing.h"

namespace tavelu::engine {

struct Document;
struct NativeBackend;

// One adjustment node's parameters, in node order.
using AdjustmentParameters = std::variant<Levels, Curves, Hsl, Quantization>;

inline constexpr uint64_t kMaxAdjustmentParameters = 64;
inline constexpr uint64_t kMaxAdjustmentTables = 64;
inline constexpr uint64_t kAdjustmentTableBytes = 256;

struct AdjustmentPlans {
  std::vector<AdjustmentParameters> parameters;
  // Every table, 256 bytes each, in parameter order.
  std::vector<uint8_t> tables;
  std::vector<HslAdjustment> hsl;
  std::shared_ptr<NativeBackend> backend;
};

using SharedAdjustmentPlans = std::shared_ptr<const AdjustmentPlans>;

// The backend's request for one curve's table: its points, the rest 0.
CurveSpec curve_request(const Curve& curve);

std::vector<AdjustmentParameters> collect_adjustment_parameters(std::span<const Node> nodes);
Result<void, std::string> validate_adjustment_parameters(const AdjustmentParameters& parameters);
// 1 for master-only levels, 3 for other levels and for curves, 0 otherwise.
uint64_t adjustment_table_count(const AdjustmentParameters& parameters);
// The limits, then every parameter validated in order.
Result<uint64_t, std::string> count_plan_tables(std::span<const AdjustmentParameters> parameters);
// Every adjustment node's parameters are valid, then (with the flag) the
// backend renders every adjustment kind the nodes use.
Result<void, std::string> check_graph_compositor_capabilities(const NativeBackend* backend,
                                                              std::span<const Node> nodes, bool check);
// Appends the parameter's tables (none for HSL and quantization).
Result<void, std::string> prepare_parameter_tables(const AdjustmentParameters& parameters,
                                                   const NativeBackend& backend, std::vector<uint8_t>& tables);
bool plans_match(const AdjustmentPlans& plans, const NativeBackend* backend,
                 std::span<const AdjustmentParameters> parameters);
// Rebuilds the plans for the new parameters, keeping the tables of unchanged
// positions prepared by the same backend; on failure the plans stay as they were.
Result<void, std::string> update_adjustment_plans(AdjustmentPlans& plans, const std::shared_ptr<NativeBackend>& backend,
                                                  std::span<const AdjustmentParameters> parameters);
// The plans of the nodes with the document's backend, reusing the document's
// installed plans where they match; no plans without adjustment nodes, without
// a backend or when the backend lacks a kind the nodes need.
Result<SharedAdjustmentPlans, std::string> prepare_adjustment_plans(const Document& document,
                                                                    std::span<const Node> nodes, bool check);

}  // namespace tavelu::engine
