// The entries the library's tables hold (exports.cpp), defined by the files
// beside this one. Each checks all of its arguments before its first write
// and answers 1 for bad input; the table slots wrap them so that nothing
// thrown crosses the boundary.
#pragma once

#include <cstdint>

#include "tavelu/compositing.h"
#include "tavelu/plugin.h"

namespace tavelu::compositing {

// compositor.cpp
TextSlice manifest();
// Arrays travel as a pointer with its count. This form has no mask array; render_masked is the one
// that takes MaskSource records.
std::uint32_t render(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                     std::uint32_t layer_count, std::uint32_t canvas_width, std::uint32_t canvas_height,
                     const RasterView* destination);
std::uint32_t render_masked(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                            std::uint32_t layer_count, const MaskSource* masks, std::uint32_t mask_count,
                            std::uint32_t canvas_width, std::uint32_t canvas_height,
                            const RasterView* destination);

// mask_effects.cpp
MaskEffects* mask_effects_create();
// Ends the life of an object from mask_effects_create; the caller holds it in between and must not
// hand it to apply or reserve afterwards.
void mask_effects_destroy(MaskEffects* effects);
// Needs an object from mask_effects_create. The destination record is const, but the pixels behind
// its data pointer are what gets written.
std::uint32_t mask_effects_apply(MaskEffects* effects, const MaskEffectParams* params, const MaskSource* mask,
                                 std::uint32_t canvas_width, std::uint32_t canvas_height,
                                 const RasterView* destination);
// Takes sizes and a radius but neither mask nor destination, so it can run before the first
// mask_effects_apply on the same object.
std::uint32_t mask_effects_reserve(MaskEffects* effects, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t radius);

// curves.cpp: curves and levels tables and the renders that read them.
std::uint32_t curves_prepare(const CurveSpec* curve, std::uint8_t* output, std::uint64_t capacity);
std::uint32_t levels_prepare(const LevelsSpec* levels, std::uint8_t* output, std::uint64_t capacity);
// Its tables go with curves_render, not levels_render: the levels export table pairs the two for
// channel tables.
std::uint32_t levels_channels_prepare(const ChannelLevelsSpec* levels, std::uint8_t* output,
                                      std::uint64_t capacity_tables);
// Fills two export slots, the render of the curves table and the last slot of the levels table, so
// a change to its signature or behaviour reaches the callers of both.
std::uint32_t curves_render(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                            std::uint32_t layer_count, const MaskSource* masks, std::uint32_t mask_count,
                            const std::uint8_t* tables, std::uint32_t table_count, std::uint32_t canvas_width,
                            std::uint32_t canvas_height, const RasterView* destination);
// Has the same parameter types as curves_render, so the compiler cannot notice if the two are
// swapped in the levels export table.
std::uint32_t levels_render(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                            std::uint32_t layer_count, const MaskSource* masks, std::uint32_t mask_count,
                            const std::uint8_t* tables, std::uint32_t table_count, std::uint32_t canvas_width,
                            std::uint32_t canvas_height, const RasterView* destination);

// hsl.cpp: hue/saturation/lightness and threshold/posterize.
std::uint32_t hsl_render(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                         std::uint32_t layer_count, const MaskSource* masks, std::uint32_t mask_count,
                         const std::uint8_t* tables, std::uint32_t table_count, const HslAdjustment* hsl,
                         std::uint32_t hsl_count, std::uint32_t canvas_width, std::uint32_t canvas_height,
                         const RasterView* destination);
// Takes HSL records as hsl_render does, so one program can mix those adjustments with threshold
// and posterize steps. Both of these step kinds read their setting from the step's `c`: 0 to 255
// for a threshold, 2 to 256 levels for posterize; another value fails the call.
std::uint32_t quantization_render(const CompositeStep* steps, std::uint32_t step_count,
                                  const CompositeLayer* layers, std::uint32_t layer_count, const MaskSource* masks,
                                  std::uint32_t mask_count, const std::uint8_t* tables, std::uint32_t table_count,
                                  const HslAdjustment* hsl, std::uint32_t hsl_count, std::uint32_t canvas_width,
                                  std::uint32_t canvas_height, const RasterView* destination);
// Has no canvas size and no destination: the engine data is built with a canvas of 0 by 0 and the
// counts go to `output`.
std::uint32_t hsl_histogram(const HistogramRequest* request, const CompositeStep* steps, std::uint32_t step_count,
                            const CompositeLayer* layers, std::uint32_t layer_count, const MaskSource* masks,
                            std::uint32_t mask_count, const std::uint8_t* tables, std::uint32_t table_count,
                            const HslAdjustment* hsl, std::uint32_t hsl_count, HistogramCounts* output);
// Converts its steps with the same helper as quantization_render, so a threshold or level count
// refused there is refused here too.
std::uint32_t quantization_histogram(const HistogramRequest* request, const CompositeStep* steps,
                                     std::uint32_t step_count, const CompositeLayer* layers,
                                     std::uint32_t layer_count, const MaskSource* masks, std::uint32_t mask_count,
                                     const std::uint8_t* tables, std::uint32_t table_count,
                                     const HslAdjustment* hsl, std::uint32_t hsl_count, HistogramCounts* output);

// histogram.cpp
std::uint32_t histogram_compute(const HistogramRequest* request, const std::uint32_t* pixels,
                                std::uint64_t pixel_count, HistogramCounts* output);
// Where histogram_compute reads finished pixels, this takes the step program itself. It accepts
// lookup tables but no HSL records; a program with those goes to hsl_histogram.
std::uint32_t histogram_plan(const HistogramRequest* request, const CompositeStep* steps, std::uint32_t step_count,
                             const CompositeLayer* layers, std::uint32_t layer_count, const MaskSource* masks,
                             std::uint32_t mask_count, const std::uint8_t* tables, std::uint32_t table_count,
                             HistogramCounts* output);

}  // namespace tavelu::compositing
