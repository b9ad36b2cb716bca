// BMP files: the 12-byte core header and the 40- to 124-byte info headers;
// 1, 4 and 8 bits through a palette, raw or run-length encoded; 16, 24 and
// 32 bits raw or through bit masks. The pixels start where the file header
// says, past the palette, the masks and whatever a writer left between them
// and the pixels (a colour table before direct colours, a colour profile).
//
// Everything the headers claim is checked before the image is asked for: the
// limits, the room the palette needs before the pixels, and, when the source
// knows its size, whether the rows fit in the file. Run-length pixels may
// take any number of bytes, so their stream is walked once to its end without
// keeping anything, then read again into the image.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "application/files/image_decoders.h"
#include "application/files/image_limits.h"

namespace tavelu::application {

namespace {

constexpr std::string_view kCutInPixels = "the file ends inside its pixels";
constexpr std::string_view kCutInHeaders = "the file ends inside its headers";
constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kLargestInfoHeader = 124;

ActionError bmp_error(std::string_view reason) {
  std::string text = "BMP decoding failed: ";
  text += reason;
  return image_error(std::move(text));
}

std::uint32_t u16_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8;
}

std::uint32_t u32_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  return u16_at(bytes, at) | u16_at(bytes, at + 2) << 16;
}

// Reads the file in order, telling the end of the file (a refusal of the
// data) from a failed read (code "io").
class Input {
 public:
  explicit Input(BufferedReader& reader) : reader_(reader) {}

  Status exact(std::span<std::uint8_t> out, std::string_view at_end) {
    while (!out.empty()) {
      auto got = reader_.read_some(out);
      if (!got.ok()) return fail(action_error_from_io_error(std::move(got).error()));
      if (*got == 0) return fail(bmp_error(at_end));
      position_ += *got;
      out = out.subspan(*got);
    }
    return {};
  }

  Status skip(std::uint64_t count, std::string_view at_end) {
    std::array<std::uint8_t, 1024> scratch{};
    while (count > 0) {
      const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count, scratch.size()));
      TAVELU_TRY(exact(std::span<std::uint8_t>(scratch.data(), step), at_end));
      count -= step;
    }
    return {};
  }

  Status rewind() {
    auto rewound = reader_.rewind();
    if (!rewound.ok()) return fail(action_error_from_io_error(std::move(rewound).error()));
    position_ = 0;
    return {};
  }

  std::uint64_t position() const { return position_; }

 private:
  BufferedReader& reader_;
  std::uint64_t position_ = 0;
};

enum class Encoding : std::uint8_t { raw, masks, rle8, rle4 };

// One colour channel of a direct-colour pixel: its bits, scaled to 0..255 as
// value * 255 / largest value, rounded down.
class Channel {
 public:
  Channel() = default;
  explicit Channel(std::uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    shift_ = static_cast<unsigned>(std::countr_zero(mask));
    top_ = mask >> shift_;
    if (top_ != 255 && top_ <= 0xFFFF) {
      table_.resize(top_ + 1);
      for (std::uint32_t v = 0; v <= top_; ++v) table_[v] = static_cast<std::uint8_t>(std::uint64_t{v} * 255 / top_);
    }
  }

  bool empty() const { return mask_ == 0; }
  // One run of set bits.
  bool contiguous() const { return mask_ == 0 || (top_ & (top_ + 1)) == 0; }
  std::uint32_t mask() const { return mask_; }

  std::uint32_t scaled(std::uint32_t pixel) const {
    if (mask_ == 0) return 0;
    const std::uint32_t value = (pixel & mask_) >> shift_;
    if (top_ == 255) return value;
    if (!table_.empty()) return table_[value];
    return static_cast<std::uint32_t>(std::uint64_t{value} * 255 / top_);
  }

 private:
  std::uint32_t mask_ = 0;
  unsigned shift_ = 0;
  std::uint32_t top_ = 0;
  std::vector<std::uint8_t> table_;
};

// What the headers say, before any pixel is read.
struct Layout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool top_down = false;
  std::uint32_t bits = 0;
  Encoding encoding = Encoding::raw;
  std::uint32_t info_size = 0;
  // Where the pixels start, as the file header says.
  std::uint64_t pixel_offset = 0;
  // The masks that follow a 40-byte header, else none.
  std::uint32_t separate_masks = 0;
  // Palette entries read (at most 2^bits) and their size: 3 bytes after a
  // core header, 4 after the others.
  std::uint32_t palette_entries = 0;
  std::uint32_t entry_size = 4;

  std::uint64_t headers_end() const { return kFileHeader + info_size + std::uint64_t{separate_masks} * 4; }
  std::uint64_t palette_end() const { return headers_end() + std::uint64_t{palette_entries} * entry_size; }
  std::uint64_t row_bytes() const { return (std::uint64_t{width} * bits + 31) / 32 * 4; }
  bool indexed() const { return bits <= 8; }
  bool run_length() const { return encoding == Encoding::rle8 || encoding == Encoding::rle4; }
  // The row of the image that the file's n-th row is.
  std::size_t image_row(std::uint64_t file_row) const {
    return static_cast<std::size_t>(top_down ? file_row : height - 1 - file_row);
  }
};

Result<Layout> read_layout(std::span<const std::uint8_t> head, std::uint32_t info_size) {
  Layout layout;
  layout.info_size = info_size;
  layout.pixel_offset = u32_at(head, 10);
  const std::span<const std::uint8_t> info = head.subspan(kFileHeader);
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t compression = 0;
  std::uint32_t colors_used = 0;
  if (info_size == 12) {
    width = u16_at(info, 4);
    height = u16_at(info, 6);
    layout.bits = u16_at(info, 10);
    layout.entry_size = 3;
  } else {
    width = static_cast<std::int32_t>(u32_at(info, 4));
    height = static_cast<std::int32_t>(u32_at(info, 8));
    layout.bits = u16_at(info, 14);
    compression = u32_at(info, 16);
    colors_used = u32_at(info, 32);
  }
  if (width <= 0 || height == 0) return fail(bmp_error("empty image"));
  // A negative height: rows from the top.
  layout.top_down = height < 0;
  if (height < 0) height = -height;
  if (width > static_cast<std::int64_t>(kMaxImageSide) || height > static_cast<std::int64_t>(kMaxImageSide))
    return fail(image_limit_error());
  layout.width = static_cast<std::uint32_t>(width);
  layout.height = static_cast<std::uint32_t>(height);

  const std::uint32_t bits = layout.bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return fail(bmp_error("unsupported bit depth " + std::to_string(bits)));
  // The OS/2 header of 64 bytes gives compressions 3 and 4 other meanings.
  const bool os2 = info_size == 64;
  if (compression == 0) {
    layout.encoding = Encoding::raw;
  } else if (compression == 1 && bits == 8) {
    layout.encoding = Encoding::rle8;
  } else if (compression == 2 && bits == 4) {
    layout.encoding = Encoding::rle4;
  } else if (compression == 3 && bits >= 16 && !os2) {
    layout.encoding = Encoding::masks;
    if (info_size == 40) layout.separate_masks = 3;
  } else {
    return fail(bmp_error("unsupported compression " + std::to_string(compression) + " with " + std::to_string(bits) +
                          " bits per pixel"));
  }
  if (layout.indexed()) {
    const std::uint32_t full = 1u << bits;
    layout.palette_entries = colors_used != 0 ? std::min(colors_used, full) : full;
  }
  return layout;
}

// The pixels come after the headers, the masks and the palette.
Status check_pixel_offset(const Layout& layout) {
  if (layout.pixel_offset >= layout.palette_end()) return {};
  if (layout.indexed()) return fail(bmp_error("the pixels start inside the headers, before the palette"));
  return fail(bmp_error("the pixels start inside the headers"));
}

// The red, green, blue and alpha channels of a direct-colour pixel. Only a
// 32-bit pixel with masks has alpha; 16 bits without masks are 5-5-5.
Result<std::array<Channel, 4>> read_channels(const Layout& layout, std::span<const std::uint8_t> masks) {
  std::array<std::uint32_t, 4> given{};
  if (layout.encoding == Encoding::masks) {
    const std::size_t count = layout.info_size == 40 || layout.info_size == 52 ? 3 : 4;
    for (std::size_t i = 0; i < count; ++i) given[i] = u32_at(masks, 4 * i);
    if (layout.bits != 32) given[3] = 0;
    // No masks at all: blue, green, red and alpha bytes in that order.
    if (layout.bits == 32 && given == std::array<std::uint32_t, 4>{}) given = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  } else if (layout.bits == 16) {
    given = {0x7C00, 0x3E0, 0x1F, 0};
  } else {
    given = {0xFF0000, 0xFF00, 0xFF, 0};
  }
  const std::uint64_t room = layout.bits == 32 ? 0xFFFFFFFFu : (std::uint64_t{1} << layout.bits) - 1;
  std::array<Channel, 4> channels;
  for (std::size_t i = 0; i < 4; ++i) {
    channels[i] = Channel(given[i]);
    if (!channels[i].contiguous() || given[i] > room) return fail(bmp_error("invalid bit masks"));
  }
  if (channels[0].empty() && channels[1].empty() && channels[2].empty()) return fail(bmp_error("invalid bit masks"));
  return channels;
}

// Palette words; an index past the entries the file gives is that grey, as
// Pillow reads it.
using Palette = std::array<std::uint32_t, 256>;

Palette read_palette(const Layout& layout, std::span<const std::uint8_t> entries) {
  Palette palette{};
  for (std::uint32_t i = 0; i < palette.size(); ++i) palette[i] = 0xFF000000u | i << 16 | i << 8 | i;
  for (std::uint32_t i = 0; i < layout.palette_entries; ++i) {
    const std::uint8_t* entry = entries.data() + std::size_t{i} * layout.entry_size;
    palette[i] = 0xFF000000u | std::uint32_t{entry[2]} << 16 | std::uint32_t{entry[1]} << 8 | entry[0];
  }
  return palette;
}

void convert_indexed_row(std::span<const std::uint8_t> row, std::uint32_t bits, const Palette& palette,
                         std::span<std::uint32_t> out) {
  const std::uint32_t per_byte = 8 / bits;
  const std::uint32_t low = (1u << bits) - 1;
  for (std::size_t x = 0; x < out.size(); ++x) {
    const std::uint32_t byte = row[x / per_byte];
    const auto shift = static_cast<std::uint32_t>(8 - bits * (x % per_byte + 1));
    out[x] = palette[(byte >> shift) & low];
  }
}

void convert_direct_row(std::span<const std::uint8_t> row, std::uint32_t bits, const std::array<Channel, 4>& channels,
                        std::span<std::uint32_t> out) {
  const std::size_t step = bits / 8;
  const bool alpha = !channels[3].empty();
  // Blue, green, red (and alpha) bytes, as most files have them.
  if (step >= 3 && channels[0].mask() == 0xFF0000 && channels[1].mask() == 0xFF00 && channels[2].mask() == 0xFF &&
      (!alpha || channels[3].mask() == 0xFF000000u)) {
    for (std::size_t x = 0; x < out.size(); ++x) {
      const std::uint8_t* at = row.data() + x * step;
      const std::uint32_t a = alpha ? at[3] : 0xFFu;
      out[x] = a << 24 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[1]} << 8 | at[0];
    }
    return;
  }
  for (std::size_t x = 0; x < out.size(); ++x) {
    const std::uint8_t* at = row.data() + x * step;
    std::uint32_t pixel = at[0] | std::uint32_t{at[1]} << 8;
    if (step >= 3) pixel |= std::uint32_t{at[2]} << 16;
    if (step == 4) pixel |= std::uint32_t{at[3]} << 24;
    const std::uint32_t a = alpha ? channels[3].scaled(pixel) : 0xFFu;
    out[x] = a << 24 | channels[0].scaled(pixel) << 16 | channels[1].scaled(pixel) << 8 | channels[2].scaled(pixel);
  }
}

Status read_rows(Input& input, const Layout& layout, const std::array<Channel, 4>& channels, const Palette& palette,
                 std::span<std::uint32_t> pixels) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(layout.row_bytes()));
  for (std::uint64_t r = 0; r < layout.height; ++r) {
    TAVELU_TRY(input.exact(row, kCutInPixels));
    const std::span<std::uint32_t> out = pixels.subspan(layout.image_row(r) * layout.width, layout.width);
    if (layout.indexed()) convert_indexed_row(row, layout.bits, palette, out);
    else convert_direct_row(row, layout.bits, channels, out);
  }
  return {};
}

// Walks run-length pixels to the end of the bitmap, the end of its last row
// or the end-of-bitmap code, writing palette words into `pixels` unless it is
// empty. Runs are cut at the end of their row; pixels no run reaches (left
// by a delta, an end of line or the end of the bitmap) stay as they were.
Status walk_runs(Input& input, const Layout& layout, const Palette& palette, std::span<std::uint32_t> pixels) {
  const bool four = layout.encoding == Encoding::rle4;
  const std::uint64_t width = layout.width;
  const std::uint64_t start = input.position();
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  std::array<std::uint8_t, 255> run{};
  const auto put = [&](std::uint64_t count, auto index_of) {
    const std::uint64_t kept = std::min(count, width - x);
    if (!pixels.empty()) {
      std::uint32_t* out = pixels.data() + layout.image_row(y) * width + x;
      for (std::uint64_t i = 0; i < kept; ++i) out[i] = palette[index_of(i)];
    }
    x += kept;
  };
  while (y < layout.height && !(y + 1 == layout.height && x == width)) {
    std::array<std::uint8_t, 2> code{};
    TAVELU_TRY(input.exact(code, kCutInPixels));
    if (code[0] != 0) {
      const std::uint8_t value = code[1];
      put(code[0], [&](std::uint64_t i) -> std::size_t { return four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value; });
      continue;
    }
    switch (code[1]) {
      case 0:  // end of line
        ++y;
        x = 0;
        break;
      case 1:  // end of bitmap
        return {};
      case 2: {  // delta: right, then down the file's rows
        std::array<std::uint8_t, 2> delta{};
        TAVELU_TRY(input.exact(delta, kCutInPixels));
        x = std::min(x + delta[0], width);
        y += delta[1];
        break;
      }
      default: {  // a literal run, padded to an even number of bytes
        const std::uint64_t count = code[1];
        const std::size_t bytes = static_cast<std::size_t>(four ? (count + 1) / 2 : count);
        TAVELU_TRY(input.exact(std::span<std::uint8_t>(run.data(), bytes), kCutInPixels));
        if ((input.position() - start) % 2 != 0) TAVELU_TRY(input.skip(1, kCutInPixels));
        put(count, [&](std::uint64_t i) -> std::size_t {
          return four ? (i % 2 == 0 ? run[i / 2] >> 4 : run[i / 2] & 0x0F) : run[i];
        });
        break;
      }
    }
  }
  return {};
}

}  // namespace

Result<ImageSize> decode_bmp_image(BufferedReader& reader, const ImageTarget& target) {
  Input input(reader);
  std::array<std::uint8_t, kFileHeader + kLargestInfoHeader> head{};
  TAVELU_TRY(input.exact(std::span<std::uint8_t>(head.data(), kFileHeader + 4), kCutInHeaders));
  if (head[0] != 'B' || head[1] != 'M') return fail(bmp_error("not a BMP file"));
  const std::uint32_t info_size = u32_at(head, kFileHeader);
  if (info_size != 12 && info_size != 40 && info_size != 52 && info_size != 56 && info_size != 64 &&
      info_size != 108 && info_size != 124)
    return fail(bmp_error("unsupported header size " + std::to_string(info_size)));
  TAVELU_TRY(input.exact(std::span<std::uint8_t>(head.data() + kFileHeader + 4, info_size - 4), kCutInHeaders));
  auto read = read_layout(head, info_size);
  if (!read.ok()) return fail(std::move(read).error());
  const Layout layout = *read;

  // Known before anything else is read: a few bytes must not cost a whole image.
  const std::optional<std::uint64_t> file_size = reader.source_size();
  const std::uint64_t rows = layout.run_length() ? 0 : layout.row_bytes() * layout.height;
  if (file_size && std::max(layout.pixel_offset, layout.palette_end()) + rows > *file_size)
    return fail(bmp_error(kCutInPixels));
  TAVELU_TRY(check_pixel_offset(layout));

  std::array<std::uint8_t, 12> masks{};
  if (layout.separate_masks != 0) TAVELU_TRY(input.exact(masks, kCutInHeaders));
  const std::span<const std::uint8_t> mask_bytes =
      layout.separate_masks != 0 ? std::span<const std::uint8_t>(masks) : std::span<const std::uint8_t>(head).subspan(kFileHeader + 40, 16);
  std::array<Channel, 4> channels;
  if (!layout.indexed()) {
    auto read_masks = read_channels(layout, mask_bytes);
    if (!read_masks.ok()) return fail(std::move(read_masks).error());
    channels = std::move(read_masks).value();
  }
  std::array<std::uint8_t, 256 * 4> entries{};
  const std::size_t palette_bytes = std::size_t{layout.palette_entries} * layout.entry_size;
  TAVELU_TRY(input.exact(std::span<std::uint8_t>(entries.data(), palette_bytes), kCutInHeaders));
  const Palette palette = read_palette(layout, entries);
  TAVELU_TRY(input.skip(layout.pixel_offset - input.position(), kCutInPixels));

  const ImageSize size{layout.width, layout.height};
  if (!layout.run_length()) {
    const std::span<std::uint32_t> pixels = target(size);
    TAVELU_TRY(read_rows(input, layout, channels, palette, pixels));
    return size;
  }
  TAVELU_TRY(walk_runs(input, layout, palette, {}));
  TAVELU_TRY(input.rewind());
  TAVELU_TRY(input.skip(layout.pixel_offset, kCutInPixels));
  const std::span<std::uint32_t> pixels = target(size);
  // What no run reaches is the first palette colour.
  std::fill(pixels.begin(), pixels.end(), palette[0]);
  TAVELU_TRY(walk_runs(input, layout, palette, pixels));
  return size;
}

}  // namespace tavelu::application
