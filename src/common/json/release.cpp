#include "common/json/json.h"

namespace tavelu::json {
namespace {

constexpr int kReleasedDepth = 64;

// Empties the containers below `value`; what is left is a tree of empty
// containers and scalars, or deeper parts that the destructor takes apart.
void empty_below(Value& value, int depth) {
  if (depth == kReleasedDepth) return;
  if (value.is_object()) {
    auto& members = value.get_ref<Value::object_t&>();
    for (auto& member : members) empty_below(member.second, depth + 1);
    members.clear();
  } else if (value.is_array()) {
    auto& elements = value.get_ref<Value::array_t&>();
    for (Value& element : elements) empty_below(element, depth + 1);
    elements.clear();
  }
}

}  // namespace

void release(Value& value) {
  empty_below(value, 0);
  value = nullptr;
}

}  // namespace tavelu::json
