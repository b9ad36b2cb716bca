/*
 * Reads JSON text by recursive descent, with one set of parsing templates shared by several
 * outputs. The scanner supplies bytes, tokens and faults, while a Build type chosen at compile
 * time decides how each value, element and member is stored. Containers hand a reference to a
 * fresh child slot back to the general value parser, so output is filled in place. A false return
 * means the scanner holds the fault, and it passes straight up to the entry point, which turns it
 * into an Error.
 */
#include <utility>

#include "common/json/content.h"
#include "common/json/detail/scanner.h"
#include "common/json/detail/value_parser.h"
#include "common/json/json.h"
#include "common/json/record.h"

namespace tavelu::json {
namespace detail {
namespace {

// How one reading fills each kind of output; the scanning is shared.
struct TreeBuild {
  static void null(Value& out) { out = nullptr; }
  static void boolean(Value& out, bool value) { out = value; }
  static void number(Value& out, const Number& number) {
    switch (number.kind) {
      case Number::Kind::unsigned_integer: out = number.unsigned_value; break;
      case Number::Kind::negative_integer: out = number.negative_value; break;
      case Number::Kind::floating: out = number.float_value; break;
    }
  }
  static void string(Value& out, std::string_view text) { out = std::string(text); }
  static void begin_array(Value& out) { out = Value::array(); }
  // The returned reference is good only until the next element is added, since growing the array
  // may move its elements. The parser fills each element completely before asking for another.
  static Value& add_element(Value& out) {
    auto& elements = *out.get_ptr<Value::array_t*>();
    elements.emplace_back();
    return elements.back();
  }
  static void begin_object(Value& out) { out = Value::object(); }
  static Value& add_member(Value& out, std::string_view key) {
    auto& members = *out.get_ptr<Value::object_t*>();
    // Keys mostly come sorted (our own writer sorts them), so hint the end.
    // A repeated key replaces the earlier value.
    const size_t count = members.size();
    // The hinted try_emplace returns an iterator but no inserted flag, so an unchanged size is
    // what reveals a repeated key. For {"a":1,"a":2} the count is 1 before and after, the slot is
    // reset to null, and 2 is then parsed into it.
    auto slot = members.try_emplace(members.end(), std::string(key));
    if (members.size() == count) slot->second = Value();
    return slot->second;
  }
};

// A tree whose objects may not repeat a key.
struct UniqueTreeBuild : TreeBuild {
  // The mere presence of this function switches on the duplicate check in parse_object; the
  // storing functions are inherited unchanged.
  static bool repeats(const Value& out, std::string_view key) { return out.contains(std::string(key)); }
};

struct ContentBuild {
  static void null(Content& out) { out.kind = Content::Kind::null; }
  static void boolean(Content& out, bool value) {
    out.kind = Content::Kind::boolean;
    out.boolean = value;
  }
  static void number(Content& out, const Number& number) {
    switch (number.kind) {
      case Number::Kind::unsigned_integer:
        out.kind = Content::Kind::unsigned_integer;
        out.unsigned_value = number.unsigned_value;
        break;
      case Number::Kind::negative_integer:
        out.kind = Content::Kind::negative_integer;
        out.negative_value = number.negative_value;
        break;
      case Number::Kind::floating:
        out.kind = Content::Kind::floating;
        out.float_value = number.float_value;
        // A float keeps its source spelling beside the converted value; the integer kinds store
        // the number alone.
        out.text.assign(number.text);
        break;
    }
  }
  static void string(Content& out, std::string_view text) {
    out.kind = Content::Kind::string;
    out.text.assign(text);
  }
  static void begin_array(Content& out) { out.kind = Content::Kind::array; }
  static Content& add_element(Content& out) { return out.elements.emplace_back(); }
  static void begin_object(Content& out) { out.kind = Content::Kind::object; }
  // Members stay in text order; a repeated key is kept as a further member.
  static Content& add_member(Content& out, std::string_view key) {
    // Keys and elements grow together, so the key at index i belongs to the element at index i.
    out.keys.emplace_back(key);
    return out.elements.emplace_back();
  }
};

// Declared ahead because arrays and objects recurse into it and it in turn calls them.
template <typename Build, typename Out>
bool parse_any(Scanner& scanner, Out& out);

// Entered with the opening bracket already consumed. The loop ends when no further element is
// present, and the advance after it steps past the closing bracket.
template <typename Build, typename Out>
bool parse_array(Scanner& scanner, Out& out) {
  Build::begin_array(out);
  bool first = true;
  for (;;) {
    bool present;
    if (!scanner.next_element(first, present)) return false;
    if (!present) break;
    if (!parse_any<Build>(scanner, Build::add_element(out))) return false;
  }
  scanner.advance();
  return true;
}

template <typename Build, typename Out>
bool parse_object(Scanner& scanner, Out& out) {
  Build::begin_object(out);
  bool first = true;
  for (;;) {
    bool present;
    std::string_view key;
    if (!scanner.next_key(first, present, key)) return false;
    if (!present) break;
    // Settled at compile time: a Build without repeats compiles to no check at all. The check runs
    // before add_member, which would otherwise already have replaced the earlier value.
    if constexpr (requires { Build::repeats(out, key); }) {
      // Positioned as a record reader positions it: past the repeated key
      // and the white space after it.
      if (Build::repeats(out, key)) {
        scanner.peek_after_whitespace();
        return scanner.fail_here(duplicate_field_fault(key));
      }
    }
    if (!scanner.read_colon()) return false;
    // add_member finishes before the nested parse starts, so the key view is no longer needed once
    // the value's own strings are scanned.
    if (!parse_any<Build>(scanner, Build::add_member(out, key))) return false;
  }
  scanner.advance();
  return true;
}

template <typename Build, typename Out>
bool parse_any(Scanner& scanner, Out& out) {
  int peek = scanner.peek_after_whitespace();
  switch (peek) {
    case -1:
      return scanner.fail_peeked(fault::eof_value);
    case 'n':
      scanner.advance();
      // The first letter chose the case and is already consumed, so only the rest of the word is
      // matched.
      if (!scanner.parse_ident("ull")) return false;
      Build::null(out);
      return true;
    case 't':
      scanner.advance();
      if (!scanner.parse_ident("rue")) return false;
      Build::boolean(out, true);
      return true;
    case 'f':
      scanner.advance();
      if (!scanner.parse_ident("alse")) return false;
      Build::boolean(out, false);
      return true;
    case '"': {
      scanner.advance();
      std::string_view text;
      if (!scanner.parse_string(text)) return false;
      Build::string(out, text);
      return true;
    }
    case '[': {
      // Depth is claimed before the bracket is consumed and before any recursion, which bounds the
      // call stack. Only the success path gives it back, because a failure abandons the whole
      // parse.
      if (!scanner.enter()) return false;
      scanner.advance();
      if (!parse_array<Build>(scanner, out)) return false;
      scanner.leave();
      return true;
    }
    case '{': {
      if (!scanner.enter()) return false;
      scanner.advance();
      if (!parse_object<Build>(scanner, out)) return false;
      scanner.leave();
      return true;
    }
    default:
      break;
  }
  // Nothing is consumed before this call: the number scanner needs the sign or first digit itself.
  if (peek == '-' || (peek >= '0' && peek <= '9')) {
    Number number;
    if (!scanner.parse_number(number)) return false;
    Build::number(out, number);
    return true;
  }
  return scanner.fail_peeked(fault::expected_value);
}

}  // namespace

// Reads one value and stops, leaving whatever follows it to the caller, unlike parse_whole, which
// insists on the end of the text.
bool parse_value(Scanner& scanner, Value& out) { return parse_any<TreeBuild>(scanner, out); }

bool parse_content(Scanner& scanner, Content& out) { return parse_any<ContentBuild>(scanner, out); }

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

namespace {

template <typename Build>
Result<Value, Error> parse_whole(std::string_view text) {
  namespace fault = detail::fault;
  detail::Scanner scanner(text);
  Value value;
  if (!detail::parse_any<Build>(scanner, value)) return fail(scanner.take_error());
  // Only white space may follow the value: "1 2" reads 1, then finds the 2 and fails. The tree
  // built so far is dropped.
  if (scanner.peek_after_whitespace() != -1) {
    scanner.fail_peeked(fault::trailing_characters);
    return fail(scanner.take_error());
  }
  return value;
}

}  // namespace

Result<Value, Error> parse(std::string_view text) { return parse_whole<detail::TreeBuild>(text); }

Result<Value, Error> parse_unique_keys(std::string_view text) { return parse_whole<detail::UniqueTreeBuild>(text); }

}  // namespace tavelu::json
