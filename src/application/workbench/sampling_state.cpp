/*
 * Converts sampling choices between typed values and JSON and keeps them in session.state_entries.
 * The strict readers return a json::Error, while the readers that take a session build on them,
 * drop that error and fall back. Selection sampling has two layers: a state entry that wins when
 * it reads, over session.selection_defaults. A reference layer travels as an id, from the state
 * map through add_sampling_arguments into a request, and read_sampling_arguments turns it into a
 * document index only at the end.
 */
#include "application/workbench/sampling_state.h"

#include <cmath>
#include <string>

#include "application/session/painting_session.h"
#include "common/arguments.h"
#include "common/json/record.h"
#include "common/json/tree_reader.h"
#include "engine/document/host_pixel_edits.h"

namespace tavelu::application {

namespace {

// The position of a name here is the field number that the switch in fill_options_from_value
// receives, so both must be reordered together.
constexpr std::string_view fill_fields[] = {"tolerance", "contiguous", "sample_merged", "close_gap", "expand", "feather"};
constexpr json::FieldRule fill_rules[] = {json::FieldRule::required, json::FieldRule::required,
                                          json::FieldRule::required, json::FieldRule::required,
                                          json::FieldRule::required, json::FieldRule::required};
constexpr json::RecordShape fill_shape{"FillOptions", fill_fields, fill_rules};

// In the order of the SelectionDisplay enumerators: the index is cast to the enum when reading and
// the enum to the index when writing.
constexpr std::string_view display_names[] = {"outline", "overlay", "hidden"};

constexpr std::string_view i8_name = "i8";
constexpr std::string_view four_corners = "an array of length 4";
constexpr std::string_view corner_pair = "an array of length 2";

// The unsigned test comes first because is_number_integer is also true for unsigned values. The
// signed branch still needs its upper bound, since a non-negative number built from a signed type
// arrives there: fill_options_to_value stores expand that way, so an expand of 5 reads back
// through it.
bool read_i8(const json::Value& value, std::int8_t& out, json::Error& error) {
  if (value.is_number_unsigned()) {
    const std::uint64_t number = value.get<std::uint64_t>();
    if (number > 127) return json::tree::fail(error, json::invalid_value_fault(json::found_unsigned(number), i8_name));
    out = static_cast<std::int8_t>(number);
    return true;
  }
  if (value.is_number_integer()) {
    const std::int64_t number = value.get<std::int64_t>();
    if (number < -128 || number > 127)
      return json::tree::fail(error, json::invalid_value_fault(json::found_negative(number), i8_name));
    out = static_cast<std::int8_t>(number);
    return true;
  }
  return json::tree::fail(error, json::invalid_type_fault(json::found_name(value), i8_name));
}

bool read_u8(const json::Value& value, std::uint8_t& out, json::Error& error) {
  std::uint64_t number = 0;
  if (!json::tree::read_unsigned(value, number, json::kU8, error)) return false;
  out = static_cast<std::uint8_t>(number);
  return true;
}

// Points into the session's map rather than copying, so use the result before changing
// state_entries. Null means no entry.
const json::Value* state_entry(const PaintingSession& session, std::string_view key) {
  const auto found = session.state_entries.find(key);
  return found != session.state_entries.end() ? &found->second : nullptr;
}

// Goes through double so that a whole number written as 3.0 counts as an id, while 0, 2.5 and
// 4294967296 do not. The range also keeps the later cast to an integer well defined.
bool is_u32_identity(const json::Value& value) {
  if (!value.is_number()) return false;
  const double number = value.get<double>();
  return std::isfinite(number) && std::trunc(number) == number && number >= 1.0 && number <= 4294967295.0;
}

}  // namespace

// Checks types only: a close_gap of 200 fits its byte and is accepted here, though
// fill_options_within_bounds refuses it. The member readers and read_record share one error
// object, so the failure of a single member is what the caller gets.
Result<FillOptions, json::Error> fill_options_from_value(const json::Value& value) {
  FillOptions options;
  json::Error error;
  const bool ok = json::tree::read_record(value, fill_shape, error, [&](std::size_t field, const json::Value& member) {
    switch (field) {
      case 0: return read_u8(member, options.tolerance, error);
      case 1: return json::tree::read_bool(member, options.contiguous, error);
      case 2: return json::tree::read_bool(member, options.sample_merged, error);
      case 3: return read_u8(member, options.close_gap, error);
      case 4: return read_i8(member, options.expand, error);
      default: return read_u8(member, options.feather, error);
    }
  });
  if (!ok) return fail(std::move(error));
  return options;
}

json::Value fill_options_to_value(const FillOptions& options) {
  json::Value value = json::Value::object();
  value["tolerance"] = options.tolerance;
  value["contiguous"] = options.contiguous;
  value["sample_merged"] = options.sample_merged;
  value["close_gap"] = options.close_gap;
  // Widened to a signed JSON integer so that negative values keep their sign.
  value["expand"] = static_cast<std::int64_t>(options.expand);
  value["feather"] = options.feather;
  return value;
}

bool fill_options_within_bounds(const FillOptions& options) {
  return options.close_gap <= 8 && options.expand >= -32 && options.expand <= 32 && options.feather <= 32;
}

// All or nothing: one value out of bounds, such as a feather of 40, discards the other five as
// well, so callers never get a mix of stored and default options.
FillOptions read_fill_options_from_value(const PaintingSession& session) {
  const json::Value* entry = state_entry(session, fill_options_entry);
  if (entry == nullptr) return FillOptions{};
  auto read = fill_options_from_value(*entry);
  if (!read.ok() || !fill_options_within_bounds(*read)) return FillOptions{};
  return *read;
}

configuration::SelectionSampling current_selection_options(const PaintingSession& session) {
  if (const json::Value* entry = state_entry(session, selection_options_entry)) {
    auto read = configuration::selection_sampling_from_value(*entry);
    if (read.ok()) return *read;
  }
  return session.selection_defaults;
}

void apply_selection_sampling_settings(PaintingSession& session, const configuration::SelectionSampling& sampling) {
  // Keeps the override when a settings update leaves the sampling alone. Without this return, an
  // update that changes only another section would erase the user's current selection options.
  if (sampling == session.selection_defaults) return;
  session.selection_defaults = sampling;
  session.state_entries.erase(std::string(selection_options_entry));
}

SelectionDisplay current_selection_display(const PaintingSession& session) {
  const json::Value* entry = state_entry(session, selection_display_entry);
  if (entry == nullptr) return SelectionDisplay::outline;
  std::size_t index = 0;
  json::Error error;
  if (!json::tree::read_variant(*entry, index, display_names, error)) return SelectionDisplay::outline;
  return static_cast<SelectionDisplay>(index);
}

// Indexes the name table without a check, so mode must be one of the three enumerators.
json::Value selection_display_to_value(SelectionDisplay mode) {
  return std::string(display_names[static_cast<std::size_t>(mode)]);
}

void store_selection_display(PaintingSession& session, SelectionDisplay mode) {
  session.state_entries[std::string(selection_display_entry)] = selection_display_to_value(mode);
}

void clear_selection_display_state(PaintingSession& session) {
  session.state_entries.erase(std::string(selection_display_entry));
}

// Stored as an unsigned number, the one form painting_reference_layer_id accepts. The layer is not
// looked up here; that happens when a request is read.
void set_painting_reference_state(PaintingSession& session, std::uint64_t layer_id) {
  session.state_entries[std::string(painting_reference_entry)] = layer_id;
}

void clear_painting_reference_state(PaintingSession& session) {
  session.state_entries.erase(std::string(painting_reference_entry));
}

std::optional<std::uint64_t> painting_reference_layer_id(const PaintingSession& session) {
  const json::Value* entry = state_entry(session, painting_reference_entry);
  if (entry == nullptr || !entry->is_number_unsigned()) return std::nullopt;
  return entry->get<std::uint64_t>();
}

// A stored reference takes precedence and the sample_merged parameter is then left out. Only one
// key is written and neither is removed, so pass arguments that do not hold the other one already.
json::Value add_sampling_arguments(const PaintingSession& session, json::Value arguments, bool sample_merged) {
  if (const auto reference = painting_reference_layer_id(session)) {
    arguments["sample_layer_id"] = *reference;
  } else {
    arguments["sample_merged"] = sample_merged;
  }
  return arguments;
}

// Only a sample_merged of true conflicts with a reference; false beside an id passes. A
// sample_layer_id of null counts as given and fails the id check.
Status check_sampling_argument_forms(const json::Value& arguments) {
  if (!arguments.is_object() || !arguments.contains("sample_layer_id")) return {};
  const auto merged = arguments.find("sample_merged");
  if (merged != arguments.end() && merged->is_boolean() && merged->get<bool>())
    return fail(invalid_arguments_error("Choose either Sample Merged or a line art layer."));
  if (!is_u32_identity(arguments["sample_layer_id"])) return fail(invalid_arguments_error("Invalid reference layer ID"));
  return {};
}

// The form check has to run first: it guarantees a whole number from 1 to 4294967295, which a
// double holds exactly, so 7 and 7.0 both become id 7. The id is then resolved against the current
// document, and an id that does not resolve is an error, not an empty result.
Result<std::optional<std::uint64_t>> read_sampling_arguments(const PaintingSession& session, const json::Value& arguments,
                                                             bool reference_may_not_be_active) {
  TAVELU_TRY(check_sampling_argument_forms(arguments));
  if (!arguments.is_object() || !arguments.contains("sample_layer_id")) return std::optional<std::uint64_t>();
  const auto id = static_cast<std::uint64_t>(arguments["sample_layer_id"].get<double>());
  auto index = engine::resolve_reference_layer(session.document, id, reference_may_not_be_active);
  if (!index.ok()) return fail(std::move(index).error());
  return std::optional<std::uint64_t>(*index);
}

// Null is a success without corners, distinct from an error. Reading stops at the first bad corner
// or coordinate, and no partial result escapes. For [[0,0],[100,0],[100,50],[0,50]], corners[2]
// becomes {100, 50}, in the order given.
Result<std::optional<std::array<Corner, 4>>, json::Error> read_option_list_from_value(const json::Value& value) {
  using Quad = std::optional<std::array<Corner, 4>>;
  if (value.is_null()) return Quad();
  json::Error error;
  std::array<Corner, 4> corners{};
  if (!value.is_array()) {
    json::tree::fail(error, json::invalid_type_fault(json::found_name(value), four_corners));
    return fail(std::move(error));
  }
  if (value.size() != 4) {
    json::tree::fail(error, json::invalid_length_fault(value.size(), four_corners));
    return fail(std::move(error));
  }
  for (std::size_t i = 0; i < 4; ++i) {
    const json::Value& corner = value[i];
    if (!corner.is_array()) {
      json::tree::fail(error, json::invalid_type_fault(json::found_name(corner), corner_pair));
      return fail(std::move(error));
    }
    if (corner.size() != 2) {
      json::tree::fail(error, json::invalid_length_fault(corner.size(), corner_pair));
      return fail(std::move(error));
    }
    for (std::size_t axis = 0; axis < 2; ++axis)
      if (!json::tree::read_f64(corner[axis], corners[i][axis], error)) return fail(std::move(error));
  }
  return Quad(corners);
}

}  // namespace tavelu::application
