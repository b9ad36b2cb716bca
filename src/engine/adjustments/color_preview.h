#pragma once
// Colour previews: the active layer adjusted by one compositor program (hue/
// saturation, brightness/contrast, grayscale, threshold or posterize) on a
// copy, kept inside the selection, and the whole canvas composited with the
// copy in the layer's place. The document is only read.

#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/document/host_pixel_edits.h"
#include "engine/graph/hsl.h"
#include "tavelu/compositing.h"

namespace tavelu::engine {

struct Document;

// Which compositor entry runs the program.
enum class ColorPreviewEntry : uint8_t { hsl, quantization, program };

struct ColorPreviewProgram {
  ColorPreviewEntry entry = ColorPreviewEntry::program;
  std::vector<CompositeStep> steps;
  std::vector<HslAdjustment> hsl;
};

ColorPreviewProgram hsl_preview_program(const Hsl& hsl);
// Brightness and contrast in -100..100 (strength ÷ 100 per filter step).
ColorPreviewProgram tonal_preview_program(double brightness, double contrast);
ColorPreviewProgram grayscale_preview_program(double amount);
ColorPreviewProgram quantization_preview_program(uint32_t value, bool posterize);

// The active layer's plane through the program; fully transparent pixels
// keep the layer's own words, and with a selection the result is mixed with
// the layer by its coverage.
Result<std::vector<uint32_t>, std::string> adjust_active_layer(const Document& document,
                                                               const ColorPreviewProgram& program,
                                                               SelectionMixFn mix_masked);

// The whole canvas (width x height words) with the adjusted active layer.
Result<std::vector<uint32_t>, std::string> render_color_preview(const Document& document,
                                                                const ColorPreviewProgram& program,
                                                                SelectionMixFn mix_masked);

}  // namespace tavelu::engine
