// libjpeg reports failures through error_exit, which here longjmps back:
// as with libpng, nothing with a destructor lives in the frames it leaves.

// jpeglib.h needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <optional>
#include <string>
#include <vector>

#include "application/files/image_decoders.h"
#include "application/files/image_limits.h"

namespace tavelu::application {

namespace {

struct Source {
  jpeg_source_mgr manager{};
  BufferedReader* reader = nullptr;
  std::optional<IoError> io_failure;
  JOCTET buffer[BufferedReader::kCapacity];
};

struct ErrorManager {
  jpeg_error_mgr manager{};
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
};

void init_source(j_decompress_ptr) {}

boolean fill_input_buffer(j_decompress_ptr info) {
  auto* source = reinterpret_cast<Source*>(info->src);
  std::size_t got = 0;
  bool read = false;
  {
    auto result = source->reader->read_some(std::span<std::uint8_t>(source->buffer, sizeof source->buffer));
    read = result.ok();
    if (read) got = *result;
    else source->io_failure = std::move(result).error();
  }
  if (!read) ERREXIT(info, JERR_FILE_READ);
  // A file that ends before its image does is damaged, not padded.
  if (got == 0) ERREXIT(info, JERR_INPUT_EOF);
  source->manager.next_input_byte = source->buffer;
  source->manager.bytes_in_buffer = got;
  return TRUE;
}

void skip_input_data(j_decompress_ptr info, long count) {
  auto* source = reinterpret_cast<Source*>(info->src);
  while (count > 0) {
    if (source->manager.bytes_in_buffer == 0) fill_input_buffer(info);
    const auto step = std::min<std::size_t>(static_cast<std::size_t>(count), source->manager.bytes_in_buffer);
    source->manager.next_input_byte += step;
    source->manager.bytes_in_buffer -= step;
    count -= static_cast<long>(step);
  }
}

void term_source(j_decompress_ptr) {}

void exit_with_message(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Corrupt-data warnings leave the decoder running, as other readers do, but
// a scan whose data ends at a marker before its image does is cut short:
// libjpeg would fill the rest of the image with grey and say nothing more.
void refuse_cut_scans(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_HIT_MARKER) ERREXIT(info, JERR_INPUT_EOF);
}

// a * b / 255, rounded.
constexpr std::uint32_t scale_255(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t product = a * b + 128u;
  return (product + (product >> 8)) >> 8;
}

// One CMYK pixel as an opaque layer word: each colour is what its ink leaves
// of the white the black ink leaves. Files with the Adobe marker store ink
// inverted (0 is full ink).
std::uint32_t cmyk_word(const JSAMPLE* cmyk, bool inverted) {
  const auto ink = [&](int i) { return inverted ? 255u - cmyk[i] : std::uint32_t{cmyk[i]}; };
  const std::uint32_t white = 255u - ink(3);
  const auto channel = [&](int i) { return white - scale_255(ink(i), white); };
  return 0xFF000000u | channel(0) << 16 | channel(1) << 8 | channel(2);
}

enum class Outcome : std::uint8_t { decoded, failed, over_limit };

// The fewest bytes a file holds whose first scan codes every block of its
// components: at least one Huffman code of one bit each, for the DC value.
// Nothing when that scan need not code each block (arithmetic coding, a
// progressive scan of AC values or of refinement bits).
std::optional<std::uint64_t> least_scan_bytes(const jpeg_decompress_struct& info) {
  if (info.arith_code || info.Ss != 0 || info.Ah != 0) return std::nullopt;
  std::uint64_t blocks = 0;
  for (int i = 0; i < info.comps_in_scan; ++i)
    blocks += std::uint64_t{info.cur_comp_info[i]->width_in_blocks} * info.cur_comp_info[i]->height_in_blocks;
  return (blocks + 7) / 8;
}

// Leaves `info` for jpeg_destroy_decompress whatever happens (a struct
// that was never created is left zeroed, which it accepts).
Outcome read_jpeg(jpeg_decompress_struct& info, Source& source, ErrorManager& errors, const ImageTarget& target,
                  ImageSize& size, std::vector<JSAMPLE>& row) {
  if (setjmp(errors.jump)) return Outcome::failed;
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = static_cast<long>(kMaxDecoderBytes);
  info.src = &source.manager;
  // A stream of tables alone has no image.
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) ERREXIT(&info, JERR_NO_IMAGE);
  if (info.image_width > kMaxImageSide || info.image_height > kMaxImageSide) return Outcome::over_limit;
  // Before the decoder's buffers and the image are allocated: a file too
  // short for its first scan ends inside it.
  const std::optional<std::uint64_t> file_size = source.reader->source_size();
  const std::optional<std::uint64_t> least = least_scan_bytes(info);
  if (file_size && least && *least > *file_size) ERREXIT(&info, JERR_INPUT_EOF);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  const JDIMENSION width = info.output_width;
  const JDIMENSION height = info.output_height;
  size = ImageSize{width, height};
  const std::span<std::uint32_t> pixels = target(size);
  if (cmyk) row.resize(std::size_t{width} * 4);
  while (info.output_scanline < height) {
    std::uint32_t* out = pixels.data() + std::size_t{info.output_scanline} * width;
    JSAMPROW scanline = cmyk ? row.data() : reinterpret_cast<JSAMPROW>(out);
    if (jpeg_read_scanlines(&info, &scanline, 1) != 1) ERREXIT(&info, JERR_INPUT_EOF);
    if (cmyk)
      for (JDIMENSION x = 0; x < width; ++x) out[x] = cmyk_word(row.data() + std::size_t{x} * 4, info.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&info);
  return Outcome::decoded;
}

}  // namespace

Result<ImageSize> decode_jpeg_image(BufferedReader& reader, const ImageTarget& target) {
  Source source;
  source.reader = &reader;
  source.manager.init_source = init_source;
  source.manager.fill_input_buffer = fill_input_buffer;
  source.manager.skip_input_data = skip_input_data;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = term_source;
  ErrorManager errors;
  ImageSize size;
  std::vector<JSAMPLE> row;
  jpeg_decompress_struct info{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = exit_with_message;
  errors.manager.emit_message = refuse_cut_scans;

  const Outcome outcome = read_jpeg(info, source, errors, target, size, row);
  jpeg_destroy_decompress(&info);
  if (outcome == Outcome::decoded) return size;
  if (source.io_failure) return fail(action_error_from_io_error(std::move(*source.io_failure)));
  if (outcome == Outcome::over_limit) return fail(image_limit_error());
  return fail(image_error(std::string("JPEG decoding failed: ") + errors.message));
}

}  // namespace tavelu::application
