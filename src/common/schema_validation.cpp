#include "common/schema_validation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelu {

namespace {

using json::Value;

// Value keeps object members in a std::map ordered by std::less on
// std::string, which compares like memcmp: ascending byte order.
static_assert(std::is_same_v<Value::object_t::key_compare, std::less<>> ||
              std::is_same_v<Value::object_t::key_compare, std::less<std::string>>);

using Outcome = Result<void, std::string>;

// Where a value sits under the arguments: a chain up to the root, spelled
// out only when a violation names it, so valid arguments build no text.
struct Place {
  const Place* parent = nullptr;
  std::string_view name;  // the root's path, or a member's key
  std::size_t index = 0;
  enum class Step { root, member, element } step = Step::root;
};

void spell(const Place& place, std::string& out) {
  if (place.parent != nullptr) spell(*place.parent, out);
  switch (place.step) {
    case Place::Step::root:
      out.append(place.name);
      break;
    case Place::Step::member:
      out.append(".").append(place.name);
      break;
    case Place::Step::element:
      out.append("[").append(std::to_string(place.index)).append("]");
      break;
  }
}

// Out of line: the checks that pass stay small.
[[gnu::noinline, gnu::cold]] Outcome violation(const Place& place, std::string_view what,
                                               std::string_view detail = {}) {
  std::string message;
  spell(place, message);
  message.append(what).append(detail);
  return fail(std::move(message));
}

// The keywords this subset reads, found in one pass over the schema.
struct Keywords {
  const Value* type = nullptr;
  const Value* allowed = nullptr;
  const Value* minimum = nullptr;
  const Value* maximum = nullptr;
  const Value* min_length = nullptr;
  const Value* max_length = nullptr;
  const Value* min_items = nullptr;
  const Value* max_items = nullptr;
  const Value* items = nullptr;
  const Value* required = nullptr;
  const Value* properties = nullptr;
  const Value* additional = nullptr;
};

Keywords keywords_of(const Value& schema) {
  Keywords found;
  for (const auto& [name, value] : schema.get_ref<const Value::object_t&>()) {
    const Value* at = &value;
    if (name == "type") found.type = at;
    else if (name == "enum") found.allowed = at;
    else if (name == "minimum") found.minimum = at;
    else if (name == "maximum") found.maximum = at;
    else if (name == "minLength") found.min_length = at;
    else if (name == "maxLength") found.max_length = at;
    else if (name == "minItems") found.min_items = at;
    else if (name == "maxItems") found.max_items = at;
    else if (name == "items") found.items = at;
    else if (name == "required") found.required = at;
    else if (name == "properties") found.properties = at;
    else if (name == "additionalProperties") found.additional = at;
  }
  return found;
}

// A keyword given as an unsigned integer; anything else is ignored.
std::optional<std::uint64_t> unsigned_keyword(const Value* found) {
  if (found == nullptr) return std::nullopt;
  if (found->is_number_unsigned()) return found->get<std::uint64_t>();
  if (found->is_number_integer() && found->get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(found->get<std::int64_t>());
  return std::nullopt;
}

std::optional<double> numeric_keyword(const Value* found) {
  if (found == nullptr || !found->is_number()) return std::nullopt;
  return found->get<double>();
}

// A "type" keyword's name, read once; `none` is a name no value satisfies.
enum class TypeName { none, boolean, integer, number, string, object, array };

TypeName type_name_of(std::string_view type) {
  if (type == "boolean") return TypeName::boolean;
  if (type == "integer") return TypeName::integer;
  if (type == "number") return TypeName::number;
  if (type == "string") return TypeName::string;
  if (type == "object") return TypeName::object;
  if (type == "array") return TypeName::array;
  return TypeName::none;
}

// A number's value as a double, as Value::get<double> converts it, in place.
inline double number_of(const Value& value) {
  switch (value.type()) {
    case Value::value_t::number_integer:
      return static_cast<double>(*value.get_ptr<const Value::number_integer_t*>());
    case Value::value_t::number_unsigned:
      return static_cast<double>(*value.get_ptr<const Value::number_unsigned_t*>());
    default:
      return *value.get_ptr<const Value::number_float_t*>();
  }
}

// A number inside the "minimum" and "maximum" a schema gives, where it gives them.
inline bool within_bounds(double number, const std::optional<double>& minimum, const std::optional<double>& maximum) {
  return !(minimum && *minimum > number) && !(maximum && *maximum < number);
}

// A value held as an integer is finite and whole; only a float is looked at.
inline bool satisfies_type(const Value& value, TypeName type) {
  switch (type) {
    case TypeName::boolean:
      return value.is_boolean();
    case TypeName::integer: {
      if (value.is_number_integer()) return true;
      if (!value.is_number_float()) return false;
      const double number = number_of(value);
      return std::isfinite(number) && std::trunc(number) == number;
    }
    case TypeName::number:
      return value.is_number_integer() || (value.is_number_float() && std::isfinite(number_of(value)));
    case TypeName::string:
      return value.is_string();
    case TypeName::object:
      return value.is_object();
    case TypeName::array:
      return value.is_array();
    case TypeName::none:
      break;
  }
  return false;
}

// Unicode scalar values of valid UTF-8: every byte that does not continue a sequence.
std::uint64_t scalar_count(const std::string& text) {
  std::uint64_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

Outcome validate_string(const Keywords& schema, const std::string& text, const Place& place) {
  // Scalar values never outnumber bytes, so the count is only needed when the
  // byte length alone does not settle a bound.
  std::optional<std::uint64_t> length;
  auto scalars = [&] {
    if (!length) length = scalar_count(text);
    return *length;
  };
  if (const auto minimum = unsigned_keyword(schema.min_length)) {
    if (text.size() < *minimum || scalars() < *minimum) return violation(place, " string is too short");
  }
  if (const auto maximum = unsigned_keyword(schema.max_length)) {
    if (text.size() > *maximum && scalars() > *maximum) return violation(place, " string is too long");
  }
  return {};
}

bool is_closed(const Keywords& schema) {
  const Value* additional = schema.additional;
  return additional != nullptr && additional->is_boolean() && !additional->get<bool>();
}

// A schema as the checks walk it, its keywords found when it is reached.
class PlainNode {
 public:
  explicit PlainNode(const Value& schema)
      : checks_(schema.is_object()), keywords_(checks_ ? keywords_of(schema) : Keywords{}) {}

  bool checks() const { return checks_; }
  const Keywords& keywords() const { return keywords_; }
  // The "type" keyword when it is a name.
  const std::string* type_text() const {
    return keywords_.type != nullptr && keywords_.type->is_string() ? &keywords_.type->get_ref<const std::string&>()
                                                                   : nullptr;
  }
  TypeName type_name() const { return type_name_of(keywords_.type->get_ref<const std::string&>()); }
  bool closed() const { return is_closed(keywords_); }
  std::optional<std::uint64_t> min_items() const { return unsigned_keyword(keywords_.min_items); }
  std::optional<std::uint64_t> max_items() const { return unsigned_keyword(keywords_.max_items); }
  std::optional<double> minimum() const { return numeric_keyword(keywords_.minimum); }
  std::optional<double> maximum() const { return numeric_keyword(keywords_.maximum); }
  PlainNode items() const { return PlainNode(*keywords_.items); }
  // The schema "properties" gives the member, if any.
  std::optional<PlainNode> property(const std::string& name) const {
    const Value* properties = keywords_.properties;
    if (properties == nullptr || !properties->is_object()) return std::nullopt;
    const auto described = properties->find(name);
    if (described == properties->end()) return std::nullopt;
    return PlainNode(*described);
  }

 private:
  bool checks_;
  Keywords keywords_;
};

template <typename Node>
Outcome validate(const Node& schema, const Value& value, const Place& place);

template <typename Node>
Outcome validate_array(const Node& node, const Value& array, const Place& place) {
  const Keywords& schema = node.keywords();
  const auto minimum = node.min_items();
  const auto maximum = node.max_items();
  if ((minimum && *minimum > array.size()) || (maximum && *maximum < array.size()))
    return violation(place, " array length is out of range");
  if (schema.items == nullptr) return {};
  const Node items = node.items();
  for (std::size_t index = 0; index < array.size(); ++index) {
    const Place element{&place, {}, index, Place::Step::element};
    TAVELU_TRY(validate(items, array[index], element));
  }
  return {};
}

// The first required member the object lacks, in the order "required" names them.
Outcome check_required(const Keywords& schema, const Value& object, const Place& place) {
  if (const Value* required = schema.required; required && required->is_array()) {
    for (const Value& name : *required) {
      if (name.is_string() && !object.contains(name.get_ref<const std::string&>()))
        return violation(place, " is missing ", name.get_ref<const std::string&>());
    }
  }
  return {};
}

// Members looked up one by one; a compiled node has its own walk below.
template <typename Node>
Outcome validate_members(const Node& node, const Value& object, const Place& place) {
  TAVELU_TRY(check_required(node.keywords(), object, place));
  const bool closed = node.closed();
  for (const auto& [name, member] : object.get_ref<const Value::object_t&>()) {
    if (const auto described = node.property(name)) {
      const Place inner{&place, name, 0, Place::Step::member};
      TAVELU_TRY(validate(*described, member, inner));
      continue;
    }
    if (closed) return violation(place, " has unknown field: ", name);
  }
  return {};
}

template <typename Node>
Outcome validate_object(const Node& node, const Value& object, const Place& place) {
  return validate_members(node, object, place);
}

template <typename Node>
Outcome validate(const Node& node, const Value& value, const Place& place) {
  if (!node.checks()) return {};
  const Keywords& schema = node.keywords();
  if (const std::string* name = node.type_text()) {
    if (!satisfies_type(value, node.type_name())) return violation(place, " requires ", *name);
  }
  if (const Value* allowed = schema.allowed; allowed && allowed->is_array()) {
    bool found = false;
    for (const Value& candidate : *allowed) {
      if (candidate == value) {
        found = true;
        break;
      }
    }
    if (!found) return violation(place, " is not an allowed value");
  }
  switch (value.type()) {
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    case Value::value_t::number_float: {
      if (!within_bounds(number_of(value), node.minimum(), node.maximum())) return violation(place, " is out of range");
      return {};
    }
    case Value::value_t::string:
      return validate_string(schema, value.get_ref<const std::string&>(), place);
    case Value::value_t::array:
      return validate_array(node, value, place);
    case Value::value_t::object:
      return validate_object(node, value, place);
    default:
      return {};
  }
}

}  // namespace

// One schema object of the tree, its keywords found once; children by index.
struct CompiledSchema::Node {
  struct Property {
    std::string_view name;
    std::size_t node = 0;
    bool required = false;
  };

  bool checks = false;
  Keywords keywords;
  // The "type" name (when it is a string) and the bounds, read once.
  const std::string* type_text = nullptr;
  TypeName type = TypeName::none;
  std::optional<double> minimum;
  std::optional<double> maximum;
  std::optional<std::uint64_t> min_items;
  std::optional<std::uint64_t> max_items;
  bool closed = false;
  std::size_t items = 0;
  // The members "properties" describes, in the map's key order.
  std::vector<Property> properties;
  // The names "required" gives, in byte order without repeats.
  std::vector<std::string_view> required;
  // Every required name is a described member, so the walk over the
  // members counts them as it meets them.
  bool required_described = true;
  // A boolean, integer or number with no "enum": a member that satisfies
  // its type and bounds is passed over without the full check.
  bool plain_scalar = false;
};

namespace {

using CompiledNodes = std::vector<CompiledSchema::Node>;

// A node of a compiled tree as the checks walk it.
class CompiledNode {
 public:
  CompiledNode(const CompiledNodes& nodes, std::size_t index) : nodes_(&nodes), node_(&nodes[index]) {}

  bool checks() const { return node_->checks; }
  const Keywords& keywords() const { return node_->keywords; }
  const std::string* type_text() const { return node_->type_text; }
  TypeName type_name() const { return node_->type; }
  bool closed() const { return node_->closed; }
  std::optional<std::uint64_t> min_items() const { return node_->min_items; }
  std::optional<std::uint64_t> max_items() const { return node_->max_items; }
  std::optional<double> minimum() const { return node_->minimum; }
  std::optional<double> maximum() const { return node_->maximum; }
  CompiledNode items() const { return CompiledNode(*nodes_, node_->items); }
  std::optional<CompiledNode> property(const std::string& name) const {
    const auto& properties = node_->properties;
    const auto found = std::lower_bound(properties.begin(), properties.end(), std::string_view(name),
                                        [](const auto& entry, std::string_view key) { return entry.name < key; });
    if (found == properties.end() || found->name != name) return std::nullopt;
    return CompiledNode(*nodes_, found->node);
  }
  const CompiledSchema::Node& node() const { return *node_; }
  CompiledNode child(std::size_t index) const { return CompiledNode(*nodes_, index); }

 private:
  const CompiledNodes* nodes_;
  const CompiledSchema::Node* node_;
};

// Byte order as std::string compares, without a call: keys are a few bytes
// and nearly always differ in the first.
int compare_keys(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// True only for a value the full check would accept; anything else, a
// failure included, goes through that check for its message.
bool passes_as_plain_scalar(const CompiledSchema::Node& node, const Value& value) {
  if (!node.plain_scalar) return false;
  if (node.type == TypeName::boolean) return value.is_boolean();
  if (!satisfies_type(value, node.type)) return false;
  return within_bounds(number_of(value), node.minimum, node.maximum);
}

// A missing required name is reported before anything about the members.
Outcome missing_first(const CompiledSchema::Node& node, const Value& object, const Place& place, Outcome found) {
  TAVELU_TRY(check_required(node.keywords, object, place));
  return found;
}

// Both the object's members and the node's names are in byte order, so one
// pass over each finds what a lookup per member would, in the same order.
Outcome validate_members(const CompiledNode& compiled, const Value& object, const Place& place) {
  const CompiledSchema::Node& node = compiled.node();
  const auto& members = object.get_ref<const Value::object_t&>();
  if (!node.required_described) {
    std::size_t present = 0;
    auto member = members.begin();
    for (const std::string_view name : node.required) {
      while (member != members.end() && compare_keys(member->first, name) < 0) ++member;
      if (member == members.end() || compare_keys(member->first, name) != 0) break;
      ++present;
    }
    // A missing name is reported as the schema orders them.
    if (present != node.required.size()) TAVELU_TRY(check_required(node.keywords, object, place));
  }
  const bool closed = node.closed;
  std::size_t required_seen = 0;
  auto property = node.properties.begin();
  for (const auto& [name, value] : members) {
    const std::string_view key(name);
    int order = 1;
    while (property != node.properties.end() && (order = compare_keys(property->name, key)) < 0) ++property;
    if (property != node.properties.end() && order == 0) {
      required_seen += property->required;
      const CompiledNode child = compiled.child(property->node);
      if (!passes_as_plain_scalar(child.node(), value)) {
        const Place inner{&place, name, 0, Place::Step::member};
        Outcome checked = validate(child, value, inner);
        if (!checked.ok()) return missing_first(node, object, place, std::move(checked));
      }
      ++property;
      continue;
    }
    if (closed) return missing_first(node, object, place, violation(place, " has unknown field: ", name));
  }
  if (node.required_described && required_seen != node.required.size())
    TAVELU_TRY(check_required(node.keywords, object, place));
  return {};
}

// Appends the node of `schema` and those below it; returns its index.
std::size_t compile_node(const Value& schema, CompiledNodes& nodes) {
  const std::size_t index = nodes.size();
  nodes.emplace_back();
  if (!schema.is_object()) return index;
  const Keywords keywords = keywords_of(schema);
  std::size_t items = 0;
  if (keywords.items != nullptr) items = compile_node(*keywords.items, nodes);
  std::vector<CompiledSchema::Node::Property> properties;
  if (keywords.properties != nullptr && keywords.properties->is_object()) {
    for (const auto& [name, member] : keywords.properties->get_ref<const Value::object_t&>())
      properties.push_back({name, compile_node(member, nodes), false});
  }
  CompiledSchema::Node& node = nodes[index];
  node.checks = true;
  node.keywords = keywords;
  if (keywords.type != nullptr && keywords.type->is_string()) {
    node.type_text = &keywords.type->get_ref<const std::string&>();
    node.type = type_name_of(*node.type_text);
  }
  node.min_items = unsigned_keyword(keywords.min_items);
  node.max_items = unsigned_keyword(keywords.max_items);
  node.closed = is_closed(keywords);
  node.minimum = numeric_keyword(keywords.minimum);
  node.maximum = numeric_keyword(keywords.maximum);
  node.plain_scalar = keywords.allowed == nullptr && (node.type == TypeName::boolean ||
                                                      node.type == TypeName::integer || node.type == TypeName::number);
  node.items = items;
  node.properties = std::move(properties);
  if (keywords.required != nullptr && keywords.required->is_array()) {
    for (const Value& name : *keywords.required)
      if (name.is_string()) node.required.emplace_back(name.get_ref<const std::string&>());
    std::sort(node.required.begin(), node.required.end());
    node.required.erase(std::unique(node.required.begin(), node.required.end()), node.required.end());
  }
  for (const std::string_view name : node.required) {
    const auto found = std::find_if(node.properties.begin(), node.properties.end(),
                                    [&](const auto& property) { return property.name == name; });
    if (found == node.properties.end()) {
      node.required_described = false;
      continue;
    }
    found->required = true;
  }
  // Counted in the walk only when every name can be met there.
  if (!node.required_described)
    for (auto& property : node.properties) property.required = false;
  return index;
}

}  // namespace

Result<void, std::string> validate_json_value(const json::Value& schema,
                                              const json::Value& value,
                                              std::string_view path) {
  return validate(PlainNode(schema), value, Place{nullptr, path, 0, Place::Step::root});
}

namespace {

void hold_integers(const Value& schema, Value& value) {
  if (!schema.is_object()) return;
  if (value.is_number_float()) {
    const auto type = schema.find("type");
    if (type == schema.end() || !type->is_string() || type->get_ref<const std::string&>() != "integer") return;
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::trunc(number) != number) return;
    // 2^64 and -2^63, both exact as doubles.
    if (number >= 0.0 && number < 18446744073709551616.0) value = static_cast<std::uint64_t>(number);
    else if (number < 0.0 && number >= -9223372036854775808.0) value = static_cast<std::int64_t>(number);
    return;
  }
  if (value.is_object()) {
    const auto properties = schema.find("properties");
    if (properties == schema.end() || !properties->is_object()) return;
    for (auto member = value.begin(); member != value.end(); ++member) {
      const auto property = properties->find(member.key());
      if (property != properties->end()) hold_integers(*property, member.value());
    }
  } else if (value.is_array()) {
    const auto items = schema.find("items");
    if (items == schema.end()) return;
    for (Value& element : value) hold_integers(*items, element);
  }
}

}  // namespace

json::Value with_schema_integers(const json::Value& schema, json::Value value) {
  hold_integers(schema, value);
  return value;
}

CompiledSchema::CompiledSchema(json::Value schema) : schema_(std::make_unique<const json::Value>(std::move(schema))) {
  compile_node(*schema_, nodes_);
}

CompiledSchema::CompiledSchema(CompiledSchema&&) noexcept = default;
CompiledSchema& CompiledSchema::operator=(CompiledSchema&&) noexcept = default;
CompiledSchema::~CompiledSchema() = default;

Result<void, std::string> CompiledSchema::validate(const json::Value& value, std::string_view path) const {
  return tavelu::validate(CompiledNode(nodes_, 0), value, Place{nullptr, path, 0, Place::Step::root});
}

}  // namespace tavelu
