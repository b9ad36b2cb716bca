// The library's generic plugin table and the compositor table with the
// plain render entry.
#include <cstdint>

#include "detail/engine.h"
#include "detail/entries.h"
#include "detail/guard.h"
#include "tavelu/compositing.h"
#include "tavelu/plugin.h"

namespace tavelu::compositing {
namespace {

constexpr char kDescriptor[] = "{\"id\":\"compositing\"}";

// The slice covers the text without its terminating NUL, hence the minus one. It points at static
// storage, so the host gets a view to read and nothing to free.
TextSlice manifest() noexcept {
  return TextSlice{reinterpret_cast<const std::uint8_t*>(kDescriptor), sizeof(kDescriptor) - 1};
}

// Draws steps and layers without raster masks: validation first, then the engine record, then the
// composite call. The engine gets a null mask list with count 0. The function is noexcept, so an
// exception that got past guarded would end the process.
std::uint32_t render(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                     std::uint32_t layer_count, std::uint32_t canvas_width, std::uint32_t canvas_height,
                     const RasterView* destination) noexcept {
  return detail::guarded([&] {
    // This must stay ahead of the code below, which dereferences destination and hands the arrays
    // to the engine. A refusal returns before anything is composited.
    if (!detail::validate_render(steps, step_count, layers, layer_count, canvas_width, canvas_height,
                                 destination)) {
      return false;
    }
    detail::EngineData data = detail::engine_data(steps, step_count, layers, layer_count, nullptr, 0);
    // engine_data is not given the canvas size, so both sides have to be set here before composite
    // runs.
    data.canvas_width = canvas_width;
    data.canvas_height = canvas_height;
    detail::composite(data, *destination);
    return true;
  });
}

// The header carries the ABI version and the size of the struct this library was built with. Only
// the manifest slot is filled; the three null slots stand for entries this library does not
// supply.
constexpr PluginTableV1 kPluginTable = {{TAVELU_ABI_VERSION, sizeof(PluginTableV1)}, &manifest, nullptr, nullptr,
                                        nullptr};

// The initialisers are positional, so their order must follow the fields of CompositorTableV1. The
// capability bits and the function pointers describe the same features and have to change
// together: the mask bits go with render_masked and the mask_effects entries.
constexpr CompositorTableV1 kCompositorTable = {
    {TAVELU_ABI_VERSION, sizeof(CompositorTableV1)},
    &render,
    TAVELU_COMPOSITOR_CAP_TRANSPARENT | TAVELU_COMPOSITOR_CAP_MIX | TAVELU_COMPOSITOR_CAP_MASKS |
        TAVELU_COMPOSITOR_CAP_MASK_EFFECTS,
    TAVELU_COMPOSITOR_ALL_BLEND_MODES,
    &render_masked,
    &mask_effects_create,
    &mask_effects_destroy,
    &mask_effects_apply,
    &mask_effects_reserve,
};

}  // namespace

// Takes the same path as render but with a mask list, and leaves checking to run_engine, which
// receives destination as a pointer and not as a reference. The engine's status is reduced to a
// bool for guarded, so the different failure codes are not told apart by the caller.
std::uint32_t render_masked(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                            std::uint32_t layer_count, const MaskSource* masks, std::uint32_t mask_count,
                            std::uint32_t canvas_width, std::uint32_t canvas_height,
                            const RasterView* destination) noexcept {
  return detail::guarded([&] {
    detail::EngineData data = detail::engine_data(steps, step_count, layers, layer_count, masks, mask_count);
    data.canvas_width = canvas_width;
    data.canvas_height = canvas_height;
    return detail::run_engine(data, destination) == TAVELU_OK;
  });
}

}  // namespace tavelu::compositing

extern "C" {

TAVELU_EXPORT const PluginTableV1* tavelu_plugin_v1(void) { return &tavelu::compositing::kPluginTable; }

TAVELU_EXPORT const CompositorTableV1* tavelu_compositor_v1(void) {
  return &tavelu::compositing::kCompositorTable;
}

}  // extern "C"
