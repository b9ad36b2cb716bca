#include "engine/selection/selection_wire.h"

#include <zlib.h>

#include "common/hex_digest.h"
#include "engine/selection/selection_state.h"

namespace tavelu::engine {
namespace {

constexpr size_t kInitialCapacity = 32768;
constexpr uInt kChunk = 16384;

// Raw DEFLATE at level 1 with zlib's default memory level and strategy. Stops
// as soon as the output passes `limit`: the result is refused either way, and
// a hostile plane then costs at most one chunk beyond the limit.
bool deflate_raw_level_1(const SelectionCoverage& input, uint64_t limit,
                         std::vector<uint8_t>& output) {
  z_stream stream{};
  if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  output.clear();
  output.reserve(kInitialCapacity);
  // zlib counts input in uInt; feed large planes in pieces.
  size_t consumed = 0;
  int result = Z_OK;
  bool within_limit = true;
  uint8_t chunk[kChunk];
  while (true) {
    if (stream.avail_in == 0 && consumed < input.size()) {
      const size_t piece = std::min<size_t>(input.size() - consumed, 1u << 30);
      stream.next_in = const_cast<Bytef*>(input.data() + consumed);
      stream.avail_in = static_cast<uInt>(piece);
      consumed += piece;
    }
    const int flush = consumed == input.size() ? Z_FINISH : Z_NO_FLUSH;
    stream.next_out = chunk;
    stream.avail_out = kChunk;
    result = deflate(&stream, flush);
    if (result == Z_STREAM_ERROR) break;
    output.insert(output.end(), chunk, chunk + (kChunk - stream.avail_out));
    if (output.size() > limit) {
      within_limit = false;
      break;
    }
    if (result == Z_STREAM_END) break;
  }
  deflateEnd(&stream);
  return within_limit && result == Z_STREAM_END;
}

}  // namespace

Result<SharedSelectionWire, std::string> encode_selection_wire(uint64_t width, uint64_t height,
                                                               SelectionCoverage coverage) {
  if (width < 1 || width > kSelectionMaxSide || height < 1 || height > kSelectionMaxSide ||
      coverage.size() != width * height) {
    return fail(std::string("Invalid selection dimensions or coverage length"));
  }
  std::vector<uint8_t> compressed;
  if (!deflate_raw_level_1(coverage, kSelectionMaxCompressedBytes, compressed)) {
    return fail(std::string("Selection exceeds the compressed metadata limit"));
  }
  std::string hex = lower_hex_string(compressed);
  auto wire = std::make_shared<SelectionWire>();
  wire->coverage = std::move(coverage);
  wire->deflate_hex = std::move(hex);
  wire->width = width;
  wire->height = height;
  return SharedSelectionWire(std::move(wire));
}

uint64_t selection_plane_bytes(const SharedSelectionWire& plane) {
  if (!plane) return 0;
  return plane->coverage.size() + plane->deflate_hex.size();
}

}  // namespace tavelu::engine
