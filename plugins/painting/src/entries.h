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

}  // namespace tavelu::painting
