// The exports of the two built-in plugin libraries and the size of each
// table: the one list every test of the exported tables checks against.
#pragma once

#include <cstdint>

namespace tavelu::plugins::testing {

struct ExportSize {
  const char* name;
  std::uint32_t size;
};

inline constexpr ExportSize kPaintingExports[] = {
    {"tavelu_plugin_v1", 40},     {"tavelu_tools_v1", 32},    {"tavelu_tool_options_v1", 24},
    {"tavelu_tip_sources_v1", 32}, {"tavelu_liquify_v1", 56},  {"tavelu_selection_v1", 56},
    {"tavelu_affine_v1", 32},     {"tavelu_projective_v1", 24}, {"tavelu_a8_sampler_v1", 32},
    {"tavelu_a8_affine_v1", 24},  {"tavelu_geometry_v1", 24}, {"tavelu_move_v1", 24},
    {"tavelu_resample_v1", 32},   {"tavelu_trim_v1", 16},
};

inline constexpr ExportSize kCompositingExports[] = {
    {"tavelu_plugin_v1", 40}, {"tavelu_compositor_v1", 72}, {"tavelu_hsl_v1", 24},       {"tavelu_quantization_v1", 24},
    {"tavelu_curves_v1", 24}, {"tavelu_levels_v1", 40},     {"tavelu_histogram_v1", 24},
};

}  // namespace tavelu::plugins::testing
