#include <zlib.h>

#include <limits>

#include "engine/selection/selection_wire.h"

namespace tavelu::engine {
namespace {

// The value of a lower-case hex digit, or 0xFF for any other byte.
struct HexTable {
  uint8_t value[256];
  constexpr HexTable() : value() {
    for (int c = 0; c < 256; ++c) value[c] = 0xFF;
    for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) value[c] = static_cast<uint8_t>(c - 'a' + 10);
  }
};
constexpr HexTable kHex;

}  // namespace

Result<SharedSelectionWire, std::string> decode_selection_wire(uint64_t width, uint64_t height, std::string deflate_hex) {
  if (width < 1 || width > kSelectionMaxSide || height < 1 || height > kSelectionMaxSide ||
      deflate_hex.size() > 2 * kSelectionMaxCompressedBytes || deflate_hex.size() % 2 != 0) {
    return fail(std::string("Invalid or oversized selection metadata"));
  }
  std::vector<uint8_t> stream(deflate_hex.size() / 2);
  uint8_t invalid = 0;
  for (size_t i = 0; i < stream.size(); ++i) {
    const uint8_t high = kHex.value[static_cast<unsigned char>(deflate_hex[2 * i])];
    const uint8_t low = kHex.value[static_cast<unsigned char>(deflate_hex[2 * i + 1])];
    invalid |= static_cast<uint8_t>(high | low);
    stream[i] = static_cast<uint8_t>(high << 4 | low);
  }
  if (invalid & 0xF0) return fail(std::string("Invalid selection encoding"));
  // One byte more than the plane, so that a stream that is too long shows.
  const size_t samples = static_cast<size_t>(width * height);
  std::vector<uint8_t> plane(samples + 1, 0);
  z_stream inflater{};
  if (inflateInit2(&inflater, -15) != Z_OK) return fail(std::string("deflate decompression error"));
  inflater.next_in = stream.data();
  inflater.avail_in = static_cast<uInt>(stream.size());
  inflater.next_out = plane.data();
  inflater.avail_out = static_cast<uInt>(plane.size());
  const int result = inflate(&inflater, Z_FINISH);
  const size_t produced = inflater.total_out;
  const bool input_left = inflater.avail_in != 0;
  const bool output_full = inflater.avail_out == 0;
  inflateEnd(&inflater);
  if (result == Z_STREAM_END) {
    if (produced != samples || input_left) return fail(std::string("Invalid selection payload length"));
  } else if (result == Z_BUF_ERROR && output_full) {
    return fail(std::string("Invalid selection payload length"));
  } else {
    // Corrupt, truncated or empty.
    return fail(std::string("deflate decompression error"));
  }
  plane.resize(samples);
  auto wire = std::make_shared<SelectionWire>();
  wire->coverage = std::move(plane);
  wire->deflate_hex = std::move(deflate_hex);
  wire->width = width;
  wire->height = height;
  return SharedSelectionWire(std::move(wire));
}

}  // namespace tavelu::engine
