/*
 * Lays out JSON in two ways that share one line-break helper. A value tree is walked recursively,
 * with punctuation and indentation added here and keys and scalars handed to the compact writer,
 * whose failure ends the walk at once. Text that is already compact is re-spaced in one pass over
 * its bytes, without building a tree.
 */
#include "common/json/indented_writer.h"

namespace tavelu::json {
namespace {

void new_line(std::string& out, std::size_t depth) {
  out.push_back('\n');
  out.append(2 * depth, ' ');
}

Result<void, Error> write_at(const Value& value, std::size_t depth, std::string& out) {
  if (value.is_array()) {
    const auto& elements = *value.get_ptr<const Value::array_t*>();
    if (elements.empty()) {
      out += "[]";
      return {};
    }
    out.push_back('[');
    bool first = true;
    for (const Value& element : elements) {
      if (!first) out.push_back(',');
      first = false;
      new_line(out, depth + 1);
      TAVELU_TRY(write_at(element, depth + 1, out));
    }
    new_line(out, depth);
    out.push_back(']');
    return {};
  }
  if (value.is_object()) {
    const auto& members = *value.get_ptr<const Value::object_t*>();
    if (members.empty()) {
      out += "{}";
      return {};
    }
    out.push_back('{');
    bool first = true;
    for (const auto& [key, member] : members) {
      if (!first) out.push_back(',');
      first = false;
      new_line(out, depth + 1);
      // Wrapping the key in a string Value gives it the same escapes and UTF-8 check as a string
      // value.
      TAVELU_TRY(write(Value(key), out));
      out += ": ";
      TAVELU_TRY(write_at(member, depth + 1, out));
    }
    new_line(out, depth);
    out.push_back('}');
    return {};
  }
  return write(value, out);
}

}  // namespace

Result<void, Error> write_indented(const Value& value, std::string& out) { return write_at(value, 0, out); }

void indent_compact_text(std::string_view compact, std::string& out) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (std::size_t i = 0; i < compact.size(); ++i) {
    const char c = compact[i];
    // Braces, commas and colons inside a string are not layout. The escaped flag covers one byte
    // after a backslash, so the quote in \" does not end the string.
    if (in_string) {
      out.push_back(c);
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        out.push_back(c);
        break;
      case '{':
      case '[': {
        const char close = c == '{' ? '}' : ']';
        out.push_back(c);
        // The closer of an empty container is consumed here, so depth stays unchanged.
        if (i + 1 < compact.size() && compact[i + 1] == close) {
          out.push_back(close);
          ++i;
        } else {
          new_line(out, ++depth);
        }
        break;
      }
      case '}':
      case ']':
        // Depth drops first so the closer lines up with its opener's line; being unsigned, it
        // needs an opener counted earlier.
        new_line(out, --depth);
        out.push_back(c);
        break;
      case ',':
        out.push_back(',');
        new_line(out, depth);
        break;
      case ':':
        out += ": ";
        break;
      default:
        out.push_back(c);
    }
  }
}

}  // namespace tavelu::json
