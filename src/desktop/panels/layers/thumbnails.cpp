/*
 * Reduces layer pixels and mask samples to small square grids of cells and keeps the grids in
 * widget memory. Each cell averages a bounded number of pixels from its part of the document, so
 * the cost per cell stops growing with document size. The kept variants take a stamp of the source
 * on each call and compute the cells again only when it differs from the stored one. Stamp and
 * cells must therefore be made from the same document and revision, and stored together.
 */
#include "desktop/panels/layers/thumbnails.h"

#include <algorithm>
#include <variant>

#include "desktop/panels/layers/panel_memory.h"
#include "engine/document/document.h"
#include "engine/masks/mask_plane.h"
#include "ui/widgets/widget_memory.h"

namespace tavelu::desktop {
namespace {

// Per side, so a cell reads at most 16 * 16 = 256 pixels.
constexpr std::uint64_t most_samples = 16;

// The pixels one cell reads along one side: where it starts, its extent
// and how many of them are read.
struct CellSpan {
  std::uint64_t start = 0;
  std::uint64_t extent = 1;
  // An extent of 64 with 16 samples reads offsets 2, 6, 10 and so on up to 62. When samples equals
  // the extent, each pixel is read once.
  std::uint64_t samples = 1;
  // The k-th pixel read: the middle of the k-th of `samples` equal parts.
  std::uint64_t at(std::uint64_t k) const { return start + ((2 * k + 1) * extent) / (2 * samples); }
};

CellSpan cell_span(std::uint64_t cell, std::uint64_t size) {
  CellSpan span;
  span.start = cell * size / thumbnail_side;
  // At least one pixel wide: in a document smaller than the grid several cells share a pixel
  // instead of being empty. As cell is below the side, the span stays inside the document for any
  // size above 0.
  const std::uint64_t end = std::max(span.start + 1, (cell + 1) * size / thumbnail_side);
  span.extent = end - span.start;
  span.samples = std::min(span.extent, most_samples);
  return span;
}

// The pixel at a cell's upper left corner, by the same division as the start in cell_span, so a
// stamp looks at pixels that belong to the cells.
std::uint64_t start_index(const engine::Document& document, std::uint64_t c, std::uint64_t r) {
  return (r * document.height / thumbnail_side) * document.width + c * document.width / thumbnail_side;
}

template <class Cells>
struct KeptThumbnail {
  bool made = false;
  ThumbnailStamp stamp;
  Cells cells{};
};

}  // namespace

ThumbnailCells layer_thumbnail_cells(const engine::Document& document, std::uint64_t position) {
  ThumbnailCells cells{};
  const std::uint64_t width = document.width;
  const std::uint64_t height = document.height;
  if (width == 0 || height == 0 || position >= document.layers.rasters.size()) return cells;
  const std::vector<std::uint32_t>& pixels = document.layers.rasters[position].pixels;
  // A buffer shorter than the document is never indexed; the cells stay zero.
  if (pixels.size() < width * height) return cells;
  for (std::uint64_t r = 0; r < thumbnail_side; ++r) {
    const CellSpan rows = cell_span(r, height);
    for (std::uint64_t c = 0; c < thumbnail_side; ++c) {
      const CellSpan columns = cell_span(c, width);
      std::uint64_t alpha = 0, red = 0, green = 0, blue = 0;
      for (std::uint64_t j = 0; j < rows.samples; ++j) {
        const std::uint32_t* row = pixels.data() + rows.at(j) * width;
        for (std::uint64_t i = 0; i < columns.samples; ++i) {
          const std::uint32_t word = row[columns.at(i)];
          const std::uint64_t a = word >> 24;
          alpha += a;
          // Colours are weighted by alpha, so that clear pixels do not tint or darken the cell.
          // One opaque red pixel among three clear ones gives alpha 64 and a red of still 255.
          red += a * ((word >> 16) & 0xFF);
          green += a * ((word >> 8) & 0xFF);
          blue += a * (word & 0xFF);
        }
      }
      // The colour sums are divided by alpha below, so a fully clear cell must leave here with its
      // zero.
      if (alpha == 0) continue;
      const std::uint64_t count = rows.samples * columns.samples;
      // Rounds to nearest in integers, halves upward: 255 over 4 is (510 + 4) / 8 = 64.
      const auto rounded = [](std::uint64_t sum, std::uint64_t over) { return (2 * sum + over) / (2 * over); };
      const std::uint64_t mean_alpha = rounded(alpha, count);
      // Faint cells can round to nothing, as a sum of 100 over 256 pixels does. They stay entirely
      // zero and carry no colour under a zero alpha.
      if (mean_alpha == 0) continue;
      cells[r * thumbnail_side + c] = static_cast<std::uint32_t>(
          (mean_alpha << 24) | (rounded(red, alpha) << 16) | (rounded(green, alpha) << 8) | rounded(blue, alpha));
    }
  }
  return cells;
}

MaskThumbnailCells mask_thumbnail_cells(const engine::Document& document, const engine::MaskPlane& plane) {
  MaskThumbnailCells cells{};
  if (const auto* uniform = std::get_if<engine::UniformMaskSamples>(&plane.samples)) {
    // A uniform mask has no sample per pixel to read, so its one value fills the grid whatever the
    // document's size.
    cells.fill(uniform->value);
    return cells;
  }
  const auto& bytes = std::get<engine::MaskPlane::Explicit>(plane.samples);
  const std::uint64_t width = document.width;
  const std::uint64_t height = document.height;
  if (width == 0 || height == 0 || bytes.size() < width * height) return cells;
  for (std::uint64_t r = 0; r < thumbnail_side; ++r) {
    const CellSpan rows = cell_span(r, height);
    for (std::uint64_t c = 0; c < thumbnail_side; ++c) {
      const CellSpan columns = cell_span(c, width);
      std::uint64_t sum = 0;
      for (std::uint64_t j = 0; j < rows.samples; ++j)
        for (std::uint64_t i = 0; i < columns.samples; ++i) sum += bytes[rows.at(j) * width + columns.at(i)];
      const std::uint64_t count = rows.samples * columns.samples;
      // A plain mean without weights, rounded to nearest: samples 0 and 255 give (510 + 2) / 4 =
      // 128.
      cells[r * thumbnail_side + c] = static_cast<std::uint8_t>((2 * sum + count) / (2 * count));
    }
  }
  return cells;
}

ThumbnailStamp layer_thumbnail_stamp(const engine::Document& document, std::uint64_t position,
                                     std::uint64_t revision) {
  ThumbnailStamp stamp{revision, document.width, document.height};
  if (position >= document.layers.rasters.size()) return stamp;
  const std::vector<std::uint32_t>& pixels = document.layers.rasters[position].pixels;
  // The address serves as a number to compare and is never followed, so it may outlive the buffer.
  stamp.storage = reinterpret_cast<std::uintptr_t>(pixels.data());
  stamp.size = pixels.size();
  if (pixels.size() < document.width * document.height) return stamp;
  for (std::uint64_t r = 0; r < thumbnail_side; ++r)
    for (std::uint64_t c = 0; c < thumbnail_side; ++c)
      stamp.starts[r * thumbnail_side + c] = pixels[start_index(document, c, r)];
  return stamp;
}

ThumbnailStamp mask_thumbnail_stamp(const engine::Document& document, const engine::MaskPlane& plane,
                                    std::uint64_t revision) {
  ThumbnailStamp stamp{revision, document.width, document.height};
  // Carried for uniform and explicit masks alike, next to the session revision passed in.
  stamp.plane_revision = plane.revision;
  if (const auto* uniform = std::get_if<engine::UniformMaskSamples>(&plane.samples)) {
    stamp.starts.fill(uniform->value);
    return stamp;
  }
  const auto& bytes = std::get<engine::MaskPlane::Explicit>(plane.samples);
  stamp.storage = reinterpret_cast<std::uintptr_t>(bytes.data());
  stamp.size = bytes.size();
  if (bytes.size() < document.width * document.height) return stamp;
  for (std::uint64_t r = 0; r < thumbnail_side; ++r)
    for (std::uint64_t c = 0; c < thumbnail_side; ++c)
      stamp.starts[r * thumbnail_side + c] = bytes[start_index(document, c, r)];
  return stamp;
}

// Takes the stamp anew on each call, at one pixel per cell, which is far less than averaging a
// large layer. The returned reference points into widget memory and must not be used after that
// entry is forgotten.
const ThumbnailCells& kept_layer_thumbnail(const engine::Document& document, std::uint64_t position,
                                           std::uint64_t revision) {
  const std::uint64_t layer_id = position < document.layers.records.size() ? document.layers.records[position].id : 0;
  auto& kept = ui::widget_state<KeptThumbnail<ThumbnailCells>>(
      document_widget_id("layer-thumbnail", document.identity, layer_id));
  ThumbnailStamp stamp = layer_thumbnail_stamp(document, position, revision);
  // The made flag forces the first computation, since a default stamp says nothing about whether
  // cells exist.
  if (!kept.made || !(kept.stamp == stamp)) {
    kept.cells = layer_thumbnail_cells(document, position);
    kept.stamp = stamp;
    kept.made = true;
  }
  return kept.cells;
}

const MaskThumbnailCells& kept_mask_thumbnail(const engine::Document& document, const engine::MaskPlane& plane,
                                              std::uint64_t revision) {
  // Keyed by the plane's id under a name of its own, so mask and layer grids with equal ids do not
  // share an entry.
  auto& kept = ui::widget_state<KeptThumbnail<MaskThumbnailCells>>(
      document_widget_id("mask-thumbnail-cells", document.identity, plane.id));
  ThumbnailStamp stamp = mask_thumbnail_stamp(document, plane, revision);
  if (!kept.made || !(kept.stamp == stamp)) {
    kept.cells = mask_thumbnail_cells(document, plane);
    kept.stamp = stamp;
    kept.made = true;
  }
  return kept.cells;
}

}  // namespace tavelu::desktop
