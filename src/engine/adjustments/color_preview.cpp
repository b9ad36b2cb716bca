/*
 * Builds short compositor programs and runs them over the active layer alone. A builder picks the
 * backend entry and the step list; adjust_active_layer runs them into a new plane, puts
 * transparent pixels back and mixes by the selection. render_color_preview then has the canvas
 * drawn with that plane in place of the active layer. A step names its input by the index of an
 * earlier step, so inserting or reordering steps means renumbering the inputs.
 */
#include "engine/adjustments/color_preview.h"

#include <new>
#include <utility>

#include "engine/document/document.h"
#include "engine/graph/graph_step.h"
#include "engine/native_backend.h"
#include "engine/render/composite_layer.h"
#include "engine/transform/owner_preview.h"

namespace tavelu::engine {
namespace {

constexpr uint32_t op(StepOp code) { return static_cast<uint32_t>(code); }

CompositeStep layer_step() { return {op(StepOp::layer), 0, 0, 0, 1.0f}; }
CompositeStep output_step(uint32_t input) { return {op(StepOp::output), input, 0, 0, 1.0f}; }
// Turns a percentage into a fraction: 50 becomes 0.5 and -100 becomes -1.0. Nothing is clamped
// here, so the caller keeps the range.
CompositeStep filter_step(uint32_t input, FilterKind filter, double strength) {
  return {op(StepOp::filter), input, 0, filter_kind_id(filter), static_cast<float>(strength / 100.0)};
}

}  // namespace

ColorPreviewProgram hsl_preview_program(const Hsl& hsl) {
  // Hue, saturation and lightness travel in the separate hsl list, not in the step. Of the three
  // entries, only render_hsl is handed that list.
  return {ColorPreviewEntry::hsl,
          {layer_step(), {op(StepOp::hsl), 0, 0, 0, 1.0f}, output_step(1)},
          {HslAdjustment{hsl.hue, hsl.saturation, hsl.lightness}}};
}

ColorPreviewProgram tonal_preview_program(double brightness, double contrast) {
  // Step 0 reads the layer, step 1 changes its brightness, step 2 applies contrast to the result
  // of step 1, and step 3 outputs step 2. Contrast therefore acts on already brightened pixels.
  return {ColorPreviewEntry::program,
          {layer_step(), filter_step(0, FilterKind::brightness, brightness), filter_step(1, FilterKind::contrast, contrast),
           output_step(2)},
          {}};
}

ColorPreviewProgram grayscale_preview_program(double amount) {
  return {ColorPreviewEntry::program, {layer_step(), filter_step(0, FilterKind::grayscale, amount), output_step(1)}, {}};
}

ColorPreviewProgram quantization_preview_program(uint32_t value, bool posterize) {
  // Threshold and posterize differ only in the step code; the value goes into the step as given,
  // without scaling.
  return {ColorPreviewEntry::quantization,
          {layer_step(), {op(posterize ? StepOp::posterize : StepOp::threshold), 0, 0, value, 1.0f}, output_step(1)},
          {}};
}

Result<std::vector<uint32_t>, std::string> adjust_active_layer(const Document& document,
                                                               const ColorPreviewProgram& program,
                                                               SelectionMixFn mix_masked) {
  const NativeBackend* backend = document.compositing.backend.get();
  if (backend == nullptr) return fail(std::string(kCompositorNotLoadedMessage));
  const Raster& layer = document.layers.rasters[document.layers.active];
  std::vector<uint32_t> adjusted;
  // Running out of memory becomes an ordinary error result instead of an exception leaving the
  // function.
  try {
    adjusted.assign(layer.pixels.size(), 0u);
  } catch (const std::bad_alloc&) {
    return fail(std::string("Cannot reserve the color preview plane"));
  }
  // A stack of one layer with fixed settings, so the layer's own opacity and blend mode are not
  // passed to the program.
  const CompositeLayer source{layer.pixels.data(), layer.pixels.size(), 255, 1, 0, 0};
  const auto width = static_cast<uint32_t>(document.width);
  const auto height = static_cast<uint32_t>(document.height);
  // The view points into `adjusted`, so the plane must keep its size and storage until the backend
  // returns.
  const RasterView destination{adjusted.data(), adjusted.size(), width, height, width, 0, 0, 0};
  const std::span<const CompositeLayer> layers(&source, 1);
  Result<void, std::string> rendered;
  switch (program.entry) {
    case ColorPreviewEntry::hsl:
      rendered = backend->render_hsl(program.steps, layers, {}, {}, program.hsl, width, height, destination);
      break;
    case ColorPreviewEntry::quantization:
      rendered = backend->render_quantization(program.steps, layers, {}, {}, {}, width, height, destination);
      break;
    case ColorPreviewEntry::program:
      rendered = backend->render_plain(program.steps, layers, width, height, destination);
      break;
  }
  if (!rendered.ok()) return fail(std::move(rendered).error());
  // Fully transparent pixels keep their stored colour bits.
  for (std::size_t i = 0; i < adjusted.size(); ++i)
    if ((layer.pixels[i] >> 24) == 0) adjusted[i] = layer.pixels[i];
  // The region spans the whole canvas and the mix comes last, so it works on the plane with the
  // transparent pixels already restored.
  TAVELU_TRY(mix_selection_region(document, PixelRegion{0, 0, document.width, document.height}, adjusted, mix_masked));
  return adjusted;
}

Result<std::vector<uint32_t>, std::string> render_color_preview(const Document& document,
                                                                const ColorPreviewProgram& program,
                                                                SelectionMixFn mix_masked) {
  auto adjusted = adjust_active_layer(document, program, mix_masked);
  if (!adjusted.ok()) return fail(std::move(adjusted).error());
  // The override goes by record id while the pixels came from the raster list, so `active` must
  // pick the same layer in both lists.
  const PreviewRasterOverride replaced{document.layers.records[document.layers.active].id, adjusted.value()};
  auto image = render_owner_preview(document, std::span(&replaced, 1), {}, false, nullptr, nullptr, nullptr);
  if (!image.ok()) return fail(std::move(image).error());
  return std::move(image.value().pixels);
}

}  // namespace tavelu::engine
