/*
 * Turns a block of copied pixels and its placement into a shared read-only payload with a digest,
 * and describes such a payload as JSON. Building checks the placement and the pixel count first,
 * hashes the pixels next, and then moves them into the payload without copying. The JSON writers
 * read the finished payload, and the status writer falls back to a two-field object when there is
 * none. The fixed byte order in the digest makes it the same on every host.
 */
#include "engine/clipboard/session_clipboard.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <span>
#include <utility>

#include "common/hex_digest.h"
#include "common/json/emitter.h"
#include "common/sha256.h"
#include "engine/clipboard/digest_prefix.h"
#include "engine/document/spare_planes.h"

namespace tavelu::engine {
namespace {

constexpr uint64_t kMaxClipboardSide = 4096;

// Shifting takes the lowest byte first whatever the host's own order, so 0x0102 is written as 02
// 01 00 00.
void put_u32_le(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool placement_fits(const ClipboardPlacement& p) {
  const auto side_ok = [](uint64_t side) { return side >= 1 && side <= kMaxClipboardSide; };
  if (!side_ok(p.width) || !side_ok(p.height) || !side_ok(p.source_width) || !side_ok(p.source_height)) return false;
  // Negative origins must be refused before the casts below, which would turn -1 into 2^64 - 1.
  if (p.origin_x < 0 || p.origin_y < 0) return false;
  // Sides are at most 4096, so the sums cannot overflow.
  return static_cast<uint64_t>(p.origin_x) <= p.source_width - p.width &&
         static_cast<uint64_t>(p.origin_y) <= p.source_height - p.height;
}

// The emitter has separate calls for negative and unsigned values; zero takes the unsigned one.
void emit_signed(json::TreeEmitter& out, int64_t value) {
  if (value < 0) {
    out.negative_integer(value);
  } else {
    out.unsigned_integer(static_cast<uint64_t>(value));
  }
}

}  // namespace

// Fed in pieces, so the pixels are never copied.
std::string session_clipboard_digest(const std::vector<uint32_t>& pixels, const ClipboardPlacement& placement) {
  // Six values of four bytes each. Their order is part of the digest, so a 3 x 2 block starts with
  // 03 00 00 00 02 00 00 00.
  std::array<uint8_t, 24> sizes{};
  const uint64_t values[] = {placement.width,
                             placement.height,
                             static_cast<uint64_t>(placement.origin_x),
                             static_cast<uint64_t>(placement.origin_y),
                             placement.source_width,
                             placement.source_height};
  for (size_t i = 0; i < 6; ++i) put_u32_le(sizes.data() + 4 * i, static_cast<uint32_t>(values[i]));

  Sha256 hash;
  hash.update(session_clipboard_digest_prefix);
  hash.update(sizes);
  // On a little-endian host the vector's memory already is the wanted byte sequence and is hashed
  // in place. Other hosts convert 1024 words at a time, so 2500 pixels go in as 1024, 1024 and
  // 452; both ways give the same digest.
  if constexpr (std::endian::native == std::endian::little) {
    hash.update(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(pixels.data()),
                                         pixels.size() * sizeof(uint32_t)));
  } else {
    std::array<uint8_t, 4096> chunk{};
    for (size_t start = 0; start < pixels.size(); start += chunk.size() / 4) {
      const size_t count = std::min(chunk.size() / 4, pixels.size() - start);
      for (size_t i = 0; i < count; ++i) put_u32_le(chunk.data() + 4 * i, pixels[start + i]);
      hash.update(std::span<const uint8_t>(chunk.data(), count * 4));
    }
  }
  return hex_digest_string(hash.finish());
}

Result<SharedSessionClipboard, std::string> build_session_clipboard_payload(std::vector<uint32_t> pixels,
                                                                            const ClipboardPlacement& placement) {
  // The placement is tested first, which limits both sides to 4096, so the product is at most
  // 16,777,216 and cannot overflow.
  if (!placement_fits(placement) || pixels.size() != placement.width * placement.height)
    return fail(std::string("Invalid clipboard payload bounds"));
  // A replaced payload's plane serves the next paste or copy of its size, as
  // planes the history lets go of do.
  std::shared_ptr<SessionClipboardPayload> payload(new SessionClipboardPayload, [](SessionClipboardPayload* held) {
    // Runs when the last holder lets go. The plane has to be moved out before the struct that owns
    // it is deleted.
    keep_spare_plane(std::move(held->pixels));
    delete held;
  });
  // Must come before the move on the next line, which takes the pixels away from the parameter.
  payload->digest = session_clipboard_digest(pixels, placement);
  payload->pixels = std::move(pixels);
  payload->width = placement.width;
  payload->height = placement.height;
  payload->origin_x = static_cast<int32_t>(placement.origin_x);
  payload->origin_y = static_cast<int32_t>(placement.origin_y);
  payload->source_width = placement.source_width;
  payload->source_height = placement.source_height;
  // From here on holders see a pointer to const. The converted pointer shares the same control
  // block, so the deleter above still runs.
  return SharedSessionClipboard(std::move(payload));
}

json::Value write_session_clipboard_status_json(const SharedSessionClipboard& payload) {
  if (payload) return write_clipboard_content_json(*payload);
  json::TreeEmitter out;
  out.begin_object();
  out.key("available");
  out.boolean(false);
  out.key("scope");
  out.string("session");
  out.end_object();
  return out.take();
}

json::Value write_clipboard_content_json(const SessionClipboardPayload& payload) {
  // The digest is hex text, so nothing here can be refused.
  json::TreeEmitter out;
  out.begin_object();
  out.key("available");
  out.boolean(true);
  out.key("width");
  out.unsigned_integer(payload.width);
  out.key("height");
  out.unsigned_integer(payload.height);
  out.key("origin");
  out.begin_array();
  emit_signed(out, payload.origin_x);
  emit_signed(out, payload.origin_y);
  out.end_array();
  out.key("source_size");
  out.begin_array();
  out.unsigned_integer(payload.source_width);
  out.unsigned_integer(payload.source_height);
  out.end_array();
  out.key("sha256");
  out.string(payload.digest);
  out.key("bytes");
  // Four bytes per pixel: a 3 x 2 block reports 24.
  out.unsigned_integer(static_cast<uint64_t>(payload.pixels.size()) * 4);
  out.key("scope");
  out.string("session");
  out.end_object();
  return out.take();
}

}  // namespace tavelu::engine
