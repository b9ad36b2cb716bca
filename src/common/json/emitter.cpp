/*
 * Formats floats as shortest round-trip text and builds value trees for the tree emitter. Each
 * value enters through place(), which puts it at the root, under the pending key of the innermost
 * open object, or at the end of the innermost open array. Strings and keys are checked for UTF-8
 * before they enter the tree.
 */
#include "common/json/emitter.h"

#include "common/json/detail/float_text.h"

namespace tavelu::json {

size_t format_f64(double value, std::array<char, 40>& buffer) {
  if (!std::isfinite(value)) return std::string_view("null").copy(buffer.data(), 4);
  return detail::write_notation(buffer.data(), detail::shortest_decimal(value), -5, 15);
}

size_t format_f32(float value, std::array<char, 40>& buffer) {
  if (!std::isfinite(value)) return std::string_view("null").copy(buffer.data(), 4);
  return detail::write_notation(buffer.data(), detail::shortest_decimal(value), -6, 12);
}

Value f32_argument(float value) {
  if (!std::isfinite(value)) return Value(nullptr);
  std::array<char, 40> buffer;
  const size_t length = format_f32(value, buffer);
  double number = 0.0;
  // Parsing the digits back, rather than casting, drops the widening error; the length bounds the
  // read because the buffer has no terminator.
  std::from_chars(buffer.data(), buffer.data() + length, number);
  return Value(number);
}

namespace detail {

bool tree_is_valid_utf8(const Value& tree) {
  switch (tree.type()) {
    case Value::value_t::string: return is_valid_utf8(*tree.get_ptr<const Value::string_t*>());
    case Value::value_t::array:
      for (const Value& element : *tree.get_ptr<const Value::array_t*>())
        if (!tree_is_valid_utf8(element)) return false;
      return true;
    case Value::value_t::object:
      for (const auto& [name, member] : *tree.get_ptr<const Value::object_t*>())
        if (!is_valid_utf8(name) || !tree_is_valid_utf8(member)) return false;
      return true;
    default: return true;
  }
}

}  // namespace detail

bool TreeEmitter::string(std::string_view text) {
  if (!is_valid_utf8(text)) return fail(std::string(invalid_utf8_string_fault));
  return place(Value(std::string(text))) != nullptr;
}

bool TreeEmitter::value(const Value& tree) {
  // The whole tree is checked first, so a bad string deep inside leaves nothing half placed.
  if (!detail::tree_is_valid_utf8(tree)) return fail(std::string(invalid_utf8_string_fault));
  return place(tree) != nullptr;
}

bool TreeEmitter::open(Value container) {
  Value* slot = place(std::move(container));
  if (slot == nullptr) return false;
  // The pointer stays valid while the container is open: only the innermost one grows, so an array
  // reallocates only when its earlier elements are already closed.
  stack_.push_back(slot);
  return true;
}

Value* TreeEmitter::place(Value value) {
  if (stack_.empty()) {
    // With no container open, a second value replaces the first.
    root_ = std::move(value);
    return &root_;
  }
  Value& top = *stack_.back();
  if (top.is_object()) {
    // key() accepts any bytes, so a bad name fails only here, when its value arrives.
    if (!is_valid_utf8(key_)) {
      fail(std::string(invalid_utf8_string_fault));
      return nullptr;
    }
    Value& slot = top[key_];
    // A repeated key overwrites the earlier member.
    slot = std::move(value);
    return &slot;
  }
  auto& elements = *top.get_ptr<Value::array_t*>();
  elements.push_back(std::move(value));
  return &elements.back();
}

}  // namespace tavelu::json
