// The library's only exports: one constant table per function.
#include <type_traits>

#include "kernels/kernels.h"
#include "stroke.h"
#include "tavelu/painting.h"
#include "tavelu/plugin.h"
#include "tip_sources.h"

namespace tavelu::painting {
namespace {

constexpr char kManifest[] = TAVELU_PAINTING_MANIFEST;

TextSlice manifest() {
  return TextSlice{reinterpret_cast<const uint8_t*>(kManifest), sizeof kManifest - 1};
}

ToolState* create_tool() { return create_tool_state(); }
void destroy_tool(ToolState* state) { destroy_tool_state(state); }

int32_t handle_event(ToolState* state, uint32_t tool, const ToolSample* sample,
                     const StrokeSettings* settings, const ToolHostTable* host, ToolEventResult* result) {
  return handle_tool_event(state, tool, sample, settings, host, result);
}

uint32_t normalize_options(ToolState* state, const ToolOptions* options) {
  return normalize_tool_options(state, options);
}

uint32_t tip_source_slot(const RasterView* source, const MaskView* mask, uint32_t mode, uint8_t* out,
                         uint64_t out_length) {
  try {
    return tip_source(source, mask, mode, out, out_length);
  } catch (...) {
    return 1;
  }
}

uint32_t tip_preview_slot(const TipPreviewRequest* request, uint8_t* out, uint64_t out_length) {
  try {
    return tip_preview(request, out, out_length);
  } catch (...) {
    return 1;
  }
}

uint32_t stroke_preview_slot(uint32_t tool, const StrokeSettings* settings, const ToolOptions* options,
                             uint8_t* out, uint64_t out_length) {
  try {
    return stroke_preview(tool, settings, options, out, out_length);
  } catch (...) {
    return 1;
  }
}

// A kernel behind a slot: anything thrown becomes the failure value.
template <auto Kernel>
struct Guard;
template <class R, class... Args, R (*Kernel)(Args...)>
struct Guard<Kernel> {
  static R call(Args... args) noexcept {
    try {
      return Kernel(args...);
    } catch (...) {
      if constexpr (std::is_pointer_v<R>) {
        return nullptr;
      } else if constexpr (!std::is_void_v<R>) {
        return 1;
      }
    }
  }
};
template <auto Kernel>
constexpr auto guarded = &Guard<Kernel>::call;

constexpr PluginTableV1 kPluginTable{{1, sizeof(PluginTableV1)}, manifest, nullptr, nullptr, nullptr};
constexpr ToolTableV1 kToolTable{{1, sizeof(ToolTableV1)}, create_tool, destroy_tool, handle_event};
constexpr ToolOptionsTableV1 kToolOptionsTable{{1, sizeof(ToolOptionsTableV1)}, normalize_options,
                                               TAVELU_OPTION_ALL};
constexpr TipSourcesTableV1 kTipSourcesTable{{1, sizeof(TipSourcesTableV1)}, tip_source_slot,
                                             tip_preview_slot, stroke_preview_slot};
constexpr LiquifyTableV1 kLiquifyTable{{1, sizeof(LiquifyTableV1)}, guarded<liquify_create>,
                                       guarded<liquify_destroy>,          guarded<liquify_reset>,
                                       guarded<liquify_push>,             guarded<liquify_apply_rgba8>,
                                       guarded<liquify_apply_a8>};
constexpr SelectionTableV1 kSelectionTable{{1, sizeof(SelectionTableV1)},   guarded<mix_masked>,
                                           guarded<selection_shape>,         guarded<select_color>,
                                           guarded<selection_edges>,         guarded<transfer_pixels>,
                                           guarded<select_alpha>};
constexpr AffineTableV1 kAffineTable{{1, sizeof(AffineTableV1)}, guarded<affine_render>,
                                     guarded<affine_sample_a8>, guarded<affine_bounds>};
constexpr ProjectiveTableV1 kProjectiveTable{{1, sizeof(ProjectiveTableV1)}, guarded<projective_render>,
                                             guarded<projective_sample_a8>};
constexpr A8SamplerTableV1 kA8SamplerTable{{1, sizeof(A8SamplerTableV1)}, guarded<a8_reframe>, guarded<a8_geometry>,
                                           guarded<a8_resample>};
constexpr A8AffineTableV1 kA8AffineTable{{1, sizeof(A8AffineTableV1)}, guarded<a8_affine_sample>,
                                         guarded<a8_content_bounds>};
constexpr GeometryTableV1 kGeometryTable{{1, sizeof(GeometryTableV1)}, guarded<geometry_apply>,
                                         guarded<geometry_apply_a8>};
constexpr MoveTableV1 kMoveTable{{1, sizeof(MoveTableV1)}, guarded<move_pixels>, guarded<move_a8>};
constexpr ResampleTableV1 kResampleTable{{1, sizeof(ResampleTableV1)}, guarded<resample>, guarded<resample_a8>,
                                         TAVELU_RESAMPLE_CAPABILITY_AREA};
constexpr TrimTableV1 kTrimTable{{1, sizeof(TrimTableV1)}, guarded<trim_bounds>};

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
