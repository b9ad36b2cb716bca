/*
 * Looks up one raster mask by id and reads it in three forms: raw bytes, coverage after mask
 * effects, and inverse. Unknown ids end in the same error message before any samples are read. The
 * raw and inverse reads work straight from the stored plane, while the effective read first
 * prepares the render storage and then copies what the compositor reports. The effective and
 * inverse reads return either one uniform value or explicit samples, so callers must handle both
 * shapes.
 */
#include "engine/masks/mask_samples.h"

#include <algorithm>
#include <optional>

#include "engine/document/document.h"
#include "engine/native_backend.h"
#include "engine/render/mask_render_storage.h"

namespace tavelu::engine {
namespace {

constexpr const char* kMaskMissing = "Raster mask does not exist";

// The position doubles as the existence test; callers index the planes with it at once, before
// anything can reorder them.
std::optional<uint64_t> plane_position(const Document& document, uint64_t mask_id) {
  const auto& planes = document.masks.planes;
  auto found = std::find_if(planes.begin(), planes.end(), [&](const MaskPlane& plane) { return plane.id == mask_id; });
  if (found == planes.end()) return std::nullopt;
  return static_cast<uint64_t>(found - planes.begin());
}

// The plane as the compositor reads it (stride = canvas width).
MaskSource source_of(const MaskPlane& plane, uint64_t width) {
  // A null data pointer marks a uniform source, whose value travels in the fill field. The
  // explicit form borrows the plane's buffer, so the plane must outlive the returned view.
  if (const auto* uniform = std::get_if<MaskPlane::Uniform>(&plane.samples)) return {nullptr, 0, 0, uniform->value};
  const auto& samples = std::get<MaskPlane::Explicit>(plane.samples);
  return {samples.data(), samples.size(), static_cast<uint32_t>(width), 0};
}

// A uniform plane when every sample equals the first.
MaskPlane::Samples compacted(std::vector<uint8_t> samples) {
  MaskPlane::Samples out;
  // The empty test comes first because all_of is true for an empty range and samples[0] would then
  // be read. {7, 7, 7} becomes uniform 7, while {7, 7, 8} and an empty vector stay explicit.
  if (!samples.empty() && std::all_of(samples.begin(), samples.end(), [&](uint8_t v) { return v == samples[0]; })) {
    out.emplace<MaskPlane::Uniform>(MaskPlane::Uniform{samples[0]});
  } else {
    out.emplace<MaskPlane::Explicit>(std::move(samples));
  }
  return out;
}

}  // namespace

Result<std::vector<uint8_t>, std::string> raw_mask_samples(const Document& document, uint64_t mask_id) {
  const auto position = plane_position(document, mask_id);
  if (!position) return fail(std::string(kMaskMissing));
  const MaskPlane& plane = document.masks.planes[*position];
  if (const auto* uniform = std::get_if<MaskPlane::Uniform>(&plane.samples))
    return std::vector<uint8_t>(document.pixel_count(), uniform->value);
  return std::get<MaskPlane::Explicit>(plane.samples);
}

Result<MaskPlane::Samples, std::string> effective_mask_samples(Document& document, uint64_t mask_id) {
  const auto& items = document.masks.state.items;
  const auto found = std::find_if(items.begin(), items.end(), [&](const MaskMetadata& m) { return m.id == mask_id; });
  // Both lists must know the id: the index comes from the metadata, and the shared order makes it
  // fit the plane and render entry too.
  if (found == items.end() || !plane_position(document, mask_id)) return fail(std::string(kMaskMissing));
  const auto index = static_cast<uint64_t>(found - items.begin());
  // Has to run before the coverage is read, and it may update the document, which is therefore
  // taken non-const.
  TAVELU_TRY(prepare_mask_render_storage(document));
  auto coverage = effective_mask_coverage(document, index);
  if (!coverage.ok()) return fail(std::move(coverage).error());
  const MaskSource& source = coverage.value();
  MaskPlane::Samples out;
  if (source.data == nullptr) {
    out.emplace<MaskPlane::Uniform>(MaskPlane::Uniform{static_cast<uint8_t>(source.fill)});
    return out;
  }
  auto& samples = out.emplace<MaskPlane::Explicit>(document.pixel_count());
  // Copied row by row because the source stride may be wider than the canvas. With width 3 and
  // stride 4, row 1 is read from offset 4 and written at offset 3.
  for (uint64_t row = 0; row < document.height; ++row)
    std::copy_n(source.data + row * source.stride, document.width, samples.data() + row * document.width);
  return out;
}

Result<MaskPlane::Samples, std::string> inverted_mask_samples(const Document& document, uint64_t mask_id) {
  const auto position = plane_position(document, mask_id);
  if (!position) return fail(std::string(kMaskMissing));
  const NativeBackend* backend = document.compositing.backend.get();
  if (backend == nullptr) return fail(std::string("The compositor plugin is unavailable"));
  std::vector<uint8_t> inverted(document.pixel_count(), 0);
  const auto width = static_cast<uint32_t>(document.width);
  const auto height = static_cast<uint32_t>(document.height);
  const RasterView destination{inverted.data(), inverted.size(), width, height, width, 0, 0, 0};
  const MaskEffectParams invert{TAVELU_MASK_EFFECT_INVERT, 255, 0, 0};
  TAVELU_TRY(backend->apply_mask_effects(invert, source_of(document.masks.planes[*position], document.width), width,
                                         height, destination));
  // A plane of equal samples inverts to equal samples, so a uniform 0 mask comes back as uniform
  // 255 and not as a full buffer.
  return compacted(std::move(inverted));
}

}  // namespace tavelu::engine
