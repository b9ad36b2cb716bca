// The library's only exports: one constant table per function, every slot
// guarded so that nothing thrown crosses the boundary. Kernels that this
// build does not carry yet answer failure, so a host binds every table and
// gets a plain refusal instead of a missing slot.
#include "entries.h"
#include "tavelu/painting.h"
#include "tavelu/plugin.h"
#include "tavelu/support/guard.h"

namespace tavelu::painting {
namespace {

using support::guarded;

constexpr char kManifest[] = TAVELU_PAINTING_MANIFEST;

TextSlice manifest() {
  return TextSlice{reinterpret_cast<const uint8_t*>(kManifest), sizeof kManifest - 1};
}

// Not carried by this build yet.
template <class... Args>
uint32_t refuse(Args...) {
  return 1;
}
LiquifyField* refuse_field(const LiquifyFieldParams*) { return nullptr; }
void ignore_field(LiquifyField*) {}

constexpr PluginTableV1 kPluginTable{{TAVELU_ABI_VERSION, sizeof(PluginTableV1)}, guarded<manifest>, nullptr, nullptr, nullptr};
constexpr ToolTableV1 kToolTable{{TAVELU_ABI_VERSION, sizeof(ToolTableV1)}, guarded<create_tool_state>, guarded<destroy_tool_state>,
                                 guarded<handle_tool_event>};
constexpr ToolOptionsTableV1 kToolOptionsTable{{TAVELU_ABI_VERSION, sizeof(ToolOptionsTableV1)},
                                               guarded<normalize_tool_options>,
                                               TAVELU_OPTION_ALL};
constexpr TipSourcesTableV1 kTipSourcesTable{{TAVELU_ABI_VERSION, sizeof(TipSourcesTableV1)}, guarded<tip_source>,
                                             guarded<tip_preview>, guarded<stroke_preview>};
constexpr LiquifyTableV1 kLiquifyTable{{TAVELU_ABI_VERSION, sizeof(LiquifyTableV1)},
                                       guarded<refuse_field>,
                                       guarded<ignore_field>,
                                       guarded<refuse<LiquifyField*>>,
                                       guarded<refuse<LiquifyField*, const LiquifyPushSample*, uint64_t, LiquifyPushResult*>>,
                                       guarded<refuse<const LiquifyField*, uint32_t, const RasterView*, RasterView*>>,
                                       guarded<refuse<const LiquifyField*, uint32_t, const LiquifyA8Source*, RasterView*>>};
constexpr SelectionTableV1 kSelectionTable{
    {TAVELU_ABI_VERSION, sizeof(SelectionTableV1)},
    guarded<refuse<const MaskView*, const RasterView*, RasterView*>>,
    guarded<refuse<const SelectionShape*, const MaskView*, uint8_t*, uint64_t, uint32_t, uint32_t>>,
    guarded<refuse<const ColorSelectionOptions*, const RasterView*, const MaskView*, uint8_t*, uint64_t>>,
    guarded<refuse<const EdgeOptions*, const MaskView*, uint8_t*, uint64_t>>,
    guarded<refuse<const TransferOptions*, const RasterView*, const MaskView*, RasterView*>>,
    guarded<refuse<const RasterView*, uint64_t, uint32_t, const MaskView*, uint8_t*, uint64_t>>};
constexpr AffineTableV1 kAffineTable{{TAVELU_ABI_VERSION, sizeof(AffineTableV1)},
                                     guarded<refuse<const AffineTransform*, const RasterView*, const MaskView*, RasterView*>>,
                                     guarded<refuse<const AffineTransform*, const MaskView*, uint8_t*, uint64_t>>,
                                     guarded<refuse<const RasterView*, TrimRect*>>};
constexpr ProjectiveTableV1 kProjectiveTable{
    {TAVELU_ABI_VERSION, sizeof(ProjectiveTableV1)},
    guarded<refuse<const ProjectiveTransform*, const RasterView*, const MaskView*, RasterView*>>,
    guarded<refuse<const ProjectiveTransform*, const MaskView*, uint8_t*, uint64_t>>};
constexpr A8SamplerTableV1 kA8SamplerTable{
    {TAVELU_ABI_VERSION, sizeof(A8SamplerTableV1)},
    guarded<refuse<const ReframeOptions*, const A8Source*, uint32_t, uint32_t, RasterView*>>,
    guarded<refuse<const A8GeometryOptions*, const A8Source*, uint32_t, uint32_t, RasterView*>>,
    guarded<refuse<const ResampleMethod*, const A8Source*, uint32_t, uint32_t, RasterView*>>};
constexpr A8AffineTableV1 kA8AffineTable{
    {TAVELU_ABI_VERSION, sizeof(A8AffineTableV1)},
    guarded<refuse<const A8AffineSampling*, const A8Source*, uint32_t, uint32_t, RasterView*>>,
    guarded<refuse<const A8Source*, uint32_t, uint32_t, uint32_t, TrimRect*>>};
constexpr GeometryTableV1 kGeometryTable{
    {TAVELU_ABI_VERSION, sizeof(GeometryTableV1)},
    guarded<refuse<const GeometryOptions*, const RasterView*, RasterView*>>,
    guarded<refuse<const GeometryOptions*, const MaskView*, uint8_t*, uint64_t, uint32_t, uint32_t>>};
constexpr MoveTableV1 kMoveTable{{TAVELU_ABI_VERSION, sizeof(MoveTableV1)},
                                 guarded<refuse<const MoveOptions*, const RasterView*, const MaskView*, RasterView*>>,
                                 guarded<refuse<const MoveOptions*, const MaskView*, uint8_t*, uint64_t>>};
constexpr ResampleTableV1 kResampleTable{
    {TAVELU_ABI_VERSION, sizeof(ResampleTableV1)},
    guarded<refuse<const ResampleMethod*, const RasterView*, RasterView*>>,
    guarded<refuse<const ResampleMethod*, const MaskView*, uint8_t*, uint64_t, uint32_t, uint32_t>>,
    TAVELU_RESAMPLE_CAPABILITY_AREA};
constexpr TrimTableV1 kTrimTable{{TAVELU_ABI_VERSION, sizeof(TrimTableV1)}, guarded<refuse<const TrimOptions*, const RasterView*, TrimRect*>>};

}  // namespace
}  // namespace tavelu::painting

using namespace tavelu::painting;

extern "C" {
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
