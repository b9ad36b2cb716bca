#include "engine/document/name_rules.h"

namespace tavelu::engine {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// The code point at `i`, advancing past it. A byte that starts no valid
// sequence reads as U+FFFD (neither a control character nor white space).
uint32_t next_code_point(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t tail = 0;
  uint32_t value = 0;
  uint32_t least = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    tail = 1, value = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    tail = 2, value = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    tail = 3, value = lead & 0x07u, least = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (text.size() - i <= tail) {
    ++i;
    return kReplacement;
  }
  for (size_t k = 1; k <= tail; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) {
      ++i;
      return kReplacement;
    }
    value = (value << 6) | (byte(i + k) & 0x3Fu);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += tail + 1;
  return value;
}

template <typename Test>
bool any_code_point(std::string_view text, Test&& test) {
  for (size_t i = 0; i < text.size();) {
    if (test(next_code_point(text, i))) return true;
  }
  return false;
}

bool is_control(uint32_t code) { return code < 32 || (code >= 127 && code <= 159); }

bool is_white_space(uint32_t code) {
  return (code >= 0x09 && code <= 0x0D) || code == 0x20 || code == 0x85 || code == 0xA0 || code == 0x1680 ||
         (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 || code == 0x202F ||
         code == 0x205F || code == 0x3000;
}

}  // namespace

bool is_valid_layer_name(std::string_view name) {
  return name.size() <= kMaxNameBytes && !any_code_point(name, is_control);
}

bool is_valid_item_name(std::string_view name) {
  return is_valid_layer_name(name) && any_code_point(name, [](uint32_t code) { return !is_white_space(code); });
}

bool is_valid_node_type(std::string_view node_type) {
  return !node_type.empty() && node_type.size() <= kMaxNodeTypeBytes &&
         !any_code_point(node_type, [](uint32_t code) { return is_control(code) || is_white_space(code); });
}

}  // namespace tavelu::engine
