// Brush tips from pixels, tip swatches and the sample stroke preview.
#pragma once

#include <cstdint>

#include "tavelu/painting.h"

namespace tavelu::painting {

uint32_t tip_source(const RasterView* source, const MaskView* mask, uint32_t mode, uint8_t* out,
                    uint64_t out_length);
uint32_t tip_preview(const TipPreviewRequest* request, uint8_t* out, uint64_t out_length);
uint32_t stroke_preview(uint32_t tool, const StrokeSettings* settings, const ToolOptions* options,
                        uint8_t* out, uint64_t out_length);

}  // namespace tavelu::painting
