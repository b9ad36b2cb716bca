#include <charconv>
#include <cmath>

#include "common/json/detail/float_text.h"
#include "common/json/json.h"

namespace tavelu::json {
namespace {

// 0 = written as is; otherwise the letter of a short escape, or 'u' for \u00xx.
struct EscapeTable {
  char escape[256] = {};
  constexpr EscapeTable() {
    for (int i = 0; i < 0x20; ++i) escape[i] = 'u';
    escape[0x08] = 'b';
    escape[0x09] = 't';
    escape[0x0A] = 'n';
    escape[0x0C] = 'f';
    escape[0x0D] = 'r';
    escape[static_cast<unsigned char>('"')] = '"';
    escape[static_cast<unsigned char>('\\')] = '\\';
  }
};
constexpr EscapeTable kEscape;

}  // namespace

template <typename Integer>
static void append_integer(std::string& out, Integer value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void append_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char code = kEscape.escape[static_cast<unsigned char>(text[i])];
    if (code == 0) continue;
    out.append(text.data() + run, i - run);
    out.push_back('\\');
    if (code == 'u') {
      unsigned char c = static_cast<unsigned char>(text[i]);
      out += "u00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    } else {
      out.push_back(code);
    }
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
}

void append_f64(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  detail::append_notation(out, detail::shortest_decimal(value), -5, 15);
}

void append_f32(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  detail::append_notation(out, detail::shortest_decimal(value), -6, 12);
}

Value f32_value(float value) { return Value(static_cast<double>(value)); }

void write(const Value& value, std::string& out) {
  switch (value.type()) {
    case Value::value_t::null:
    case Value::value_t::discarded:
    case Value::value_t::binary:
      out += "null";
      return;
    case Value::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Value::value_t::number_unsigned:
      append_integer(out, value.get<uint64_t>());
      return;
    case Value::value_t::number_integer:
      append_integer(out, value.get<int64_t>());
      return;
    case Value::value_t::number_float:
      append_f64(out, value.get<double>());
      return;
    case Value::value_t::string:
      append_string(out, *value.get_ptr<const Value::string_t*>());
      return;
    case Value::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const Value& element : *value.get_ptr<const Value::array_t*>()) {
        if (!first) out.push_back(',');
        first = false;
        write(element, out);
      }
      out.push_back(']');
      return;
    }
    case Value::value_t::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, member] : *value.get_ptr<const Value::object_t*>()) {
        if (!first) out.push_back(',');
        first = false;
        append_string(out, key);
        out.push_back(':');
        write(member, out);
      }
      out.push_back('}');
      return;
    }
  }
}

std::string to_text(const Value& value) {
  std::string out;
  write(value, out);
  return out;
}

}  // namespace tavelu::json

#include "common/json/text_writer.h"

namespace tavelu::json {

void append_unsigned(std::string& out, uint64_t value) { append_integer(out, value); }

void ObjectWriter::add_unsigned(std::string_view name, uint64_t value) { append_integer(key(name), value); }

void ObjectWriter::add_unsigned_list(std::string_view name, std::span<const uint64_t> values) {
  ArrayWriter list(key(name));
  for (uint64_t value : values) list.add_unsigned(value);
  list.close();
}

void ArrayWriter::add_unsigned(uint64_t value) { append_integer(element(), value); }

}  // namespace tavelu::json
