// libpng reports failures by longjmp: nothing with a destructor is made in
// the frames it may leave (see write_png).

#include "application/files/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <string>

#include "application/files/png_prevalidation.h"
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

bool write_png(png_structp png, png_infop info, WriteContext& context, png_uint_32 width, png_uint_32 height,
               const std::uint32_t* pixels, const engine::StoredDensity* density) {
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
  // The words' bytes in memory are blue, green, red, alpha.
  png_set_bgr(png);
  for (png_uint_32 y = 0; y < height; ++y) {
    // libpng takes rows as writable pointers but only reads them.
    auto* row = reinterpret_cast<png_bytep>(const_cast<std::uint32_t*>(pixels + std::size_t{y} * width));
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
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
  const bool written = write_png(png, info, context, static_cast<png_uint_32>(width),
                                 static_cast<png_uint_32>(height), pixels.data(), density ? &*density : nullptr);
  png_destroy_write_struct(&png, &info);
  if (!written) return fail(png_error(context.message));
  return out;
}

}  // namespace tavelu::application
