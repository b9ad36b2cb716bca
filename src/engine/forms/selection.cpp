/*
 * Carries packed selection planes between JSON and the engine's stored form. Reading goes through
 * a plain record of width, height and hex text, which is decoded at once, so a plane that does not
 * decode never reaches the selection state. Writing skips the record and emits the stored members
 * directly.
 */
#include "engine/forms/selection.h"

#include "engine/forms/detail/definitions.h"

namespace tavelu::engine {
namespace {

// The packed form of one plane, as it stands in JSON.
struct WireRecord {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::string deflate_hex;
};

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {

template <>
struct Form<engine::WireRecord> {
  using W = engine::WireRecord;
  static constexpr std::string_view name = "Wire";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // The writer below spells these keys by hand, and unknown keys are refused here, so a key
  // renamed on one side only would make written planes unreadable.
  static constexpr auto fields = std::tuple{field("width", &W::width, codec::usize),
                                            field("height", &W::height, codec::usize),
                                            field("deflate_hex", &W::deflate_hex, codec::string)};
};

}  // namespace tavelu::json

namespace tavelu::engine {
namespace {

// null, or a Wire decoded as soon as it has been read; a decoding fault waits
// for the record around it. Writing copies the stored text; nothing is
// compressed again.
struct WireCodec {
  template <typename E>
  bool write(E& emitter, const SharedSelectionWire& wire) const {
    if (!wire) return emitter.null();
    return emitter.begin_object() && emitter.key("width") && emitter.unsigned_integer(wire->width) &&
           emitter.key("height") && emitter.unsigned_integer(wire->height) && emitter.key("deflate_hex") &&
           emitter.string(wire->deflate_hex) && emitter.end_object();
  }
  bool read(json::TextReader& reader, SharedSelectionWire& out) const {
    bool is_null = false;
    // The return value reports a reader fault and the flag whether a null was there. When it was
    // not, the value is still to be read, and the record's reader takes it from there.
    if (!reader.read_null(is_null)) return false;
    if (is_null) {
      out.reset();
      return true;
    }
    WireRecord record;
    if (!json::codec::nested<WireRecord>.read(reader, record)) return false;
    // The hex text is moved into the decoder to spare a copy of what may be a long string; the
    // record is not used afterwards. The output is assigned only once decoding succeeds, so a
    // fault leaves the earlier plane in place, while null clears it.
    auto decoded = decode_selection_wire(record.width, record.height, std::move(record.deflate_hex));
    if (!decoded.ok()) return reader.fail(std::move(decoded).error());
    out = std::move(*decoded);
    return true;
  }
  // Follows the text reader step by step, with the same decoder, so both accept the same planes.
  template <typename Node>
  bool read(const Node& node, SharedSelectionWire& out, json::Error& error) const {
    if (json::tree::is_null(node)) {
      out.reset();
      return true;
    }
    WireRecord record;
    if (!json::codec::nested<WireRecord>.read(node, record, error)) return false;
    auto decoded = decode_selection_wire(record.width, record.height, std::move(record.deflate_hex));
    if (!decoded.ok()) return json::tree::fail(error, std::move(decoded).error());
    out = std::move(*decoded);
    return true;
  }
};
constexpr WireCodec wire_codec{};

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {

template <>
struct Form<engine::SelectionState> {
  using S = engine::SelectionState;
  static constexpr std::string_view name = "SelectionState";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Both planes may be absent, and an explicit null reads as no plane too.
  static constexpr auto fields = std::tuple{
      field("current", &S::current, engine::wire_codec, FieldRule::defaulted, Omit::when_default),
      field("previous", &S::previous, engine::wire_codec, FieldRule::defaulted, Omit::when_default)};
};

}  // namespace tavelu::json

namespace tavelu::engine {

TAVELU_FORM_DEFINITIONS(SelectionState, json::codec::nested<SelectionState>)
TAVELU_FORM_DEFINITIONS(SharedSelectionWire, wire_codec)

}  // namespace tavelu::engine
