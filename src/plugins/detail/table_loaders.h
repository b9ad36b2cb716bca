/*
 * Lets the host take the function tables of a plugin library as values of its own. A loader keeps
 * nothing and can be called in any order relative to the others. The callbacks in a returned copy
 * still point into the library's code, so the library must stay loaded for as long as they may be
 * called.
 */
#pragma once
// One loader per optional table: looks the export up, calls it, checks the
// table and copies it. nullopt means the library does not export the table.

#include <optional>
#include <string>

#include "common/result.h"
#include "platform/dynamic_library.h"
#include "tavelu/compositing.h"
#include "tavelu/painting.h"

namespace tavelu::plugins::detail {

// Test for the error first and for nullopt second: an error means the table exists but was
// refused, with the reason as text.
template <typename Table>
using TableLoad = Result<std::optional<Table>, std::string>;

TableLoad<GeometryTableV1> load_geometry_table(const platform::DynamicLibrary& module);
TableLoad<TrimTableV1> load_trim_table(const platform::DynamicLibrary& module);
TableLoad<TipSourcesTableV1> load_tip_sources_table(const platform::DynamicLibrary& module);
TableLoad<MoveTableV1> load_move_table(const platform::DynamicLibrary& module);
TableLoad<AffineTableV1> load_affine_table(const platform::DynamicLibrary& module);
TableLoad<ProjectiveTableV1> load_projective_table(const platform::DynamicLibrary& module);
// The capability word is 0 when the library's table is too short to hold it.
TableLoad<ResampleTableV1> load_resample_table(const platform::DynamicLibrary& module);
TableLoad<A8SamplerTableV1> load_a8_sampler_table(const platform::DynamicLibrary& module);
TableLoad<A8AffineTableV1> load_a8_affine_table(const platform::DynamicLibrary& module);
TableLoad<ToolTableV1> load_tools_table(const platform::DynamicLibrary& module);
TableLoad<HslTableV1> load_hsl_table(const platform::DynamicLibrary& module);
TableLoad<QuantizationTableV1> load_quantization_table(const platform::DynamicLibrary& module);
TableLoad<LiquifyTableV1> load_liquify_table(const platform::DynamicLibrary& module);
TableLoad<HistogramTableV1> load_histogram_table(const platform::DynamicLibrary& module);
TableLoad<CurvesTableV1> load_curves_table(const platform::DynamicLibrary& module);
TableLoad<LevelsTableV1> load_levels_table(const platform::DynamicLibrary& module);
TableLoad<ToolOptionsTableV1> load_tool_options_table(const platform::DynamicLibrary& module);
TableLoad<SelectionTableV1> load_selection_table(const platform::DynamicLibrary& module);
// The copy can differ from the library's table: callbacks without their capability bit are nulled,
// and a missing blend mode word becomes 0xFF.
TableLoad<CompositorTableV1> load_compositor_table(const platform::DynamicLibrary& module);

}  // namespace tavelu::plugins::detail
