/*
 * Checks a render request and then composites it into a rectangle of the canvas. Validation covers
 * pointers, alignment, ranges, overlap with the destination and the rules of each step, and the
 * rendering code relies on it without checking again. A request without steps blends its layers in
 * array order, band by band. Otherwise a Program finds the steps that the last one depends on and
 * evaluates them span by span, in index order. Layer reads and uniform masks stay pending within a
 * span until a later step needs their pixels.
 */
#include "detail/engine.h"

#include <cmath>
#include <cstring>

#include "detail/adjust.h"
#include "detail/blend.h"
#include "detail/pixel.h"
#include "detail/spans.h"

namespace tavelu::compositing::detail {
namespace {

// Destination pixels per band of the stack path: 128 KiB, which stays in the
// second-level cache while every layer passes over it.
constexpr std::uint32_t kStackBandPixels = 32768;

// NaN fails both comparisons and is therefore rejected as well.
bool in_unit(float value) { return value >= 0.0f && value <= 1.0f; }

// A layer is a tightly packed plane of the whole canvas, so its length is compared with width
// times height, taken in 64 bits. Hidden layers must pass too. The plane may not touch the
// destination, because layers are still being read while output is written. The blend mode limit
// matters later, when the mode indexes the kernel table directly.
bool check_layer(const CompositeLayer& layer, std::uint32_t canvas_width, std::uint32_t canvas_height,
                 const support::ByteRange& destination) {
  const std::uint64_t pixels = static_cast<std::uint64_t>(canvas_width) * canvas_height;
  if (layer.pixels == nullptr || !support::aligned(layer.pixels, 4) || layer.opacity > 255 || layer.visible > 1 ||
      layer.blend_mode > 25 || layer.len < pixels) {
    return false;
  }
  const auto plane = support::element_range(layer.pixels, pixels, 4);
  return plane && !support::overlaps(*plane, destination);
}

// The step rules shared by the plain entry (max_kind 5) and the engine.
bool check_step(const EngineData& data, std::uint32_t index, std::uint32_t max_kind) {
  const CompositeStep& step = data.steps[index];
  if (!std::isfinite(step.value) || step.kind > max_kind) {
    return false;
  }
  // Inputs must come from a lower index. That rules out cycles and lets one pass in array order
  // find each input ready. Coverage and pixels are kept apart: a mask source holds one coverage
  // value per element, not a colour.
  const auto pixel_input = [&](std::uint32_t input) {
    return input < index && data.steps[input].kind != TAVELU_STEP_MASK_SOURCE;
  };
  const auto coverage_input = [&](std::uint32_t input) {
    return input < index && data.steps[input].kind == TAVELU_STEP_MASK_SOURCE;
  };
  // Adjustment steps read one pixel input and take their parameter through c, so the fields they
  // leave unused are pinned to fixed values: b to 0 and value to exactly 1.
  const bool adjustment_shape = pixel_input(step.a) && step.b == 0 && step.value == 1.0f;
  switch (step.kind) {
    case TAVELU_STEP_LAYER: return step.a < data.layer_count;
    case TAVELU_STEP_FILTER:
      if (!pixel_input(step.a) || step.c > 4) return false;
      // Filter codes 0 and 1 take an amount in 0..1, codes 2 to 4 a signed one in -1..1.
      return step.c <= 1 ? in_unit(step.value) : (step.value >= -1.0f && step.value <= 1.0f);
    case TAVELU_STEP_BLEND:
      return pixel_input(step.a) && pixel_input(step.b) && step.c <= 25 && in_unit(step.value);
    case TAVELU_STEP_OUTPUT: return pixel_input(step.a);
    case TAVELU_STEP_TRANSPARENT: return step.a == 0 && step.b == 0 && step.c == 0 && step.value == 0.0f;
    case TAVELU_STEP_MIX:
      return pixel_input(step.a) && pixel_input(step.b) && step.c == 0 && in_unit(step.value);
    case TAVELU_STEP_MASK_SOURCE:
      return step.a < data.mask_count && step.b == 0 && step.c == 0 && step.value == 0.0f;
    case TAVELU_STEP_APPLY_MASK:
      return pixel_input(step.a) && coverage_input(step.b) && step.c == 0 && in_unit(step.value);
    case TAVELU_STEP_MASKED_MIX:
      return pixel_input(step.a) && pixel_input(step.b) && coverage_input(step.c) && in_unit(step.value);
    case TAVELU_STEP_TABLE: return adjustment_shape && step.c < data.table_count;
    case TAVELU_STEP_CHANNEL_TABLES:
      // Three consecutive tables are used, starting at c. The sum is widened because c =
      // 4294967295 plus 3 would wrap to 2 in 32 bits and pass the comparison.
      return data.channel_tables && adjustment_shape &&
             static_cast<std::uint64_t>(step.c) + 3 <= data.table_count;
    case TAVELU_STEP_HSL: return adjustment_shape && step.c < data.hsl_count;
    case TAVELU_STEP_THRESHOLD: return data.quantization != nullptr && adjustment_shape && step.c <= 255;
    case TAVELU_STEP_POSTERIZE:
      return data.quantization != nullptr && adjustment_shape && step.c >= 2 && step.c <= 256;
    default: return false;
  }
}

bool check_mask(const MaskSource& mask, std::uint32_t canvas_width, std::uint32_t canvas_height,
                const support::ByteRange& destination) {
  // Stays empty for a uniform mask, which has no memory that could overlap the destination.
  std::optional<support::ByteRange> plane;
  return mask_source_plane(mask, canvas_width, canvas_height, plane) && !(plane && support::overlaps(*plane, destination));
}

// Step path without steps: every layer blended in array order, a band of
// rows at a time. The band stays in cache while every layer passes over it,
// so the destination is written out once and each layer is read once, in
// runs as long as the band.
void composite_stack(const EngineData& data, const RasterView& destination) {
  const SpanKernels& kernels = span_kernels();
  auto* const base = static_cast<std::uint32_t*>(destination.data);
  // At least one row, even if a single row exceeds the band size. A width of 1000 gives 32 rows
  // per band. The division relies on validation having refused a width of zero.
  const std::uint32_t band = destination.width >= kStackBandPixels ? 1u : kStackBandPixels / destination.width;
  for (std::uint32_t first = 0; first < destination.height; first += band) {
    const std::uint32_t rows = destination.height - first < band ? destination.height - first : band;
    // Tracked per band: the first contributing layer overwrites the old destination content, and
    // later ones blend onto it. Without this, leftover pixels in the caller's buffer would show
    // through.
    bool started = false;
    for (std::uint32_t index = 0; index < data.layer_count; ++index) {
      const CompositeLayer& layer = data.layers[index];
      if (layer.visible == 0 || layer.opacity == 0) {
        continue;  // contributes transparent black, which leaves the backdrop
      }
      for (std::uint32_t row = first; row < first + rows; ++row) {
        std::uint32_t* out = base + static_cast<std::uint64_t>(row) * destination.stride;
        // Layers are addressed in canvas coordinates with the canvas width as row length, while
        // the output uses its own stride and starts at its own origin.
        const std::uint32_t* source =
            layer.pixels + static_cast<std::uint64_t>(destination.y + row) * data.canvas_width + destination.x;
        if (!started) {
          kernels.fetch(source, out, destination.width, layer.opacity);
        } else {
          kernels.blend[layer.blend_mode](out, source, out, destination.width, layer.opacity);
        }
      }
      started = true;
    }
    // No layer contributed, so the band is cleared to transparent black. Only width pixels of each
    // row are written; padding up to the stride keeps its content.
    if (!started) {
      for (std::uint32_t row = first; row < first + rows; ++row) {
        std::memset(base + static_cast<std::uint64_t>(row) * destination.stride, 0,
                    static_cast<std::size_t>(destination.width) * 4);
      }
    }
  }
}

// Shared zeros for transparent steps and hidden layers. Its length limits the count that evaluate
// may be given to kSpan.
const std::uint32_t kTransparentSpan[Program::kSpan] = {};

}  // namespace

// Accepts two forms of mask. Null data means one fill value for the whole canvas, with len and
// stride zero, and succeeds with an empty plane. Otherwise fill must be zero and the bytes must
// cover the canvas at the given stride; plane then receives their range for the overlap checks.
bool mask_source_plane(const MaskSource& mask, std::uint32_t canvas_width, std::uint32_t canvas_height,
                       std::optional<support::ByteRange>& plane) {
  plane.reset();
  if (mask.data == nullptr) {
    return mask.len == 0 && mask.stride == 0 && mask.fill <= 255;
  }
  const std::uint64_t extent = support::view_extent(canvas_width, canvas_height, mask.stride);
  if (mask.fill != 0 || mask.stride < canvas_width || mask.len < extent) {
    return false;
  }
  plane = support::byte_range(mask.data, extent);
  return plane.has_value();
}

std::optional<support::ByteRange> destination_range(const RasterView& view, std::uint32_t canvas_width,
                                           std::uint32_t canvas_height, std::uint32_t element_bytes) {
  // The position sums are made in 64 bits, since x = 4294967295 with width 2 would wrap to 1 and
  // look inside the canvas. An empty rectangle is refused, which the renderer counts on when it
  // divides by the width.
  if (view.width == 0 || view.height == 0 || view.data == nullptr || !support::aligned(view.data, element_bytes) ||
      view.stride < view.width ||
      static_cast<std::uint64_t>(view.x) + view.width > canvas_width ||
      static_cast<std::uint64_t>(view.y) + view.height > canvas_height) {
    return std::nullopt;
  }
  const std::uint64_t extent = support::view_extent(view.width, view.height, view.stride);
  if (view.len < extent) {
    return std::nullopt;
  }
  return support::element_range(view.data, extent, element_bytes);
}

// Checks a plain request without rendering it. Pointers, counts and alignment come first, because
// the later checks read the records themselves. Steps are limited to kinds up to TAVELU_STEP_MIX,
// so masks, tables and the other adjustments are refused here.
bool validate_render(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                     std::uint32_t layer_count, std::uint32_t canvas_width, std::uint32_t canvas_height,
                     const RasterView* destination) {
  if (step_count > TAVELU_COMPOSITE_MAX_STEPS || layer_count < 1 || layer_count > TAVELU_COMPOSITE_MAX_LAYERS ||
      layers == nullptr || destination == nullptr || (step_count > 0 && steps == nullptr)) {
    return false;
  }
  // Records are read in place, so they must be aligned for their type.
  if (!support::aligned(layers, 8) || !support::aligned(destination, 8) || (step_count > 0 && !support::aligned(steps, 4))) {
    return false;
  }
  if (!support::valid_side(canvas_width) || !support::valid_side(canvas_height)) {
    return false;
  }
  const auto pixels = destination_range(*destination, canvas_width, canvas_height, 4);
  if (!pixels) {
    return false;
  }
  const auto layer_records = support::element_range(layers, layer_count, sizeof(CompositeLayer));
  const auto step_records = support::element_range(steps, step_count, sizeof(CompositeStep));
  // The records are read in place while pixels are written, so a destination lying over them would
  // change the request in the middle of a render.
  if (!layer_records || !step_records || support::overlaps(*pixels, support::record_range(destination)) ||
      support::overlaps(*pixels, *layer_records) || support::overlaps(*pixels, *step_records)) {
    return false;
  }
  for (std::uint32_t index = 0; index < layer_count; ++index) {
    if (!check_layer(layers[index], canvas_width, canvas_height, *pixels)) {
      return false;
    }
  }
  // Carries just the fields that check_step consults for the kinds allowed here; the layers were
  // checked above, and a layer step needs only their count.
  EngineData data;
  data.steps = steps;
  data.step_count = step_count;
  data.layer_count = layer_count;
  for (std::uint32_t index = 0; index < step_count; ++index) {
    if (!check_step(data, index, TAVELU_STEP_MIX)) {
      return false;
    }
  }
  return true;
}

// The full form of the checks, which adds masks and the adjustment kinds. Zero steps are valid and
// select the layer stack in composite.
bool validate_engine(const EngineData& data, const RasterView* destination) {
  if (destination == nullptr || data.layers == nullptr || !support::aligned(destination, 8) || !support::aligned(data.layers, 8) ||
      data.layer_count < 1) {
    return false;
  }
  // Quantization records are looked up by step index, so there must be one for each step,
  // including steps that do not use theirs.
  if (data.quantization != nullptr && data.quantization_count != data.step_count) {
    return false;
  }
  if (data.layer_count > TAVELU_COMPOSITE_MAX_LAYERS || data.step_count > TAVELU_COMPOSITE_MAX_STEPS ||
      data.mask_count > TAVELU_COMPOSITE_MAX_MASKS) {
    return false;
  }
  if (data.step_count > 0 && (data.steps == nullptr || !support::aligned(data.steps, 4))) {
    return false;
  }
  if (data.mask_count > 0 && (data.masks == nullptr || !support::aligned(data.masks, 8))) {
    return false;
  }
  if (!support::valid_side(data.canvas_width) || !support::valid_side(data.canvas_height)) {
    return false;
  }
  const auto pixels = destination_range(*destination, data.canvas_width, data.canvas_height, 4);
  if (!pixels || support::overlaps(*pixels, support::record_range(destination))) {
    return false;
  }
  const auto layer_records =
      support::element_range(data.layers, data.layer_count, sizeof(CompositeLayer));
  const auto step_records =
      support::element_range(data.steps, data.step_count, sizeof(CompositeStep));
  const auto mask_records =
      support::element_range(data.masks, data.mask_count, sizeof(MaskSource));
  if (!layer_records || !step_records || !mask_records || support::overlaps(*pixels, *layer_records) ||
      support::overlaps(*pixels, *step_records) || support::overlaps(*pixels, *mask_records)) {
    return false;
  }
  for (std::uint32_t index = 0; index < data.layer_count; ++index) {
    if (!check_layer(data.layers[index], data.canvas_width, data.canvas_height, *pixels)) {
      return false;
    }
  }
  for (std::uint32_t index = 0; index < data.mask_count; ++index) {
    if (!check_mask(data.masks[index], data.canvas_width, data.canvas_height, *pixels)) {
      return false;
    }
  }
  for (std::uint32_t index = 0; index < data.step_count; ++index) {
    if (!check_step(data, index, TAVELU_STEP_POSTERIZE)) {
      return false;
    }
  }
  // The last step supplies the finished pixels, so it may not be a mask source, whose values are
  // coverages.
  return data.step_count == 0 || data.steps[data.step_count - 1].kind != TAVELU_STEP_MASK_SOURCE;
}

// Expects data that has passed validation. The stack case must leave before Program is built,
// because its constructor takes step_count - 1 as the last index. Each row is cut into spans of at
// most kSpan pixels, the size of the shared transparent span.
void composite(const EngineData& data, const RasterView& destination) {
  if (data.step_count == 0) {
    composite_stack(data, destination);
    return;
  }
  Program program(data);
  auto* const base = static_cast<std::uint32_t*>(destination.data);
  for (std::uint32_t row = 0; row < destination.height; ++row) {
    std::uint32_t* out = base + static_cast<std::uint64_t>(row) * destination.stride;
    for (std::uint32_t column = 0; column < destination.width; column += Program::kSpan) {
      const std::uint32_t count =
          destination.width - column < Program::kSpan ? destination.width - column : Program::kSpan;
      program.evaluate(destination.x + column, destination.y + row, count, out + column);
    }
  }
}

// Nothing is written to the destination unless the whole request is valid.
std::uint32_t run_engine(const EngineData& data, const RasterView* destination) {
  if (!validate_engine(data, destination)) {
    return TAVELU_FAILED;
  }
  composite(data, *destination);
  return TAVELU_OK;
}

// Marks the steps that the last one depends on, one bit per step, so indexes must stay below 64.
// Since inputs have lower indexes, a single backward walk is enough. With layers at steps 0, 1 and
// 2 and a blend of 0 and 2 at step 3, bits 0, 2 and 3 are set and step 1 is not evaluated.
Program::Program(const EngineData& data) : data_(data) {
  const std::uint32_t last = data.step_count - 1;
  std::uint64_t live = std::uint64_t{1} << last;
  for (std::uint32_t index = data.step_count; index-- > 0;) {
    if ((live & (std::uint64_t{1} << index)) == 0) {
      continue;
    }
    const CompositeStep& step = data.steps[index];
    switch (step.kind) {
      case TAVELU_STEP_BLEND:
      case TAVELU_STEP_MIX:
      case TAVELU_STEP_APPLY_MASK:
        live |= (std::uint64_t{1} << step.a) | (std::uint64_t{1} << step.b);
        break;
      case TAVELU_STEP_MASKED_MIX:
        live |= (std::uint64_t{1} << step.a) | (std::uint64_t{1} << step.b) | (std::uint64_t{1} << step.c);
        break;
      case TAVELU_STEP_LAYER:
      case TAVELU_STEP_TRANSPARENT:
      case TAVELU_STEP_MASK_SOURCE:
        break;
      // The remaining kinds have one pixel input. Their c is a parameter such as a table index and
      // must not be taken for a step.
      default:
        live |= std::uint64_t{1} << step.a;
        break;
    }
  }
  // Walking upwards stores the live indexes in evaluation order. Dead steps get harmless defaults
  // as well, so no slot is left unset.
  for (std::uint32_t index = 0; index < data.step_count; ++index) {
    if ((live & (std::uint64_t{1} << index)) != 0) {
      live_[live_count_++] = index;
    }
    opacity_[index] = 0;
    results_[index] = kTransparentSpan;
    pending_[index] = Pending::none;
    rows_[index] = nullptr;
    scales_[index] = 0;
    const std::uint32_t kind = data.steps[index].kind;
    if (kind == TAVELU_STEP_BLEND || kind == TAVELU_STEP_MIX || kind == TAVELU_STEP_APPLY_MASK ||
        kind == TAVELU_STEP_MASKED_MIX) {
      opacity_[index] = opacity_byte(data.steps[index].value);
    }
  }
  // Remembers the step whose pixels a closing output step passes on. Another output step is
  // excluded, because in mid-graph such a step has no pixels of its own and only points at those
  // of its input.
  const CompositeStep& final_step = data.steps[last];
  if (final_step.kind == TAVELU_STEP_OUTPUT && final_step.a < last &&
      data.steps[final_step.a].kind != TAVELU_STEP_OUTPUT) {
    output_source_ = final_step.a;
  }
}

// Turns a pending step into real pixels on first use and returns the stored result after that.
// Fetched steps are copied from their row with their scale, and uniform ones repeat their value
// count times. Clearing the pending state lets a second reader in the same span share the work.
const std::uint32_t* Program::pixels(std::uint32_t index, std::uint32_t count, std::uint32_t* out) {
  if (pending_[index] == Pending::none) {
    return results_[index];
  }
  std::uint32_t* target = buffer(index, out);
  if (pending_[index] == Pending::fetched) {
    span_kernels().fetch(rows_[index], target, count, scales_[index]);
  } else {
    for (std::uint32_t i = 0; i < count; ++i) target[i] = scales_[index];
  }
  pending_[index] = Pending::none;
  results_[index] = target;
  return target;
}

// Runs the live steps for one span at canvas position x, y. Each step either leaves pixels in
// results_ or describes them through rows_, scales_ and pending_. This state holds for the current
// span only and is set again by the next call.
void Program::evaluate(std::uint32_t x, std::uint32_t y, std::uint32_t count, std::uint32_t* out) {
  const SpanKernels& kernels = span_kernels();
  const std::uint32_t last = data_.step_count - 1;
  for (std::uint32_t live = 0; live < live_count_; ++live) {
    const std::uint32_t index = live_[live];
    const CompositeStep& step = data_.steps[index];
    std::uint32_t* target = index == last ? out : buffer(index, out);
    const auto input = [&](std::uint32_t from) { return pixels(from < index ? from : 0, count, out); };
    switch (step.kind) {
      case TAVELU_STEP_LAYER: {
        const CompositeLayer& layer = data_.layers[step.a];
        const bool shown = layer.visible != 0 && layer.opacity != 0;
        // Only the row address and scale are noted here; no pixel is read yet. A hidden layer
        // becomes a row of zeros at full scale, so later steps need no special case for it.
        rows_[index] = shown ? layer.pixels + static_cast<std::uint64_t>(y) * data_.canvas_width + x : kTransparentSpan;
        scales_[index] = shown ? layer.opacity : 255;
        pending_[index] = Pending::fetched;
        // Leaves the loop body before its tail, which would reset the pending state just set. The
        // last step cannot stay pending, because its pixels must reach out.
        if (index != last) continue;
        pixels(index, count, out);
        target = out;
        if (results_[index] != out) std::memcpy(out, results_[index], static_cast<std::size_t>(count) * 4);
        break;
      }
      case TAVELU_STEP_FILTER: {
        const std::uint32_t* a = input(step.a);
        for (std::uint32_t i = 0; i < count; ++i) target[i] = filter_pixel(a[i], step.c, step.value);
        break;
      }
      case TAVELU_STEP_BLEND: {
        // A fetched source is blended in place when one of the two scales is
        // full, so the product of the two roundings is a single one.
        const std::uint32_t t = opacity_[index];
        const std::uint32_t* source = nullptr;
        std::uint32_t scale = t;
        // With t = 128 and a layer scale of 255 the row is blended directly at 128; with t = 255
        // and scale 100, at 100. With 128 and 100 the row is first fetched at 100 and the result
        // blended at 128. The direct case leaves the input pending for other readers.
        if (pending_[step.b] == Pending::fetched && (t == 255 || scales_[step.b] == 255)) {
          source = rows_[step.b];
          scale = t == 255 ? scales_[step.b] : t;
        } else {
          source = input(step.b);
        }
        if (step.c == TAVELU_BLEND_NORMAL && data_.steps[step.a].kind == TAVELU_STEP_TRANSPARENT) {
          // Over transparent black the normal blend is the scaled source.
          kernels.fetch(source, target, count, scale);
        } else {
          kernels.blend[step.c](input(step.a), source, target, count, scale);
        }
        break;
      }
      case TAVELU_STEP_OUTPUT: {
        const std::uint32_t* a = input(step.a);
        if (index != last) {
          // An output step in mid-graph shares the pixels of its input. The cast only satisfies
          // the type of target; nothing is written through it, and results_ stores it as read-only
          // again.
          target = const_cast<std::uint32_t*>(a);
        } else if (a != target) {
          std::memcpy(target, a, static_cast<std::size_t>(count) * 4);
        }
        break;
      }
      case TAVELU_STEP_TRANSPARENT:
        if (index != last) {
          results_[index] = kTransparentSpan;
          continue;
        }
        std::memset(target, 0, static_cast<std::size_t>(count) * 4);
        break;
      case TAVELU_STEP_MIX: {
        const std::uint32_t* a = input(step.a);
        const std::uint32_t* b = input(step.b);
        for (std::uint32_t i = 0; i < count; ++i) target[i] = mix_pixel(a[i], b[i], opacity_[index]);
        break;
      }
      case TAVELU_STEP_MASK_SOURCE: {
        const MaskSource& mask = data_.masks[step.a];
        // A uniform mask stays a single number, which lets a later apply-mask step use it as a
        // scale. Other readers get it expanded by pixels().
        if (mask.data == nullptr) {
          scales_[index] = mask.fill;
          pending_[index] = Pending::uniform;
          continue;
        }
        const std::uint8_t* row = mask.data + static_cast<std::uint64_t>(y) * mask.stride + x;
        // Widens each mask byte to a 32-bit element, so coverages fit the same span buffers as
        // pixels.
        for (std::uint32_t i = 0; i < count; ++i) target[i] = row[i];
        break;
      }
      case TAVELU_STEP_APPLY_MASK: {
        if (pending_[step.b] == Pending::uniform) {
          // One coverage: the pixels' alphas scaled by k / 255, which is a
          // fetch with scale k, and can stay pending as one.
          const std::uint32_t k = div255(scales_[step.b] * opacity_[index] + 127);
          // Passes the layer row on with a new scale instead of copying it. A full-opacity layer
          // under a coverage of 64 stays a pending fetch at 64, which a following blend at full
          // opacity can read directly. If both scales are below 255, the pixels are fetched first
          // to keep the two roundings separate.
          if (index != last && pending_[step.a] == Pending::fetched && (k == 255 || scales_[step.a] == 255)) {
            rows_[index] = rows_[step.a];
            scales_[index] = k == 255 ? scales_[step.a] : k;
            pending_[index] = Pending::fetched;
            continue;
          }
          kernels.fetch(input(step.a), target, count, k);
        } else {
          const std::uint32_t* a = input(step.a);
          kernels.apply_mask(a, input(step.b), target, count, opacity_[index]);
        }
        break;
      }
      case TAVELU_STEP_MASKED_MIX: {
        const std::uint32_t* a = input(step.a);
        const std::uint32_t* b = input(step.b);
        const std::uint32_t* coverage = input(step.c);
        const std::uint32_t t = opacity_[index];
        for (std::uint32_t i = 0; i < count; ++i) {
          // Scales the coverage by the step opacity, rounded to the nearest byte: coverage 200
          // with t = 128 gives 25727 / 255, which is 100.
          target[i] = mix_pixel(a[i], b[i], (coverage[i] * t + 127) / 255);
        }
        break;
      }
      case TAVELU_STEP_TABLE: {
        const std::uint32_t* a = input(step.a);
        // Tables lie back to back, 256 bytes each, so c = 2 starts at byte 512. One table serves
        // the three colour channels.
        const std::uint8_t* table = data_.tables + 256 * static_cast<std::size_t>(step.c);
        for (std::uint32_t i = 0; i < count; ++i) target[i] = apply_tables(a[i], table, table, table);
        break;
      }
      case TAVELU_STEP_CHANNEL_TABLES: {
        const std::uint32_t* a = input(step.a);
        const std::uint8_t* table = data_.tables + 256 * static_cast<std::size_t>(step.c);
        for (std::uint32_t i = 0; i < count; ++i) {
          // The three tables follow each other in red, green, blue order.
          target[i] = apply_tables(a[i], table, table + 256, table + 512);
        }
        break;
      }
      case TAVELU_STEP_HSL: {
        const std::uint32_t* a = input(step.a);
        const HslEntry& entry = data_.hsl[step.c];
        for (std::uint32_t i = 0; i < count; ++i) target[i] = hsl_pixel(a[i], entry);
        break;
      }
      case TAVELU_STEP_THRESHOLD: {
        const std::uint32_t* a = input(step.a);
        // Read from the record at the step's own index, not from step.c.
        const std::uint32_t threshold = data_.quantization[index].threshold;
        for (std::uint32_t i = 0; i < count; ++i) target[i] = threshold_pixel(a[i], threshold);
        break;
      }
      // After validation only posterize steps get here. The mapping comes ready-made from the
      // table in the step's quantization record.
      default: {
        const std::uint32_t* a = input(step.a);
        const std::uint8_t* table = data_.quantization[index].table;
        for (std::uint32_t i = 0; i < count; ++i) target[i] = apply_tables(a[i], table, table, table);
        break;
      }
    }
    // Reached by steps that have produced real pixels. Those that stay pending have left through
    // continue, since clearing their state here would make readers use an old result.
    pending_[index] = Pending::none;
    results_[index] = target;
  }
}

}  // namespace tavelu::compositing::detail
