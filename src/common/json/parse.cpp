#include <utility>

#include "common/json/detail/scanner.h"
#include "common/json/detail/value_parser.h"
#include "common/json/json.h"

namespace tavelu::json {
namespace detail {
namespace {

bool parse_array(Scanner& scanner, Value& out) {
  out = Value::array();
  auto& elements = *out.get_ptr<Value::array_t*>();
  bool first = true;
  for (;;) {
    bool present;
    if (!scanner.next_element(first, present)) return false;
    if (!present) break;
    elements.emplace_back();
    if (!parse_value(scanner, elements.back())) return false;
  }
  scanner.advance();
  return true;
}

bool parse_object(Scanner& scanner, Value& out) {
  out = Value::object();
  auto& members = *out.get_ptr<Value::object_t*>();
  bool first = true;
  for (;;) {
    bool present;
    std::string_view key;
    if (!scanner.next_key(first, present, key)) return false;
    if (!present) break;
    if (!scanner.read_colon()) return false;
    // Keys mostly come sorted (our own writer sorts them), so hint the end.
    // A repeated key replaces the earlier value.
    const size_t count = members.size();
    auto slot = members.try_emplace(members.end(), std::string(key));
    if (members.size() == count) slot->second = Value();
    if (!parse_value(scanner, slot->second)) return false;
  }
  scanner.advance();
  return true;
}

}  // namespace

bool parse_value(Scanner& scanner, Value& out) {
  int peek = scanner.peek_after_whitespace();
  switch (peek) {
    case -1:
      return scanner.fail_peeked(fault::eof_value);
    case 'n':
      scanner.advance();
      if (!scanner.parse_ident("ull")) return false;
      out = nullptr;
      return true;
    case 't':
      scanner.advance();
      if (!scanner.parse_ident("rue")) return false;
      out = true;
      return true;
    case 'f':
      scanner.advance();
      if (!scanner.parse_ident("alse")) return false;
      out = false;
      return true;
    case '"': {
      scanner.advance();
      std::string_view text;
      if (!scanner.parse_string(text)) return false;
      out = std::string(text);
      return true;
    }
    case '[': {
      if (!scanner.enter()) return false;
      scanner.advance();
      if (!parse_array(scanner, out)) return false;
      scanner.leave();
      return true;
    }
    case '{': {
      if (!scanner.enter()) return false;
      scanner.advance();
      if (!parse_object(scanner, out)) return false;
      scanner.leave();
      return true;
    }
    default:
      break;
  }
  if (peek == '-' || (peek >= '0' && peek <= '9')) {
    detail::Number number;
    if (!scanner.parse_number(number)) return false;
    switch (number.kind) {
      case detail::Number::Kind::unsigned_integer: out = number.unsigned_value; break;
      case detail::Number::Kind::negative_integer: out = number.negative_value; break;
      case detail::Number::Kind::floating: out = number.float_value; break;
    }
    return true;
  }
  return scanner.fail_peeked(fault::expected_value);
}

}  // namespace detail

std::string Error::message() const {
  if (!has_position()) return description;
  std::string text = description;
  text += " at line ";
  text += std::to_string(line);
  text += " column ";
  text += std::to_string(column);
  return text;
}

Result<Value, Error> parse(std::string_view text) {
  namespace fault = detail::fault;
  detail::Scanner scanner(text);
  Value value;
  if (!detail::parse_value(scanner, value)) return fail(scanner.take_error());
  if (scanner.peek_after_whitespace() != -1) {
    scanner.fail_peeked(fault::trailing_characters);
    return fail(scanner.take_error());
  }
  return value;
}

}  // namespace tavelu::json
