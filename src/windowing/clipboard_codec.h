#pragma once
// The image records of the system clipboard, as pure code: the 32-bit
// top-down bitmap with its 124-byte V5 header that a copy publishes (and
// the BMP file around it), the strict reader of packed bitmaps of every
// header version (bottom-up and top-down; 1, 4, 8, 16, 24 and 32 bits;
// colour tables and channel masks), the first checks of a PNG, and the
// checks of a publication. Every limit is tested before the allocation it
// guards. Nothing here names X11; the selection backend and the tests share it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tavelu::windowing {

inline constexpr std::uint32_t clipboard_max_side = 4096;
// Image data taken from the clipboard, a PNG made for it, and bitmap data
// given to the bitmap reader.
inline constexpr std::size_t clipboard_data_limit = 75'497'472;
inline constexpr std::size_t clipboard_origin_limit = 1024;
inline constexpr std::size_t clipboard_png_decoded_limit = 134'217'728;
inline constexpr std::size_t dibv5_header_size = 124;
inline constexpr std::size_t bmp_file_header_size = 14;

// Pixels are layer words (A<<24 | R<<16 | G<<8 | B), rows top down.
struct ClipboardImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> pixels;

  bool operator==(const ClipboardImage&) const = default;
};

// A bitmap read back, with the size of the header it had (124 for V5).
struct ClipboardBitmap {
  ClipboardImage image;
  std::uint32_t header_size = 0;
};

// The checks a publication passes before anything is encoded: the origin
// record's size, the sides, the pixel count.
Result<void, std::string> check_clipboard_publication(std::span<const std::uint32_t> pixels, std::uint64_t width,
                                                      std::uint64_t height, std::string_view origin_record);

// The V5 header (sRGB, BI_BITFIELDS, negative height) and the words as they
// are, so each pixel is stored as B, G, R, A. The image must have passed
// check_clipboard_publication.
std::vector<std::uint8_t> build_dibv5(std::span<const std::uint32_t> pixels, std::uint32_t width,
                                      std::uint32_t height);
// A BMP file: the 14-byte file header, then that bitmap.
std::vector<std::uint8_t> build_clipboard_bmp_file(std::span<const std::uint32_t> pixels, std::uint32_t width,
                                                   std::uint32_t height);

// Whether bit-field masks describe channels: red, green and blue non-zero,
// each one run of bits, no two (alpha included when non-zero) sharing a
// bit, and within the low 16 bits for 16-bit pixels.
bool channel_masks_valid(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha,
                         std::uint16_t bits);

// A packed bitmap: header, colour table, pixels.
Result<ClipboardBitmap, std::string> decode_clipboard_dib(std::span<const std::uint8_t> data);
// A BMP file: its file header, then a packed bitmap whose pixels start where
// the file header says (at or after the end of the colour table).
Result<ClipboardBitmap, std::string> decode_clipboard_bmp_file(std::span<const std::uint8_t> data);

// The PNG checks before a decoder runs: size limit, signature and IHDR, the
// sides. Answers the sides from IHDR.
struct PngSides {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
Result<PngSides, std::string> check_clipboard_png_header(std::span<const std::uint8_t> data);

// The program's PNG writer and reader, handed in by the program (they live
// above this layer): 8-bit RGBA with the fastest compression and adaptive
// filters; straight 8-bit RGBA out of every PNG colour type. Each fails
// with its own message.
class ClipboardPngCodec {
 public:
  virtual ~ClipboardPngCodec() = default;
  virtual Result<std::vector<std::uint8_t>, std::string> encode(std::span<const std::uint32_t> pixels,
                                                                std::uint32_t width, std::uint32_t height) = 0;
  virtual Result<ClipboardImage, std::string> decode(std::span<const std::uint8_t> png) = 0;
};

// The PNG a copy publishes, or "Clipboard PNG exceeds the encoded size limit".
Result<std::vector<std::uint8_t>, std::string> encode_clipboard_png(ClipboardPngCodec& codec,
                                                                    std::span<const std::uint32_t> pixels,
                                                                    std::uint32_t width, std::uint32_t height);
// The header checks, then the reader; the image keeps the IHDR sides.
Result<ClipboardImage, std::string> decode_clipboard_png(ClipboardPngCodec& codec, std::span<const std::uint8_t> data);

}  // namespace tavelu::windowing
