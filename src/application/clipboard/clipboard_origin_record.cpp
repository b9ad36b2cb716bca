/*
 * Stores where a clipboard image was copied from as a small JSON text closed by a zero byte.
 * Writing turns an engine payload into a record and then into text; reading cuts at the zero byte
 * and parses through the same field list, so both directions share one format. A record that
 * parses still has to pass checked_origin_placement, which tests version, digest length and ranges
 * before it yields a placement.
 */
#include "application/clipboard/clipboard_origin_record.h"

#include <utility>

#include "common/json/form.h"
#include "engine/detail/invariant.h"

namespace tavelu::json {

template <>
struct Form<application::ClipboardOriginRecord> {
  using R = application::ClipboardOriginRecord;
  static constexpr std::string_view name = "ClipboardOriginRecord";
  // Text with a key outside the list below fails to read, and the reader then returns nullopt.
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // The array form's order; the written text sorts the keys.
  static constexpr auto fields =
      std::tuple{field("version", &R::version, codec::u32),
                 field("origin", &R::origin, codec::fixed_array<2>(codec::u64, "an array of length 2")),
                 field("source_size", &R::source_size, codec::fixed_array<2>(codec::u64, "an array of length 2")),
                 field("sha256", &R::sha256, codec::string)};
};

}  // namespace tavelu::json

namespace tavelu::application {

namespace {

constexpr std::uint64_t max_source_side = 4096;
// A SHA-256 digest has 32 bytes, written as two hex digits each.
constexpr std::size_t digest_length = 64;

}  // namespace

std::string write_clipboard_origin_record(const engine::SessionClipboardPayload& payload) {
  // The values are matched by position, so their order must follow the member order of the struct.
  const ClipboardOriginRecord record{clipboard_origin_version,
                                     {static_cast<std::uint64_t>(payload.origin_x),
                                      static_cast<std::uint64_t>(payload.origin_y)},
                                     {payload.source_width, payload.source_height},
                                     payload.digest};
  // A value tree sorts the keys. Numbers and hex digits only: nothing can fail.
  auto value = json::form_to_value(record);
  engine::detail::require(value.ok(), "An origin record writes");
  auto text = json::to_text(*value);
  engine::detail::require(text.ok(), "An origin record writes");
  std::string bytes = std::move(text).value();
  bytes.push_back('\0');
  return bytes;
}

std::optional<ClipboardOriginRecord> read_clipboard_origin_record(std::string_view bytes) {
  // Without a zero byte find gives npos and substr takes the whole text; bytes after the first
  // zero are ignored.
  auto read = json::form_from_text<ClipboardOriginRecord>(bytes.substr(0, bytes.find('\0')));
  if (!read.ok()) return std::nullopt;
  return std::move(read).value();
}

// The width and height are those of the copied piece. For a source 100 wide and a piece 30 wide, x
// may be 0 to 70; 71 is refused because the piece would reach past the edge.
std::optional<engine::ClipboardPlacement> checked_origin_placement(const ClipboardOriginRecord& record,
                                                                   std::uint64_t width, std::uint64_t height) {
  const auto [source_width, source_height] = record.source_size;
  const auto [x, y] = record.origin;
  if (record.version != clipboard_origin_version || record.sha256.size() != digest_length) return std::nullopt;
  if (source_width < 1 || source_width > max_source_side || source_height < 1 || source_height > max_source_side)
    return std::nullopt;
  // Subtractions first: x and y may be any u64.
  if (width > source_width || height > source_height || x > source_width - width || y > source_height - height)
    return std::nullopt;
  // The range tests above leave x and y at 4096 or less, so the casts to signed numbers keep their
  // values.
  return engine::ClipboardPlacement{width, height, static_cast<std::int64_t>(x), static_cast<std::int64_t>(y),
                                    source_width, source_height};
}

}  // namespace tavelu::application
