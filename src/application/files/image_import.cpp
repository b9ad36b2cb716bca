/*
 * Turns a byte source into a new document by reading it in passes. The first eight bytes choose
 * the format, a PNG is then validated in a pass of its own, and the decoder finally reads from the
 * start. Each pass leaves the reader advanced, so a rewind must come before the next one. The
 * decoder gets its memory through a callback that creates the document, so pixels land directly in
 * the first raster layer.
 */
#include "application/files/image_import.h"

#include <array>
#include <optional>

#include "application/files/image_decoders.h"
#include "application/files/image_limits.h"
#include "application/files/png_prevalidation.h"
#include "engine/document/record_checks.h"
#include "engine/project/png_density.h"

namespace tavelu::application {

namespace {

ActionError io_error(IoError error) { return action_error_from_io_error(std::move(error)); }

// Up to head.size() bytes; fewer only at the end of the file.
Result<std::size_t> read_head(BufferedReader& reader, std::span<std::uint8_t> head) {
  std::size_t filled = 0;
  // A single read may return less than asked, so it repeats until the head is full or a read gives
  // 0 bytes. A 5-byte file returns 5, not an error.
  while (filled < head.size()) {
    auto got = reader.read_some(head.subspan(filled));
    if (!got.ok()) return fail(io_error(std::move(got).error()));
    if (*got == 0) break;
    filled += *got;
  }
  return filled;
}

Result<ImageSize> decode(ImageFormat format, BufferedReader& reader, const ImageTarget& target) {
  switch (format) {
    case ImageFormat::png: return decode_png_image(reader, target);
    case ImageFormat::jpeg: return decode_jpeg_image(reader, target);
    case ImageFormat::bmp: return decode_bmp_image(reader, target);
  }
  // Reached only by a value outside the enum, as the three formats return above.
  return fail(image_error("Unsupported image format"));
}

}  // namespace

Result<engine::Document> import_image(ByteSource& source) {
  BufferedReader reader(source);
  std::array<std::uint8_t, 8> head{};
  auto head_length = read_head(reader, head);
  if (!head_length.ok()) return fail(std::move(head_length).error());
  if (auto rewound = reader.rewind(); !rewound.ok()) return fail(io_error(std::move(rewound).error()));

  std::optional<PngPrevalidation> png;
  // Limited to the bytes really read, so the zero padding of a short file takes no part in the
  // recognition.
  const std::span<const std::uint8_t> head_bytes(head.data(), *head_length);
  const std::optional<ImageFormat> format = recognize_image_format(head_bytes);
  if (format == ImageFormat::png) {
    auto checked = prevalidate_png_stream(reader);
    if (!checked.ok()) return fail(std::move(checked).error());
    png = std::move(checked).value();
    if (auto rewound = reader.rewind(); !rewound.ok()) return fail(io_error(std::move(rewound).error()));
  }
  if (!format) return fail(image_error("Unsupported image format: only PNG, JPEG and BMP images can be opened"));

  // The decoder writes into the new document's layer once it knows the size.
  std::optional<engine::Document> created;
  // The returned span points into `created`, which must therefore not be moved or replaced until
  // the decoder has finished.
  const ImageTarget target = [&](ImageSize size) {
    created = engine::create_blank_document(size.width, size.height);
    return std::span<std::uint32_t>(created->layers.rasters[0].pixels);
  };
  auto decoded = decode(*format, reader, target);
  if (!decoded.ok()) return fail(std::move(decoded).error());
  TAVELU_TRY(check_image_dimensions(decoded->width, decoded->height));
  // The validation and the decoding read the source separately, so a file altered in between can
  // show different sizes.
  if (png && (decoded->width != png->width || decoded->height != png->height))
    return fail(png_error("PNG dimensions changed while reading"));

  // A successful decode has called the target, so `created` holds a document here.
  engine::Document document = std::move(*created);
  if (png && png->density) {
    document.document_info = engine::document_info_from_png_density(document.document_info, *png->density);
    // The density comes from the file, so the resolution derived from it is checked before the
    // document is returned.
    if (auto valid = engine::validate_document_info(document.document_info); !valid.ok())
      return fail(png_error(std::move(valid).error()));
  }
  document.modified = true;
  return document;
}

}  // namespace tavelu::application
