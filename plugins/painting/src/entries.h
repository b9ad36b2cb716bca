// The entries the library's tables hold (exports.cpp), defined by the files
// beside this one. Each answers its failure value for bad input; the table
// slots wrap them so that nothing thrown crosses the boundary.
#pragma once

#include <cstdint>

#include "tavelu/painting.h"
#include "tavelu/tool_host.h"

namespace tavelu::painting {

// tools.cpp: the tool state and its contact events.
ToolState* create_tool_state();
void destroy_tool_state(ToolState* state);
int32_t handle_tool_event(ToolState* state, uint32_t tool, const ToolSample* sample,
                          const StrokeSettings* settings, const ToolHostTable* host,
                          ToolEventResult* result);
uint32_t normalize_tool_options(ToolState* state, const ToolOptions* options);

// tip_sources.cpp and stroke_preview.cpp: brush tips from pixels, tip
// swatches and the sample stroke.
uint32_t tip_source(const RasterView* source, const MaskView* mask, uint32_t mode, uint8_t* out,
                    uint64_t out_length);
uint32_t tip_preview(const TipPreviewRequest* request, uint8_t* out, uint64_t out_length);
uint32_t stroke_preview(uint32_t tool, const StrokeSettings* settings, const ToolOptions* options,
                        uint8_t* out, uint64_t out_length);

// The kernel tables, one file per job: selection.cpp and selection/ (alpha,
// colour, edges), affine.cpp (with projective), a8_sampler.cpp,
// a8_affine.cpp, geometry.cpp, movement.cpp, resample.cpp, trim.cpp,
// liquify.cpp.
// selection
uint32_t mix_masked(const MaskView* mask, const RasterView* base, RasterView* out);
uint32_t selection_shape(const SelectionShape* shape, const MaskView* current, uint8_t* out, uint64_t out_len,
                         uint32_t width, uint32_t height);
uint32_t select_color(const ColorSelectionOptions* options, const RasterView* source, const MaskView* current,
                      uint8_t* out, uint64_t out_len);
uint32_t selection_edges(const EdgeOptions* options, const MaskView* mask, uint8_t* out, uint64_t out_len);
uint32_t transfer_pixels(const TransferOptions* options, const RasterView* source, const MaskView* selection,
                         RasterView* destination);
uint32_t select_alpha(const RasterView* sources, uint64_t count, uint32_t mode, const MaskView* current,
                      uint8_t* out, uint64_t out_len);

// affine and projective
uint32_t affine_render(const AffineTransform* transform, const RasterView* source, const MaskView* selection,
                       RasterView* destination);
uint32_t affine_sample_a8(const AffineTransform* transform, const MaskView* source, uint8_t* out, uint64_t out_len);
uint32_t affine_bounds(const RasterView* source, TrimRect* out);
uint32_t projective_render(const ProjectiveTransform* transform, const RasterView* source,
                           const MaskView* selection, RasterView* destination);
uint32_t projective_sample_a8(const ProjectiveTransform* transform, const MaskView* source, uint8_t* out,
                              uint64_t out_len);

// A8 sampler and A8 affine
uint32_t a8_reframe(const ReframeOptions* options, const A8Source* source, uint32_t width, uint32_t height,
                    RasterView* destination);
uint32_t a8_geometry(const A8GeometryOptions* options, const A8Source* source, uint32_t width, uint32_t height,
                     RasterView* destination);
uint32_t a8_resample(const ResampleMethod* method, const A8Source* source, uint32_t width, uint32_t height,
                     RasterView* destination);
uint32_t a8_affine_sample(const A8AffineSampling* transform, const A8Source* source, uint32_t width,
                          uint32_t height, RasterView* destination);
uint32_t a8_content_bounds(const A8Source* source, uint32_t width, uint32_t height, uint32_t background,
                           TrimRect* out);

// geometry and move
uint32_t geometry_apply(const GeometryOptions* options, const RasterView* source, RasterView* destination);
uint32_t geometry_apply_a8(const GeometryOptions* options, const MaskView* source, uint8_t* out, uint64_t out_len,
                           uint32_t width, uint32_t height);
uint32_t move_pixels(const MoveOptions* options, const RasterView* source, const MaskView* selection,
                     RasterView* destination);
uint32_t move_a8(const MoveOptions* options, const MaskView* source, uint8_t* out, uint64_t out_len);

// resample and trim
uint32_t resample(const ResampleMethod* method, const RasterView* source, RasterView* destination);
uint32_t resample_a8(const ResampleMethod* method, const MaskView* source, uint8_t* out, uint64_t out_len,
                     uint32_t width, uint32_t height);
uint32_t trim_bounds(const TrimOptions* options, const RasterView* source, TrimRect* out);

// liquify
LiquifyField* liquify_create(const LiquifyFieldParams* params);
void liquify_destroy(LiquifyField* field);
uint32_t liquify_reset(LiquifyField* field);
uint32_t liquify_push(LiquifyField* field, const LiquifyPushSample* samples, uint64_t count,
                      LiquifyPushResult* result);
uint32_t liquify_apply_rgba8(const LiquifyField* field, uint32_t sampling, const RasterView* source,
                             RasterView* target);
uint32_t liquify_apply_a8(const LiquifyField* field, uint32_t sampling, const LiquifyA8Source* source,
                          RasterView* target);

}  // namespace tavelu::painting
