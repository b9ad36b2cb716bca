/*
 * Reads pointer samples from JSON, checks their ranges, and writes them as JSON or as a line of
 * debug text. Both readers fill a sample through one switch whose case numbers are positions in
 * the field name table; their rule tables differ only in whether the phase is required. The
 * readers do not apply the coordinate and pressure limits, so a sample that was read still has to
 * go through validate_pointer_sample.
 */
#include "application/session/pointer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "application/session/json_numbers.h"
#include "common/json/record.h"
#include "common/json/tree_reader.h"
#include "engine/forms/view.h"

namespace tavelu::application {

namespace {

namespace tree = json::tree;
using json::FieldRule;

constexpr auto& phase_names = engine::pointer_phase_names;
// The order is binding: read_field switches on these positions and both rule tables line up with
// them. Moving a name means moving its rules and its case as well.
constexpr std::array<std::string_view, 10> pointer_fields = {"phase", "x",      "y",             "pressure", "time",
                                                             "pen",   "eraser", "tool_override", "view_x",   "view_y"};
constexpr std::array<FieldRule, 10> pointer_rules = {
    FieldRule::required,  FieldRule::required,  FieldRule::required,  FieldRule::defaulted, FieldRule::defaulted,
    FieldRule::defaulted, FieldRule::defaulted, FieldRule::defaulted, FieldRule::defaulted, FieldRule::defaulted};
constexpr json::RecordShape pointer_shape{"Pointer", pointer_fields, pointer_rules, json::UnknownKeys::skip};
// A stroke's point brings no phase of its own: the stroke gives it.
constexpr std::array<FieldRule, 10> stroke_point_rules = {
    FieldRule::defaulted, FieldRule::required,  FieldRule::required,  FieldRule::defaulted, FieldRule::defaulted,
    FieldRule::defaulted, FieldRule::defaulted, FieldRule::defaulted, FieldRule::defaulted, FieldRule::defaulted};
constexpr json::RecordShape stroke_point_shape{"Pointer", pointer_fields, stroke_point_rules,
                                               json::UnknownKeys::skip};

// The limit itself is allowed: 32768 passes, while the next float, 32768.00390625, does not.
constexpr float coordinate_limit = 32768.0f;

// An explicit null reads as an absent value. When the number cannot be read, out keeps what it
// had.
bool read_optional_f32(const json::Value& value, std::optional<float>& out, json::Error& error) {
  if (value.is_null()) {
    out.reset();
    return true;
  }
  float number = 0.0f;
  if (!tree::read_f32(value, number, error)) return false;
  out = number;
  return true;
}

// Reads the member at position `field` of pointer_fields. On failure the members read earlier stay
// in out, so the callers return the error and drop the sample.
bool read_field(std::size_t field, const json::Value& value, Pointer& out, json::Error& error) {
  switch (field) {
    case 0: {
      // The position of the name becomes the enum value, so phase_names must follow the order of
      // PointerPhase. write_pointer_json indexes the same table the other way.
      std::size_t index = 0;
      if (!tree::read_variant(value, index, phase_names, error)) return false;
      out.phase = static_cast<PointerPhase>(index);
      return true;
    }
    case 1: return tree::read_f32(value, out.x, error);
    case 2: return tree::read_f32(value, out.y, error);
    case 3: return tree::read_f32(value, out.pressure, error);
    case 4: {
      // Checked against json::kU32 while still 64 bits wide, so that the cast below cuts nothing
      // off.
      std::uint64_t time = 0;
      if (!tree::read_unsigned(value, time, json::kU32, error)) return false;
      out.time = static_cast<std::uint32_t>(time);
      return true;
    }
    case 5: return tree::read_bool(value, out.pen, error);
    case 6: return tree::read_bool(value, out.eraser, error);
    case 7: {
      if (value.is_null()) {
        out.tool_override.reset();
        return true;
      }
      auto kind = engine::read_value<engine::ToolKind>(value);
      if (!kind.ok()) {
        error = std::move(kind).error();
        return false;
      }
      out.tool_override = *kind;
      return true;
    }
    case 8: return read_optional_f32(value, out.view_x, error);
    // This is position 9, view_y. A field added to the tables without its own case would land here
    // and overwrite view_y.
    default: return read_optional_f32(value, out.view_y, error);
  }
}

// Both tables are indexed by enum value, so their order must match PointerPhase and
// engine::ToolKind. They serve the debug text only; the JSON uses other names.
constexpr std::array<std::string_view, 4> phase_debug_names = {"Down", "Move", "Up", "Cancel"};
constexpr std::array<std::string_view, 5> tool_debug_names = {"Brush", "Eraser", "Picker", "Hand", "Zoom"};

// The shortest digits that read back as the same f32, written out in full
// between 1e-4 and 1e16 and with an exponent outside, a whole number with ".0".
std::string f32_debug(float value) {
  // Values that are not finite must leave first: their text has no exponent, and std::stoi below
  // would throw on it. Zero leaves early too, as its magnitude would otherwise send it to the
  // exponent form.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (value == 0.0f) return std::signbit(value) ? "-0.0" : "0.0";
  char buffer[32];
  // The scientific form has one digit before the point, so the text splits into bare digits and an
  // exponent that the branches below lay out anew. For 150.5 it is 1.505e+02, giving digits 1505
  // and exponent 2.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
  const std::size_t e = text.find('e');
  std::string_view mantissa = text.substr(0, e);
  const int exponent = std::stoi(std::string(text.substr(e + 1)));
  std::string out;
  if (mantissa.front() == '-') {
    out.push_back('-');
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (const char c : mantissa)
    if (c != '.') digits.push_back(c);
  const float magnitude = std::fabs(value);
  // The exponent is written without a plus sign or padding: 1.5e-05 becomes 1.5e-5, and 1e+16
  // becomes 1e16 with no point.
  if (magnitude < 1e-4f || magnitude >= 1e16f) {
    out.append(digits, 0, 1);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('e');
    out.append(std::to_string(exponent));
    return out;
  }
  // The zeros after the point number one less than the exponent's size: 0.05 is 5e-02, so one zero
  // and then the 5.
  if (exponent < 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits);
    return out;
  }
  // The count of digits before the point. For 1500 the digits are 15 and the count is 4, so two
  // zeros and ".0" follow; for 150.5 the count is 3, and 1505 splits into 150 and 5.
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    out.append(digits);
    out.append(whole - digits.size(), '0');
    out.append(".0");
    return out;
  }
  out.append(digits, 0, whole);
  out.push_back('.');
  out.append(digits, whole, std::string::npos);
  return out;
}

std::string optional_debug(const std::optional<float>& value) {
  return value ? "Some(" + f32_debug(*value) + ")" : std::string("None");
}

bool coordinate_in_range(float value) { return std::isfinite(value) && std::fabs(value) <= coordinate_limit; }

json::Value optional_f32_value(const std::optional<float>& value) {
  return value ? f32_value(*value) : json::Value(nullptr);
}

}  // namespace

Result<Pointer, json::Error> read_pointer_argument(const json::Value& value) {
  Pointer sample;
  json::Error error;
  if (!tree::read_record(value, pointer_shape, error,
                         [&](std::size_t field, const json::Value& member) {
                           return read_field(field, member, sample, error);
                         }))
    return fail(std::move(error));
  return sample;
}

Result<Pointer, json::Error> read_stroke_point(const json::Value& value, PointerPhase phase,
                                               std::uint32_t default_time) {
  // An array carries its own phase and time, so `phase` and `default_time` go unused on this path,
  // and the phase is required again.
  if (!value.is_object()) return read_pointer_argument(value);
  Pointer sample;
  // Set before the read, so that a "time" in the object replaces it.
  sample.time = default_time;
  json::Error error;
  if (!tree::read_record(value, stroke_point_shape, error,
                         [&](std::size_t field, const json::Value& member) {
                           // A phase in the object is skipped unread, so even an unknown name
                           // there is no error.
                           return field == 0 || read_field(field, member, sample, error);
                         }))
    return fail(std::move(error));
  sample.phase = phase;
  return sample;
}

Status validate_pointer_sample(const Pointer& sample) {
  // The ends of the pressure range, 0 and 1, both pass. An absent view coordinate is not tested.
  const bool valid = coordinate_in_range(sample.x) && coordinate_in_range(sample.y) &&
                     std::isfinite(sample.pressure) && sample.pressure >= 0.0f && sample.pressure <= 1.0f &&
                     (!sample.view_x || coordinate_in_range(*sample.view_x)) &&
                     (!sample.view_y || coordinate_in_range(*sample.view_y));
  if (!valid) return fail(new_action_error("invalid_pointer", "Invalid coordinates or pressure"));
  return {};
}

json::Value write_pointer_json(const Pointer& sample) {
  json::Value out = json::Value::object();
  out["phase"] = phase_names[static_cast<std::size_t>(sample.phase)];
  out["x"] = f32_value(sample.x);
  out["y"] = f32_value(sample.y);
  out["pressure"] = f32_value(sample.pressure);
  out["time"] = sample.time;
  out["pen"] = sample.pen;
  out["eraser"] = sample.eraser;
  out["tool_override"] =
      sample.tool_override ? json::Value(tool_kind_name(*sample.tool_override)) : json::Value(nullptr);
  out["view_x"] = optional_f32_value(sample.view_x);
  out["view_y"] = optional_f32_value(sample.view_y);
  return out;
}

// Must cope with samples that fail validation, which is why f32_debug has words for NaN and the
// infinities.
std::string format_pointer_debug(const Pointer& sample) {
  std::string out = "Pointer { phase: ";
  out += phase_debug_names[static_cast<std::size_t>(sample.phase)];
  out += ", x: " + f32_debug(sample.x);
  out += ", y: " + f32_debug(sample.y);
  out += ", pressure: " + f32_debug(sample.pressure);
  out += ", time: " + std::to_string(sample.time);
  out += sample.pen ? ", pen: true" : ", pen: false";
  out += sample.eraser ? ", eraser: true" : ", eraser: false";
  out += ", tool_override: ";
  if (sample.tool_override) {
    out += "Some(";
    out += tool_debug_names[static_cast<std::size_t>(*sample.tool_override)];
    out += ")";
  } else {
    out += "None";
  }
  out += ", view_x: " + optional_debug(sample.view_x);
  out += ", view_y: " + optional_debug(sample.view_y);
  return out + " }";
}

}  // namespace tavelu::application
