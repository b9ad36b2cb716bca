// The library's only exports: one constant table per function, every slot
// guarded so that nothing thrown crosses the boundary.
#include "entries.h"
#include "tavelu/compositing.h"
#include "tavelu/plugin.h"
#include "tavelu/support/guard.h"

namespace tavelu::compositing {
namespace {

using support::guarded;

// Slots are filled by position, here and in the tables below, so the entries must keep the order
// of the struct's fields. The size in the header comes from sizeof and follows the struct when it
// grows.
constexpr PluginTableV1 kPluginTable = {{TAVELU_ABI_VERSION, sizeof(PluginTableV1)}, guarded<manifest>, nullptr,
                                        nullptr, nullptr};

// The capability bits advertise masks and mask effects, whose entries stand in the slots further
// down; bits and slots have to change together.
constexpr CompositorTableV1 kCompositorTable = {
    {TAVELU_ABI_VERSION, sizeof(CompositorTableV1)},
    guarded<render>,
    TAVELU_COMPOSITOR_CAP_TRANSPARENT | TAVELU_COMPOSITOR_CAP_MIX | TAVELU_COMPOSITOR_CAP_MASKS |
        TAVELU_COMPOSITOR_CAP_MASK_EFFECTS,
    TAVELU_COMPOSITOR_ALL_BLEND_MODES,
    guarded<render_masked>,
    guarded<mask_effects_create>,
    guarded<mask_effects_destroy>,
    guarded<mask_effects_apply>,
    guarded<mask_effects_reserve>,
};

// The prepare slot fills a buffer of the caller's, which the render slot then takes as `tables`.
constexpr CurvesTableV1 kCurvesTable = {{TAVELU_ABI_VERSION, sizeof(CurvesTableV1)}, guarded<curves_prepare>,
                                        guarded<curves_render>};

// Channel tables render through the same entry as curves.
constexpr LevelsTableV1 kLevelsTable = {{TAVELU_ABI_VERSION, sizeof(LevelsTableV1)}, guarded<levels_prepare>,
                                        guarded<levels_render>, guarded<levels_channels_prepare>,
                                        guarded<curves_render>};

constexpr HslTableV1 kHslTable = {{TAVELU_ABI_VERSION, sizeof(HslTableV1)}, guarded<hsl_render>,
                                  guarded<hsl_histogram>};

// Its slots take the same parameter types as those of kHslTable, so an entry put in the wrong
// table would still compile.
constexpr QuantizationTableV1 kQuantizationTable = {{TAVELU_ABI_VERSION, sizeof(QuantizationTableV1)},
                                                    guarded<quantization_render>,
                                                    guarded<quantization_histogram>};

// Both entries share the request and output records; between them one takes ready pixels, the
// other a step program.
constexpr HistogramTableV1 kHistogramTable = {{TAVELU_ABI_VERSION, sizeof(HistogramTableV1)},
                                              guarded<histogram_compute>, guarded<histogram_plan>};

}  // namespace
}  // namespace tavelu::compositing

using namespace tavelu::compositing;

extern "C" {
// Each getter hands out the address of a constant with static storage: the caller frees nothing,
// and the pointer stays good while the library is loaded.
TAVELU_EXPORT const PluginTableV1* tavelu_plugin_v1(void) { return &kPluginTable; }
TAVELU_EXPORT const CompositorTableV1* tavelu_compositor_v1(void) { return &kCompositorTable; }
TAVELU_EXPORT const CurvesTableV1* tavelu_curves_v1(void) { return &kCurvesTable; }
TAVELU_EXPORT const LevelsTableV1* tavelu_levels_v1(void) { return &kLevelsTable; }
TAVELU_EXPORT const HslTableV1* tavelu_hsl_v1(void) { return &kHslTable; }
TAVELU_EXPORT const QuantizationTableV1* tavelu_quantization_v1(void) { return &kQuantizationTable; }
TAVELU_EXPORT const HistogramTableV1* tavelu_histogram_v1(void) { return &kHistogramTable; }
}
