#pragma once
// The export preview's answer made into an image: its "data" text read as
// Base64, the bytes as a PNG by the program's PNG reader, every limit
// checked before anything of the image's size is allocated.

#include <cstdint>
#include <span>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "common/text_key.h"

namespace tavelu::desktop {

inline constexpr const char* invalid_preview_text = tr_key("Invalid export preview data");
inline constexpr std::size_t preview_text_limit = 100663296;
inline constexpr std::uint64_t preview_decode_limit = 134217728;

struct PreviewImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // RGBA8, rows top down.
  std::vector<std::uint8_t> rgba;
};

// What decoding the PNG would allocate, from its header: the decoded rows
// at their own depth and the RGBA8 image; none when the header does not read.
struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bit_depth = 0;
  std::uint8_t colour_type = 0;
};
Result<PngHeader, std::string> read_png_header(std::span<const std::uint8_t> png);
std::uint64_t png_decode_bytes(const PngHeader& header);

// The "result" of "canvas.export.preview". Data that is no padded Base64
// text is `invalid_preview_text`; a PNG the reader refuses (a side over
// 4096, more than 128 MiB to decode, a broken stream) is the reader's own
// text.
Result<PreviewImage, std::string> decode_export_preview(const json::Value& result);

}  // namespace tavelu::desktop
