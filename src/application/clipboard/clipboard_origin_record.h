#pragma once
// The small record a system copy puts beside the image in the program's own
// clipboard format, so a paste in place can put the pixels back where they
// were copied from: {"origin", "sha256", "source_size", "version": 1} as
// compact JSON with sorted keys, then one zero byte.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/clipboard/session_clipboard.h"

namespace tavelu::application {

struct ClipboardOriginRecord {
  std::uint32_t version = 0;
  // A negative origin never verifies, so it is read as a refusal.
  std::array<std::uint64_t, 2> origin{};
  std::array<std::uint64_t, 2> source_size{};
  std::string sha256;
};

inline constexpr std::uint32_t clipboard_origin_version = 1;

std::string write_clipboard_origin_record(const engine::SessionClipboardPayload& payload);

// The text before the first zero byte, when it reads as the record: an
// object with exactly its four keys, or an array of the four values in the
// order version, origin, source_size, sha256, with only white space after it.
std::optional<ClipboardOriginRecord> read_clipboard_origin_record(std::string_view bytes);

// Where the record says an image of this size was copied from, when it
// holds version 1, a 64-character digest, a source of 1..4096 per side and
// an origin inside it that keeps the image within the source. The digest
// itself is compared by whoever builds the payload.
std::optional<engine::ClipboardPlacement> checked_origin_placement(const ClipboardOriginRecord& record,
                                                                   std::uint64_t width, std::uint64_t height);

}  // namespace tavelu::application
