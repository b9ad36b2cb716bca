/* Records and tables of the compositing library: the compositor with its
   step programs, masks and mask effects, the curves/levels tables, the HSL
   and quantization kernels and the histograms. Usable from C11 and C++20.
   Every record is borrowed for one call; the library writes only into the
   buffers these records describe. */
#ifndef TAVELU_COMPOSITING_H
#define TAVELU_COMPOSITING_H

#include "tavelu/abi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Limits ------------------------------------------------------------ */

#define TAVELU_COMPOSITE_MAX_STEPS 64u
#define TAVELU_COMPOSITE_MAX_LAYERS 16u
#define TAVELU_COMPOSITE_MAX_MASKS 32u
#define TAVELU_COMPOSITE_MAX_TABLES 64u
#define TAVELU_COMPOSITE_MAX_HSL 64u
#define TAVELU_LOOKUP_TABLE_BYTES 256u
#define TAVELU_BLEND_MODE_COUNT 26u

/* ---- Compositor capability word and blend-mode mask -------------------- */

#define TAVELU_COMPOSITOR_CAP_TRANSPARENT 0x1ull /* transparent steps */
#define TAVELU_COMPOSITOR_CAP_MIX 0x2ull /* backdrop mixing steps */
#define TAVELU_COMPOSITOR_CAP_MASKS 0x4ull /* render_masked present */
#define TAVELU_COMPOSITOR_CAP_MASK_EFFECTS 0x8ull /* mask-effects slots present */
#define TAVELU_COMPOSITOR_ALL_BLEND_MODES 0x3FFFFFFull

/* ---- Blend modes (ids 0..25) ------------------------------------------- */

#define TAVELU_BLEND_NORMAL 0u
#define TAVELU_BLEND_MULTIPLY 1u
#define TAVELU_BLEND_SCREEN 2u
#define TAVELU_BLEND_OVERLAY 3u
#define TAVELU_BLEND_DARKEN 4u
#define TAVELU_BLEND_LIGHTEN 5u
#define TAVELU_BLEND_ADD 6u
#define TAVELU_BLEND_DIFFERENCE 7u
#define TAVELU_BLEND_COLOR_BURN 8u
#define TAVELU_BLEND_LINEAR_BURN 9u
#define TAVELU_BLEND_DARKER_COLOR 10u
#define TAVELU_BLEND_COLOR_DODGE 11u
#define TAVELU_BLEND_LIGHTER_COLOR 12u
#define TAVELU_BLEND_SOFT_LIGHT 13u
#define TAVELU_BLEND_HARD_LIGHT 14u
#define TAVELU_BLEND_VIVID_LIGHT 15u
#define TAVELU_BLEND_LINEAR_LIGHT 16u
#define TAVELU_BLEND_PIN_LIGHT 17u
#define TAVELU_BLEND_HARD_MIX 18u
#define TAVELU_BLEND_EXCLUSION 19u
#define TAVELU_BLEND_SUBTRACT 20u
#define TAVELU_BLEND_DIVIDE 21u
#define TAVELU_BLEND_HUE 22u
#define TAVELU_BLEND_SATURATION 23u
#define TAVELU_BLEND_COLOR 24u
#define TAVELU_BLEND_LUMINOSITY 25u

/* ---- Filters of a filter step (field c) -------------------------------- */

#define TAVELU_FILTER_INVERT 0u
#define TAVELU_FILTER_GRAYSCALE 1u
#define TAVELU_FILTER_BRIGHTNESS 2u
#define TAVELU_FILTER_CONTRAST 3u
#define TAVELU_FILTER_SATURATION 4u

/* ---- Step kinds -------------------------------------------------------- */

/* Kinds 0..5 are accepted by render; 6..13 only by the engines that take
   masks, tables, HSL records or quantization. */
#define TAVELU_STEP_LAYER 0u
#define TAVELU_STEP_FILTER 1u
#define TAVELU_STEP_BLEND 2u
#define TAVELU_STEP_OUTPUT 3u
#define TAVELU_STEP_TRANSPARENT 4u
#define TAVELU_STEP_MIX 5u
#define TAVELU_STEP_MASK_SOURCE 6u
#define TAVELU_STEP_APPLY_MASK 7u
#define TAVELU_STEP_MASKED_MIX 8u
#define TAVELU_STEP_TABLE 9u
#define TAVELU_STEP_CHANNEL_TABLES 10u
#define TAVELU_STEP_HSL 11u
#define TAVELU_STEP_THRESHOLD 12u
#define TAVELU_STEP_POSTERIZE 13u

/* ---- Records ----------------------------------------------------------- */

/* One raster layer, bottom layer first. The plane holds canvas width x
   canvas height pixel words with stride = canvas width. */
typedef struct CompositeLayer {
  const uint32_t* pixels;
  uint64_t len; /* pixel words at pixels */
  uint32_t opacity; /* 0..255 */
  uint32_t visible; /* 0 or 1 */
  uint32_t blend_mode; /* 0..25, used only by the stack path */
  uint32_t reserved; /* not read */
} CompositeLayer;
TAVELU_ABI_ASSERT(sizeof(CompositeLayer) == 32, "CompositeLayer is 32 bytes");
TAVELU_ABI_ASSERT(offsetof(CompositeLayer, len) == 8, "CompositeLayer.len at 8");
TAVELU_ABI_ASSERT(offsetof(CompositeLayer, opacity) == 16, "CompositeLayer.opacity at 16");
TAVELU_ABI_ASSERT(offsetof(CompositeLayer, visible) == 20, "CompositeLayer.visible at 20");
TAVELU_ABI_ASSERT(offsetof(CompositeLayer, blend_mode) == 24, "CompositeLayer.blend_mode at 24");
TAVELU_ABI_ASSERT(offsetof(CompositeLayer, reserved) == 28, "CompositeLayer.reserved at 28");

/* One instruction of a step program; inputs name earlier steps. */
typedef struct CompositeStep {
  uint32_t kind;
  uint32_t a;
  uint32_t b;
  uint32_t c;
  float value; /* finite for every step */
} CompositeStep;
TAVELU_ABI_ASSERT(sizeof(CompositeStep) == 20, "CompositeStep is 20 bytes");
TAVELU_ABI_ASSERT(offsetof(CompositeStep, a) == 4, "CompositeStep.a at 4");
TAVELU_ABI_ASSERT(offsetof(CompositeStep, b) == 8, "CompositeStep.b at 8");
TAVELU_ABI_ASSERT(offsetof(CompositeStep, c) == 12, "CompositeStep.c at 12");
TAVELU_ABI_ASSERT(offsetof(CompositeStep, value) == 16, "CompositeStep.value at 16");

/* One raster mask: an A8 plane of the whole canvas, or a uniform coverage
   when data is null (then len and stride are 0). */
typedef struct MaskSource {
  const uint8_t* data;
  uint64_t len; /* bytes at data */
  uint32_t stride; /* bytes per row, at least the canvas width */
  uint32_t fill; /* uniform coverage 0..255; 0 with a plane */
} MaskSource;
TAVELU_ABI_ASSERT(sizeof(MaskSource) == 24, "MaskSource is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(MaskSource, len) == 8, "MaskSource.len at 8");
TAVELU_ABI_ASSERT(offsetof(MaskSource, stride) == 16, "MaskSource.stride at 16");
TAVELU_ABI_ASSERT(offsetof(MaskSource, fill) == 20, "MaskSource.fill at 20");

#define TAVELU_MASK_EFFECT_DENSITY_FEATHER 0u
#define TAVELU_MASK_EFFECT_INVERT 1u
#define TAVELU_MASK_EFFECT_MAX_RADIUS 256u

typedef struct MaskEffectParams {
  uint32_t mode; /* 0 density and feather, 1 invert */
  uint32_t density; /* 0..255; 255 in mode 1 */
  uint32_t radius; /* feather radius 0..256; 0 in mode 1 */
  uint32_t reserved; /* must be 0 */
} MaskEffectParams;
TAVELU_ABI_ASSERT(sizeof(MaskEffectParams) == 16, "MaskEffectParams is 16 bytes");
TAVELU_ABI_ASSERT(offsetof(MaskEffectParams, density) == 4, "MaskEffectParams.density at 4");
TAVELU_ABI_ASSERT(offsetof(MaskEffectParams, radius) == 8, "MaskEffectParams.radius at 8");
TAVELU_ABI_ASSERT(offsetof(MaskEffectParams, reserved) == 12, "MaskEffectParams.reserved at 12");

/* The library's mask-effects scratch object; opaque to the host. */
typedef struct MaskEffects MaskEffects;

/* Hue in degrees (-180..180), saturation and lightness in percent
   (-100..100). Arrays of these are 8-byte aligned. */
typedef struct HslAdjustment {
  double hue;
  double saturation;
  double lightness;
} HslAdjustment;
TAVELU_ABI_ASSERT(sizeof(HslAdjustment) == 24, "HslAdjustment is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(HslAdjustment, saturation) == 8, "HslAdjustment.saturation at 8");
TAVELU_ABI_ASSERT(offsetof(HslAdjustment, lightness) == 16, "HslAdjustment.lightness at 16");

#define TAVELU_CURVE_MAX_POINTS 32u
#define TAVELU_CURVE_LINEAR 0u
#define TAVELU_CURVE_SMOOTH 1u

typedef struct CurvePoint {
  uint32_t input; /* 0..255, strictly increasing */
  uint32_t output; /* 0..255 */
} CurvePoint;
TAVELU_ABI_ASSERT(sizeof(CurvePoint) == 8, "CurvePoint is 8 bytes");
TAVELU_ABI_ASSERT(offsetof(CurvePoint, output) == 4, "CurvePoint.output at 4");

typedef struct CurveSpec {
  AbiHeader header; /* {1, at least 272} */
  uint32_t point_count; /* 2..32 */
  uint32_t interpolation; /* 0 linear, 1 smooth */
  CurvePoint points[32]; /* the first point_count are used */
} CurveSpec;
TAVELU_ABI_ASSERT(sizeof(CurveSpec) == 272, "CurveSpec is 272 bytes");
TAVELU_ABI_ASSERT(offsetof(CurveSpec, point_count) == 8, "CurveSpec.point_count at 8");
TAVELU_ABI_ASSERT(offsetof(CurveSpec, interpolation) == 12, "CurveSpec.interpolation at 12");
TAVELU_ABI_ASSERT(offsetof(CurveSpec, points) == 16, "CurveSpec.points at 16");

typedef struct LevelsSpec {
  AbiHeader header; /* {1, at least 32}; exactly 32 inside ChannelLevelsSpec */
  uint32_t input_black; /* 0..255 */
  uint32_t input_white; /* 0..255, above input_black */
  uint32_t output_black; /* 0..255 */
  uint32_t output_white; /* 0..255; below output_black inverts */
  double gamma; /* finite, 0.1..10 */
} LevelsSpec;
TAVELU_ABI_ASSERT(sizeof(LevelsSpec) == 32, "LevelsSpec is 32 bytes");
TAVELU_ABI_ASSERT(offsetof(LevelsSpec, input_black) == 8, "LevelsSpec.input_black at 8");
TAVELU_ABI_ASSERT(offsetof(LevelsSpec, input_white) == 12, "LevelsSpec.input_white at 12");
TAVELU_ABI_ASSERT(offsetof(LevelsSpec, output_black) == 16, "LevelsSpec.output_black at 16");
TAVELU_ABI_ASSERT(offsetof(LevelsSpec, output_white) == 20, "LevelsSpec.output_white at 20");
TAVELU_ABI_ASSERT(offsetof(LevelsSpec, gamma) == 24, "LevelsSpec.gamma at 24");

/* The master applies first, then each channel's own record. */
typedef struct ChannelLevelsSpec {
  AbiHeader header; /* {1, at least 136} */
  LevelsSpec master;
  LevelsSpec red;
  LevelsSpec green;
  LevelsSpec blue;
} ChannelLevelsSpec;
TAVELU_ABI_ASSERT(sizeof(ChannelLevelsSpec) == 136, "ChannelLevelsSpec is 136 bytes");
TAVELU_ABI_ASSERT(offsetof(ChannelLevelsSpec, master) == 8, "ChannelLevelsSpec.master at 8");
TAVELU_ABI_ASSERT(offsetof(ChannelLevelsSpec, red) == 40, "ChannelLevelsSpec.red at 40");
TAVELU_ABI_ASSERT(offsetof(ChannelLevelsSpec, green) == 72, "ChannelLevelsSpec.green at 72");
TAVELU_ABI_ASSERT(offsetof(ChannelLevelsSpec, blue) == 104, "ChannelLevelsSpec.blue at 104");

#define TAVELU_HISTOGRAM_MAX_SAMPLES 65536u

typedef struct HistogramRequest {
  AbiHeader header; /* {1, at least 24} */
  uint32_t width; /* 1..4096 */
  uint32_t height; /* 1..4096 */
  uint32_t stride; /* pixel words per row; = width for step programs */
  uint32_t max_samples; /* 1..65536 */
} HistogramRequest;
TAVELU_ABI_ASSERT(sizeof(HistogramRequest) == 24, "HistogramRequest is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(HistogramRequest, width) == 8, "HistogramRequest.width at 8");
TAVELU_ABI_ASSERT(offsetof(HistogramRequest, height) == 12, "HistogramRequest.height at 12");
TAVELU_ABI_ASSERT(offsetof(HistogramRequest, stride) == 16, "HistogramRequest.stride at 16");
TAVELU_ABI_ASSERT(offsetof(HistogramRequest, max_samples) == 20, "HistogramRequest.max_samples at 20");

/* Written whole on success; the caller sets {1, at least 8224} before. */
typedef struct HistogramCounts {
  AbiHeader header;
  uint32_t columns;
  uint32_t rows;
  uint64_t planned; /* columns x rows */
  uint64_t counted; /* samples with alpha above 0 */
  uint64_t red[256];
  uint64_t green[256];
  uint64_t blue[256];
  uint64_t combined[256]; /* red + green + blue of the same bin */
} HistogramCounts;
TAVELU_ABI_ASSERT(sizeof(HistogramCounts) == 8224, "HistogramCounts is 8224 bytes");
TAVELU_ABI_ASSERT(offsetof(HistogramCounts, columns) == 8, "HistogramCounts.columns at 8");
TAVELU_ABI_ASSERT(offsetof(HistogramCounts, rows) == 12, "HistogramCounts.rows at 12");
TAVELU_ABI_ASSERT(offsetof(HistogramCounts, planned) == 16, "HistogramCounts.planned at 16");
TAVELU_ABI_ASSERT(offsetof(HistogramCounts, counted) == 24, "HistogramCounts.counted at 24");
TAVELU_ABI_ASSERT(offsetof(HistogramCounts, red) == 32, "HistogramCounts.red at 32");
TAVELU_ABI_ASSERT(offsetof(HistogramCounts, green) == 2080, "HistogramCounts.green at 2080");
TAVELU_ABI_ASSERT(offsetof(HistogramCounts, blue) == 4128, "HistogramCounts.blue at 4128");
TAVELU_ABI_ASSERT(offsetof(HistogramCounts, combined) == 6176, "HistogramCounts.combined at 6176");

/* ---- Entry signatures -------------------------------------------------- */

/* Every kernel returns TAVELU_OK or TAVELU_FAILED; a failure writes nothing.
   Counts of records are u32, byte and pixel lengths u64. */

typedef uint32_t (*CompositeRenderFn)(const CompositeStep* steps, uint32_t step_count,
                                      const CompositeLayer* layers, uint32_t layer_count,
                                      uint32_t canvas_width, uint32_t canvas_height,
                                      const RasterView* destination);

typedef uint32_t (*CompositeRenderMaskedFn)(const CompositeStep* steps, uint32_t step_count,
                                            const CompositeLayer* layers, uint32_t layer_count,
                                            const MaskSource* masks, uint32_t mask_count,
                                            uint32_t canvas_width, uint32_t canvas_height,
                                            const RasterView* destination);

typedef MaskEffects* (*MaskEffectsCreateFn)(void);
typedef void (*MaskEffectsDestroyFn)(MaskEffects* effects);
/* destination elements are A8 bytes; x and y place it on the canvas. */
typedef uint32_t (*MaskEffectsApplyFn)(MaskEffects* effects, const MaskEffectParams* params,
                                       const MaskSource* mask, uint32_t canvas_width,
                                       uint32_t canvas_height, const RasterView* destination);
typedef uint32_t (*MaskEffectsReserveFn)(MaskEffects* effects, uint32_t width, uint32_t height,
                                         uint32_t radius);

/* Shared by curves_render, levels_render and levels_channels_render. tables
   points at table_count consecutive 256-byte lookup tables. */
typedef uint32_t (*TableRenderFn)(const CompositeStep* steps, uint32_t step_count,
                                  const CompositeLayer* layers, uint32_t layer_count,
                                  const MaskSource* masks, uint32_t mask_count,
                                  const uint8_t* tables, uint32_t table_count,
                                  uint32_t canvas_width, uint32_t canvas_height,
                                  const RasterView* destination);

/* output_capacity is in bytes. */
typedef uint32_t (*CurvesPrepareFn)(const CurveSpec* curve, uint8_t* output, uint64_t output_capacity);
/* output_capacity is in bytes. */
typedef uint32_t (*LevelsPrepareFn)(const LevelsSpec* levels, uint8_t* output, uint64_t output_capacity);
/* output_capacity is in 256-byte tables; three are written. */
typedef uint32_t (*LevelsChannelsPrepareFn)(const ChannelLevelsSpec* levels, uint8_t* output,
                                            uint64_t output_tables);

/* hsl_render and quantization_render. */
typedef uint32_t (*AdjustmentRenderFn)(const CompositeStep* steps, uint32_t step_count,
                                       const CompositeLayer* layers, uint32_t layer_count,
                                       const MaskSource* masks, uint32_t mask_count,
                                       const uint8_t* tables, uint32_t table_count,
                                       const HslAdjustment* hsl, uint32_t hsl_count,
                                       uint32_t canvas_width, uint32_t canvas_height,
                                       const RasterView* destination);

/* hsl_histogram and quantization_histogram. */
typedef uint32_t (*AdjustmentHistogramFn)(const HistogramRequest* request,
                                          const CompositeStep* steps, uint32_t step_count,
                                          const CompositeLayer* layers, uint32_t layer_count,
                                          const MaskSource* masks, uint32_t mask_count,
                                          const uint8_t* tables, uint32_t table_count,
                                          const HslAdjustment* hsl, uint32_t hsl_count,
                                          HistogramCounts* output);

/* pixels: height rows of stride pixel words. */
typedef uint32_t (*HistogramComputeFn)(const HistogramRequest* request, const uint32_t* pixels,
                                       uint64_t pixel_count, HistogramCounts* output);

typedef uint32_t (*HistogramPlanFn)(const HistogramRequest* request,
                                    const CompositeStep* steps, uint32_t step_count,
                                    const CompositeLayer* layers, uint32_t layer_count,
                                    const MaskSource* masks, uint32_t mask_count,
                                    const uint8_t* tables, uint32_t table_count,
                                    HistogramCounts* output);

/* ---- Tables ------------------------------------------------------------ */

/* Export tavelu_compositor_v1, {1, 72}. */
typedef struct CompositorTableV1 {
  AbiHeader header;
  CompositeRenderFn render;
  uint64_t capabilities; /* TAVELU_COMPOSITOR_CAP_* */
  uint64_t blend_modes; /* bit m: blend mode m supported */
  CompositeRenderMaskedFn render_masked;
  MaskEffectsCreateFn mask_effects_create;
  MaskEffectsDestroyFn mask_effects_destroy;
  MaskEffectsApplyFn mask_effects_apply;
  MaskEffectsReserveFn mask_effects_reserve;
} CompositorTableV1;
TAVELU_ABI_ASSERT(sizeof(CompositorTableV1) == 72, "CompositorTableV1 is 72 bytes");
TAVELU_ABI_ASSERT(offsetof(CompositorTableV1, render) == 8, "render at 8");
TAVELU_ABI_ASSERT(offsetof(CompositorTableV1, capabilities) == 16, "capabilities at 16");
TAVELU_ABI_ASSERT(offsetof(CompositorTableV1, blend_modes) == 24, "blend_modes at 24");
TAVELU_ABI_ASSERT(offsetof(CompositorTableV1, render_masked) == 32, "render_masked at 32");
TAVELU_ABI_ASSERT(offsetof(CompositorTableV1, mask_effects_create) == 40, "mask_effects_create at 40");
TAVELU_ABI_ASSERT(offsetof(CompositorTableV1, mask_effects_destroy) == 48, "mask_effects_destroy at 48");
TAVELU_ABI_ASSERT(offsetof(CompositorTableV1, mask_effects_apply) == 56, "mask_effects_apply at 56");
TAVELU_ABI_ASSERT(offsetof(CompositorTableV1, mask_effects_reserve) == 64, "mask_effects_reserve at 64");

/* Export tavelu_hsl_v1, {1, 24}. */
typedef struct HslTableV1 {
  AbiHeader header;
  AdjustmentRenderFn hsl_render;
  AdjustmentHistogramFn hsl_histogram;
} HslTableV1;
TAVELU_ABI_ASSERT(sizeof(HslTableV1) == 24, "HslTableV1 is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(HslTableV1, hsl_render) == 8, "hsl_render at 8");
TAVELU_ABI_ASSERT(offsetof(HslTableV1, hsl_histogram) == 16, "hsl_histogram at 16");

/* Export tavelu_quantization_v1, {1, 24}. */
typedef struct QuantizationTableV1 {
  AbiHeader header;
  AdjustmentRenderFn quantization_render;
  AdjustmentHistogramFn quantization_histogram;
} QuantizationTableV1;
TAVELU_ABI_ASSERT(sizeof(QuantizationTableV1) == 24, "QuantizationTableV1 is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(QuantizationTableV1, quantization_render) == 8, "quantization_render at 8");
TAVELU_ABI_ASSERT(offsetof(QuantizationTableV1, quantization_histogram) == 16,
                  "quantization_histogram at 16");

/* Export tavelu_curves_v1, {1, 24}. */
typedef struct CurvesTableV1 {
  AbiHeader header;
  CurvesPrepareFn curves_prepare;
  TableRenderFn curves_render; /* channel tables allowed */
} CurvesTableV1;
TAVELU_ABI_ASSERT(sizeof(CurvesTableV1) == 24, "CurvesTableV1 is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(CurvesTableV1, curves_prepare) == 8, "curves_prepare at 8");
TAVELU_ABI_ASSERT(offsetof(CurvesTableV1, curves_render) == 16, "curves_render at 16");

/* Export tavelu_levels_v1, {1, 40}. */
typedef struct LevelsTableV1 {
  AbiHeader header;
  LevelsPrepareFn levels_prepare;
  TableRenderFn levels_render; /* channel tables refused */
  LevelsChannelsPrepareFn levels_channels_prepare;
  TableRenderFn levels_channels_render; /* the same entry as curves_render */
} LevelsTableV1;
TAVELU_ABI_ASSERT(sizeof(LevelsTableV1) == 40, "LevelsTableV1 is 40 bytes");
TAVELU_ABI_ASSERT(offsetof(LevelsTableV1, levels_prepare) == 8, "levels_prepare at 8");
TAVELU_ABI_ASSERT(offsetof(LevelsTableV1, levels_render) == 16, "levels_render at 16");
TAVELU_ABI_ASSERT(offsetof(LevelsTableV1, levels_channels_prepare) == 24, "levels_channels_prepare at 24");
TAVELU_ABI_ASSERT(offsetof(LevelsTableV1, levels_channels_render) == 32, "levels_channels_render at 32");

/* Export tavelu_histogram_v1, {1, 24}. */
typedef struct HistogramTableV1 {
  AbiHeader header;
  HistogramComputeFn histogram_compute;
  HistogramPlanFn histogram_plan;
} HistogramTableV1;
TAVELU_ABI_ASSERT(sizeof(HistogramTableV1) == 24, "HistogramTableV1 is 24 bytes");
TAVELU_ABI_ASSERT(offsetof(HistogramTableV1, histogram_compute) == 8, "histogram_compute at 8");
TAVELU_ABI_ASSERT(offsetof(HistogramTableV1, histogram_plan) == 16, "histogram_plan at 16");

/* ---- Exports ----------------------------------------------------------- */

/* Each export takes nothing and returns its static table. */
typedef const CompositorTableV1* (*CompositorTableExportFn)(void);
typedef const HslTableV1* (*HslTableExportFn)(void);
typedef const QuantizationTableV1* (*QuantizationTableExportFn)(void);
typedef const CurvesTableV1* (*CurvesTableExportFn)(void);
typedef const LevelsTableV1* (*LevelsTableExportFn)(void);
typedef const HistogramTableV1* (*HistogramTableExportFn)(void);

#define TAVELU_COMPOSITOR_EXPORT "tavelu_compositor_v1"
#define TAVELU_HSL_EXPORT "tavelu_hsl_v1"
#define TAVELU_QUANTIZATION_EXPORT "tavelu_quantization_v1"
#define TAVELU_CURVES_EXPORT "tavelu_curves_v1"
#define TAVELU_LEVELS_EXPORT "tavelu_levels_v1"
#define TAVELU_HISTOGRAM_EXPORT "tavelu_histogram_v1"

#ifdef __cplusplus
}
#endif

#endif
