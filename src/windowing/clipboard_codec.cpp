/*
 * Reads and writes the uncompressed bitmap forms of a clipboard image, and wraps a handed-in PNG
 * codec with size and shape checks. Both bitmap readers end in decode_dib, which settles the
 * header, masks, colour table and pixel range in that order, and allocates and converts only once
 * those agree with the data. Both writers size a zeroed buffer and let write_dibv5 fill it.
 * Failures come back as a Result with a message. No state is kept between calls.
 */
#include "windowing/clipboard_codec.h"

#include <bit>
#include <cstring>
#include <optional>

namespace tavelu::windowing {

namespace {

constexpr std::uint32_t bi_rgb = 0;
constexpr std::uint32_t bi_bitfields = 3;
constexpr std::uint32_t lcs_calibrated_rgb = 0;
constexpr std::uint32_t lcs_srgb = 0x73524742;  // "sRGB"
constexpr std::uint32_t lcs_windows_color_space = 0x57696E20;  // "Win "
constexpr std::uint32_t lcs_gm_images = 4;

const char* const dimensions_message = "Clipboard dimensions must be between 1 and 4096 pixels";
const char* const truncated_message = "Truncated clipboard bitmap";

void put_u16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Stores the low byte first whatever the machine's byte order. Like put_u16 it does not check the
// range, so the caller sizes the vector first.
void put_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Little-endian fields, each read checked against the end of the data.
class Fields {
 public:
  explicit Fields(std::span<const std::uint8_t> data) : data_(data) {}
  std::optional<std::uint32_t> u32(std::size_t at) const {
    // The first test keeps the subtraction from wrapping when `at` lies past the end; writing it
    // as at + 4 > size could wrap for a huge `at`.
    if (at > data_.size() || data_.size() - at < 4) return std::nullopt;
    return static_cast<std::uint32_t>(data_[at]) | static_cast<std::uint32_t>(data_[at + 1]) << 8 |
           static_cast<std::uint32_t>(data_[at + 2]) << 16 | static_cast<std::uint32_t>(data_[at + 3]) << 24;
  }
  std::optional<std::uint16_t> u16(std::size_t at) const {
    if (at > data_.size() || data_.size() - at < 2) return std::nullopt;
    return static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8);
  }

 private:
  std::span<const std::uint8_t> data_;
};

// One channel of a masked pixel, scaled to 0..255 (255 without a mask).
struct Channel {
  std::uint32_t mask = 0;
  unsigned shift = 0;
  std::uint32_t maximum = 0;

  explicit Channel(std::uint32_t m) : mask(m) {
    // A zero mask has no lowest set bit: countr_zero would give 32, and shifting a 32-bit value by
    // 32 is undefined. Otherwise 0x7C00 gives shift 10 and maximum 31. The mask must be one run of
    // bits for the maximum to be the channel's full range.
    if (m != 0) {
      shift = static_cast<unsigned>(std::countr_zero(m));
      maximum = m >> shift;
    }
  }
  std::uint32_t operator()(std::uint32_t pixel) const {
    // Comes before the division, because maximum is 0 without a mask.
    if (mask == 0) return 255;
    const std::uint64_t value = (pixel & mask) >> shift;
    // Rounds to nearest by adding half the divisor: 16 of 31 gives (4080 + 15) / 31 = 132. The
    // product needs 64 bits, since a wide mask can yield values that overflow 32 bits when
    // multiplied by 255.
    return static_cast<std::uint32_t>((value * 255 + maximum / 2) / maximum);
  }
};

// Needs a non-zero mask, for the shift's sake. Once moved down to bit 0, a single run plus one
// shares no bit with itself: 0x1F & 0x20 is 0, while 0x5 & 0x6 leaves 4. A full 32-bit mask wraps
// to 0 and passes too.
bool one_run(std::uint32_t mask) {
  const std::uint32_t low = mask >> std::countr_zero(mask);
  return (low & (low + 1)) == 0;
}

std::uint32_t word(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// `data` starts at the info header, and `pixel_offset` counts from there too. Without an offset
// the pixels follow the colour table directly.
Result<ClipboardBitmap, std::string> decode_dib(std::span<const std::uint8_t> data,
                                                std::optional<std::uint64_t> pixel_offset) {
  if (data.size() > clipboard_data_limit) return fail(std::string("Clipboard bitmap exceeds the encoded size limit"));
  const Fields fields(data);
  const auto header_size = fields.u32(0);
  if (!header_size) return fail(std::string(truncated_message));
  switch (*header_size) {
    case 40:
    case 52:
    case 56:
    case 108:
    case 124:
      // This is what lets the fixed offsets below be dereferenced without a test. It covers only
      // the stated header, so masks placed after a 40-byte one still need their own check.
      if (data.size() >= *header_size) break;
      [[fallthrough]];
    default:
      return fail(std::string("Unsupported or truncated clipboard bitmap header"));
  }
  // Every field below lies inside the smallest header.
  const auto width = static_cast<std::int32_t>(*fields.u32(4));
  const auto height = static_cast<std::int32_t>(*fields.u32(8));
  if (width <= 0) return fail(std::string("Invalid clipboard bitmap width"));
  // Widened before the sign change, as the most negative 32-bit height has no positive counterpart
  // in 32 bits. The sign itself is used again later to pick the row order.
  const std::int64_t rows = height < 0 ? -std::int64_t{height} : std::int64_t{height};
  if (width > std::int32_t{clipboard_max_side} || rows < 1 || rows > clipboard_max_side)
    return fail(std::string(dimensions_message));
  if (*fields.u16(12) != 1) return fail(std::string("Invalid clipboard bitmap plane count"));
  const std::uint16_t bits = *fields.u16(14);
  const std::uint32_t compression = *fields.u32(16);
  const bool depth_known = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (!depth_known || (compression != bi_rgb && compression != bi_bitfields) ||
      (compression == bi_bitfields && bits != 16 && bits != 32))
    return fail(std::string("Unsupported clipboard bitmap depth or compression"));
  // Only the 124-byte header has these two fields, the place and size of a colour profile. Either
  // one being non-zero is refused.
  if (*header_size == 124 && (*fields.u32(112) != 0 || *fields.u32(116) != 0))
    return fail(std::string("Profiled clipboard bitmaps are not supported; use PNG"));
  // The colour space field exists from the 108-byte header on. Calibrated RGB is accepted, but its
  // calibration values are not read, so the pixels are taken as they are.
  if (*header_size >= 108) {
    const std::uint32_t space = *fields.u32(56);
    if (space != lcs_calibrated_rgb && space != lcs_windows_color_space && space != lcs_srgb)
      return fail(std::string("Unsupported clipboard bitmap color space"));
  }

  std::uint64_t header_end = *header_size;
  // The defaults for 32-bit pixels without masks. With alpha 0 the Channel answers 255, so the
  // fourth byte is ignored and the image is opaque.
  std::uint32_t red = 0xFF0000, green = 0xFF00, blue = 0xFF, alpha = 0;
  if (compression == bi_bitfields) {
    const auto r = fields.u32(40), g = fields.u32(44), b = fields.u32(48);
    if (!r || !g || !b) return fail(std::string(truncated_message));
    red = *r;
    green = *g;
    blue = *b;
    // After a 40-byte header the three masks are 12 extra bytes, which push the colour table to
    // 52. Larger headers hold them at the same offsets inside themselves, and from 56 bytes on an
    // alpha mask follows; in a shorter one, byte 52 already belongs to the table or the pixels.
    if (*header_size == 40) header_end = 52;
    if (*header_size >= 56) alpha = *fields.u32(52);
    if (!channel_masks_valid(red, green, blue, alpha, bits))
      return fail(std::string("Invalid clipboard bitmap channel masks"));
  } else if (bits == 16) {
    // Five bits each for red, green and blue; the top bit is not used.
    red = 0x7C00;
    green = 0x3E0;
    blue = 0x1F;
  }

  const std::uint32_t colours_used = *fields.u32(32);
  // Up to 8 bits, a count of 0 means the full table: 16 entries for 4 bits. For deeper pixels the
  // table is only stepped over, and 0 means there is none.
  std::uint64_t table_size = colours_used;
  if (bits <= 8) {
    const std::uint32_t most = std::uint32_t{1} << bits;
    if (colours_used == 0) table_size = most;
    if (colours_used > most) return fail(std::string("Invalid clipboard palette size"));
  } else if (colours_used > 256) {
    return fail(std::string("Clipboard color table exceeds supported bounds"));
  }

  const std::uint64_t table_start = header_end;
  std::uint64_t pixel_start = header_end + 4 * table_size;
  if (pixel_offset) {
    // A gap between table and pixels is allowed, an overlap is not. This also puts the whole table
    // before the pixels, so the range check below covers the palette reads.
    if (*pixel_offset < pixel_start) return fail(std::string("Invalid clipboard bitmap file header"));
    pixel_start = *pixel_offset;
  }
  // Rows are padded to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // units, so 12 bytes.
  const std::uint64_t stride = (std::uint64_t{bits} * static_cast<std::uint64_t>(width) + 31) / 32 * 4;
  const std::uint64_t pixel_bytes = stride * static_cast<std::uint64_t>(rows);
  // Every row read in the loop below relies on this check. Testing pixel_start first keeps the
  // subtraction from wrapping.
  if (pixel_start > data.size() || data.size() - pixel_start < pixel_bytes)
    return fail(std::string("Truncated clipboard bitmap pixel storage"));
  const std::uint32_t image_size = *fields.u32(20);
  // A stated size of 0 is accepted as unstated. Any other may exceed the computed rows, but not
  // the bytes that are there.
  if (image_size != 0 && (image_size < pixel_bytes || image_size > data.size() - pixel_start))
    return fail(std::string("Invalid clipboard bitmap image size"));

  ClipboardBitmap bitmap;
  bitmap.header_size = *header_size;
  ClipboardImage& image = bitmap.image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(rows);
  image.pixels.resize(std::size_t{image.width} * image.height);

  std::vector<std::uint32_t> palette;
  if (bits <= 8) {
    palette.resize(static_cast<std::size_t>(table_size));
    for (std::size_t i = 0; i < palette.size(); ++i) {
      const std::uint8_t* entry = data.data() + table_start + 4 * i;
      // Entries are stored blue, green, red and a fourth byte, which is ignored: palette colours
      // are opaque.
      palette[i] = word(255, entry[2], entry[1], entry[0]);
    }
  }
  const Channel r(red), g(green), b(blue), a(alpha);
  const bool bottom_up = height > 0;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = data.data() + pixel_start + stride * y;
    // With a positive height the first stored row is the lowest one, so for 10 rows row 0 lands in
    // row 9.
    const std::uint32_t target_row = bottom_up ? image.height - 1 - y : y;
    std::uint32_t* out = image.pixels.data() + std::size_t{target_row} * image.width;
    for (std::uint32_t x = 0; x < image.width; ++x) {
      switch (bits) {
        case 1:
        case 4:
        case 8: {
          // The leftmost pixel sits in the highest bits of a byte. For 4 bits and x = 3, bit is
          // 12, so byte 1 is read with shift 8 - 4 - 4 = 0, its low half.
          const std::uint64_t bit = std::uint64_t{x} * bits;
          const unsigned shift = static_cast<unsigned>(8 - bits - bit % 8);
          const std::uint32_t index = (row[bit / 8] >> shift) & ((1u << bits) - 1u);
          // A table may be shorter than the depth allows, so an index can still point past it. The
          // image filled so far is then dropped.
          if (index >= palette.size()) return fail(std::string("Clipboard palette index is out of range"));
          out[x] = palette[index];
          break;
        }
        case 24: {
          const std::uint8_t* p = row + 3 * std::size_t{x};
          out[x] = word(255, p[2], p[1], p[0]);
          break;
        }
        case 16: {
          const std::uint8_t* p = row + 2 * std::size_t{x};
          const std::uint32_t value = static_cast<std::uint32_t>(p[0] | p[1] << 8);
          out[x] = word(a(value), r(value), g(value), b(value));
          break;
        }
        // Only 32 bits can arrive here, as the depth check refused everything else.
        default: {
          const std::uint8_t* p = row + 4 * std::size_t{x};
          const std::uint32_t value = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                      static_cast<std::uint32_t>(p[2]) << 16 |
                                      static_cast<std::uint32_t>(p[3]) << 24;
          out[x] = word(a(value), r(value), g(value), b(value));
          break;
        }
      }
    }
  }
  return bitmap;
}

}  // namespace

Result<void, std::string> check_clipboard_publication(std::span<const std::uint32_t> pixels, std::uint64_t width,
                                                      std::uint64_t height, std::string_view origin_record) {
  if (origin_record.size() > clipboard_origin_limit)
    return fail(std::string("Clipboard origin metadata exceeds 1 KiB"));
  if (width < 1 || width > clipboard_max_side || height < 1 || height > clipboard_max_side)
    return fail(std::string(dimensions_message));
  // The sides are already known to be at most 4096, so this product cannot overflow.
  if (pixels.size() != width * height) return fail(std::string("Invalid clipboard pixel storage"));
  return {};
}

namespace {

// The V5 header and the pixels at `at` of `out`, which has room for them.
void write_dibv5(std::vector<std::uint8_t>& out, std::size_t at, std::span<const std::uint32_t> pixels,
                 std::uint32_t width, std::uint32_t height) {
  // Fields not written here must already be zero, which both callers ensure by the way they create
  // the buffer; decode_dib would refuse non-zero profile fields, for example.
  const std::size_t pixel_bytes = std::size_t{width} * height * 4;
  put_u32(out, at + 0, dibv5_header_size);
  put_u32(out, at + 4, width);
  // A negative height marks the rows as top down, so they can be copied in the order they have:
  // 1080 is stored as 0xFFFFFBC8.
  put_u32(out, at + 8, static_cast<std::uint32_t>(-static_cast<std::int32_t>(height)));
  put_u16(out, at + 12, 1);
  put_u16(out, at + 14, 32);
  put_u32(out, at + 16, bi_bitfields);
  put_u32(out, at + 20, static_cast<std::uint32_t>(pixel_bytes));
  put_u32(out, at + 40, 0xFF0000);
  put_u32(out, at + 44, 0xFF00);
  put_u32(out, at + 48, 0xFF);
  put_u32(out, at + 52, 0xFF000000);
  put_u32(out, at + 56, lcs_srgb);
  put_u32(out, at + 108, lcs_gm_images);
  static_assert(std::endian::native == std::endian::little, "layer words are stored little-endian");
  // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (pixel_bytes != 0) std::memcpy(out.data() + at + dibv5_header_size, pixels.data(), pixel_bytes);
}

}  // namespace

std::vector<std::uint8_t> build_dibv5(std::span<const std::uint32_t> pixels, std::uint32_t width,
                                      std::uint32_t height) {
  std::vector<std::uint8_t> out(dibv5_header_size + std::size_t{width} * height * 4, 0);
  write_dibv5(out, 0, pixels, width, height);
  return out;
}

std::vector<std::uint8_t> build_clipboard_bmp_file(std::span<const std::uint32_t> pixels, std::uint32_t width,
                                                   std::uint32_t height) {
  std::vector<std::uint8_t> out(bmp_file_header_size + dibv5_header_size + std::size_t{width} * height * 4, 0);
  out[0] = 'B';
  out[1] = 'M';
  put_u32(out, 2, static_cast<std::uint32_t>(out.size()));
  // The pixels start at 14 + 124 = 138 in the file. On reading, 14 is taken off again, and 124 is
  // exactly where a V5 header without a table ends.
  put_u32(out, 10, static_cast<std::uint32_t>(bmp_file_header_size + dibv5_header_size));
  write_dibv5(out, bmp_file_header_size, pixels, width, height);
  return out;
}

bool channel_masks_valid(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha,
                         std::uint16_t bits) {
  if (red == 0 || green == 0 || blue == 0) return false;
  for (const std::uint32_t mask : {red, green, blue, alpha})
    if (mask != 0 && !one_run(mask)) return false;
  if ((red & green) != 0 || (red & blue) != 0 || (green & blue) != 0) return false;
  if ((alpha & (red | green | blue)) != 0) return false;
  // A 16-bit pixel is read into the low half of a word, so a mask bit higher up could never match
  // anything.
  if (bits == 16 && ((red | green | blue | alpha) >> 16) != 0) return false;
  return true;
}

Result<ClipboardBitmap, std::string> decode_clipboard_dib(std::span<const std::uint8_t> data) {
  return decode_dib(data, std::nullopt);
}

Result<ClipboardBitmap, std::string> decode_clipboard_bmp_file(std::span<const std::uint8_t> data) {
  if (data.size() < bmp_file_header_size) return fail(std::string(truncated_message));
  if (data[0] != 'B' || data[1] != 'M') return fail(std::string("Invalid clipboard bitmap file header"));
  const std::uint32_t offset = *Fields(data).u32(10);
  // A smaller offset would wrap in the unsigned subtraction below and turn into a huge one.
  if (offset < bmp_file_header_size) return fail(std::string("Invalid clipboard bitmap file header"));
  return decode_dib(data.subspan(bmp_file_header_size), std::uint64_t{offset} - bmp_file_header_size);
}

Result<PngSides, std::string> check_clipboard_png_header(std::span<const std::uint8_t> data) {
  if (data.size() > clipboard_data_limit) return fail(std::string("Clipboard PNG exceeds the encoded size limit"));
  // 33 bytes are the 8-byte signature and the whole IHDR chunk: length, type, 13 bytes of data and
  // checksum.
  if (data.size() <= 32) return fail(std::string("Truncated clipboard PNG header"));
  // Includes the IHDR length and type, which fixes the width at byte 16 and the height at byte 20.
  // PNG stores both high byte first, unlike the bitmap fields.
  static constexpr std::uint8_t start[16] = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  if (std::memcmp(data.data(), start, sizeof start) != 0) return fail(std::string("Invalid clipboard PNG header"));
  auto big_endian = [&](std::size_t at) {
    return static_cast<std::uint32_t>(data[at]) << 24 | static_cast<std::uint32_t>(data[at + 1]) << 16 |
           static_cast<std::uint32_t>(data[at + 2]) << 8 | static_cast<std::uint32_t>(data[at + 3]);
  };
  const PngSides sides{big_endian(16), big_endian(20)};
  if (sides.width < 1 || sides.width > clipboard_max_side || sides.height < 1 || sides.height > clipboard_max_side)
    return fail(std::string(dimensions_message));
  return sides;
}

Result<std::vector<std::uint8_t>, std::string> encode_clipboard_png(ClipboardPngCodec& codec,
                                                                    std::span<const std::uint32_t> pixels,
                                                                    std::uint32_t width, std::uint32_t height) {
  auto png = codec.encode(pixels, width, height);
  if (!png.ok()) return png;
  if (png->size() > clipboard_data_limit) return fail(std::string("Clipboard PNG exceeds the encoded size limit"));
  return png;
}

Result<ClipboardImage, std::string> decode_clipboard_png(ClipboardPngCodec& codec, std::span<const std::uint8_t> data) {
  // Runs before the codec, so data with oversized sides is never handed to it.
  auto sides = check_clipboard_png_header(data);
  if (!sides.ok()) return fail(std::move(sides).error());
  auto image = codec.decode(data);
  if (!image.ok()) return image;
  // The codec's answer is held to the IHDR sides and to a matching pixel count, so callers can
  // index the pixels by width and height.
  if (image->width != sides->width || image->height != sides->height ||
      image->pixels.size() != std::size_t{sides->width} * sides->height)
    return fail(std::string("Invalid clipboard pixel storage"));
  return image;
}

}  // namespace tavelu::windowing
