#include <libdeflate.h>
#include <zlib.h>

#include <limits>
#include <memory>

#include "common/hex_digest.h"
#include "engine/selection/selection_wire.h"

namespace tavelu::engine {
namespace {

// Inflates the stream into the plane with zlib, as a stream of its own:
// empty for a stream of exactly the plane with nothing after it, else the
// fault. Slower than the one-shot decoder, and used only once that has
// refused the stream: a cut stream can run past the plane on the zeros the
// one-shot decoder reads after the end, and must still be reported as cut.
std::string inflate_streaming(const uint8_t* stream, size_t size, SelectionCoverage& plane) {
  // One byte more than the plane, so that a stream that is too long shows.
  const size_t samples = plane.size();
  plane.resize(samples + 1);
  z_stream inflater{};
  if (inflateInit2(&inflater, -15) != Z_OK) return "deflate decompression error";
  inflater.next_in = const_cast<uint8_t*>(stream);
  inflater.avail_in = static_cast<uInt>(size);
  inflater.next_out = plane.data();
  inflater.avail_out = static_cast<uInt>(plane.size());
  const int result = inflate(&inflater, Z_FINISH);
  const size_t produced = inflater.total_out;
  const bool input_left = inflater.avail_in != 0;
  const bool output_full = inflater.avail_out == 0;
  inflateEnd(&inflater);
  plane.resize(samples);
  if (result == Z_STREAM_END) return produced != samples || input_left ? "Invalid selection payload length" : "";
  if (result == Z_BUF_ERROR && output_full) return "Invalid selection payload length";
  // Corrupt, truncated or empty.
  return "deflate decompression error";
}

}  // namespace

Result<SharedSelectionWire, std::string> decode_selection_wire(uint64_t width, uint64_t height, std::string deflate_hex) {
  if (width < 1 || width > kSelectionMaxSide || height < 1 || height > kSelectionMaxSide ||
      deflate_hex.size() > 2 * kSelectionMaxCompressedBytes || deflate_hex.size() % 2 != 0) {
    return fail(std::string("Invalid or oversized selection metadata"));
  }
  const size_t stream_size = deflate_hex.size() / 2;
  const auto stream = std::make_unique_for_overwrite<uint8_t[]>(stream_size);
  if (!read_lower_hex(deflate_hex, stream.get())) return fail(std::string("Invalid selection encoding"));
  // The whole stream is in memory, so a one-shot decoder writes the plane
  // straight into place, about twice as fast as streaming inflate.
  const size_t samples = static_cast<size_t>(width * height);
  SelectionCoverage plane(samples);  // every byte is written below before it is read
  size_t consumed = 0;
  size_t produced = 0;
  libdeflate_result result = LIBDEFLATE_BAD_DATA;
  if (libdeflate_decompressor* inflater = libdeflate_alloc_decompressor()) {
    result = libdeflate_deflate_decompress_ex(inflater, stream.get(), stream_size, plane.data(), plane.size(),
                                              &consumed, &produced);
    libdeflate_free_decompressor(inflater);
  }
  if (result == LIBDEFLATE_SUCCESS) {
    // It stopped at the stream's end without reading past the input.
    if (produced != samples || consumed != stream_size) return fail(std::string("Invalid selection payload length"));
  } else if (std::string fault = inflate_streaming(stream.get(), stream_size, plane); !fault.empty()) {
    return fail(std::move(fault));
  }
  auto wire = std::make_shared<SelectionWire>();
  wire->coverage = std::move(plane);
  wire->deflate_hex = std::move(deflate_hex);
  wire->width = width;
  wire->height = height;
  return SharedSelectionWire(std::move(wire));
}

}  // namespace tavelu::engine
