/*
 * Reads, compares and writes the parameters of a brush preset as JSON. read_brush_field stores one
 * key at a time in a PresetParameters, with a reader for each kind of value.
 * apply_arguments_to_default_brush checks a whole set of arguments against the schema and feeds it
 * through that function, starting from a default brush. In the other direction
 * write_brush_parameters_text emits the text directly and leaves out a number of settings while
 * they are at their default.
 */
#include "configuration/brush_forms_seam.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "common/arguments.h"
#include "common/json/emitter.h"
#include "common/json/tree_reader.h"
#include "common/schema_validation.h"
#include "configuration/section_reading.h"

namespace tavelu::configuration::brush {
namespace {

// Each name table follows the order of its enum: read_enum casts a position to the enum, and the
// name functions below index with the enum's value.
constexpr std::array<std::string_view, 2> kOpacityModes = {"dab", "stroke"};
constexpr std::array<std::string_view, 2> kTipShapes = {"round", "square"};
constexpr std::array<std::string_view, 4> kTextures = {"none", "paper", "canvas", "dots"};
constexpr std::array<std::string_view, 4> kSymmetries = {"off", "vertical", "horizontal", "both"};

// The first five are floats, in the order of the amounts array in read_variation; seed is last and
// read on its own.
constexpr std::string_view kVariationFields[] = {"size", "opacity", "angle", "scatter", "color", "seed"};
constexpr json::FieldRule kVariationRules[] = {json::FieldRule::defaulted, json::FieldRule::defaulted,
                                               json::FieldRule::defaulted, json::FieldRule::defaulted,
                                               json::FieldRule::defaulted, json::FieldRule::defaulted};
constexpr json::RecordShape kVariationShape{"BrushVariation", kVariationFields, kVariationRules};

constexpr std::string_view kCurveExpectation =
    "an empty array or three nondecreasing pressure percentages from 0 to 100";
// 4096 bytes are 1365 groups of three and one byte over, so Base64 needs 1366 groups of four
// characters, 5464 in all, ending in two "=".
constexpr std::size_t kTipBitmapTextLength = 5464;
constexpr std::size_t kTipBitmapBytes = 4096;

template <typename Enum, std::size_t N>
bool read_enum(const json::Value& value, Enum& out, const std::array<std::string_view, N>& names, json::Error& error) {
  std::size_t index = 0;
  if (!json::tree::read_variant(value, index, names, error)) return false;
  out = static_cast<Enum>(index);
  return true;
}

// Takes 50.0 as well as 50, refuses 50.5, NaN and infinities, and includes both ends. Callers ask
// it before casting a double to an integer type, since casting a value out of range is undefined.
bool whole_in(double number, double lowest, double highest) {
  return std::isfinite(number) && number == std::floor(number) && number >= lowest && number <= highest;
}

// An empty array means no curve and clears out. Otherwise the points gather in a local array, and
// out is set once all three are whole, in range and in order; on failure it keeps its old value.
bool read_pressure_curve(const json::Value& value, std::optional<PressurePoints>& out, json::Error& error) {
  if (!value.is_array()) return json::tree::fail(error, json::invalid_type_fault(json::found_name(value), kCurveExpectation));
  const auto& elements = *value.get_ptr<const json::Value::array_t*>();
  if (elements.empty()) {
    out.reset();
    return true;
  }
  PressurePoints points{};
  for (std::size_t i = 0; i < 3; ++i) {
    if (i >= elements.size()) return json::tree::fail(error, json::invalid_length_fault(i, kCurveExpectation));
    double number = 0;
    if (!json::tree::read_f64(elements[i], number, error)) return false;
    if (!whole_in(number, 0, 100))
      return json::tree::fail(error, "Pressure points must be whole percentages from 0 to 100");
    points[i] = static_cast<std::uint8_t>(number);
  }
  // Looked at after the first three points, so a bad point among them is reported before the
  // surplus length. The length named is 4 however long the array is.
  if (elements.size() > 3) return json::tree::fail(error, json::invalid_length_fault(4, kCurveExpectation));
  // Equal neighbours are allowed: [0, 50, 50] passes and [0, 60, 50] does not.
  if (points[0] > points[1] || points[1] > points[2])
    return json::tree::fail(error, "Pressure points must not decrease");
  out = points;
  return true;
}

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The padded standard encoding only: one text for given bytes.
std::optional<std::vector<std::uint8_t>> decode_canonical_base64(std::string_view text, std::size_t max_length) {
  // Four characters make one group, so another length cannot be whole groups; an empty text gives
  // an empty vector.
  if (text.size() > max_length || text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const int c0 = base64_value(text[i]);
    const int c1 = base64_value(text[i + 1]);
    if (c0 < 0 || c1 < 0) return std::nullopt;
    // Six bits of c0 and the top two of c1: "QUI=" has the values 16, 20 and 8, so this gives 65
    // and the next byte is 66.
    bytes.push_back(static_cast<std::uint8_t>(c0 << 2 | c1 >> 4));
    if (text[i + 2] == '=') {
      // Padding belongs to the last group, and the four bits of c1 that no byte takes must be
      // zero. "QQ==" and "QR==" would both give 65; the second is refused.
      if (!last || text[i + 3] != '=' || (c1 & 0x0F) != 0) return std::nullopt;
      continue;
    }
    const int c2 = base64_value(text[i + 2]);
    if (c2 < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>((c1 & 0x0F) << 4 | c2 >> 2));
    if (text[i + 3] == '=') {
      // Here two bits of c2 are left over: "QUI=" passes, while "QUJ=", with 9 for J, has a one
      // among them and fails.
      if (!last || (c2 & 0x03) != 0) return std::nullopt;
      continue;
    }
    const int c3 = base64_value(text[i + 3]);
    if (c3 < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>((c2 & 0x03) << 6 | c3));
  }
  return bytes;
}

// An empty string removes the tip; a failure leaves out as it was.
bool read_tip_bitmap(const json::Value& value, SharedTipBitmap& out, json::Error& error) {
  std::string text;
  if (!json::tree::read_string(value, text, error)) return false;
  if (text.empty()) {
    out.reset();
    return true;
  }
  const auto refuse = [&error] {
    return json::tree::fail(error, "Tip bitmap requires a nonblank 64 × 64 A8 image in canonical Base64");
  };
  if (text.size() != kTipBitmapTextLength || !text.ends_with("==")) return refuse();
  auto alpha = decode_canonical_base64(text, kTipBitmapTextLength);
  // 1366 groups give 4098 bytes, less the two padded ones 4096, one for each pixel of 64 × 64.
  if (!alpha || alpha->size() != kTipBitmapBytes) return refuse();
  bool blank = true;
  for (std::uint8_t coverage : *alpha) blank = blank && coverage == 0;
  if (blank) return refuse();
  // text is moved into the bitmap after the decoding has read it. Both forms are kept, so
  // comparing and writing a preset can use the encoded text without encoding again.
  out = std::make_shared<const TipBitmap>(TipBitmap{std::move(text), std::move(*alpha)});
  return true;
}

bool read_texture_scale(const json::Value& value, std::uint32_t& out, json::Error& error) {
  double number = 0;
  if (!json::tree::read_f64(value, number, error)) return false;
  if (!whole_in(number, 1, 8)) return json::tree::fail(error, "Texture scale must be an integer from 1 to 8");
  out = static_cast<std::uint32_t>(number);
  return true;
}

bool read_variation(const json::Value& value, BrushVariation& out, json::Error& error) {
  // Starts from a default variation, not from out: members missing in the JSON get their defaults,
  // and earlier values in out are replaced as a whole. On failure out is untouched.
  BrushVariation variation;
  float* amounts[] = {&variation.size, &variation.opacity, &variation.angle, &variation.scatter, &variation.color};
  const bool ok =
      json::tree::read_record(value, kVariationShape, error, [&](std::size_t field, const json::Value& member) {
        if (field < 5) return json::tree::read_f32(member, *amounts[field], error);
        double seed = 0;
        if (!json::tree::read_f64(member, seed, error)) return false;
        // A double holds every 32-bit integer exactly, so neither the bound nor the cast below
        // loses anything.
        if (!whole_in(seed, 0, 4294967295.0))
          return json::tree::fail(error, "Variation seed must be an unsigned 32-bit integer");
        variation.seed = static_cast<std::uint32_t>(seed);
        return true;
      });
  if (ok) out = variation;
  return ok;
}

// Pairs a JSON key with its float member. read_brush_field and preset_parameters_equal loop over
// the table, while write_brush_parameters_text names its fields one by one, so a new float needs a
// row here and a line there.
struct FloatField {
  std::string_view key;
  float PresetParameters::*member;
};
constexpr FloatField kFloatFields[] = {
    {"radius", &PresetParameters::radius},
    {"opacity", &PresetParameters::opacity},
    {"hardness", &PresetParameters::hardness},
    {"stabilizer", &PresetParameters::stabilizer},
    {"pressure_gamma", &PresetParameters::pressure_gamma},
    {"minimum_radius", &PresetParameters::minimum_radius},
    {"spacing", &PresetParameters::spacing},
    {"minimum_opacity", &PresetParameters::minimum_opacity},
    {"flow", &PresetParameters::flow},
    {"tip_roundness", &PresetParameters::tip_roundness},
    {"tip_angle", &PresetParameters::tip_angle},
    {"texture_depth", &PresetParameters::texture_depth},
    {"symmetry_x", &PresetParameters::symmetry_x},
    {"symmetry_y", &PresetParameters::symmetry_y},
};

// Holds the ranges of the float fields, which read_brush_field does not apply itself: a radius of
// 500 is stopped by this schema. Rules not expressed here, such as nondecreasing pressure points
// or a nonblank tip, are left to the readers above.
constexpr std::string_view kSchemaText = R"({"type":"object","additionalProperties":false,"required":[],"properties":{
"symmetry":{"type":"string","enum":["off","vertical","horizontal","both"]},
"symmetry_x":{"type":"number","minimum":0,"maximum":1},
"symmetry_y":{"type":"number","minimum":0,"maximum":1},
"radius":{"type":"number","minimum":0.5,"maximum":200},
"tip_bitmap":{"type":"string","maxLength":5464},
"texture":{"type":"string","enum":["none","paper","canvas","dots"]},
"texture_scale":{"type":"integer","minimum":1,"maximum":8},
"texture_depth":{"type":"number","minimum":0,"maximum":1},
"tip_shape":{"type":"string","enum":["round","square"]},
"tip_roundness":{"type":"number","minimum":0.25,"maximum":1},
"tip_angle":{"type":"number","minimum":-180,"maximum":180},
"opacity":{"type":"number","minimum":0,"maximum":1},
"flow":{"type":"number","minimum":0,"maximum":1},
"opacity_mode":{"type":"string","enum":["dab","stroke"]},
"hardness":{"type":"number","minimum":0,"maximum":1},
"color":{"type":"string"},
"background_color":{"type":"string"},
"stabilizer":{"type":"number","minimum":0,"maximum":1},
"pressure_size":{"type":"boolean"},
"pressure_opacity":{"type":"boolean"},
"pressure_gamma":{"type":"number","minimum":0.25,"maximum":4},
"minimum_radius":{"type":"number","minimum":0,"maximum":1},
"spacing":{"type":"number","minimum":0.01,"maximum":2},
"minimum_opacity":{"type":"number","minimum":0,"maximum":1},
"variation":{"type":"object","additionalProperties":false,"properties":{
  "size":{"type":"number","minimum":0,"maximum":1},
  "opacity":{"type":"number","minimum":0,"maximum":1},
  "angle":{"type":"number","minimum":0,"maximum":180},
  "scatter":{"type":"number","minimum":0,"maximum":2},
  "color":{"type":"number","minimum":0,"maximum":1},
  "seed":{"type":"integer","minimum":0,"maximum":4294967295}}},
"pressure_curve":{"type":"array","maxItems":3,"items":{"type":"integer","minimum":0,"maximum":100}},
"adaptive_stabilizer":{"type":"boolean"}}})";

}  // namespace

// The seed counts too: a variation with no amounts but seed 7 is not default and gets written.
bool brush_variation_is_default(const BrushVariation& v) {
  return v.size == 0 && v.opacity == 0 && v.angle == 0 && v.scatter == 0 && v.color == 0 && v.seed == 0;
}

bool preset_parameters_equal(const PresetParameters& a, const PresetParameters& b) {
  // Tips are compared by their encoded text, because comparing the shared pointers would tell
  // equal bitmaps in separate objects apart. A missing tip counts as an empty text.
  const auto bitmap_text = [](const SharedTipBitmap& bitmap) { return bitmap ? bitmap->encoded : std::string(); };
  for (const FloatField& field : kFloatFields)
    if (!(a.*field.member == b.*field.member)) return false;
  return a.pressure_size == b.pressure_size && a.pressure_opacity == b.pressure_opacity &&
         a.pressure_curve == b.pressure_curve && a.opacity_mode == b.opacity_mode && a.tip_shape == b.tip_shape &&
         bitmap_text(a.tip_bitmap) == bitmap_text(b.tip_bitmap) && a.texture == b.texture &&
         a.texture_scale == b.texture_scale && a.variation == b.variation &&
         a.adaptive_stabilizer == b.adaptive_stabilizer && a.symmetry == b.symmetry;
}

bool read_brush_field(std::string_view key, const json::Value& value, PresetParameters& out, json::Error& error) {
  for (const FloatField& field : kFloatFields)
    if (field.key == key) return json::tree::read_f32(value, out.*field.member, error);
  if (key == "pressure_size") return json::tree::read_bool(value, out.pressure_size, error);
  if (key == "pressure_opacity") return json::tree::read_bool(value, out.pressure_opacity, error);
  if (key == "adaptive_stabilizer") return json::tree::read_bool(value, out.adaptive_stabilizer, error);
  if (key == "opacity_mode") return read_enum(value, out.opacity_mode, kOpacityModes, error);
  if (key == "tip_shape") return read_enum(value, out.tip_shape, kTipShapes, error);
  if (key == "texture") return read_enum(value, out.texture, kTextures, error);
  if (key == "symmetry") return read_enum(value, out.symmetry, kSymmetries, error);
  if (key == "pressure_curve") return read_pressure_curve(value, out.pressure_curve, error);
  if (key == "tip_bitmap") return read_tip_bitmap(value, out.tip_bitmap, error);
  if (key == "texture_scale") return read_texture_scale(value, out.texture_scale, error);
  if (key == "variation") return read_variation(value, out.variation, error);
  // A key not known here succeeds and changes nothing; color and background_color arrive this way
  // from apply_arguments_to_default_brush. Callers that want unknown keys refused have to do so
  // beforehand.
  return true;
}

json::Value spacing_value(float spacing) {
  // 0.01f widened to double is about 0.0099999998, just below the schema's minimum of 0.01, so the
  // lowest spacing is written as the double 0.01 to stay within it.
  if (spacing == 0.01f) return json::Value(0.01);
  return f32_tree_value(spacing);
}

// No curve gives an empty array, which read_pressure_curve turns back into no curve.
json::Value pressure_curve_value(const std::optional<PressurePoints>& points) {
  json::Value value = json::Value::array();
  if (points)
    for (std::uint8_t point : *points) value.push_back(point);
  return value;
}

json::Value brush_variation_value(const BrushVariation& v) {
  json::Value value = json::Value::object();
  value["size"] = f32_tree_value(v.size);
  value["opacity"] = f32_tree_value(v.opacity);
  value["angle"] = f32_tree_value(v.angle);
  value["scatter"] = f32_tree_value(v.scatter);
  value["color"] = f32_tree_value(v.color);
  value["seed"] = v.seed;
  return value;
}

std::string_view opacity_mode_name(OpacityMode mode) { return kOpacityModes[static_cast<std::size_t>(mode)]; }
std::string_view tip_shape_name(TipShape shape) { return kTipShapes[static_cast<std::size_t>(shape)]; }
std::string_view texture_name(BrushTexture texture) { return kTextures[static_cast<std::size_t>(texture)]; }
std::string_view symmetry_name(Symmetry symmetry) { return kSymmetries[static_cast<std::size_t>(symmetry)]; }

// The && chains stop at the first emitter call that fails; the result is then false, nothing more
// is written, and what was emitted until then is incomplete. The order of the calls is the order
// of the keys in the text.
bool write_brush_parameters_text(json::TextEmitter<json::StringSink>& e, const PresetParameters& p) {
  bool ok = e.begin_object() && e.key("radius") && e.f32(p.radius) && e.key("opacity") && e.f32(p.opacity) &&
            e.key("hardness") && e.f32(p.hardness) && e.key("stabilizer") && e.f32(p.stabilizer) &&
            e.key("pressure_size") && e.boolean(p.pressure_size) && e.key("pressure_opacity") &&
            e.boolean(p.pressure_opacity) && e.key("pressure_gamma") && e.f32(p.pressure_gamma);
  // Without a curve the key is left out, unlike pressure_curve_value, which gives an empty array.
  if (ok && p.pressure_curve) {
    const PressurePoints& points = *p.pressure_curve;
    ok = e.key("pressure_curve") && e.begin_array() && e.unsigned_integer(points[0]) &&
         e.unsigned_integer(points[1]) && e.unsigned_integer(points[2]) && e.end_array();
  }
  ok = ok && e.key("minimum_radius") && e.f32(p.minimum_radius) && e.key("spacing") && e.f32(p.spacing) &&
       e.key("minimum_opacity") && e.f32(p.minimum_opacity) && e.key("flow") && e.f32(p.flow) &&
       e.key("opacity_mode") && e.string(opacity_mode_name(p.opacity_mode));
  // From here on a setting is written just when it differs from the value it is compared with, so
  // a reader has to start from those same values: roundness 1, angle 0, scale 1, depth 1, symmetry
  // axes at 0.5.
  if (ok && p.tip_shape == TipShape::square) ok = e.key("tip_shape") && e.string("square");
  if (ok && !(p.tip_roundness == 1.0f)) ok = e.key("tip_roundness") && e.f32(p.tip_roundness);
  if (ok && !(p.tip_angle == 0.0f)) ok = e.key("tip_angle") && e.f32(p.tip_angle);
  if (ok && p.tip_bitmap) ok = e.key("tip_bitmap") && e.string(p.tip_bitmap->encoded);
  if (ok && p.texture != BrushTexture::none) ok = e.key("texture") && e.string(texture_name(p.texture));
  if (ok && p.texture_scale != 1) ok = e.key("texture_scale") && e.unsigned_integer(p.texture_scale);
  if (ok && !(p.texture_depth == 1.0f)) ok = e.key("texture_depth") && e.f32(p.texture_depth);
  if (ok && !brush_variation_is_default(p.variation)) {
    const BrushVariation& v = p.variation;
    ok = e.key("variation") && e.begin_object() && e.key("size") && e.f32(v.size) && e.key("opacity") &&
         e.f32(v.opacity) && e.key("angle") && e.f32(v.angle) && e.key("scatter") && e.f32(v.scatter) &&
         e.key("color") && e.f32(v.color) && e.key("seed") && e.unsigned_integer(v.seed) && e.end_object();
  }
  if (ok && p.adaptive_stabilizer) ok = e.key("adaptive_stabilizer") && e.boolean(true);
  if (ok && p.symmetry != Symmetry::off) ok = e.key("symmetry") && e.string(symmetry_name(p.symmetry));
  if (ok && !(p.symmetry_x == 0.5f)) ok = e.key("symmetry_x") && e.f32(p.symmetry_x);
  if (ok && !(p.symmetry_y == 0.5f)) ok = e.key("symmetry_y") && e.f32(p.symmetry_y);
  return ok && e.end_object();
}

const json::Value& brush_parameters_input_schema() {
  static const json::Value schema = [] {
    auto parsed = json::parse(kSchemaText);
    if (!parsed) std::abort();  // a literal of ours
    return std::move(parsed).value();
  }();
  return schema;
}

Result<PresetParameters, ActionError> apply_arguments_to_default_brush(const json::Value& arguments) {
  // Has to come first: it refuses unknown keys, which read_brush_field would pass over, and makes
  // sure the colours are strings, as get_ref below needs.
  auto valid = validate_json_value(brush_parameters_input_schema(), arguments, "args");
  if (!valid) return fail(invalid_arguments_error(std::move(valid).error()));
  PresetParameters result;
  json::Error error;
  for (const auto& [key, value] : arguments.items())
    if (!read_brush_field(key, value, result, error)) return fail(invalid_arguments_error(error.message()));
  // The colours are checked for their form and then dropped; the result does not carry them.
  for (const char* colour : {"color", "background_color"}) {
    const auto member = arguments.find(colour);
    if (member == arguments.end()) continue;
    auto parsed = parse_hex_rgb(member->get_ref<const std::string&>());
    if (!parsed) return fail(std::move(parsed).error());
  }
  return result;
}

}  // namespace tavelu::configuration::brush
