// The step engine: argument checks of the render entries, the live-step
// program and its evaluation over spans of a destination row (or at single
// sample positions for histograms).
#pragma once

#include <cstdint>
#include <optional>

#include "tavelu/compositing.h"
#include "tavelu/support/checks.h"

namespace tavelu::compositing::detail {

// An HSL record converted for the engine: hue in sextants, saturation and
// lightness as fractions.
struct HslEntry {
  double hue;
  double saturation;
  double lightness;
};

// One quantization entry per step: a threshold (256 x level) and a
// posterize table; empty for other steps.
struct QuantizationEntry {
  std::uint32_t threshold;
  std::uint8_t table[256];
};

struct EngineData {
  const CompositeStep* steps = nullptr;
  std::uint32_t step_count = 0;
  const CompositeLayer* layers = nullptr;
  std::uint32_t layer_count = 0;
  const MaskSource* masks = nullptr;
  std::uint32_t mask_count = 0;
  std::uint32_t canvas_width = 0;
  std::uint32_t canvas_height = 0;
  const std::uint8_t* tables = nullptr;
  std::uint32_t table_count = 0;
  bool channel_tables = false;
  const HslEntry* hsl = nullptr;
  std::uint32_t hsl_count = 0;
  // Null means no quantization; otherwise step_count entries.
  const QuantizationEntry* quantization = nullptr;
  std::uint32_t quantization_count = 0;
};

// The engine data of a call's step, layer and mask arrays and lookup tables
// (none when the count is 0) over a canvas (0 x 0 where the call has none,
// as histograms take theirs from the request); the rest stays empty for the
// caller to fill.
inline EngineData engine_data(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                              std::uint32_t layer_count, const MaskSource* masks, std::uint32_t mask_count,
                              std::uint32_t canvas_width, std::uint32_t canvas_height,
                              const std::uint8_t* tables = nullptr, std::uint32_t table_count = 0) {
  EngineData data;
  data.steps = steps;
  data.step_count = step_count;
  data.layers = layers;
  data.layer_count = layer_count;
  data.masks = masks;
  data.mask_count = mask_count;
  data.canvas_width = canvas_width;
  data.canvas_height = canvas_height;
  data.tables = table_count > 0 ? tables : nullptr;
  data.table_count = table_count;
  return data;
}

// The pixel range of a destination view inside a canvas, with elements of
// element_bytes bytes, or nothing when the view is invalid.
std::optional<support::ByteRange> destination_range(const RasterView& view, std::uint32_t canvas_width,
                                           std::uint32_t canvas_height, std::uint32_t element_bytes);

// Whether a mask source follows its rule over the canvas: a constant (null
// data, length and stride 0, fill a byte) or a plane (fill 0, stride from the
// canvas width, length from the extent). `plane` gets the plane's bytes.
bool mask_source_plane(const MaskSource& mask, std::uint32_t canvas_width, std::uint32_t canvas_height,
                       std::optional<support::ByteRange>& plane);

// Checks of the plain compositor entry (kinds 0..5, no masks).
bool validate_render(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                     std::uint32_t layer_count, std::uint32_t canvas_width, std::uint32_t canvas_height,
                     const RasterView* destination);

// Checks of the full engine with masks, tables, HSL and quantization.
bool validate_engine(const EngineData& data, const RasterView* destination);

// Composites into a destination that passed validation.
void composite(const EngineData& data, const RasterView& destination);

// Validates, then composites; the status of a render entry.
std::uint32_t run_engine(const EngineData& data, const RasterView* destination);

// A validated step program reduced to its live steps, evaluated over up to
// kSpan pixels of one canvas row at a time.
class Program {
 public:
  static constexpr std::uint32_t kSpan = 256;

  explicit Program(const EngineData& data);

  // Writes the program's output for canvas pixels (x .. x + count - 1, y).
  void evaluate(std::uint32_t x, std::uint32_t y, std::uint32_t count, std::uint32_t* out);

 private:
  // A step's pixels may be left where they are until a step needs them
  // copied out: a layer's row with the alpha scale its fetch would apply
  // (`fetched`), or one coverage value (`uniform`). A blend reads a fetched
  // source in place with the scale folded into its own, which gives the
  // same words, and so saves a pass over the span.
  enum class Pending : std::uint8_t { none, fetched, uniform };

  // Where step `index` writes: the output itself for the step the output
  // step copies, so that copy is not made.
  std::uint32_t* buffer(std::uint32_t index, std::uint32_t* out) {
    return index == output_source_ ? out : values_[index];
  }
  // The pixels of step `index` in this span, copied out first if pending.
  const std::uint32_t* pixels(std::uint32_t index, std::uint32_t count, std::uint32_t* out);

  const EngineData& data_;
  std::uint32_t live_[TAVELU_COMPOSITE_MAX_STEPS];
  std::uint32_t live_count_ = 0;
  std::uint32_t output_source_ = TAVELU_COMPOSITE_MAX_STEPS;
  std::uint32_t opacity_[TAVELU_COMPOSITE_MAX_STEPS];
  const std::uint32_t* results_[TAVELU_COMPOSITE_MAX_STEPS];
  Pending pending_[TAVELU_COMPOSITE_MAX_STEPS];
  const std::uint32_t* rows_[TAVELU_COMPOSITE_MAX_STEPS];
  std::uint32_t scales_[TAVELU_COMPOSITE_MAX_STEPS];
  alignas(64) std::uint32_t values_[TAVELU_COMPOSITE_MAX_STEPS][kSpan];
};

}  // namespace tavelu::compositing::detail
