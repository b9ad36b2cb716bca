#pragma once
// The painting library's views of document planes: whole rows, no offset,
// and the refusals of a library that lacks a slot. Shared by the transform,
// movement and canvas geometry kernel calls.

#include <cstdint>
#include <variant>

#include "engine/masks/mask_plane.h"
#include "engine/selection/selection_wire.h"
#include "tavelu/abi.h"
#include "tavelu/painting.h"

namespace tavelu::engine {

// The refusals of a painting library that is missing or lacks a slot.
inline constexpr const char* kPaintingUnavailableMessage = "Painting library is unavailable";
inline constexpr const char* kNoExactGeometryMessage = "Painting library does not support exact geometry";
inline constexpr const char* kNoSelectionGeometryMessage = "Painting library does not support selection geometry";
inline constexpr const char* kNoRawMaskGeometry = "Painting library does not support raw raster-mask geometry";

// The library only reads through a view of a const plane.
inline RasterView pixel_view(const uint32_t* pixels, uint64_t width, uint64_t height) {
  return RasterView{const_cast<uint32_t*>(pixels), width * height, static_cast<uint32_t>(width),
                    static_cast<uint32_t>(height), static_cast<uint32_t>(width), 0, 0, 0};
}

inline RasterView byte_view(uint8_t* samples, uint64_t width, uint64_t height) {
  return RasterView{samples, width * height, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                    static_cast<uint32_t>(width), 0, 0, 0};
}

// No samples give the empty view.
inline MaskView mask_view(const uint8_t* samples, uint64_t width, uint64_t height) {
  if (samples == nullptr) return MaskView{};
  return MaskView{samples, width * height, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                  static_cast<uint32_t>(width), 0};
}

inline MaskView selection_view(const SelectionWire& selection) {
  return MaskView{selection.coverage.data(), selection.coverage.size(), static_cast<uint32_t>(selection.width),
                  static_cast<uint32_t>(selection.height), static_cast<uint32_t>(selection.width), 0};
}

// A uniform plane is its one value; an explicit one its rows.
inline A8Source mask_source(const MaskPlane& plane, uint64_t width) {
  if (const auto* uniform = std::get_if<MaskPlane::Uniform>(&plane.samples))
    return A8Source{nullptr, 0, 0, uniform->value};
  const auto& samples = std::get<MaskPlane::Explicit>(plane.samples);
  return A8Source{samples.data(), samples.size(), static_cast<uint32_t>(width), 0};
}

}  // namespace tavelu::engine
