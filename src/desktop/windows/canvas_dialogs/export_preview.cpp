/*
 * Turns the preview action's answer, a PNG in base64 text, into RGBA bytes ready for a texture.
 * The text is bounded and decoded, the PNG's structure is walked, and its header gives an estimate
 * of the memory needed before pixel storage is allocated. Only then is the stream rewound and
 * decoded, and the result checked against that header. A refusal at any stage comes back as a
 * message to show, with no partial image.
 */
#include "desktop/windows/canvas_dialogs/export_preview.h"

#include <string>
#include <string_view>

#include "application/files/byte_source.h"
#include "application/files/image_decoders.h"
#include "application/files/png_prevalidation.h"
#include "common/action_error.h"
#include "common/base64.h"

namespace tavelu::desktop {

namespace {

constexpr std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Needs at least four bytes. Each of the upper three is widened before its shift, so a high first
// byte cannot run into a sign bit; 00 00 01 00 gives 256.
std::uint32_t big_endian(std::span<const std::uint8_t> bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         bytes[3];
}

std::string invalid() { return invalid_preview_text; }

}  // namespace

// The minimum of 33 bytes also takes in the checksum after the header: 8 + 4 + 4 + 13 + 4. The
// checksum is not verified here.
Result<PngHeader, std::string> read_png_header(std::span<const std::uint8_t> png) {
  // Signature, IHDR's length and type, then its 13 bytes.
  if (png.size() < 33) return fail(invalid());
  for (std::size_t i = 0; i < 8; ++i)
    if (png[i] != png_signature[i]) return fail(invalid());
  if (big_endian(png.subspan(8, 4)) != 13 || std::string_view(reinterpret_cast<const char*>(png.data() + 12), 4) != "IHDR")
    return fail(invalid());
  PngHeader header;
  header.width = big_endian(png.subspan(16, 4));
  header.height = big_endian(png.subspan(20, 4));
  header.bit_depth = png[24];
  header.colour_type = png[25];
  return header;
}

// Adds the unpacked rows to 4 bytes per pixel for the decoded words. Rows round up to whole bytes:
// 10 pixels of 1-bit grey take 2 bytes, so 10 by 4 costs 8 + 160 = 168. An unknown colour type
// yields the largest value, which fails the caller's limit. The products rely on sides already
// bounded by the walk.
std::uint64_t png_decode_bytes(const PngHeader& header) {
  std::uint64_t channels = 0;
  switch (header.colour_type) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return UINT64_MAX;
  }
  const std::uint64_t width = header.width;
  const std::uint64_t height = header.height;
  const std::uint64_t row = (width * channels * header.bit_depth + 7) / 8;
  return row * height + width * height * 4;
}

Result<PreviewImage, std::string> decode_export_preview(const json::Value& result) {
  if (!result.is_object()) return fail(invalid());
  const auto data = result.find("data");
  if (data == result.end() || !data->is_string()) return fail(invalid());
  const std::string& text = data->get_ref<const std::string&>();
  // Tested before decoding, so overlong text costs no buffer.
  if (text.size() > preview_text_limit) return fail(invalid());
  const std::optional<std::vector<std::uint8_t>> bytes = decode_canonical_base64(text, preview_text_limit);
  if (!bytes) return fail(invalid());

  // From here on the PNG reader refuses in its own words: its walk over
  // the chunks (structure, checksums, a side outside 1..4096), the memory
  // the decoding would take, and the decoding itself.
  application::MemoryByteSource source(*bytes);
  application::BufferedReader reader(source);
  auto walked = application::prevalidate_png_stream(reader);
  if (!walked.ok()) return fail(std::move(walked).error().message);
  auto header = read_png_header(*bytes);
  if (!header.ok()) return fail(std::move(header).error());
  if (png_decode_bytes(*header) > preview_decode_limit)
    return fail(application::image_limit_error(preview_decode_limit).message);
  // The walk has consumed the reader, and decoding must start again from the first byte.
  if (auto rewound = reader.rewind(); !rewound.ok()) return fail(action_error_from_io_error(rewound.error()).message);
  std::vector<std::uint32_t> words;
  PreviewImage image;
  // The decoder asks for storage once it knows the size. The span points into `words`, which must
  // therefore outlive the call and not be resized during it.
  auto decoded = application::decode_png_image(reader, [&](application::ImageSize size) {
    image.width = size.width;
    image.height = size.height;
    words.assign(std::size_t{size.width} * size.height, 0);
    return std::span<std::uint32_t>(words);
  });
  if (!decoded.ok()) return fail(std::move(decoded).error().message);
  // The memory estimate was made from the header, so a decoded size that differs is refused.
  if (image.width != header->width || image.height != header->height) return fail(invalid());
  // Layer words (A<<24 | R<<16 | G<<8 | B) to RGBA bytes.
  image.rgba.resize(words.size() * 4);
  // Each cast keeps the low 8 bits: 0x80FF4020 becomes FF 40 20 80.
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::uint32_t w = words[i];
    image.rgba[4 * i] = static_cast<std::uint8_t>(w >> 16);
    image.rgba[4 * i + 1] = static_cast<std::uint8_t>(w >> 8);
    image.rgba[4 * i + 2] = static_cast<std::uint8_t>(w);
    image.rgba[4 * i + 3] = static_cast<std::uint8_t>(w >> 24);
  }
  return image;
}

}  // namespace tavelu::desktop
