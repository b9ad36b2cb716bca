/*
 * Applies one pixel edit, in place, to a region of 32-bit words lent by the host.
 * pixel_edit_kernel checks the region, then runs the first operation it finds switched on, in a
 * fixed order of precedence. Work that treats pixels alike goes to the loops from pixel_kernels(),
 * while the checkerboard, the HSL change and the offset are computed here. apply_spatial_operation
 * can also be called directly; it checks nothing, so its caller must pass dense rows with count
 * equal to width x height.
 */
#include "detail/pixel_edit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "detail/pixel_kernels.h"
#include "tavelu/support/checks.h"
#include "tavelu/support/color_adjustments.h"

namespace tavelu::native_paint::detail {
namespace {

constexpr std::uint32_t kOddSquare = 0xFFECB96Bu;
constexpr std::uint32_t kEvenSquare = 0xFF3D8EDEu;

// Anchored to the canvas origin: the squares of a region continue those
// around it.
void checkerboard(std::uint32_t* pixels, const RasterView& view, std::uint64_t cell) {
  for (std::uint32_t i = 0; i < view.height; ++i) {
    // Needs a cell of at least 1. With cell 16 and view.x 10, column 6 gives (6 + 10) / 16 = 1, so
    // a new square starts six pixels into the region.
    const std::uint64_t cy = (std::uint64_t{i} + view.y) / cell;
    std::uint32_t* row = pixels + std::uint64_t{i} * view.width;
    for (std::uint32_t j = 0; j < view.width; ++j) {
      const std::uint64_t cx = (std::uint64_t{j} + view.x) / cell;
      row[j] = ((cx + cy) & 1) != 0 ? kOddSquare : kEvenSquare;
    }
  }
}

void hsl(std::uint32_t* pixels, std::uint64_t count, const PixelEditOperation& op) {
  // Zero settings skip the conversion, so the pixels stay bit for bit as they were.
  if (op.hue == 0.0 && op.saturation == 0.0 && op.lightness == 0.0) return;
  for (std::uint64_t i = 0; i < count; ++i) pixels[i] = support::hsl_pixel(pixels[i], op.hue, op.saturation, op.lightness);
}

// Each destination row takes its source row shifted by dx, rows and columns
// without a source become transparent; rows are visited so that no source
// row is overwritten before it is read.
void translate(std::uint32_t* pixels, std::uint32_t width, std::uint32_t height, std::int32_t dx, std::int32_t dy) {
  // In 64 bits, negating or subtracting even the lowest 32-bit offset cannot overflow.
  const std::int64_t w = width, h = height;
  if (std::llabs(dx) >= w || std::llabs(dy) >= h) {
    std::fill(pixels, pixels + width * std::uint64_t{height}, 0u);
    return;
  }
  const auto move_row = [&](std::int64_t y) {
    std::uint32_t* destination = pixels + y * w;
    const std::int64_t source_row = y - dy;
    if (source_row < 0 || source_row >= h) {
      std::fill(destination, destination + w, 0u);
      return;
    }
    const std::uint32_t* source = pixels + source_row * w;
    const auto kept = static_cast<std::size_t>(w - std::llabs(dx));
    if (dx >= 0) {
      // With dy 0 source and destination share a row and overlap, hence memmove, and clearing must
      // wait until the pixels have moved. Width 5 and dx 2 keep 3: columns 0..2 land on 2..4, then
      // 0..1 are cleared.
      std::memmove(destination + dx, source, kept * sizeof(std::uint32_t));
      std::fill(destination, destination + dx, 0u);
    } else {
      std::memmove(destination, source - dx, kept * sizeof(std::uint32_t));
      std::fill(destination + kept, destination + w, 0u);
    }
  };
  if (dy > 0) {
    for (std::int64_t y = h - 1; y >= 0; --y) move_row(y);
  } else {
    for (std::int64_t y = 0; y < h; ++y) move_row(y);
  }
}

}  // namespace

void apply_spatial_operation(std::uint32_t* pixels, std::uint64_t count, std::uint32_t width, std::uint32_t height,
                             const SpatialOperation& operation) {
  const PixelKernels& kernels = pixel_kernels();
  switch (operation.kind) {
    case SpatialKind::flip_horizontal:
      for (std::uint32_t y = 0; y < height; ++y) kernels.reverse(pixels + std::uint64_t{y} * width, width);
      break;
    case SpatialKind::flip_vertical:
      // The middle row of an odd height stays in place.
      for (std::uint32_t y = 0; y < height / 2; ++y) {
        std::uint32_t* top = pixels + std::uint64_t{y} * width;
        std::swap_ranges(top, top + width, pixels + std::uint64_t{height - 1 - y} * width);
      }
      break;
    case SpatialKind::rotate_180:
      // Reversing the whole region as one run sends (x, y) to (width - 1 - x, height - 1 - y),
      // which holds only without padding between rows.
      kernels.reverse(pixels, count);
      break;
    case SpatialKind::translate:
      translate(pixels, width, height, operation.dx, operation.dy);
      break;
    case SpatialKind::none:
      break;
  }
}

std::int32_t pixel_edit_kernel(void* operation, const RasterView* request) {
  if (operation == nullptr || request == nullptr) return 1;
  const RasterView& view = *request;
  if (view.width == 0 || view.height == 0 || view.stride != view.width ||
      view.len != std::uint64_t{view.width} * view.height || view.data == nullptr || !support::aligned(view.data, 4))
    return 1;
  const auto& op = *static_cast<const PixelEditOperation*>(operation);
  auto* pixels = static_cast<std::uint32_t*>(view.data);
  const std::uint64_t count = view.len;
  const PixelKernels& kernels = pixel_kernels();
  if (op.quantization.tag == QuantizationTag::threshold) {
    kernels.threshold(pixels, count, op.quantization.limit);
  } else if (op.quantization.tag == QuantizationTag::posterize) {
    kernels.channel_table(pixels, count, op.quantization.table.data());
  } else if (op.grayscale) {
    // Exactly 1 takes the integer rule, 0 changes nothing, and amounts between blend in single
    // precision.
    if (op.grayscale_amount == 1.0f) {
      kernels.grayscale(pixels, count);
    } else if (op.grayscale_amount != 0.0f) {
      kernels.grayscale_partial(pixels, count, op.grayscale_amount);
    }
  } else if (op.tone) {
    kernels.channel_table(pixels, count, op.tone_table.data());
  } else if (op.hsl) {
    hsl(pixels, count, op);
  } else if (op.spatial.kind == SpatialKind::none) {
    if (op.checkerboard) {
      // A cell of 0 would divide by zero in checkerboard.
      checkerboard(pixels, view, std::max<std::uint64_t>(op.cell, 1));
    } else {
      // Inversion has no flag of its own: an operation with everything off inverts.
      kernels.invert(pixels, count);
    }
  } else {
    apply_spatial_operation(pixels, count, view.width, view.height, op.spatial);
  }
  return 0;
}

}  // namespace tavelu::native_paint::detail
