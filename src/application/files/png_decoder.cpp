// libpng reports failures by longjmp, so the frames it may jump over hold
// no objects with destructors: everything is made before setjmp, and the
// callbacks finish their own objects before they hand a failure to libpng.

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "application/files/image_decoders.h"
#include "application/files/image_limits.h"

namespace tavelu::application {

namespace {

constexpr std::uint64_t kMostDeflateExpansion = 1032;

struct ReadContext {
  BufferedReader* reader = nullptr;
  std::optional<IoError> io_failure;
  char message[256] = {};
};

void read_rows_from(png_structp png, png_bytep data, std::size_t length) {
  auto* context = static_cast<ReadContext*>(png_get_io_ptr(png));
  bool read = false;
  {
    auto result = context->reader->read_exact(std::span<std::uint8_t>(data, length));
    read = result.ok();
    if (!read) context->io_failure = std::move(result).error();
  }
  if (!read) png_error(png, "read failed");
}

void report_error(png_structp png, png_const_charp message) {
  auto* context = static_cast<ReadContext*>(png_get_error_ptr(png));
  std::snprintf(context->message, sizeof context->message, "%s", message != nullptr ? message : "unknown error");
  png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// Fills the target; false with the context's message or read failure set.
bool read_png(png_structp png, png_infop info, ReadContext& context, const ImageTarget& target, ImageSize& size,
              std::vector<png_bytep>& rows, bool& over_limit) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &context, read_rows_from);
  // The checksums were checked by the pre-validation that every import runs.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_set_chunk_malloc_max(png, kMaxDecoderBytes);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
    over_limit = true;
    return false;
  }
  // Deflate gives at most 1032 bytes for one it reads (a match of 258 bytes
  // in two one-bit codes), so rows, each with its filter byte, that need
  // more than that of the whole file cannot all be in it: refused before
  // the image is allocated, as the decoder would refuse them after.
  const std::optional<std::uint64_t> file_size = context.reader->source_size();
  const std::uint64_t least_rows = std::uint64_t{height} * (std::uint64_t{png_get_rowbytes(png, info)} + 1);
  if (file_size && least_rows > *file_size * kMostDeflateExpansion) png_error(png, "Not enough image data");
  const int color_type = png_get_color_type(png, info);
  const int bit_depth = png_get_bit_depth(png, info);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (bit_depth == 16) png_set_strip_16(png);
  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (transparency) png_set_tRNS_to_alpha(png);
  if ((color_type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if ((color_type & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // Blue, green, red, alpha: the bytes of a little-endian layer word.
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) png_error(png, "unexpected row layout");

  size = ImageSize{width, height};
  const std::span<std::uint32_t> pixels = target(size);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(pixels.data() + std::size_t{y} * width);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

Result<ImageSize> decode_png_image(BufferedReader& reader, const ImageTarget& target) {
  static_assert(std::endian::native == std::endian::little, "layer words are stored little-endian");
  ReadContext context;
  context.reader = &reader;
  ImageSize size;
  std::vector<png_bytep> rows;
  bool over_limit = false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, report_error, ignore_warning);
  if (png == nullptr) return fail(image_error("PNG decoder could not start"));
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return fail(image_error("PNG decoder could not start"));
  }
  const bool read = read_png(png, info, context, target, size, rows, over_limit);
  png_destroy_read_struct(&png, &info, nullptr);
  if (read) return size;
  if (context.io_failure) return fail(action_error_from_io_error(std::move(*context.io_failure)));
  if (over_limit) return fail(image_limit_error());
  return fail(image_error(std::string("PNG decoding failed: ") + context.message));
}

}  // namespace tavelu::application
