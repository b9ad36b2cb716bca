/*
 * Turns the adjustment parameter records into JSON and back. Each Form specialization is a
 * compile-time table that ties a key to a member, a codec and the rule for a missing key. An outer
 * record reaches an inner one through codec::nested, so the inner table stands first. Byte values
 * share one codec, which takes a number from text, a value tree or a buffered value and puts it to
 * one test. The macro lines near the end bind the four outer records to their tables.
 */
#include "engine/forms/adjustments.h"

#include <array>
#include <cmath>
#include <string_view>

#include "engine/forms/detail/definitions.h"

namespace tavelu::engine {
namespace {

using namespace json::codec;
using json::field;
using json::FieldRule;
using json::Omit;

constexpr std::string_view endpoint_message = "Levels endpoints require integral bytes from 0 to 255";
// The enumeration codec is given just the enum type and this list, so the order of the names is
// what ties each one to its enumerator.
constexpr std::array<std::string_view, 2> interpolation_names = {"linear", "smooth"};
constexpr std::array<std::string_view, 2> effect_names = {"threshold", "posterize"};

// Any value is read whole; only a finite whole number 0..255 is a byte.
struct EndpointCodec {
  template <typename E>
  bool write(E& emitter, std::uint8_t value) const { return emitter.unsigned_integer(value); }
  // The value is buffered before it is judged, so a string or an object in this place gets the
  // endpoint message and not a type fault. Text that cannot be read at all fails in read_content,
  // before that message is reached.
  bool read(json::TextReader& reader, std::uint8_t& out) const {
    json::Content value;
    return reader.read_content(value) && (accept(value, out) || reader.fail(std::string(endpoint_message)));
  }
  bool read(const json::Value& node, std::uint8_t& out, json::Error& error) const {
    return (node.is_number() && accept(node.get<double>(), out)) || json::tree::fail(error, std::string(endpoint_message));
  }
  bool read(const json::Content& node, std::uint8_t& out, json::Error& error) const {
    return accept(node, out) || json::tree::fail(error, std::string(endpoint_message));
  }
  static bool accept(const json::Content& value, std::uint8_t& out) {
    return value.is_number() && accept(value.number(), out);
  }
  // The range is tested before the cast, because casting a double that does not fit a byte is
  // undefined. 255.0 gives 255 and -0.0 gives 0; 254.5 fails because its floor is 254, and 256
  // fails on range. On failure `out` keeps its old value.
  static bool accept(double number, std::uint8_t& out) {
    if (!std::isfinite(number) || std::floor(number) != number || number < 0.0 || number > 255.0) return false;
    out = static_cast<std::uint8_t>(number);
    return true;
  }
};
constexpr EndpointCodec endpoint{};

constexpr auto defaulted = FieldRule::defaulted;

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {
using namespace tavelu::engine;

template <>
struct Form<LevelsRange> {
  static constexpr std::string_view name = "LevelsRange";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Only the four byte fields are range-checked here; gamma is read as a plain 64-bit float.
  static constexpr auto fields = std::tuple{
      field("input_black", &LevelsRange::input_black, endpoint, defaulted),
      field("input_white", &LevelsRange::input_white, endpoint, defaulted),
      field("gamma", &LevelsRange::gamma, codec::f64, defaulted),
      field("output_black", &LevelsRange::output_black, endpoint, defaulted),
      field("output_white", &LevelsRange::output_white, endpoint, defaulted)};
};

template <>
struct Form<LevelsChannels> {
  static constexpr std::string_view name = "LevelsChannels";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("red", &LevelsChannels::red, codec::nested<LevelsRange>, defaulted),
      field("green", &LevelsChannels::green, codec::nested<LevelsRange>, defaulted),
      field("blue", &LevelsChannels::blue, codec::nested<LevelsRange>, defaulted)};
};

// Repeats the five LevelsRange fields at the top level and adds the per-channel ranges under
// "channels". A change to the LevelsRange table does not reach these five, so both tables need the
// edit.
template <>
struct Form<Levels> {
  static constexpr std::string_view name = "Levels";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("input_black", &Levels::input_black, endpoint, defaulted),
      field("input_white", &Levels::input_white, endpoint, defaulted),
      field("gamma", &Levels::gamma, codec::f64, defaulted),
      field("output_black", &Levels::output_black, endpoint, defaulted),
      field("output_white", &Levels::output_white, endpoint, defaulted),
      // Left out when all three channels are the identity range.
      field("channels", &Levels::channels, codec::nested<LevelsChannels>, defaulted, Omit::when_default)};
};

template <>
struct Form<CurvePoint> {
  static constexpr std::string_view name = "Point";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // No rule is given, so both coordinates are required, unlike the defaulted fields of the records
  // around it.
  static constexpr auto fields = std::tuple{field("input", &CurvePoint::input, endpoint),
                                            field("output", &CurvePoint::output, endpoint)};
};

template <>
struct Form<Curve> {
  static constexpr std::string_view name = "Curve";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // The list codec checks each point on its own; this table sets no rule on how many points there
  // are or how their inputs are ordered.
  static constexpr auto fields = std::tuple{
      field("interpolation", &Curve::interpolation, codec::enumeration<CurveInterpolation>(interpolation_names),
            defaulted),
      field("points", &Curve::points, codec::list(codec::nested<CurvePoint>), defaulted)};
};

template <>
struct Form<Curves> {
  static constexpr std::string_view name = "Curves";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{field("master", &Curves::master, codec::nested<Curve>, defaulted),
                                            field("red", &Curves::red, codec::nested<Curve>, defaulted),
                                            field("green", &Curves::green, codec::nested<Curve>, defaulted),
                                            field("blue", &Curves::blue, codec::nested<Curve>, defaulted)};
};

template <>
struct Form<Hsl> {
  static constexpr std::string_view name = "Hsl";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{field("hue", &Hsl::hue, codec::f64, defaulted),
                                            field("saturation", &Hsl::saturation, codec::f64, defaulted),
                                            field("lightness", &Hsl::lightness, codec::f64, defaulted)};
};

template <>
struct Form<Quantization> {
  static constexpr std::string_view name = "Quantization";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Both fields are required. The value is any unsigned 32-bit number as far as this table goes,
  // whichever effect it stands beside.
  static constexpr auto fields = std::tuple{
      field("effect", &Quantization::effect, codec::enumeration<QuantizationEffect>(effect_names)),
      field("value", &Quantization::value, codec::u32)};
};

}  // namespace tavelu::json

namespace tavelu::engine {

TAVELU_FORM_DEFINITIONS(Levels, json::codec::nested<Levels>)
TAVELU_FORM_DEFINITIONS(Curves, json::codec::nested<Curves>)
TAVELU_FORM_DEFINITIONS(Hsl, json::codec::nested<Hsl>)
TAVELU_FORM_DEFINITIONS(Quantization, json::codec::nested<Quantization>)

Result<std::uint8_t, json::Error> read_levels_endpoint(const json::Value& value) {
  // Goes through the same codec as the record fields, so a lone byte is accepted or refused by the
  // same test and with the same message.
  return forms_detail::from_value<std::uint8_t>(endpoint, value);
}

}  // namespace tavelu::engine
