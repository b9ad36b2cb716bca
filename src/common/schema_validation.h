#pragma once
// Checks JSON arguments against an action's input schema. Only a small fixed
// subset of JSON Schema is understood (type, enum, minimum/maximum,
// minLength/maxLength, minItems/maxItems, items, required, properties,
// additionalProperties false); every other keyword is ignored. Whether a schema
// stays inside that subset is checked when it is registered, not here.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"

#include "common/result.h"

namespace tavelu {

// Success, or one English sentence for the first violation, naming the path of
// the offending value ("args.layers[2] requires integer"). Object members are
// visited in ascending byte order of their keys, so of two violations the one
// under the smaller key is reported. "integer" is any finite number without a
// fractional part (3 and 3.0 alike); there is no "null" type. Nothing is changed.
Result<void, std::string> validate_json_value(const json::Value& schema,
                                              const json::Value& value,
                                              std::string_view path);

// `value`, which the schema accepted, with every float that the schema types
// "integer" held as that integer (3.0 as 3, -0 and 1e-400 as 0), so that a
// reader that takes only integers reads the number the schema accepted.
// Floats beyond 64 bits stay as they are.
json::Value with_schema_integers(const json::Value& schema, json::Value value);

// A schema read once for checking many values: the same verdicts and
// messages as validate_json_value, without looking its keywords up again on
// every call. It keeps its own copy of the schema.
class CompiledSchema {
 public:
  explicit CompiledSchema(json::Value schema);
  CompiledSchema(CompiledSchema&&) noexcept;
  CompiledSchema& operator=(CompiledSchema&&) noexcept;
  ~CompiledSchema();

  Result<void, std::string> validate(const json::Value& value, std::string_view path) const;

  struct Node;

 private:
  std::unique_ptr<const json::Value> schema_;
  std::vector<Node> nodes_;
};

}  // namespace tavelu
