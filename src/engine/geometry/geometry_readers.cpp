/*
 * Turns single JSON values into optional numbers and enumerators. Each reader parses into a local
 * and assigns the output only on success, so a failed read leaves the caller's value as it was.
 */
#include "engine/geometry/geometry_readers.h"

#include "common/json/record.h"
#include "common/json/tree_reader.h"

namespace tavelu::engine {

namespace tree = json::tree;

bool read_optional_f64(const json::Value& value, std::optional<double>& out, json::Error& error) {
  if (value.is_null()) {
    out.reset();
    return true;
  }
  double number = 0.0;
  if (!tree::read_f64(value, number, error)) return false;
  out = number;
  return true;
}

bool read_optional_u64(const json::Value& value, std::optional<uint64_t>& out, json::Error& error) {
  if (value.is_null()) {
    out.reset();
    return true;
  }
  uint64_t number = 0;
  if (!tree::read_unsigned(value, number, json::kU64, error)) return false;
  out = number;
  return true;
}

// The index of the matched name is cast straight to the enumerator, so kLengthUnitNames must list
// the units in enum order. read_resample_method relies on the same order in its own table.
bool read_length_unit(const json::Value& value, LengthUnit& out, json::Error& error) {
  size_t index = 0;
  if (!tree::read_variant(value, index, kLengthUnitNames, error)) return false;
  out = static_cast<LengthUnit>(index);
  return true;
}

bool read_resample_method(const json::Value& value, ImageResampleMethod& out, json::Error& error) {
  size_t index = 0;
  if (!tree::read_variant(value, index, kResampleMethodNames, error)) return false;
  out = static_cast<ImageResampleMethod>(index);
  return true;
}

}  // namespace tavelu::engine
