#include "engine/replay/journal_entry.h"

#define ZLIB_CONST
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <memory>

#include "common/action_error_json.h"
#include "common/base64.h"
#include "common/parallel_work.h"
#include "common/json/form.h"
#include "common/json/text_reader.h"
#include "engine/forms/composition.h"
#include "engine/replay/detail/base64_runs.h"
#include "engine/replay/journal_source.h"
#include "engine/replay/verification_memo.h"

namespace tavelu::engine::replay {
namespace {

using json::FieldRule;
using json::TextReader;

// ---- Writing ------------------------------------------------------------------------

using Emitter = json::TextEmitter<JournalSink>;

bool write_digest(Emitter& out, std::string_view key, const Digest& digest) {
  if (!out.key(key) || !out.begin_array()) return false;
  for (const std::uint8_t byte : digest)
    if (!out.unsigned_integer(byte)) return false;
  return out.end_array();
}

template <typename Sample>
std::string block_text(const std::vector<Sample>& values) {
  return encode_base64({reinterpret_cast<const std::uint8_t*>(values.data()), values.size() * sizeof(Sample)});
}

// One element of "changes" or "mask_changes": the plane key, the tile, the
// block under its one key (its text made already when `text` is given), the
// reuse and the XOR flag.
template <typename AnyEmitter, typename C>
bool write_change(AnyEmitter& out, std::string_view plane_key, std::uint64_t plane, std::string_view block_key,
                  const C& change, const std::string* text = nullptr) {
  if (!out.begin_object() || !out.key(plane_key) || !out.unsigned_integer(plane) || !out.key("tile") ||
      !out.unsigned_integer(change.tile))
    return false;
  if (change.block != nullptr) {
    if (!out.key("block") || !out.begin_object() || !out.key(block_key) ||
        !out.plain_string(text != nullptr ? *text : block_text(*change.block)) || !out.end_object())
      return false;
  }
  if (change.reuse && !write_journal_reuse_field(out, *change.reuse)) return false;
  return out.key("xor") && out.boolean(change.xored) && out.end_object();
}

// The elements' texts are made on the shared workers this many at a time,
// ahead of writing them in order.
constexpr std::size_t kTextsAhead = 512;
constexpr std::size_t kTextsPerPiece = 16;

// The whole compact texts of up to kTextsAhead elements of "changes" from
// `first`, by the writer of one element; empty when one could not be written.
std::vector<std::string> element_texts(const std::vector<Change>& changes, std::size_t first) {
  const std::size_t count = std::min(kTextsAhead, changes.size() - first);
  std::vector<std::string> texts(count);
  run_in_parallel((count + kTextsPerPiece - 1) / kTextsPerPiece, [&](std::size_t piece) {
    const std::size_t end = std::min(count, (piece + 1) * kTextsPerPiece);
    for (std::size_t i = piece * kTextsPerPiece; i < end; ++i) {
      const Change& change = changes[first + i];
      std::string& text = texts[i];
      json::StringSink sink{text};
      json::TextEmitter element(sink);
      if (change.block != nullptr) {
        const std::string block = block_text(*change.block);
        text.reserve(block.size() + 96);
        if (!write_change(element, "layer", change.layer, "pixels", change, &block)) text.clear();
      } else if (!write_change(element, "layer", change.layer, "pixels", change)) {
        text.clear();
      }
    }
  });
  return texts;
}

// `texts`: those of the first elements, made already.
bool write_tile_changes_field(Emitter& out, const std::vector<Change>& changes, std::vector<std::string> texts) {
  if (!out.key("changes") || !out.begin_array()) return false;
  for (std::size_t first = 0; first < changes.size(); first += kTextsAhead) {
    if (first > 0) texts = element_texts(changes, first);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // Written through this emitter when made apart failed, so that its fault is this emitter's.
      const bool written = !texts[i].empty() ? out.compact_value(texts[i])
                                             : write_change(out, "layer", changes[first + i].layer, "pixels",
                                                            changes[first + i]);
      if (!written) return false;
      texts[i] = std::string();
    }
  }
  return out.end_array();
}

bool write_mask_changes_field(Emitter& out, const std::vector<MaskChange>& changes) {
  if (!out.key("mask_changes") || !out.begin_array()) return false;
  for (const MaskChange& change : changes)
    if (!write_change(out, "mask_id", change.mask_id, "bytes", change)) return false;
  return out.end_array();
}

// Everything ahead of the "after" hash is made, its full pieces handed to
// the workers, before `after` is asked for it.
bool write_event(Emitter& out, const Event& event, const std::function<Digest()>& after) {
  std::vector<std::string> texts = element_texts(event.changes, 0);
  if (!out.begin_object() || !out.key("sequence") || !out.unsigned_integer(event.sequence) ||
      !out.key("elapsed_ms") || !out.unsigned_integer(event.elapsed_ms) ||
      !write_journal_source_field(out, event.source) || !out.key("success") || !out.boolean(event.success) ||
      !out.key("error") || !(event.error ? out.string(*event.error) : out.null()) ||
      !write_digest(out, "before", event.before))
    return false;
  if (!write_digest(out, "after", after())) return false;
  if (event.metadata && !write_journal_metadata_field(out, *event.metadata)) return false;
  if (event.metadata_delta && !(out.key("metadata_delta") && out.value(*event.metadata_delta))) return false;
  if (!out.key("replace") || !out.boolean(event.replace) ||
      !write_tile_changes_field(out, event.changes, std::move(texts)))
    return false;
  if (event.mask_version && !(out.key("mask_version") && out.unsigned_integer(*event.mask_version))) return false;
  if (!event.mask_changes.empty() && !write_mask_changes_field(out, event.mask_changes)) return false;
  return out.end_object();
}

// ---- Base64 blocks ------------------------------------------------------------------

constexpr std::array<std::int8_t, 256> base64_values = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) values[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  return values;
}();

int value_of(char c) { return base64_values[static_cast<unsigned char>(c)]; }

// The messages of one block kind's faults.
struct Base64Rules {
  std::size_t max_length;
  const char* length;
  const char* data;
  const char* padding;
  // Null: spare bits and three "=" are not checked.
  const char* noncanonical;
};

constexpr Base64Rules pixel_rules{21848, "Invalid replay pixel block", "Invalid base64 pixel data",
                                  "Invalid base64 padding", nullptr};
constexpr Base64Rules mask_rules{5464, "Invalid A8 replay byte block", "Invalid A8 base64 data",
                                 "Invalid A8 base64 padding", "Noncanonical A8 base64 padding"};

// Each character's value placed where it goes in its group's 24 bits, or a
// high bit that no valid group reaches: the four lookups OR'd show a group's
// bytes, or that it holds something to look at closely.
constexpr std::uint32_t kNotInAlphabet = 0x80000000u;
using PlacedValues = std::array<std::array<std::uint32_t, 256>, 4>;
constexpr PlacedValues placed_values = [] {
  PlacedValues placed{};
  for (unsigned place = 0; place < 4; ++place)
    for (unsigned c = 0; c < 256; ++c) {
      const int value = base64_values[c];
      placed[place][c] = value < 0 ? kNotInAlphabet : static_cast<std::uint32_t>(value) << (18 - 6 * place);
    }
  return placed;
}();

bool fits_length(std::string_view text, const Base64Rules& rules) {
  return !text.empty() && text.size() <= rules.max_length && text.size() % 4 == 0;
}

// Groups of four of a text that fits the length, each examined left to
// right; the first fault decides. Writes at most text.size() / 4 * 3 bytes
// to `out` and answers how many.
Result<std::size_t, std::string> decode_block_into(std::string_view text, const Base64Rules& rules, std::uint8_t* out) {
  std::uint8_t* const start = out;
  const auto* chars = reinterpret_cast<const unsigned char*>(text.data());
  // Groups of four valid characters (all but the last group), decoded
  // without a second look; the first group with anything else goes to the
  // careful loop below, which names its fault.
  std::size_t g = detail::decode_base64_runs(chars, text.size() - 4, out, text.size() / 4 * 3);
  out += g / 4 * 3;
  for (; g + 4 < text.size(); g += 4) {
    const std::uint32_t word = placed_values[0][chars[g]] | placed_values[1][chars[g + 1]] |
                               placed_values[2][chars[g + 2]] | placed_values[3][chars[g + 3]];
    if ((word & kNotInAlphabet) != 0) break;
    out[0] = static_cast<std::uint8_t>(word >> 16);
    out[1] = static_cast<std::uint8_t>(word >> 8);
    out[2] = static_cast<std::uint8_t>(word);
    out += 3;
  }
  bool padded = false;
  for (; g < text.size(); g += 4) {
    const std::string_view group = text.substr(g, 4);
    if (padded) return fail(std::string(value_of(group[0]) >= 0 || group[0] == '=' ? rules.padding : rules.data));
    std::array<int, 4> values{};
    int pads = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const char c = group[i];
      if (c == '=') {
        // Only the forms "xxx=" and "xx==" pad; three "=" are refused later
        // as noncanonical where that is checked.
        if (rules.noncanonical == nullptr && i < 2) return fail(std::string(rules.padding));
        ++pads;
        continue;
      }
      values[i] = value_of(c);
      if (values[i] < 0) return fail(std::string(rules.data));
      if (pads > 0) return fail(std::string(rules.padding));
    }
    if (rules.noncanonical != nullptr && pads > 0) {
      const bool canonical = pads == 1 ? (values[2] & 0x03) == 0 : pads == 2 && (values[1] & 0x0F) == 0;
      if (!canonical) return fail(std::string(rules.noncanonical));
    }
    const std::uint32_t word = static_cast<std::uint32_t>(values[0]) << 18 | static_cast<std::uint32_t>(values[1]) << 12 |
                               static_cast<std::uint32_t>(values[2]) << 6 | static_cast<std::uint32_t>(values[3]);
    *out++ = static_cast<std::uint8_t>(word >> 16);
    if (pads < 2) *out++ = static_cast<std::uint8_t>(word >> 8);
    if (pads < 1) *out++ = static_cast<std::uint8_t>(word);
    padded = pads > 0;
  }
  return static_cast<std::size_t>(out - start);
}

// ---- Reading ------------------------------------------------------------------------

constexpr std::array<std::string_view, 13> event_fields = {
    "sequence", "elapsed_ms", "source",  "success", "error",        "before",      "after",
    "metadata", "metadata_delta", "replace", "changes", "mask_version", "mask_changes"};
constexpr std::array<FieldRule, 13> event_rules = {
    FieldRule::required,  FieldRule::required,  FieldRule::required, FieldRule::required, FieldRule::defaulted,
    FieldRule::required,  FieldRule::required,  FieldRule::defaulted, FieldRule::defaulted, FieldRule::required,
    FieldRule::required,  FieldRule::defaulted, FieldRule::defaulted};
constexpr json::RecordShape event_shape{"Event", event_fields, event_rules, json::UnknownKeys::refuse};

constexpr std::array<std::string_view, 5> change_fields = {"layer", "tile", "block", "reuse", "xor"};
constexpr std::array<std::string_view, 5> mask_change_fields = {"mask_id", "tile", "block", "reuse", "xor"};
constexpr std::array<FieldRule, 5> change_rules = {FieldRule::required, FieldRule::required, FieldRule::defaulted,
                                                   FieldRule::defaulted, FieldRule::defaulted};
constexpr json::RecordShape change_shape{"Change", change_fields, change_rules, json::UnknownKeys::refuse};
constexpr json::RecordShape mask_change_shape{"MaskChange", mask_change_fields, change_rules,
                                              json::UnknownKeys::refuse};

constexpr std::array<std::string_view, 1> pixels_field = {"pixels"};
constexpr std::array<std::string_view, 1> bytes_field = {"bytes"};
constexpr std::array<FieldRule, 1> block_rules = {FieldRule::required};
constexpr json::RecordShape block_shape{"Block", pixels_field, block_rules, json::UnknownKeys::refuse};
constexpr json::RecordShape mask_block_shape{"MaskBlock", bytes_field, block_rules, json::UnknownKeys::refuse};

constexpr auto digest_codec = json::codec::fixed_array<32>(json::codec::u8, "an array of length 32");

bool read_optional_unsigned(TextReader& reader, std::optional<std::uint64_t>& out, const json::UnsignedWidth& width) {
  bool is_null = false;
  if (!reader.read_null(is_null)) return false;
  if (is_null) {
    out.reset();
    return true;
  }
  std::uint64_t value = 0;
  if (!reader.read_unsigned(value, width)) return false;
  out = value;
  return true;
}

bool read_block(TextReader& reader, PixelBlock& out, LiteralBlockMemo* memo) {
  bool is_null = false;
  if (!reader.read_null(is_null)) return false;
  if (is_null) return true;
  return reader.read_record(block_shape, [&](std::size_t) {
    std::string_view text;
    if (!reader.read_string_view(text)) return false;
    if (memo == nullptr) {
      auto decoded = decode_pixel_block(text);
      if (!decoded.ok()) return reader.fail_here(std::move(decoded).error());
      out = std::make_shared<const std::vector<std::uint32_t>>(std::move(decoded).value());
      return true;
    }
    // Decoded aside: a block met before is shared, not held again.
    thread_local std::vector<std::uint32_t> words;
    auto decoded = decode_pixel_words(text, words);
    if (!decoded.ok()) return reader.fail_here(std::move(decoded).error());
    out = memo->block_of(std::span<const std::uint32_t>(words.data(), *decoded));
    return true;
  });
}

bool read_block(TextReader& reader, ByteBlock& out, LiteralBlockMemo*) {
  bool is_null = false;
  if (!reader.read_null(is_null)) return false;
  if (is_null) return true;
  return reader.read_record(mask_block_shape, [&](std::size_t) {
    std::string_view text;
    if (!reader.read_string_view(text)) return false;
    auto decoded = decode_mask_block_bytes(text);
    if (!decoded.ok()) return reader.fail_here(std::move(decoded).error());
    out = std::make_shared<const std::vector<std::uint8_t>>(std::move(decoded).value());
    return true;
  });
}

template <typename C>
bool read_change(TextReader& reader, const json::RecordShape& shape, std::uint64_t C::*plane, C& out,
                 LiteralBlockMemo* memo = nullptr) {
  return reader.read_record(shape, [&](std::size_t field) {
    switch (field) {
      case 0: return reader.read_unsigned(out.*plane, json::kU64);
      case 1: return reader.read_unsigned(out.tile, json::kU64);
      case 2: return read_block(reader, out.block, memo);
      case 3: return read_optional_unsigned(reader, out.reuse, json::kU64);
      default: return reader.read_bool(out.xored);
    }
  });
}

bool read_tile_changes(TextReader& reader, std::vector<Change>& out, LiteralBlockMemo* memo) {
  std::vector<Change> changes;
  if (!reader.read_list(
          [&] { return read_change(reader, change_shape, &Change::layer, changes.emplace_back(), memo); }))
    return false;
  out = std::move(changes);
  return true;
}

bool read_mask_tile_changes(TextReader& reader, std::vector<MaskChange>& out) {
  TextReader::Container list;
  if (!reader.open_list(list, "a bounded list of A8 tile changes")) return false;
  std::vector<MaskChange> changes;
  bool ok = true;
  for (;;) {
    bool present = false;
    if (!reader.next_element(list, present)) return false;
    if (!present) break;
    if (changes.size() == kMaxMaskChanges) {
      ok = reader.fail("Too many A8 tile changes");
      break;
    }
    if (!read_change(reader, mask_change_shape, &MaskChange::mask_id, changes.emplace_back())) {
      ok = false;
      break;
    }
  }
  if (!reader.close(list, ok)) return false;
  out = std::move(changes);
  return true;
}

bool read_event_field(TextReader& reader, std::size_t field, Event& event, LiteralBlockMemo* memo) {
  switch (field) {
    case 0: return reader.read_unsigned(event.sequence, json::kU64);
    case 1: return reader.read_unsigned(event.elapsed_ms, json::kU64);
    case 2: return read_journal_source(reader, event.source);
    case 3: return reader.read_bool(event.success);
    case 4: {
      bool is_null = false;
      if (!reader.read_null(is_null)) return false;
      if (is_null) {
        event.error.reset();
        return true;
      }
      return reader.read_string(event.error.emplace());
    }
    case 5: return digest_codec.read(reader, event.before);
    case 6: return digest_codec.read(reader, event.after);
    case 7: {
      bool is_null = false;
      if (!reader.read_null(is_null)) return false;
      if (is_null) {
        event.metadata.reset();
        return true;
      }
      return read_text<Metadata>(reader, event.metadata.emplace());
    }
    case 8: {
      json::Value delta;
      if (!reader.read_value(delta)) return false;
      if (delta.is_null()) {
        event.metadata_delta.reset();
      } else {
        event.metadata_delta = std::move(delta);
      }
      return true;
    }
    case 9: return reader.read_bool(event.replace);
    case 10: return read_tile_changes(reader, event.changes, memo);
    case 11: {
      std::optional<std::uint64_t> version;
      if (!read_optional_unsigned(reader, version, json::kU32)) return false;
      if (version) {
        event.mask_version = static_cast<std::uint32_t>(*version);
      } else {
        event.mask_version.reset();
      }
      return true;
    }
    default: return read_mask_tile_changes(reader, event.mask_changes);
  }
}

ActionError integrity_error(std::string message) { return make_action_error("replay_integrity", std::move(message)); }

}  // namespace

Result<std::vector<std::uint8_t>> encode_replay_entry(const Event& event, std::uint64_t text_limit) {
  return encode_replay_entry(event, [&event] { return event.after; }, text_limit);
}

Result<std::vector<std::uint8_t>> encode_replay_entry(const Event& event, const std::function<Digest()>& after,
                                                      std::uint64_t text_limit) {
  JournalSink sink(text_limit);
  Emitter out(sink);
  if (!write_event(out, event, after)) return fail(action_error_from_json_error(out.take_error()));
  json::Error error;
  if (!sink.finish(error)) return fail(action_error_from_io_error(IoError{std::move(error.description)}));
  return sink.take_compressed();
}

namespace {

// Inflates into `text` from its start and answers how many bytes of it are
// the text; `text` grows as needed and keeps any room it had. The output is
// taken 64 KiB per call, so that where the stream ends, breaks or passes the
// limit is found at the same point whatever room `text` had.
Result<std::size_t> inflate_into(std::span<const std::uint8_t> payload, std::uint64_t limit, std::string& text) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return fail(action_error_from_io_error(IoError{"corrupt deflate stream"}));
  const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
  // zlib counts in 32 bits; larger payloads are handed over in pieces.
  constexpr std::size_t piece = std::size_t{1} << 30;
  constexpr std::size_t step = 65536;
  std::size_t produced_total = 0;
  std::size_t consumed = 0;
  for (;;) {
    if (z.avail_in == 0 && consumed < payload.size()) {
      const std::size_t size = std::min(piece, payload.size() - consumed);
      z.next_in = payload.data() + consumed;
      z.avail_in = static_cast<uInt>(size);
      consumed += size;
    }
    if (text.size() < produced_total + step) text.resize(std::max(produced_total + step, text.size() * 2));
    z.next_out = reinterpret_cast<Bytef*>(text.data() + produced_total);
    z.avail_out = static_cast<uInt>(step);
    const int result = inflate(&z, Z_NO_FLUSH);
    const std::size_t produced = step - z.avail_out;
    if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_STREAM_ERROR)
      return fail(action_error_from_io_error(IoError{"corrupt deflate stream"}));
    // Stop once more than the limit came out.
    produced_total += produced;
    if (produced_total > limit) return static_cast<std::size_t>(limit + 1);
    if (result == Z_STREAM_END) return produced_total;
    if (result == Z_BUF_ERROR || (produced == 0 && z.avail_in == 0 && consumed == payload.size()))
      return fail(action_error_from_io_error(IoError{"incomplete deflate stream"}));
  }
}

// Each thread's room, kept between entries unless it grew large.
constexpr std::size_t kKeptTextBytes = std::size_t{8} << 20;

// The most text a raw DEFLATE stream of `size` bytes can yield: a match of
// 258 bytes takes two bits at the least; a little more for a first literal.
std::uint64_t most_inflated_bytes(std::uint64_t size) { return size * 1032 + 4096; }

Result<Event> read_event_text(std::string_view text, LiteralBlockMemo* memo) {
  TextReader reader(text);
  Event event;
  const bool ok =
      reader.read_record(event_shape, [&](std::size_t field) { return read_event_field(reader, field, event, memo); });
  if (!ok || !reader.finish()) return fail(replay_integrity_error_from_json(reader.take_error()));
  return event;
}

}  // namespace

struct EntryTextRoom::State {
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater{
      nullptr, libdeflate_free_decompressor};
  // Where the streaming inflater writes when the one-shot one refused.
  std::string fallback;
};

EntryTextRoom::EntryTextRoom() : state_(std::make_unique<State>()) {}
EntryTextRoom::~EntryTextRoom() = default;
EntryTextRoom::EntryTextRoom(EntryTextRoom&&) noexcept = default;
EntryTextRoom& EntryTextRoom::operator=(EntryTextRoom&&) noexcept = default;

std::size_t EntryTextRoom::capacity() const { return state_->capacity + state_->fallback.size(); }

void EntryTextRoom::release() {
  state_->bytes.reset();
  state_->capacity = 0;
  std::string().swap(state_->fallback);
}

Result<Event> read_replay_entry(std::span<const std::uint8_t> payload, EntryTextRoom& room, std::uint64_t text_limit,
                                LiteralBlockMemo* memo) {
  EntryTextRoom::State& state = room.state();
  // The whole payload is at hand, so a one-shot decoder writes the text
  // about twice as fast as streaming inflate. Whatever fails (a fault of
  // the stream or of its text, more than the limit) is read again by the
  // streaming inflater, whose answer stands: the one-shot decoder takes a
  // few damaged streams the other refuses, which are reported as damaged
  // streams, not as the text they made.
  const std::uint64_t room_needed = std::min(text_limit, most_inflated_bytes(payload.size())) + 1;
  if (state.capacity < room_needed) {
    state.bytes.reset();
    // Only the pages the text reaches are ever touched.
    state.bytes = std::make_unique_for_overwrite<char[]>(room_needed);
    state.capacity = room_needed;
  }
  if (state.inflater == nullptr) state.inflater.reset(libdeflate_alloc_decompressor());
  std::size_t consumed = 0;
  std::size_t produced = 0;
  if (state.inflater != nullptr &&
      libdeflate_deflate_decompress_ex(state.inflater.get(), payload.data(), payload.size(), state.bytes.get(),
                                       room_needed, &consumed, &produced) == LIBDEFLATE_SUCCESS &&
      produced <= text_limit) {
    auto event = read_event_text(std::string_view(state.bytes.get(), produced), memo);
    if (event.ok()) return event;
  }
  auto size = inflate_into(payload, text_limit, state.fallback);
  if (!size.ok()) return fail(std::move(size).error());
  if (*size > text_limit) return fail(integrity_error("Replay entry exceeds the decoding limit"));
  return read_event_text(std::string_view(state.fallback.data(), *size), memo);
}

Result<std::string> inflate_entry_text(std::span<const std::uint8_t> payload, std::uint64_t limit) {
  std::string text;
  auto size = inflate_into(payload, limit, text);
  if (!size.ok()) return fail(std::move(size).error());
  text.resize(*size);
  return text;
}

Result<Event> read_replay_entry(std::span<const std::uint8_t> payload, std::uint64_t text_limit) {
  thread_local EntryTextRoom room;
  struct Shrink {
    ~Shrink() {
      if (room.capacity() > kKeptTextBytes) room.release();
    }
  } shrink;
  return read_replay_entry(payload, room, text_limit);
}

Result<std::size_t, std::string> decode_pixel_words(std::string_view text, std::vector<std::uint32_t>& words) {
  // The bytes land straight in the words' storage: in memory order they are
  // the little-endian words.
  if (!fits_length(text, pixel_rules)) return fail(std::string(pixel_rules.length));
  const std::size_t room = (text.size() / 4 * 3 + 3) / 4;
  if (words.size() < room) words.resize(room);
  auto bytes = decode_block_into(text, pixel_rules, reinterpret_cast<std::uint8_t*>(words.data()));
  if (!bytes.ok()) return fail(std::move(bytes).error());
  if (*bytes % 4 != 0) return fail(std::string("Invalid pixel byte count"));
  const std::size_t count = *bytes / 4;
  if constexpr (std::endian::native != std::endian::little) {
    for (std::size_t k = 0; k < count; ++k) {
      const auto* b = reinterpret_cast<const std::uint8_t*>(&words[k]);
      words[k] = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                 static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
  }
  return count;
}

Result<std::vector<std::uint32_t>, std::string> decode_pixel_block(std::string_view text) {
  std::vector<std::uint32_t> pixels;
  auto count = decode_pixel_words(text, pixels);
  if (!count.ok()) return fail(std::move(count).error());
  pixels.resize(*count);
  return pixels;
}

Result<std::vector<std::uint8_t>, std::string> decode_mask_block_bytes(std::string_view text) {
  if (!fits_length(text, mask_rules)) return fail(std::string(mask_rules.length));
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
  auto count = decode_block_into(text, mask_rules, bytes.data());
  if (!count.ok()) return fail(std::move(count).error());
  if (*count > 4096) return fail(std::string("Oversized A8 replay byte block"));
  bytes.resize(*count);
  return bytes;
}

ActionError replay_integrity_error_from_json(json::Error error) {
  return integrity_error(error.message());
}

}  // namespace tavelu::engine::replay
