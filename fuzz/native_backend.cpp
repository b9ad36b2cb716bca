// The native backend over the built compositing library: every operation the
// document code calls, with a decoded request (see scene.h). A failure
// leaves the destination as it was, nothing is written outside the
// destination rectangle, and lookup tables that are not whole 256-byte
// tables are refused.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>

#include "input.h"
#include "plugins/native_adjustment_backend.h"
#include "plugins/plugin_library.h"
#include "scene.h"

namespace {

using namespace tavelu;

// Binds the library on the first call and keeps the backend for the life of the process, so later
// inputs reuse one binding. canonical throws when the module path does not exist, and a failed
// bind prints its error and aborts, so no input runs without a library.
const plugins::NativeAdjustmentBackend& backend() {
  static const auto bound = [] {
    auto library = plugins::bind_plugin_library(std::filesystem::canonical(TAVELU_COMPOSITING_MODULE).string(),
                                                "compositing");
    if (!library.ok()) {
      std::fprintf(stderr, "cannot bind %s: %s\n", TAVELU_COMPOSITING_MODULE, library.error().c_str());
      std::abort();
    }
    return std::make_unique<plugins::NativeAdjustmentBackend>(library.value());
  }();
  return *bound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const plugins::NativeAdjustmentBackend& native = backend();
  fuzz::Input in(data, size);
  const std::uint32_t operation = in.below(14);
  // Chosen before the scene is built, because the scene's buffers and the watch below must agree
  // on the element size. Operation 12 writes one byte per element, the others are given four.
  const std::uint64_t element_bytes = operation == 12 ? 1 : 4;
  fuzz::Scene scene(in, element_bytes);
  // The spans only view the scene's storage, so the scene must outlive every call made with them.
  const std::span<const CompositeStep> steps(scene.steps);
  const std::span<const CompositeLayer> layers(scene.layers);
  const std::span<const MaskSource> masks(scene.masks);
  const engine::LookupTables tables(scene.tables);
  const std::span<const HslAdjustment> hsl(scene.hsl);
  const std::uint32_t w = scene.canvas_width;
  const std::uint32_t h = scene.canvas_height;
  const RasterView& destination = scene.destination;

  // Built before the operation runs, so that after() can compare the destination with its earlier
  // state.
  const fuzz::DestinationWatch watch(scene, element_bytes);
  bool ok = true;        // the destination may have been written
  bool answered = true;  // what an operation without a destination said
  // Operations 0 to 5 and 12 set ok, 6 to 11 set answered. The flag an operation does not set
  // stays true, which both checks after the switch rely on.
  switch (operation) {
    case 0: ok = native.render_plain(steps, layers, w, h, destination).ok(); break;
    case 1: ok = native.render_with_masks(steps, layers, masks, w, h, destination).ok(); break;
    case 2: ok = native.render_levels(steps, layers, masks, tables, w, h, destination).ok(); break;
    case 3: ok = native.render_adjustments(steps, layers, masks, tables, hsl, w, h, destination).ok(); break;
    case 4: ok = native.render_hsl(steps, layers, masks, tables, hsl, w, h, destination).ok(); break;
    case 5: ok = native.render_quantization(steps, layers, masks, tables, hsl, w, h, destination).ok(); break;
    case 6: answered = native.sample_histogram_plan(steps, layers, masks, tables, scene.histogram).ok(); break;
    case 7: answered = native.sample_hsl_histogram(steps, layers, masks, tables, hsl, scene.histogram).ok(); break;
    case 8:
      answered = native.sample_quantization_histogram(steps, layers, masks, tables, hsl, scene.histogram).ok();
      break;
    case 9: {
      CurveSpec curve = in.take<CurveSpec>();
      // Half of the specs get a count from 0 to 33, so 70 becomes 2; the other half keep whatever
      // count the input bytes hold.
      if (in.below(2) == 0) curve.point_count %= 34;
      answered = native.prepare_curves(curve).ok();
      break;
    }
    case 10: answered = native.prepare_levels(in.take<LevelsSpec>()).ok(); break;
    case 11: answered = native.prepare_channel_levels(in.take<ChannelLevelsSpec>()).ok(); break;
    case 12: {
      MaskEffectParams params{};
      // Three times in four each of these fields gets a small value, otherwise raw bits. The
      // radius stays under 300 even then, so 1000 becomes 100, which bounds the work of one input.
      params.mode = in.below(4) != 0 ? in.below(2) : in.take<std::uint32_t>();
      params.density = in.below(4) != 0 ? in.below(256) : in.take<std::uint32_t>();
      params.radius = in.below(4) != 0 ? in.below(12) : in.take<std::uint32_t>() % 300;
      params.reserved = in.below(8) == 0 ? in.take<std::uint32_t>() : 0;
      // Used when the scene has no masks: no bytes, zero length and stride, and the value 255.
      const MaskSource uniform{nullptr, 0, 0, 255};
      const MaskSource& mask = scene.masks.empty() ? uniform : scene.masks[0];
      // The reservation is optional and its failure does not end the case, so the effects are
      // applied with or without it.
      if (in.below(2) == 0) answered = native.reserve_mask_effects(in.below(40), in.below(40), in.below(20)).ok();
      ok = native.apply_mask_effects(params, mask, w, h, destination).ok();
      break;
    }
    default:
      // Operation 13 only asks about modes 0 to 39 and drops the answers; what is tested is that
      // each query returns.
      for (std::uint32_t mode = 0; mode < 40; ++mode) native.supports_blend_mode(mode);
      break;
  }
  // Operations without a destination leave ok true and so report success here, even when their own
  // answer was a failure.
  watch.after(ok ? TAVELU_OK : TAVELU_FAILED);
  // Only operations 2 to 8 take tables. With 300 bytes the remainder is 44, so the operation must
  // have failed through either flag; an empty set has remainder 0 and is not checked.
  if (operation >= 2 && operation <= 8 && scene.tables.size() % 256 != 0)
    fuzz::check(!ok || !answered, "a partial lookup table is refused");
  return 0;
}
