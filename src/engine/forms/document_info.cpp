/*
 * Reads and writes document information and its pixel density, joining field tables to checks on
 * the finished record. The background colour is a packed 32-bit number in memory and a string in
 * JSON; its codec delegates to the parse and text functions defined further down, which callers
 * can also use directly. The definition macros at the end turn the tables into the public
 * operations.
 */
#include "engine/forms/document_info.h"

#include <array>

#include "common/hex_digest.h"
#include "engine/document/record_checks.h"
#include "engine/forms/detail/definitions.h"

namespace tavelu::engine {
namespace {

// The enumeration codec ties these names to StoredDensity::Unit, so their order has to stay in
// step with the enumerators.
constexpr std::array<std::string_view, 2> unit_names = {"unspecified", "meter"};

// A JSON string, checked as soon as it is read.
struct BackgroundCodec {
  template <typename E>
  bool write(E& emitter, std::uint32_t background) const {
    return emitter.string(initial_background_text(background));
  }
  // The text is only a view, so it is parsed at once, before the reader is used again. A parse
  // failure is handed to the reader, which makes it an ordinary read error, and out is set only
  // after the parse succeeds.
  bool read(json::TextReader& reader, std::uint32_t& out) const {
    std::string_view text;
    if (!reader.read_string_view(text)) return false;
    auto parsed = parse_initial_background(text);
    if (!parsed.ok()) return reader.fail(std::move(parsed).error());
    out = *parsed;
    return true;
  }
  template <typename Node>
  bool read(const Node& node, std::uint32_t& out, json::Error& error) const {
    std::string text;
    if (!json::tree::read_string(node, text, error)) return false;
    auto parsed = parse_initial_background(text);
    if (!parsed.ok()) return json::tree::fail(error, std::move(parsed).error());
    out = *parsed;
    return true;
  }
};

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {
using engine::DocumentInfo;
using engine::StoredDensity;

template <>
struct Form<StoredDensity> {
  static constexpr std::string_view name = "StoredDensity";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("xppu", &StoredDensity::xppu, codec::u32), field("yppu", &StoredDensity::yppu, codec::u32),
      field("unit", &StoredDensity::unit, codec::enumeration<StoredDensity::Unit>(engine::unit_names))};
  // Validates the members together, for rules that no single field's codec can see, and leaves
  // those rules to the engine's own validator rather than repeating them here.
  static Result<void, std::string> check(const StoredDensity& density) {
    return engine::validate_png_density(density);
  }
};

template <>
struct Form<DocumentInfo> {
  static constexpr std::string_view name = "Stored";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("resolution_ppi", &DocumentInfo::resolution_ppi, codec::u32, FieldRule::defaulted),
      field("resolution_explicit", &DocumentInfo::resolution_explicit, codec::boolean, FieldRule::defaulted,
            Omit::when_default),
      field("png_density", &DocumentInfo::png_density, codec::optional(codec::nested<StoredDensity>),
            FieldRule::defaulted, Omit::when_default),
      field("initial_background", &DocumentInfo::initial_background, engine::BackgroundCodec{},
            FieldRule::defaulted)};
  static Result<void, std::string> check(const DocumentInfo& info) { return engine::validate_document_info(info); }
};

}  // namespace tavelu::json

namespace tavelu::engine {

// Gives 0 for "transparent" and an opaque colour with the top byte FF for the hex form: "#FF8000"
// becomes 0xFFFF8000. Black is 0xFF000000, so it can't be confused with transparent. The word is
// matched exactly, and other lengths, such as a three-digit short form, are refused.
Result<std::uint32_t, std::string> parse_initial_background(std::string_view text) {
  if (text == "transparent") return std::uint32_t{0};
  if (text.size() == 7 && text[0] == '#') {
    std::uint32_t rgb = 0;
    bool digits = true;
    for (std::size_t i = 1; i < 7; ++i) {
      const int digit = hex_digit_value(text[i]);
      digits = digits && digit >= 0;
      // A bad character adds 0 so that a negative digit value never reaches the shift; the digits
      // flag has already recorded it and stays false, so the number is then discarded.
      rgb = rgb << 4 | static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
    }
    if (digits) return 0xFF000000u | rgb;
  }
  return fail(std::string("Background must be transparent or #RRGGBB"));
}

// Inverse of the parser for the values it yields: only 0 becomes "transparent", and the top byte
// is not written because the parser always sets it to FF for a colour.
std::string initial_background_text(std::uint32_t background) {
  if (background == 0) return "transparent";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "#";
  // Takes six hex digits from the highest colour digit down, at shifts 20, 16, 12, 8, 4 and 0;
  // 0xFFFF8000 gives F, F, 8, 0, 0, 0.
  for (int shift = 20; shift >= 0; shift -= 4) text.push_back(kHex[(background >> shift) & 0xF]);
  return text;
}

// The optional density gets operations of its own beside the full record, built on the same nested
// StoredDensity form that the "png_density" field uses, so both share one set of names and checks.
TAVELU_FORM_DEFINITIONS(DocumentInfo, json::codec::nested<DocumentInfo>)
TAVELU_FORM_DEFINITIONS(OptionalStoredDensity, json::codec::optional(json::codec::nested<StoredDensity>))

}  // namespace tavelu::engine
