// The descriptor and the plain and masked render entries.
#include <cstdint>

#include "detail/engine.h"
#include "entries.h"

namespace tavelu::compositing {
namespace {

constexpr char kDescriptor[] = "{\"id\":\"compositing\"}";

}  // namespace

TextSlice manifest() {
  // The length leaves out the literal's closing null. The slice points at static storage, so it
  // stays readable after the call.
  return TextSlice{reinterpret_cast<const std::uint8_t*>(kDescriptor), sizeof(kDescriptor) - 1};
}

std::uint32_t render(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                     std::uint32_t layer_count, std::uint32_t canvas_width, std::uint32_t canvas_height,
                     const RasterView* destination) {
  // `composite` reports no status, and the destination is dereferenced for it, so everything has
  // to be refused before that point.
  if (!detail::validate_render(steps, step_count, layers, layer_count, canvas_width, canvas_height, destination)) {
    return TAVELU_FAILED;
  }
  // This entry takes no masks, so the engine data gets a null list with a count of zero.
  detail::composite(
      detail::engine_data(steps, step_count, layers, layer_count, nullptr, 0, canvas_width, canvas_height),
      *destination);
  return TAVELU_OK;
}

std::uint32_t render_masked(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                            std::uint32_t layer_count, const MaskSource* masks, std::uint32_t mask_count,
                            std::uint32_t canvas_width, std::uint32_t canvas_height,
                            const RasterView* destination) {
  // The destination goes on as a pointer, null included, and the status of `run_engine` is
  // returned as it is.
  return detail::run_engine(
      detail::engine_data(steps, step_count, layers, layer_count, masks, mask_count, canvas_width, canvas_height),
      destination);
}

}  // namespace tavelu::compositing
