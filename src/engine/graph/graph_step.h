#pragma once
// One compiled compositing step as the compositor plugin executes it. The
// layout is part of the plugin boundary and must not change.

#include <cstddef>
#include <cstdint>

#include "tavelu/compositing.h"

namespace tavelu::engine {

enum class StepOp : std::uint32_t {
  layer = 0,
  filter = 1,
  blend = 2,
  output = 3,
  transparent = 4,
  mix = 5,
  mask_source = 6,
  apply_mask = 7,
  masked_mix = 8,
  table = 9,           // levels with neutral channels: one colour table
  channel_tables = 10, // other levels and every curves node: three tables
  hsl = 11,
  threshold = 12,
  posterize = 13,
};

struct GraphStep {
  std::uint32_t op = 0;
  // Step index of input 0; the layer index for layer steps; the mask's
  // position in the caller's mask list for mask-source steps.
  std::uint32_t first = 0;
  // Step index of input 1 for two- and three-input operations.
  std::uint32_t second = 0;
  // Operation parameter (filter, blend mode, table base, ...) or the step
  // index of input 2 for masked mixes.
  std::uint32_t third = 0;
  // Opacity or amount.
  float value = 0.0f;

  bool operator==(const GraphStep&) const = default;
};

static_assert(sizeof(GraphStep) == 20);
static_assert(offsetof(GraphStep, op) == 0);
static_assert(offsetof(GraphStep, first) == 4);
static_assert(offsetof(GraphStep, second) == 8);
static_assert(offsetof(GraphStep, third) == 12);
static_assert(offsetof(GraphStep, value) == 16);

// Same bytes as the plugin's step record.
static_assert(sizeof(GraphStep) == sizeof(CompositeStep));
static_assert(offsetof(GraphStep, first) == offsetof(CompositeStep, a));
static_assert(offsetof(GraphStep, second) == offsetof(CompositeStep, b));
static_assert(offsetof(GraphStep, third) == offsetof(CompositeStep, c));
static_assert(offsetof(GraphStep, value) == offsetof(CompositeStep, value));
static_assert(static_cast<std::uint32_t>(StepOp::posterize) == TAVELU_STEP_POSTERIZE);
static_assert(static_cast<std::uint32_t>(StepOp::table) == TAVELU_STEP_TABLE);
static_assert(static_cast<std::uint32_t>(StepOp::masked_mix) == TAVELU_STEP_MASKED_MIX);

inline constexpr std::size_t max_graph_steps = 64;

// The plugin's record of a step.
inline CompositeStep to_composite_step(const GraphStep& step) {
  return CompositeStep{step.op, step.first, step.second, step.third, step.value};
}

}  // namespace tavelu::engine
