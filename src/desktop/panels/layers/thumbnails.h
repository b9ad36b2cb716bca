#pragma once
// The pictures of the Layers panel rows: 16 × 16 cells of a layer's pixels
// (or a mask's bytes). Cell (c, r) covers the pixels from
// (⌊c × width / 16⌋, ⌊r × height / 16⌋) up to where the next cell starts (at
// least one pixel) and shows their mean, so a stroke far thinner than a
// cell still tints the cells it crosses. A cell is read on a grid of at
// most 16 × 16 of its pixels (every pixel when it is no larger), which
// bounds the work on big canvases (a stroke at least as wide as a cell's
// 1/16 is always read); the rows keep the cells and make them again only
// when the stamp of what they were made from changes.

#include <array>
#include <cstdint>

namespace tavelu::engine {
struct Document;
struct MaskPlane;
}  // namespace tavelu::engine

namespace tavelu::desktop {

inline constexpr std::size_t thumbnail_side = 16;
// 0xAARRGGBB words, rows top down.
using ThumbnailCells = std::array<std::uint32_t, thumbnail_side * thumbnail_side>;
// Mask bytes, rows top down.
using MaskThumbnailCells = std::array<std::uint8_t, thumbnail_side * thumbnail_side>;

// Straight colour: the alpha is the mean alpha, the colour the mean weighted
// by alpha (the premultiplied mean undone). All transparent for an empty
// canvas.
ThumbnailCells layer_thumbnail_cells(const engine::Document& document, std::uint64_t position);
MaskThumbnailCells mask_thumbnail_cells(const engine::Document& document, const engine::MaskPlane& plane);

// What a kept picture was made from: the session revision, the canvas size,
// the pixel storage and the pixel where each cell starts, so that pixels
// changed without a new revision (a preview) still show.
struct ThumbnailStamp {
  std::uint64_t revision = 0;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uintptr_t storage = 0;
  std::uint64_t size = 0;
  std::uint64_t plane_revision = 0;
  std::array<std::uint32_t, thumbnail_side * thumbnail_side> starts{};
  bool operator==(const ThumbnailStamp&) const = default;
};
ThumbnailStamp layer_thumbnail_stamp(const engine::Document& document, std::uint64_t position,
                                     std::uint64_t revision);
ThumbnailStamp mask_thumbnail_stamp(const engine::Document& document, const engine::MaskPlane& plane,
                                    std::uint64_t revision);

// The cells kept in the toolkit's memory of the current context for the
// layer at `position` (or the mask), made again when their stamp changed.
const ThumbnailCells& kept_layer_thumbnail(const engine::Document& document, std::uint64_t position,
                                           std::uint64_t revision);
const MaskThumbnailCells& kept_mask_thumbnail(const engine::Document& document, const engine::MaskPlane& plane,
                                              std::uint64_t revision);

}  // namespace tavelu::desktop
