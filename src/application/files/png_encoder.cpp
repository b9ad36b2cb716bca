// libpng reports failures by longjmp: nothing with a destructor is made in
// the frames it may leave (see write_png).

#include "application/files/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "application/files/detail/png_row_filters.h"
#include "application/files/png_prevalidation.h"
#include "common/parallel_work.h"
#include "engine/document/document_limits.h"
#include "engine/document/record_checks.h"

namespace tavelu::application {

namespace {

// Fewer, larger image data chunks than libpng's 8 KiB default.
constexpr std::size_t kCompressionBuffer = std::size_t{1} << 17;

struct WriteContext {
  std::vector<std::uint8_t>* out = nullptr;
  char message[256] = {};
};

void append_bytes(png_structp png, png_bytep data, std::size_t length) {
  auto* context = static_cast<WriteContext*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    context->out->insert(context->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}

void flush_nothing(png_structp) {}

void report_error(png_structp png, png_const_charp message) {
  auto* context = static_cast<WriteContext*>(png_get_error_ptr(png));
  std::snprintf(context->message, sizeof context->message, "%s", message != nullptr ? message : "unknown error");
  png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// The row filter flags libpng takes, in PngRowFilter order.
constexpr int kFilterFlags[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};

// RGBA rows: either the words through libpng's own byte swap and filter
// choice, or (`rgba`) rows of RGBA bytes with the filter of each row chosen
// ahead. libpng sets up its row buffers on the first row with the filters
// then asked for, so that one keeps them all (and its own choice).
bool write_png(png_structp png, png_infop info, WriteContext& context, png_uint_32 width, png_uint_32 height,
               const std::uint32_t* pixels, const std::uint8_t* rgba, const detail::PngRowFilter* filters,
               const engine::StoredDensity* density) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &context, append_bytes, flush_nothing);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_compression_buffer_size(png, kCompressionBuffer);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (density != nullptr)
    png_set_pHYs(png, info, density->xppu, density->yppu,
                 density->unit == engine::StoredDensity::Unit::kMeter ? PNG_RESOLUTION_METER
                                                                      : PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  if (rgba != nullptr) {
    for (png_uint_32 y = 0; y < height; ++y) {
      if (y > 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, kFilterFlags[static_cast<std::size_t>(filters[y])]);
      // libpng takes rows as writable pointers but only reads them.
      png_write_row(png, const_cast<png_bytep>(rgba + std::size_t{y} * width * 4));
    }
  } else {
    // The words' bytes in memory are blue, green, red, alpha.
    png_set_bgr(png);
    for (png_uint_32 y = 0; y < height; ++y)
      png_write_row(png, reinterpret_cast<png_bytep>(const_cast<std::uint32_t*>(pixels + std::size_t{y} * width)));
  }
  png_write_end(png, info);
  return true;
}

// RGBA bytes of the words, made on the shared workers.
std::vector<std::uint8_t> rgba_rows(std::span<const std::uint32_t> pixels) {
  std::vector<std::uint8_t> bytes(pixels.size() * 4);
  // Pieces of at least 64 Ki pixels: a small picture stays on this thread.
  constexpr std::size_t kPixelsPerPiece = std::size_t{1} << 16;
  run_in_parallel((pixels.size() + kPixelsPerPiece - 1) / kPixelsPerPiece, [&](std::size_t piece) {
    const std::size_t first = piece * kPixelsPerPiece;
    const std::size_t end = std::min(pixels.size(), first + kPixelsPerPiece);
    for (std::size_t i = first; i < end; ++i) {
      const std::uint32_t word = pixels[i];
      const std::uint32_t abgr = (word & 0xFF00FF00u) | (word >> 16 & 0xFFu) | (word & 0xFFu) << 16;
      std::memcpy(bytes.data() + 4 * i, &abgr, 4);
    }
  });
  return bytes;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_png_with_density(std::uint64_t width, std::uint64_t height,
                                                          std::span<const std::uint32_t> pixels,
                                                          const std::optional<engine::StoredDensity>& density) {
  static_assert(std::endian::native == std::endian::little, "layer words are stored little-endian");
  if (width < 1 || width > engine::kMaxSide || height < 1 || height > engine::kMaxSide)
    return fail(png_error("PNG dimensions must be between 1 and 4096 pixels"));
  if (density) {
    if (auto valid = engine::validate_png_density(*density); !valid.ok())
      return fail(png_error(std::move(valid).error()));
  }
  if (pixels.size() != width * height) return fail(png_error("PNG pixel count differs from its dimensions"));

  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(width * height) + 1024);
  WriteContext context;
  context.out = &out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, report_error, ignore_warning);
  if (png == nullptr) return fail(png_error("PNG writer could not start"));
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return fail(png_error("PNG writer could not start"));
  }
  // libpng drops the filters that need a neighbour on an image of one row
  // or column; those keep its own choice.
  std::vector<std::uint8_t> rgba;
  std::vector<detail::PngRowFilter> filters;
  if (width > 1 && height > 1) {
    rgba = rgba_rows(pixels);
    filters = detail::choose_png_row_filters(rgba, width, height);
  }
  const bool written = write_png(png, info, context, static_cast<png_uint_32>(width),
                                 static_cast<png_uint_32>(height), pixels.data(), rgba.empty() ? nullptr : rgba.data(),
                                 filters.data(), density ? &*density : nullptr);
  png_destroy_write_struct(&png, &info);
  if (!written) return fail(png_error(context.message));
  return out;
}

}  // namespace tavelu::application
