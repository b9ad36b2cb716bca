// Every entry of the compositing library's exported tables, called as a host
// would with a decoded request (see scene.h). A failure writes nothing, and
// no entry writes outside its destination rectangle.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "input.h"
#include "plugin_entries.h"
#include "scene.h"
#include "tavelu/compositing.h"

namespace {

using namespace tavelu;
using fuzz::check;
using fuzz::unchanged_on_failure;

// Turns fuzz input into a call on the compositing module, through function tables looked up by
// export name. The first run loads the tables and later runs share them. Each run picks an entry,
// decodes a scene sized for it, notes the state before the call, makes the call, and has the watch
// judge the result by the returned status. Outputs that live outside the scene, such as histogram
// counts and prepared tables, are compared with their own earlier copies.
struct Library {
  const CompositorTableV1* compositor = nullptr;
  const HslTableV1* hsl = nullptr;
  const QuantizationTableV1* quantization = nullptr;
  const CurvesTableV1* curves = nullptr;
  const LevelsTableV1* levels = nullptr;
  const HistogramTableV1* histogram = nullptr;
};

// The function-local static runs its initializer once, on the first call, so later inputs reuse
// the loaded module. The check on all six tables lets the entry switch use them without null
// tests.
const Library& library() {
  static const Library loaded = [] {
    void* handle = fuzz::open_module(TAVELU_COMPOSITING_MODULE);
    Library l;
    l.compositor = fuzz::module_table<CompositorTableV1>(handle, TAVELU_COMPOSITOR_EXPORT);
    l.hsl = fuzz::module_table<HslTableV1>(handle, TAVELU_HSL_EXPORT);
    l.quantization = fuzz::module_table<QuantizationTableV1>(handle, TAVELU_QUANTIZATION_EXPORT);
    l.curves = fuzz::module_table<CurvesTableV1>(handle, TAVELU_CURVES_EXPORT);
    l.levels = fuzz::module_table<LevelsTableV1>(handle, TAVELU_LEVELS_EXPORT);
    l.histogram = fuzz::module_table<HistogramTableV1>(handle, TAVELU_HISTOGRAM_EXPORT);
    check(l.compositor && l.hsl && l.quantization && l.curves && l.levels && l.histogram, "every table is exported");
    return l;
  }();
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Library& lib = library();
  fuzz::Input in(data, size);
  // The entry is read first because the scene needs its element size: 1 byte for entry 13, 4 for
  // the others. The order of reads from `in` decides what a stored input means, so moving one
  // changes the call that input replays.
  const std::uint32_t entry = in.below(16);
  const std::uint64_t element_bytes = entry == 13 ? 1 : 4;
  fuzz::Scene scene(in, element_bytes);
  // These pointers and counts borrow from the scene's vectors, which must not grow before the call
  // is over.
  const CompositeStep* steps = scene.steps.data();
  const auto step_count = static_cast<std::uint32_t>(scene.steps.size());
  const CompositeLayer* layers = scene.layers.data();
  const auto layer_count = static_cast<std::uint32_t>(scene.layers.size());
  const MaskSource* masks = scene.masks.data();
  const auto mask_count = static_cast<std::uint32_t>(scene.masks.size());
  const std::uint8_t* tables = scene.tables.data();
  const std::uint32_t table_count = scene.table_count();
  const HslAdjustment* hsl = scene.hsl.data();
  const auto hsl_count = static_cast<std::uint32_t>(scene.hsl.size());
  const std::uint32_t w = scene.canvas_width;
  const std::uint32_t h = scene.canvas_height;
  const RasterView* destination = &scene.destination;

  HistogramCounts counts{};
  counts.header = AbiHeader{1, sizeof(HistogramCounts)};
  // One time in eight the matching header gives way to arbitrary bytes, so entries also meet
  // headers that do not fit the struct.
  if (in.below(8) == 0) counts.header = in.take<AbiHeader>();
  // The length leaves out only the header, so columns must directly follow it: a gap or a field
  // between them would carry the memset past the end of counts. The copy below is taken after the
  // fill, so that a partial write shows against the pattern.
  std::memset(&counts.columns, 0x5A, sizeof(HistogramCounts) - sizeof(AbiHeader));
  const HistogramCounts counts_before = counts;

  // Built once the scene is complete and before the call, so that after(status) can tell what the
  // call itself changed.
  const fuzz::DestinationWatch watch(scene, element_bytes);
  std::uint32_t status = TAVELU_OK;
  switch (entry) {
    case 0:
      status = lib.compositor->render(steps, step_count, layers, layer_count, w, h, destination);
      break;
    case 1:
      status = lib.compositor->render_masked(steps, step_count, layers, layer_count, masks, mask_count, w, h,
                                             destination);
      break;
    case 2:
      status = lib.hsl->hsl_render(steps, step_count, layers, layer_count, masks, mask_count, tables, table_count,
                                   hsl, hsl_count, w, h, destination);
      break;
    case 3:
      status = lib.quantization->quantization_render(steps, step_count, layers, layer_count, masks, mask_count,
                                                     tables, table_count, hsl, hsl_count, w, h, destination);
      break;
    case 4:
      status = lib.curves->curves_render(steps, step_count, layers, layer_count, masks, mask_count, tables,
                                         table_count, w, h, destination);
      break;
    case 5:
      status = lib.levels->levels_render(steps, step_count, layers, layer_count, masks, mask_count, tables,
                                         table_count, w, h, destination);
      break;
    case 6:
      status = lib.levels->levels_channels_render(steps, step_count, layers, layer_count, masks, mask_count, tables,
                                                  table_count, w, h, destination);
      break;
    case 7:
      status = lib.hsl->hsl_histogram(&scene.histogram, steps, step_count, layers, layer_count, masks, mask_count,
                                      tables, table_count, hsl, hsl_count, &counts);
      unchanged_on_failure(status, counts_before, counts);
      break;
    case 8:
      status = lib.quantization->quantization_histogram(&scene.histogram, steps, step_count, layers, layer_count,
                                                        masks, mask_count, tables, table_count, hsl, hsl_count,
                                                        &counts);
      unchanged_on_failure(status, counts_before, counts);
      break;
    case 9:
      status = lib.histogram->histogram_plan(&scene.histogram, steps, step_count, layers, layer_count, masks,
                                             mask_count, tables, table_count, &counts);
      unchanged_on_failure(status, counts_before, counts);
      break;
    case 10: {
      const std::uint32_t* pixels = scene.layer_pixels.empty() ? nullptr : scene.layer_pixels[0].data();
      const std::uint64_t count = scene.layer_pixels.empty() ? 0 : scene.layer_pixels[0].size();
      status = lib.histogram->histogram_compute(&scene.histogram, pixels, count, &counts);
      unchanged_on_failure(status, counts_before, counts);
      break;
    }
    case 11: {
      CurveSpec curve = in.take<CurveSpec>();
      if (in.below(4) != 0) curve.header = AbiHeader{1, sizeof(CurveSpec)};
      // Half the time the count is folded into 0..33, so 100 becomes 32; otherwise it stays
      // whatever the input held.
      if (in.below(2) == 0) curve.point_count %= 34;
      std::uint8_t output[1024];
      std::memset(output, 0x5A, sizeof output);
      std::uint8_t before[1024];
      std::memcpy(before, output, sizeof output);
      // The varied capacity is a multiple of 4 up to 254 * 4 = 1016, so no value offered exceeds
      // the 1024 bytes of output.
      const std::uint64_t capacity = in.below(4) != 0 ? 256 : in.below(255) * 4;
      status = lib.curves->curves_prepare(&curve, output, capacity);
      unchanged_on_failure(status, before, output);
      break;
    }
    case 12: {
      ChannelLevelsSpec levels = in.take<ChannelLevelsSpec>();
      // Three times in four the outer header and the four inner ones are set together; arbitrary
      // bytes would rarely match all five by chance.
      if (in.below(4) != 0) {
        levels.header = AbiHeader{1, sizeof(ChannelLevelsSpec)};
        for (LevelsSpec* record : {&levels.master, &levels.red, &levels.green, &levels.blue})
          record->header = AbiHeader{1, sizeof(LevelsSpec)};
      }
      std::uint8_t output[1024];
      std::memset(output, 0x5A, sizeof output);
      std::uint8_t before[1024];
      std::memcpy(before, output, sizeof output);
      if (in.below(2) == 0) {
        status = lib.levels->levels_prepare(&levels.master, output, in.below(4) != 0 ? 256 : in.below(255) * 4);
      } else {
        status = lib.levels->levels_channels_prepare(&levels, output, in.below(5));
      }
      unchanged_on_failure(status, before, output);
      break;
    }
    case 13: {
      MaskEffects* effects = lib.compositor->mask_effects_create();
      // Without an effects object there is nothing to apply or destroy; status stays TAVELU_OK and
      // the watch still runs.
      if (effects == nullptr) break;
      // Reserving is optional and its result is ignored, so apply may follow no reservation, an
      // ample one or a smaller one: a reserved radius of 5 can precede an applied radius of 11.
      if (in.below(2) == 0) {
        const std::uint32_t rw = in.below(4) != 0 ? in.below(40) : in.take<std::uint32_t>() % 5000;
        const std::uint32_t rh = in.below(4) != 0 ? in.below(40) : in.take<std::uint32_t>() % 5000;
        const std::uint32_t radius = in.below(4) != 0 ? in.below(20) : in.take<std::uint32_t>() % 300;
        lib.compositor->mask_effects_reserve(effects, rw, rh, radius);
      }
      MaskEffectParams params{};
      params.mode = in.below(4) != 0 ? in.below(2) : in.take<std::uint32_t>();
      params.density = in.below(4) != 0 ? in.below(256) : in.take<std::uint32_t>();
      params.radius = in.below(4) != 0 ? in.below(12) : in.take<std::uint32_t>() % 300;
      params.reserved = in.below(8) == 0 ? in.take<std::uint32_t>() : 0;
      // Used when the scene has no masks, so apply is always given a record and not a null mask
      // pointer.
      const MaskSource uniform{nullptr, 0, 0, 255};
      const MaskSource* mask = scene.masks.empty() ? &uniform : &scene.masks[0];
      status = lib.compositor->mask_effects_apply(effects, &params, mask, w, h, destination);
      // Reached whatever apply answered; a return added between the creation and this line would
      // leak the object.
      lib.compositor->mask_effects_destroy(effects);
      break;
    }
    // 14 and 15 land here and repeat entry 0, so plain render gets three of the sixteen choices.
    default:
      status = lib.compositor->render(steps, step_count, layers, layer_count, w, h, destination);
      break;
  }
  watch.after(status);
  return 0;
}
