// The library's only exports: one constant table per function, every slot
// guarded so that nothing thrown crosses the boundary.
#include "entries.h"
#include "tavelu/painting.h"
#include "tavelu/plugin.h"
#include "tavelu/support/guard.h"

namespace tavelu::painting {
namespace {

using support::guarded;

// Static storage keeps the bytes valid after manifest returns a pointer to them.
constexpr char kManifest[] = TAVELU_PAINTING_MANIFEST;

TextSlice manifest() {
  // The length leaves out the terminating zero: a three-character text has sizeof 4 and reports 3.
  return TextSlice{reinterpret_cast<const uint8_t*>(kManifest), sizeof kManifest - 1};
}

// Each table opens with the ABI version and its own byte size, taken from sizeof so that it
// follows the struct. The slots after that are filled by position, so their order must match the
// struct's fields. The three null slots here have no entry behind them, and a caller has to test
// them before calling.
constexpr PluginTableV1 kPluginTable{{TAVELU_ABI_VERSION, sizeof(PluginTableV1)}, guarded<manifest>, nullptr, nullptr, nullptr};
// guarded takes the entry as a template argument, so the wrapper is fixed at compile time and the
// table can be constant.
constexpr ToolTableV1 kToolTable{{TAVELU_ABI_VERSION, sizeof(ToolTableV1)}, guarded<create_tool_state>, guarded<destroy_tool_state>,
                                 guarded<handle_tool_event>};
// The function here works on a ToolState, the handle that create_tool_state in kToolTable returns.
// The last field is a plain value, not a function.
constexpr ToolOptionsTableV1 kToolOptionsTable{{TAVELU_ABI_VERSION, sizeof(ToolOptionsTableV1)},
                                               guarded<normalize_tool_options>,
                                               TAVELU_OPTION_ALL};
// None of these entries takes a ToolState; stroke_preview gets its tool, settings and options as
// arguments and can be called without a contact.
constexpr TipSourcesTableV1 kTipSourcesTable{{TAVELU_ABI_VERSION, sizeof(TipSourcesTableV1)}, guarded<tip_source>,
                                             guarded<tip_preview>, guarded<stroke_preview>};
// liquify_create returns the field that the other slots take, and liquify_destroy ends its use.
// The two apply entries take it as const, so one field can be applied to several rasters between
// pushes.
constexpr LiquifyTableV1 kLiquifyTable{{TAVELU_ABI_VERSION, sizeof(LiquifyTableV1)},
                                       guarded<liquify_create>,
                                       guarded<liquify_destroy>,
                                       guarded<liquify_reset>,
                                       guarded<liquify_push>,
                                       guarded<liquify_apply_rgba8>,
                                       guarded<liquify_apply_a8>};
// mix_masked and transfer_pixels write into a raster; the other entries write mask bytes into a
// buffer whose length is passed along.
constexpr SelectionTableV1 kSelectionTable{{TAVELU_ABI_VERSION, sizeof(SelectionTableV1)},
                                           guarded<mix_masked>,
                                           guarded<selection_shape>,
                                           guarded<select_color>,
                                           guarded<selection_edges>,
                                           guarded<transfer_pixels>,
                                           guarded<select_alpha>};
// affine_bounds takes no transform, so its rectangle depends on the source alone.
constexpr AffineTableV1 kAffineTable{{TAVELU_ABI_VERSION, sizeof(AffineTableV1)}, guarded<affine_render>,
                                     guarded<affine_sample_a8>, guarded<affine_bounds>};
constexpr ProjectiveTableV1 kProjectiveTable{{TAVELU_ABI_VERSION, sizeof(ProjectiveTableV1)}, guarded<projective_render>,
                                             guarded<projective_sample_a8>};
// Unlike the A8 entries of the affine tables, these write to a RasterView and take the width and
// height as separate arguments.
constexpr A8SamplerTableV1 kA8SamplerTable{{TAVELU_ABI_VERSION, sizeof(A8SamplerTableV1)}, guarded<a8_reframe>,
                                           guarded<a8_geometry>, guarded<a8_resample>};
constexpr A8AffineTableV1 kA8AffineTable{{TAVELU_ABI_VERSION, sizeof(A8AffineTableV1)}, guarded<a8_affine_sample>,
                                         guarded<a8_content_bounds>};
// The A8 entry takes its output size as arguments because a bare byte buffer carries none.
constexpr GeometryTableV1 kGeometryTable{{TAVELU_ABI_VERSION, sizeof(GeometryTableV1)}, guarded<geometry_apply>,
                                         guarded<geometry_apply_a8>};
constexpr MoveTableV1 kMoveTable{{TAVELU_ABI_VERSION, sizeof(MoveTableV1)}, guarded<move_pixels>, guarded<move_a8>};
// The trailing value is data that a caller can read without calling into the table.
constexpr ResampleTableV1 kResampleTable{{TAVELU_ABI_VERSION, sizeof(ResampleTableV1)}, guarded<resample>, guarded<resample_a8>,
                                         TAVELU_RESAMPLE_CAPABILITY_AREA};
constexpr TrimTableV1 kTrimTable{{TAVELU_ABI_VERSION, sizeof(TrimTableV1)}, guarded<trim_bounds>};

}  // namespace
}  // namespace tavelu::painting

using namespace tavelu::painting;

extern "C" {
// The tables have static storage, so a returned pointer stays valid while the library is loaded,
// is the same on each call and must not be freed. C linkage keeps the symbol names unmangled, so
// they can be looked up by name.
TAVELU_EXPORT const PluginTableV1* tavelu_plugin_v1(void) { return &kPluginTable; }
TAVELU_EXPORT const ToolTableV1* tavelu_tools_v1(void) { return &kToolTable; }
TAVELU_EXPORT const ToolOptionsTableV1* tavelu_tool_options_v1(void) { return &kToolOptionsTable; }
TAVELU_EXPORT const TipSourcesTableV1* tavelu_tip_sources_v1(void) { return &kTipSourcesTable; }
TAVELU_EXPORT const LiquifyTableV1* tavelu_liquify_v1(void) { return &kLiquifyTable; }
TAVELU_EXPORT const SelectionTableV1* tavelu_selection_v1(void) { return &kSelectionTable; }
TAVELU_EXPORT const AffineTableV1* tavelu_affine_v1(void) { return &kAffineTable; }
TAVELU_EXPORT const ProjectiveTableV1* tavelu_projective_v1(void) { return &kProjectiveTable; }
TAVELU_EXPORT const A8SamplerTableV1* tavelu_a8_sampler_v1(void) { return &kA8SamplerTable; }
TAVELU_EXPORT const A8AffineTableV1* tavelu_a8_affine_v1(void) { return &kA8AffineTable; }
TAVELU_EXPORT const GeometryTableV1* tavelu_geometry_v1(void) { return &kGeometryTable; }
TAVELU_EXPORT const MoveTableV1* tavelu_move_v1(void) { return &kMoveTable; }
TAVELU_EXPORT const ResampleTableV1* tavelu_resample_v1(void) { return &kResampleTable; }
TAVELU_EXPORT const TrimTableV1* tavelu_trim_v1(void) { return &kTrimTable; }
}
