// Hue/saturation/lightness and threshold/posterize: argument checks, the
// conversion of their records into engine entries, and the render and
// histogram entries over the step engine.
#include <cmath>
#include <cstdint>

#include "detail/engine.h"
#include "detail/histogram.h"
#include "entries.h"
#include "tavelu/support/adjustments.h"
#include "tavelu/support/checks.h"
#include "tavelu/support/color_adjustments.h"

namespace tavelu::compositing {
namespace {

using detail::HslEntry;
using detail::QuantizationEntry;
using support::ByteRange;

// Holds the converted records by value at full capacity, so nothing is allocated. `count` stays 0
// until a whole conversion has succeeded.
struct Converted {
  HslEntry entries[TAVELU_COMPOSITE_MAX_HSL];
  std::uint32_t count = 0;
};

// The HSL records checked against `output` (the destination's pixel words or
// the histogram record) and `record` (the destination record, when any).
bool convert_hsl(const HslAdjustment* hsl, std::uint32_t hsl_count, const std::optional<ByteRange>& output,
                 const ByteRange* record, Converted& converted) {
  // Bounds the writes into the fixed array of Converted, so it must come before the loop.
  if (hsl_count > TAVELU_COMPOSITE_MAX_HSL) {
    return false;
  }
  // With no records the pointer is not looked at, so null is accepted here and `count` stays 0.
  if (hsl_count == 0) {
    return true;
  }
  if (hsl == nullptr || !support::aligned(hsl, 8)) {
    return false;
  }
  // The records are read while the output is still to be written, so they may share no bytes with
  // it, nor with the destination record when there is one.
  const auto range = support::element_range(hsl, hsl_count, sizeof(HslAdjustment));
  if (!support::disjoint(range, output) || (record && support::overlaps(*range, *record))) {
    return false;
  }
  for (std::uint32_t index = 0; index < hsl_count; ++index) {
    const HslAdjustment& adjustment = hsl[index];
    // A single bad record refuses the whole call. Entries converted before it stay behind in the
    // array, but `count` is still 0.
    if (!support::hsl_valid(adjustment.hue, adjustment.saturation, adjustment.lightness)) {
      return false;
    }
    // Hue goes from degrees to sixths of the circle, the other two from percent to fractions: hue
    // 90, saturation 50 and lightness 20 become 1.5, 0.5 and 0.2.
    converted.entries[index] = HslEntry{adjustment.hue / 60.0, adjustment.saturation / 100.0,
                                        adjustment.lightness / 100.0};
  }
  converted.count = hsl_count;
  return true;
}

// Writes one entry per step, at the step's own index, so `entries` needs room for step_count of
// them; both callers pass arrays of TAVELU_COMPOSITE_MAX_STEPS.
bool build_quantization(const CompositeStep* steps, std::uint32_t step_count, QuantizationEntry* entries) {
  // The steps are read here, ahead of the engine, so their count, pointer and alignment have to be
  // checked here. A null pointer passes when the count is 0.
  if (step_count > TAVELU_COMPOSITE_MAX_STEPS || (step_count > 0 && (steps == nullptr || !support::aligned(steps, 4)))) {
    return false;
  }
  for (std::uint32_t index = 0; index < step_count; ++index) {
    const CompositeStep& step = steps[index];
    QuantizationEntry& entry = entries[index];
    // Each step gets a defined threshold, whatever its kind. The table is filled for posterize
    // steps alone and must not be read for another kind.
    entry.threshold = 0;
    if (step.kind == TAVELU_STEP_THRESHOLD) {
      if (step.c > 255) return false;
      // Scaled by 256, so the comparison value has eight fractional bits: 128 becomes 32768, and
      // the largest, 255, becomes 65280.
      entry.threshold = 256 * step.c;
    } else if (step.kind == TAVELU_STEP_POSTERIZE) {
      const std::uint32_t n = step.c;
      // At least two levels are needed for black and white both to remain; 256 is as many as a
      // byte can tell apart.
      if (n < 2 || n > 256) return false;
      // Worked out once per step for each of the 256 byte values, so the pixels need only a
      // lookup.
      for (std::uint32_t v = 0; v < 256; ++v) {
        entry.table[v] = support::posterize_entry(v, n);
      }
    }
  }
  return true;
}

// Tables are plain bytes, so no alignment is asked for. As with the HSL records, a count of 0
// accepts a null pointer, and the bytes may not overlap the output.
bool tables_ok(const std::uint8_t* tables, std::uint32_t table_count, const std::optional<ByteRange>& output) {
  if (table_count > TAVELU_COMPOSITE_MAX_TABLES) return false;
  if (table_count == 0) return true;
  if (tables == nullptr) return false;
  return support::disjoint(support::element_range(tables, table_count, TAVELU_LOOKUP_TABLE_BYTES), output);
}

// Channel tables, HSL entries and, when given, one quantization entry per step.
void add_adjustments(detail::EngineData& data, const Converted& converted, const QuantizationEntry* entries) {
  data.channel_tables = true;
  // Only the address is stored: `converted`, and `entries` below, must outlive the engine run.
  // Both callers keep them as locals until the engine returns.
  data.hsl = converted.entries;
  data.hsl_count = converted.count;
  if (entries != nullptr) {
    data.quantization = entries;
    // Relies on build_quantization having filled an entry for each step, which ties the two counts
    // together.
    data.quantization_count = data.step_count;
  }
}

// Shared body of the two render entries. Everything that can be refused here is refused before
// run_engine gets the destination; `quantize` decides whether threshold and posterize settings are
// converted.
std::uint32_t adjustment_render(bool quantize, const CompositeStep* steps, std::uint32_t step_count,
                                const CompositeLayer* layers, std::uint32_t layer_count, const MaskSource* masks,
                                std::uint32_t mask_count, const std::uint8_t* tables, std::uint32_t table_count,
                                const HslAdjustment* hsl, std::uint32_t hsl_count, std::uint32_t canvas_width,
                                std::uint32_t canvas_height, const RasterView* destination) {
  // The order matters: `destination` is tested for null and alignment before its `data` is read.
  if (table_count > TAVELU_COMPOSITE_MAX_TABLES || destination == nullptr || !support::aligned(destination, 8) ||
      destination->data == nullptr) {
    return TAVELU_FAILED;
  }
  // `len` counts pixels of 4 bytes, so a length of 100 gives a range of 400 bytes. The result is
  // empty when no range can be formed, which the next line refuses.
  const auto pixels = support::element_range(destination->data, destination->len, 4);
  if (!pixels || !tables_ok(tables, table_count, pixels)) {
    return TAVELU_FAILED;
  }
  // The record itself is kept apart from the pixel words, since the HSL records have to stay clear
  // of both.
  const ByteRange record = support::record_range(destination);
  Converted converted;
  if (!convert_hsl(hsl, hsl_count, pixels, &record, converted)) {
    return TAVELU_FAILED;
  }
  // Left uninitialised on purpose of cost: without `quantize` nothing fills it, and
  // add_adjustments is then given null instead of this array.
  QuantizationEntry entries[TAVELU_COMPOSITE_MAX_STEPS];
  if (quantize && !build_quantization(steps, step_count, entries)) {
    return TAVELU_FAILED;
  }
  detail::EngineData data = detail::engine_data(steps, step_count, layers, layer_count, masks, mask_count,
                                                canvas_width, canvas_height, tables, table_count);
  add_adjustments(data, converted, quantize ? entries : nullptr);
  // The engine's own answer is passed on as the result of the entry.
  return detail::run_engine(data, destination);
}

// The histogram twin of adjustment_render: the same conversions, but the counts record stands
// where the destination pixels did when overlap is checked.
std::uint32_t adjustment_histogram(bool quantize, const HistogramRequest* request, const CompositeStep* steps,
                                   std::uint32_t step_count, const CompositeLayer* layers, std::uint32_t layer_count,
                                   const MaskSource* masks, std::uint32_t mask_count, const std::uint8_t* tables,
                                   std::uint32_t table_count, const HslAdjustment* hsl, std::uint32_t hsl_count,
                                   HistogramCounts* output) {
  if (output == nullptr) {
    return TAVELU_FAILED;
  }
  const auto counts = support::byte_range(output, sizeof(HistogramCounts));
  Converted converted;
  // `counts` is tested first, so the conversion runs only with a real range. The null argument
  // says there is no destination record to keep clear of.
  if (!counts || !convert_hsl(hsl, hsl_count, counts, nullptr, converted)) {
    return TAVELU_FAILED;
  }
  QuantizationEntry entries[TAVELU_COMPOSITE_MAX_STEPS];
  if (quantize && !build_quantization(steps, step_count, entries)) {
    return TAVELU_FAILED;
  }
  // Canvas width and height are passed as 0, as in histogram_plan; the request goes to the engine
  // separately.
  detail::EngineData data =
      detail::engine_data(steps, step_count, layers, layer_count, masks, mask_count, 0, 0, tables, table_count);
  add_adjustments(data, converted, quantize ? entries : nullptr);
  return detail::run_histogram_engine(request, data, output);
}

}  // namespace

std::uint32_t hsl_render(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                         std::uint32_t layer_count, const MaskSource* masks, std::uint32_t mask_count,
                         const std::uint8_t* tables, std::uint32_t table_count, const HslAdjustment* hsl,
                         std::uint32_t hsl_count, std::uint32_t canvas_width, std::uint32_t canvas_height,
                         const RasterView* destination) {
  // With `false` the step settings are not converted and the engine data gets no quantization
  // entries from here.
  return adjustment_render(false, steps, step_count, layers, layer_count, masks, mask_count, tables, table_count,
                           hsl, hsl_count, canvas_width, canvas_height, destination);
}

std::uint32_t quantization_render(const CompositeStep* steps, std::uint32_t step_count,
                                  const CompositeLayer* layers, std::uint32_t layer_count, const MaskSource* masks,
                                  std::uint32_t mask_count, const std::uint8_t* tables, std::uint32_t table_count,
                                  const HslAdjustment* hsl, std::uint32_t hsl_count, std::uint32_t canvas_width,
                                  std::uint32_t canvas_height, const RasterView* destination) {
  // With `true` each step's setting is checked before rendering, so one bad threshold or level
  // count fails the call.
  return adjustment_render(true, steps, step_count, layers, layer_count, masks, mask_count, tables, table_count,
                           hsl, hsl_count, canvas_width, canvas_height, destination);
}

std::uint32_t hsl_histogram(const HistogramRequest* request, const CompositeStep* steps, std::uint32_t step_count,
                            const CompositeLayer* layers, std::uint32_t layer_count, const MaskSource* masks,
                            std::uint32_t mask_count, const std::uint8_t* tables, std::uint32_t table_count,
                            const HslAdjustment* hsl, std::uint32_t hsl_count, HistogramCounts* output) {
  // Takes the request first, unlike the render entries; the arguments are only passed through, and
  // the checks happen further in.
  return adjustment_histogram(false, request, steps, step_count, layers, layer_count, masks, mask_count, tables,
                              table_count, hsl, hsl_count, output);
}

std::uint32_t quantization_histogram(const HistogramRequest* request, const CompositeStep* steps,
                                     std::uint32_t step_count, const CompositeLayer* layers,
                                     std::uint32_t layer_count, const MaskSource* masks, std::uint32_t mask_count,
                                     const std::uint8_t* tables, std::uint32_t table_count,
                                     const HslAdjustment* hsl, std::uint32_t hsl_count,
                                     HistogramCounts* output) {
  // Gives the engine the same converted entries as quantization_render would for these steps, so
  // both work from equal thresholds and posterize tables.
  return adjustment_histogram(true, request, steps, step_count, layers, layer_count, masks, mask_count, tables,
                              table_count, hsl, hsl_count, output);
}

}  // namespace tavelu::compositing
