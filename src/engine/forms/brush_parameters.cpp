/*
 * Reads and writes the brush records, and their field pieces on their own, as JSON. Small codecs
 * handle the values that need more than a type check: bounded whole numbers, the spacing, the
 * pressure curve and the tip bitmap. The Form tables combine them with the plain codecs, and both
 * brush records take their shared trailing fields from brush_tail. The definitions at the end
 * reuse the same codec objects, so a piece follows the same rules alone as inside a record. Tip
 * text is validated in decode_tip_bitmap, which the tip codec calls on every read.
 */
#include "engine/forms/brush_parameters.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/base64.h"
#include "engine/forms/detail/definitions.h"

namespace tavelu::engine {
namespace {

// In these four lists the position of a name decides its enumerator, so a new name must go where
// its enumerator stands.
constexpr std::array<std::string_view, 2> opacity_mode_names = {"dab", "stroke"};
constexpr std::array<std::string_view, 2> tip_shape_names = {"round", "square"};
constexpr std::array<std::string_view, 4> texture_names = {"none", "paper", "canvas", "dots"};
constexpr std::array<std::string_view, 4> symmetry_names = {"off", "vertical", "horizontal", "both"};

constexpr auto opacity_mode = json::codec::enumeration<OpacityMode>(opacity_mode_names);
constexpr auto tip_shape = json::codec::enumeration<TipShape>(tip_shape_names);
constexpr auto texture = json::codec::enumeration<BrushTexture>(texture_names);
constexpr auto symmetry = json::codec::enumeration<Symmetry>(symmetry_names);

// Completes the type and length faults of the pressure curve, in both the text and the tree
// reader.
constexpr std::string_view curve_expectation =
    "an empty array or three nondecreasing pressure percentages from 0 to 100";
constexpr std::string_view tip_message = "Tip bitmap requires a nonblank 64 × 64 A8 image in canonical Base64";

// A whole number in [low, high], read from any number as a 64-bit float;
// anything else numeric fails with the field's message, a non-number with
// "expected f64".
template <typename T>
struct WholeNumberCodec {
  // Both bounds are inclusive and must fit T, because accept casts right after testing them.
  double low;
  double high;
  // A view, not a copy, so the text must outlive the codec; the instances below use string
  // literals.
  std::string_view message;

  // The range test is written as a negated "inside" so that NaN, which fails every comparison, is
  // refused. With the bounds 1 and 8, 8.0 gives 8, 2.5 fails because it truncates to 2, and
  // infinity fails on range. `out` changes only on success.
  bool accept(double value, T& out) const {
    if (!(value >= low && value <= high) || std::trunc(value) != value) return false;
    out = static_cast<T>(value);
    return true;
  }
  template <typename E>
  bool write(E& emitter, T value) const { return emitter.unsigned_integer(value); }
  // read_f64 reports a non-number itself; the codec's own message is used only once a number has
  // been read and refused.
  bool read(json::TextReader& reader, T& out) const {
    double value = 0.0;
    return reader.read_f64(value) && (accept(value, out) || reader.fail(std::string(message)));
  }
  template <typename Node>
  bool read(const Node& node, T& out, json::Error& error) const {
    double value = 0.0;
    return json::tree::read_f64(node, value, error) && (accept(value, out) || json::tree::fail(error, std::string(message)));
  }
};

constexpr WholeNumberCodec<std::uint32_t> texture_scale{1.0, 8.0, "Texture scale must be an integer from 1 to 8"};
// The upper bound is the largest unsigned 32-bit value, and a double holds it exactly, so the
// comparison loses nothing at the edge.
constexpr WholeNumberCodec<std::uint32_t> seed{0.0, 4294967295.0, "Variation seed must be an unsigned 32-bit integer"};
constexpr WholeNumberCodec<std::uint8_t> pressure_point{0.0, 100.0,
                                                        "Pressure points must be whole percentages from 0 to 100"};

// The 32-bit float nearest 0.01 is written as the 64-bit number 0.01, so a
// value tree prints it as 0.01 too.
struct SpacingCodec {
  template <typename E>
  bool write(E& emitter, float value) const {
    // Widened to 64 bits, 0.01f is about 0.00999999978, which is what a tree would otherwise show.
    // The comparison is with the float literal, so just that one value takes the special path.
    return value == 0.01f ? emitter.f64(0.01) : emitter.f32(value);
  }
  bool read(json::TextReader& reader, float& out) const { return reader.read_f32(out); }
  template <typename Node>
  bool read(const Node& node, float& out, json::Error& error) const { return json::tree::read_f32(node, out, error); }
};

// [] or three whole percentages that do not decrease. Elements are read in
// order: each of the first three must pass as a point, a fourth is read and
// refused whatever it holds, and the order is checked last.
struct PressureCurveCodec {
  // Equal neighbours are allowed: 20, 20, 80 passes, while 50, 40, 90 does not.
  static bool check_order(const std::array<std::uint8_t, 3>& points) { return points[0] <= points[1] && points[1] <= points[2]; }

  template <typename E>
  bool write(E& emitter, const std::optional<PressurePoints>& curve) const {
    if (!emitter.begin_array()) return false;
    // No curve leaves the brackets empty, and the readers turn an empty array back into no curve,
    // so the value survives a round trip.
    if (curve && !(emitter.unsigned_integer(curve->p25) && emitter.unsigned_integer(curve->p50) &&
                   emitter.unsigned_integer(curve->p75))) {
      return false;
    }
    return emitter.end_array();
  }

  // A failure to step through the list returns at once. A refused element or count leaves the loop
  // with `ok` false, so that close still gets the outcome.
  bool read(json::TextReader& reader, std::optional<PressurePoints>& out) const {
    json::TextReader::Container list;
    if (!reader.open_list(list, curve_expectation)) return false;
    std::array<std::uint8_t, 3> points{};
    std::size_t count = 0;
    bool ok = true;
    for (;;) {
      bool present = false;
      if (!reader.next_element(list, present)) return false;
      if (!present) break;
      // The fourth element is consumed before the length fault is raised, so malformed text there
      // reports its own error instead. The length given is 4 however many elements follow. This
      // test must come before the read below, which would otherwise index past the three points.
      if (count == 3) {
        json::Content ignored;
        ok = reader.read_content(ignored) && reader.fail(json::invalid_length_fault(4, curve_expectation));
        break;
      }
      if (!pressure_point.read(reader, points[count])) {
        ok = false;
        break;
      }
      ++count;
    }
    // The lambda hands finish a way to report through this reader; the tree reader passes its own,
    // and both share the same closing checks.
    if (ok) ok = finish(points, count, out, [&](std::string message) { return reader.fail(std::move(message)); });
    return reader.close(list, ok);
  }

  template <typename Node>
  bool read(const Node& node, std::optional<PressurePoints>& out, json::Error& error) const {
    if (!json::tree::is_array(node))
      return json::tree::fail(error, json::invalid_type_fault(json::found_name(node), curve_expectation));
    const auto elements = json::tree::elements(node);
    std::array<std::uint8_t, 3> points{};
    std::size_t count = 0;
    for (const Node& element : elements) {
      // Nothing has to be consumed in a tree, so the extra element is refused without looking at
      // it.
      if (count == 3) return json::tree::fail(error, json::invalid_length_fault(4, curve_expectation));
      if (!pressure_point.read(element, points[count], error)) return false;
      ++count;
    }
    return finish(points, count, out, [&](std::string message) { return json::tree::fail(error, std::move(message)); });
  }

  template <typename Fail>
  static bool finish(const std::array<std::uint8_t, 3>& points, std::size_t count, std::optional<PressurePoints>& out,
                     Fail&& fail_with) {
    // An empty array must clear `out`, which may still hold an earlier curve.
    if (count == 0) {
      out.reset();
      return true;
    }
    // One or two points are a length fault carrying the actual count. This stands before the order
    // test, which would otherwise compare points that were never read and are still zero.
    if (count < 3) return fail_with(json::invalid_length_fault(count, curve_expectation));
    if (!check_order(points)) return fail_with("Pressure points must not decrease");
    // Reached only with three ordered points, so [10, 50, 50] gives p25 = 10, p50 = 50 and p75 =
    // 50. After a failure the previous curve is still in place.
    out = PressurePoints{points[0], points[1], points[2]};
    return true;
  }
};
constexpr PressureCurveCodec pressure_curve{};

// A JSON string: "" for none, else a tip decoded as soon as it is read.
struct TipBitmapCodec {
  template <typename E>
  bool write(E& emitter, const SharedTipBitmap& tip) const {
    // Writes the text kept from decoding and does not encode the alpha bytes again, so `encoded`
    // and `alpha` must describe the same image in any tip that is built.
    return emitter.string(tip ? std::string_view(tip->encoded) : std::string_view());
  }
  bool read(json::TextReader& reader, SharedTipBitmap& out) const {
    std::string text;
    if (!reader.read_string(text)) return false;
    auto tip = decode_tip_bitmap(std::move(text));
    if (!tip.ok()) return reader.fail(std::move(tip).error());
    // Assigned only after decoding succeeds, so refused text leaves the tip already held. The
    // empty text decodes to a null tip and does replace it.
    out = std::move(*tip);
    return true;
  }
  template <typename Node>
  bool read(const Node& node, SharedTipBitmap& out, json::Error& error) const {
    std::string text;
    if (!json::tree::read_string(node, text, error)) return false;
    auto tip = decode_tip_bitmap(std::move(text));
    if (!tip.ok()) return json::tree::fail(error, std::move(tip).error());
    out = std::move(*tip);
    return true;
  }
};
constexpr TipBitmapCodec tip_bitmap{};

constexpr auto defaulted = json::FieldRule::defaulted;
constexpr auto omitted = json::Omit::when_default;
constexpr auto written = json::Omit::never;

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {
using namespace tavelu::engine;

template <>
struct Form<BrushVariation> {
  static constexpr std::string_view name = "BrushVariation";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // The seed is the one field here with a bounded codec; the others are plain 32-bit floats with
  // no range set in this table.
  static constexpr auto fields = std::tuple{field("size", &BrushVariation::size, codec::f32, defaulted),
                                            field("opacity", &BrushVariation::opacity, codec::f32, defaulted),
                                            field("angle", &BrushVariation::angle, codec::f32, defaulted),
                                            field("scatter", &BrushVariation::scatter, codec::f32, defaulted),
                                            field("color", &BrushVariation::color, codec::f32, defaulted),
                                            field("seed", &BrushVariation::seed, engine::seed, defaulted)};
};

// The fields both brush records share, after the required head; `spacing`
// to `opacity_mode` are left out at their defaults in Parameters and always
// written in a preset.
template <typename R>
constexpr auto brush_tail(json::Omit head) {
  using P = PresetParameters;
  // The casts convert each member pointer to the record being described, so that one list serves
  // both; this needs R to be PresetParameters or related to it by inheritance. A field added here
  // appears in both records, and as defaulted it may be missing from JSON already stored.
  return std::tuple{
      field("spacing", static_cast<float R::*>(&P::spacing), SpacingCodec{}, defaulted, head),
      field("minimum_opacity", static_cast<float R::*>(&P::minimum_opacity), codec::f32, defaulted, head),
      field("flow", static_cast<float R::*>(&P::flow), codec::f32, defaulted, head),
      field("opacity_mode", static_cast<OpacityMode R::*>(&P::opacity_mode), opacity_mode, defaulted, head),
      field("tip_shape", static_cast<TipShape R::*>(&P::tip_shape), tip_shape, defaulted, omitted),
      field("tip_roundness", static_cast<float R::*>(&P::tip_roundness), codec::f32, defaulted, omitted),
      field("tip_angle", static_cast<float R::*>(&P::tip_angle), codec::f32, defaulted, omitted),
      field("tip_bitmap", static_cast<SharedTipBitmap R::*>(&P::tip_bitmap), engine::tip_bitmap, defaulted, omitted),
      field("texture", static_cast<BrushTexture R::*>(&P::texture), engine::texture, defaulted, omitted),
      field("texture_scale", static_cast<std::uint32_t R::*>(&P::texture_scale), engine::texture_scale, defaulted,
            omitted),
      field("texture_depth", static_cast<float R::*>(&P::texture_depth), codec::f32, defaulted, omitted),
      field("variation", static_cast<BrushVariation R::*>(&P::variation), codec::nested<BrushVariation>, defaulted,
            omitted),
      field("adaptive_stabilizer", static_cast<bool R::*>(&P::adaptive_stabilizer), codec::boolean, defaulted,
            omitted),
      field("symmetry", static_cast<Symmetry R::*>(&P::symmetry), engine::symmetry, defaulted, omitted),
      field("symmetry_x", static_cast<float R::*>(&P::symmetry_x), codec::f32, defaulted, omitted),
      field("symmetry_y", static_cast<float R::*>(&P::symmetry_y), codec::f32, defaulted, omitted)};
}

template <>
struct Form<Parameters> {
  using P = Parameters;
  static constexpr std::string_view name = "Parameters";
  // Unknown keys are skipped at this level only: BrushVariation refuses them, so a stray key
  // inside "variation" still fails the whole read.
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The fields without a rule are required. In this head only pressure_curve may be missing, and
  // it is left out when there is no curve to write. The casts give inherited members the type of a
  // pointer into Parameters; the two colours are taken without one.
  static constexpr auto fields = std::tuple_cat(
      std::tuple{field("radius", static_cast<float P::*>(&P::radius), codec::f32),
                 field("opacity", static_cast<float P::*>(&P::opacity), codec::f32),
                 field("hardness", static_cast<float P::*>(&P::hardness), codec::f32),
                 field("color", &P::color, codec::string),
                 field("background_color", &P::background_color, codec::string),
                 field("stabilizer", static_cast<float P::*>(&P::stabilizer), codec::f32),
                 field("pressure_size", static_cast<bool P::*>(&P::pressure_size), codec::boolean),
                 field("pressure_opacity", static_cast<bool P::*>(&P::pressure_opacity), codec::boolean),
                 field("pressure_gamma", static_cast<float P::*>(&P::pressure_gamma), codec::f32),
                 field("pressure_curve", static_cast<std::optional<PressurePoints> P::*>(&P::pressure_curve),
                       engine::pressure_curve, defaulted, omitted),
                 field("minimum_radius", static_cast<float P::*>(&P::minimum_radius), codec::f32)},
      brush_tail<P>(omitted));
};

template <>
struct Form<PresetParameters> {
  using P = PresetParameters;
  static constexpr std::string_view name = "PresetParameters";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The same head without the colours. As unknown keys are skipped, the JSON of a Parameters
  // record can be read as a preset and its colours are dropped. The reverse fails, because
  // Parameters requires both colours.
  static constexpr auto fields = std::tuple_cat(
      std::tuple{field("radius", &P::radius, codec::f32), field("opacity", &P::opacity, codec::f32),
                 field("hardness", &P::hardness, codec::f32), field("stabilizer", &P::stabilizer, codec::f32),
                 field("pressure_size", &P::pressure_size, codec::boolean),
                 field("pressure_opacity", &P::pressure_opacity, codec::boolean),
                 field("pressure_gamma", &P::pressure_gamma, codec::f32),
                 field("pressure_curve", &P::pressure_curve, engine::pressure_curve, defaulted, omitted),
                 field("minimum_radius", &P::minimum_radius, codec::f32)},
      brush_tail<P>(written));
};

}  // namespace tavelu::json

namespace tavelu::engine {

Result<SharedTipBitmap, std::string> decode_tip_bitmap(std::string text) {
  if (text.empty()) return SharedTipBitmap{};
  // 4096 bytes are 1365 groups of three and one byte over. That makes 1366 groups of four
  // characters, 5464 in all, and the lone last byte is what calls for "==". Testing this first
  // spares the decoding of text that cannot fit.
  if (text.size() == 5464 && text.ends_with("==")) {
    auto bytes = decode_canonical_base64(text, 5464);
    // An all-zero image is refused, so no tip has just one spelling, the empty text.
    if (bytes && bytes->size() == 4096 && std::any_of(bytes->begin(), bytes->end(), [](std::uint8_t b) { return b != 0; })) {
      auto tip = std::make_shared<TipBitmap>();
      // The text can be moved here because the bytes were decoded from it beforehand and nothing
      // reads it again.
      tip->encoded = std::move(text);
      // Relies on `alpha` having room for all 4096 bytes; the copy itself does not check.
      std::copy(bytes->begin(), bytes->end(), tip->alpha.begin());
      return SharedTipBitmap(std::move(tip));
    }
  }
  // Wrong length, wrong padding, text that does not decode and a blank image all end here with the
  // same message.
  return fail(std::string(tip_message));
}

TAVELU_FORM_DEFINITIONS(Parameters, json::codec::nested<Parameters>)
TAVELU_FORM_DEFINITIONS(PresetParameters, json::codec::nested<PresetParameters>)
TAVELU_FORM_DEFINITIONS(BrushVariation, json::codec::nested<BrushVariation>)
TAVELU_FORM_DEFINITIONS(OptionalPressurePoints, pressure_curve)
TAVELU_FORM_DEFINITIONS(SharedTipBitmap, tip_bitmap)
TAVELU_FORM_DEFINITIONS(OpacityMode, opacity_mode)
TAVELU_FORM_DEFINITIONS(TipShape, tip_shape)
TAVELU_FORM_DEFINITIONS(BrushTexture, texture)
TAVELU_FORM_DEFINITIONS(Symmetry, symmetry)

}  // namespace tavelu::engine
