/*
 * Walks a PNG stream chunk by chunk before any decoding, checking structure, size limits and
 * checksums, and brings back the dimensions and the optional pixel density. Each chunk passes the
 * tests on its declared length, type and position before its data is read, and its checksum before
 * its content is interpreted. The walk state carries totals and order flags from one chunk to the
 * next. Success is possible only at an IEND chunk with nothing behind it. The image data is
 * checksummed but never inflated, so errors inside the compressed data are not found here.
 */
#include "application/files/png_prevalidation.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>

#include "application/files/image_limits.h"
#include "engine/document/record_checks.h"

namespace tavelu::application {

namespace {

constexpr std::uint64_t kMaxChunkLength = std::uint64_t{1} << 31;  // exclusive
// Covers the whole stream, 256 MiB with the signature and the 12 bytes around each chunk's data;
// ancillary chunks have their own 4 MiB within it.
constexpr std::uint64_t kMaxInputBytes = std::uint64_t{1} << 28;
constexpr std::uint64_t kMaxAncillaryBytes = std::uint64_t{1} << 22;
constexpr std::uint64_t kMaxChunks = 65535;
constexpr std::uint64_t kChunkOverhead = 12;  // length, type, CRC

// Each byte is widened before the shift, since a byte promoted to int could overflow when shifted
// by 24.
std::uint32_t big_endian_u32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
         std::uint32_t{bytes[3]};
}

bool is_ascii_letter(std::uint8_t byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }
bool is_upper(std::uint8_t byte) { return byte >= 'A' && byte <= 'Z'; }

// The array reference admits only four-letter literals; their terminating zero is not compared.
bool type_is(const std::array<std::uint8_t, 4>& type, const char (&name)[5]) {
  return std::memcmp(type.data(), name, 4) == 0;
}

ActionError io_error(IoError error) { return action_error_from_io_error(std::move(error)); }

// The total starts with the signature already counted. The flags only ever go from false to true,
// so a test on them holds for the rest of the stream.
struct WalkState {
  std::uint64_t total = sizeof kPngSignature;
  std::uint64_t ancillary = 0;
  std::uint64_t chunks = 0;
  bool ihdr_seen = false;
  bool idat_seen = false;
  bool chunk_after_idat = false;
  bool phys_seen = false;
};

}  // namespace

ActionError png_error(std::string message) { return make_action_error("png", std::move(message)); }

Result<PngPrevalidation> prevalidate_png_stream(BufferedReader& reader) {
  std::array<std::uint8_t, 8> signature{};
  if (auto read = reader.read_exact(signature); !read.ok()) return fail(io_error(std::move(read).error()));
  if (std::memcmp(signature.data(), kPngSignature, sizeof kPngSignature) != 0)
    return fail(png_error("Invalid PNG signature"));

  PngPrevalidation result;
  WalkState state;
  // Long reads go to the source without the reader's buffer: image data
  // is read in few calls. Nothing is cleared: a small file touches only
  // the part it reads into.
  constexpr std::size_t kBlockBytes = std::size_t{1} << 18;
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kBlockBytes);
  for (;;) {
    std::array<std::uint8_t, 8> head{};
    if (auto read = reader.read_exact(head); !read.ok()) return fail(io_error(std::move(read).error()));
    const std::uint64_t length = big_endian_u32(head.data());
    const std::array<std::uint8_t, 4> type{head[4], head[5], head[6], head[7]};

    if (length >= kMaxChunkLength) return fail(png_error("PNG exceeds the input byte limit"));
    // Charged from the declared length, before any data is read. The sum cannot overflow: the
    // total so far is at most 2^28 and the length is below 2^31.
    state.total += length + kChunkOverhead;
    if (state.total > kMaxInputBytes) return fail(png_error("PNG exceeds the input byte limit"));
    // PNG gives the case of type letters a meaning: the third must be upper case, and a lower-case
    // first letter marks an ancillary chunk.
    if (!std::all_of(type.begin(), type.end(), is_ascii_letter) || !is_upper(type[2]))
      return fail(png_error("Invalid PNG chunk type"));
    if (!is_upper(type[0])) {
      // Overhead counts here too: a pHYs chunk with its 9 bytes of data adds 21.
      state.ancillary += length + kChunkOverhead;
      if (state.ancillary > kMaxAncillaryBytes) return fail(png_error("PNG exceeds the ancillary metadata limit"));
    }
    const bool ihdr = type_is(type, "IHDR");
    const bool phys = type_is(type, "pHYs");
    const bool iend = type_is(type, "IEND");
    const bool idat = type_is(type, "IDAT");
    if (!state.ihdr_seen && !ihdr) return fail(png_error("PNG must begin with IHDR"));
    // The exact lengths demanded here and for pHYs also bound the copy into kept further down, so
    // these tests must stay ahead of it.
    if (ihdr && (state.ihdr_seen || length != 13)) return fail(png_error("Invalid or duplicate PNG IHDR"));
    if (phys && (state.phys_seen || state.idat_seen || length != 9))
      return fail(png_error("Invalid, duplicate or late PNG pixel density"));
    if (iend && (length != 0 || !state.idat_seen)) return fail(png_error("Invalid PNG end chunk"));
    if (idat) {
      if (state.chunk_after_idat) return fail(png_error("PNG image data chunks must be consecutive"));
      state.idat_seen = true;
    } else if (state.idat_seen) {
      // Any other chunk closes the run of image data: in IDAT, tEXt, IDAT the tEXt sets this flag
      // and the second IDAT is refused.
      state.chunk_after_idat = true;
    }

    // The data of IHDR and pHYs is kept (13 bytes at most); the rest is only checksummed.
    std::array<std::uint8_t, 13> kept{};
    // The CRC-32 of zlib, several times as fast where the processor
    // multiplies without carries.
    std::uint32_t crc = libdeflate_crc32(0, type.data(), 4);
    // Reads in blocks of 262144 bytes: a chunk of 600000 takes two full blocks and one of 75712.
    // An empty chunk skips the loop and is checked on its type alone.
    for (std::uint64_t left = length; left > 0;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kBlockBytes));
      const std::span<std::uint8_t> part(block.get(), n);
      if (auto read = reader.read_exact(part); !read.ok()) return fail(io_error(std::move(read).error()));
      // Copies from the first block only, which holds the whole data of these two short chunks.
      if ((ihdr || phys) && left == length) std::memcpy(kept.data(), block.get(), n);
      crc = libdeflate_crc32(crc, block.get(), n);
      left -= n;
    }
    std::array<std::uint8_t, 4> stored{};
    if (auto read = reader.read_exact(stored); !read.ok()) return fail(io_error(std::move(read).error()));
    if (big_endian_u32(stored.data()) != crc)
      return fail(png_error("PNG chunk checksum mismatch"));

    if (ihdr) {
      // Width is in bytes 0 to 3 and height in 4 to 7. The remaining five bytes, such as bit depth
      // and colour type, are not examined here.
      result.width = big_endian_u32(kept.data());
      result.height = big_endian_u32(kept.data() + 4);
      TAVELU_TRY(check_image_dimensions(result.width, result.height));
      state.ihdr_seen = true;
    } else if (phys) {
      // The ninth byte is the unit: 1 means per metre, 0 leaves it unspecified, and anything
      // higher is refused.
      if (kept[8] > 1) return fail(png_error("Invalid PNG pixel-density unit"));
      engine::StoredDensity density{big_endian_u32(kept.data()), big_endian_u32(kept.data() + 4),
                                    kept[8] == 1 ? engine::StoredDensity::Unit::kMeter
                                                 : engine::StoredDensity::Unit::kUnspecified};
      if (auto valid = engine::validate_png_density(density); !valid.ok())
        return fail(png_error(std::move(valid).error()));
      result.density = density;
      state.phys_seen = true;
    } else if (iend) {
      // Asks for one more byte to learn whether the stream ends here; zero bytes read means it
      // does.
      std::array<std::uint8_t, 1> extra{};
      auto got = reader.read_some(extra);
      if (!got.ok()) return fail(io_error(std::move(got).error()));
      if (*got != 0) return fail(png_error("Unexpected bytes after PNG IEND"));
      return result;
    }
    // IEND returns before this count, so 65535 chunks may come ahead of it, and the 65536th is
    // refused.
    if (++state.chunks >= kMaxChunks + 1) return fail(png_error("PNG exceeds the chunk count limit"));
  }
}

}  // namespace tavelu::application
