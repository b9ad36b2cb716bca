/*
 * Reads typed values and containers from JSON text by looking at the next byte, choosing a branch
 * and letting one shared scanner consume the bytes. Value readers skip whitespace, test for the
 * end of input, and hand any unexpected value to a common routine that names what stands there.
 * Containers are opened, stepped through and then closed; opening takes a nesting level and a
 * successful close returns it. Faults either get their position at once from the scanner or wait
 * without one until close.
 */
#include "common/json/text_reader.h"

#include "common/json/detail/scalar.h"
#include "common/json/detail/value_parser.h"

namespace tavelu::json {

namespace fault = detail::fault;
using detail::Number;

// The zero line and column mark the fault as not positioned yet; close has the scanner fill them
// in.
bool TextReader::fail(std::string description) {
  scanner_.error() = Error{std::move(description), 0, 0};
  return false;
}

bool TextReader::fail_found_here(std::string found, std::string_view expected) {
  return scanner_.fail_here(invalid_type_fault(found, expected));
}

// Expects the whitespace to be skipped already. Scalars are consumed whole before the fault is
// raised, which puts its position just behind them, while an opening bracket is left unread. A
// scalar that is itself malformed, such as nul, gives its syntax fault instead of the type fault.
bool TextReader::invalid_type_at_peek(std::string_view expected) {
  int peek = scanner_.peek();
  switch (peek) {
    case 'n':
      scanner_.advance();
      if (!scanner_.parse_ident("ull")) return false;
      return fail_found_here(found_null(), expected);
    case 't':
      scanner_.advance();
      if (!scanner_.parse_ident("rue")) return false;
      return fail_found_here(found_bool(true), expected);
    case 'f':
      scanner_.advance();
      if (!scanner_.parse_ident("alse")) return false;
      return fail_found_here(found_bool(false), expected);
    case '"': {
      scanner_.advance();
      std::string_view text;
      if (!scanner_.parse_string(text)) return false;
      return fail_found_here(found_string(text), expected);
    }
    case '[':
      return fail_found_here(found_sequence(), expected);
    case '{':
      return fail_found_here(found_map(), expected);
    default:
      break;
  }
  if (peek == '-' || (peek >= '0' && peek <= '9')) {
    Number number;
    if (!scanner_.parse_number(number)) return false;
    switch (number.kind) {
      case Number::Kind::unsigned_integer: return fail_found_here(found_unsigned(number.unsigned_value), expected);
      case Number::Kind::negative_integer: return fail_found_here(found_negative(number.negative_value), expected);
      case Number::Kind::floating: return fail_found_here(found_float(number.float_value), expected);
    }
  }
  // No JSON value starts with this byte, so this is a syntax fault and `expected` is not
  // mentioned.
  return scanner_.fail_peeked(fault::expected_value);
}

bool TextReader::read_bool(bool& out) {
  int peek = scanner_.peek_after_whitespace();
  if (peek == -1) return scanner_.fail_peeked(fault::eof_value);
  if (peek == 't') {
    scanner_.advance();
    // The first letter is already consumed, so only the rest of the word is matched. That letter
    // alone picks the branch, which makes tru a syntax fault and not a wrong type.
    if (!scanner_.parse_ident("rue")) return false;
    out = true;
    return true;
  }
  if (peek == 'f') {
    scanner_.advance();
    if (!scanner_.parse_ident("alse")) return false;
    out = false;
    return true;
  }
  return invalid_type_at_peek(expect_boolean);
}

bool TextReader::read_string_view(std::string_view& out, std::string_view expected) {
  int peek = scanner_.peek_after_whitespace();
  if (peek == -1) return scanner_.fail_peeked(fault::eof_value);
  if (peek != '"') return invalid_type_at_peek(expected);
  // The opening quote is passed here; parse_string starts at the first byte of the content.
  scanner_.advance();
  return scanner_.parse_string(out);
}

bool TextReader::read_string(std::string& out, std::string_view expected) {
  std::string_view view;
  if (!read_string_view(view, expected)) return false;
  // Copied out because the view does not outlive the next string read.
  out.assign(view);
  return true;
}

bool TextReader::read_string(std::string& out) {
  std::string_view view;
  if (!read_string_view(view)) return false;
  out.assign(view);
  return true;
}

// Integers outside the width are an invalid value, while a number parsed as floating is an invalid
// type. For kU8, 255 is stored, 256 and -1 are refused by value, and 1.5 is refused by type. `out`
// is written only on success.
bool TextReader::read_unsigned(uint64_t& out, const UnsignedWidth& width) {
  int peek = scanner_.peek_after_whitespace();
  if (peek == -1) return scanner_.fail_peeked(fault::eof_value);
  if (peek != '-' && !(peek >= '0' && peek <= '9')) return invalid_type_at_peek(width.name);
  Number number;
  if (!scanner_.parse_number(number)) return false;
  switch (number.kind) {
    case Number::Kind::unsigned_integer:
      if (number.unsigned_value > width.max)
        return scanner_.fail_here(invalid_value_fault(found_unsigned(number.unsigned_value), width.name));
      out = number.unsigned_value;
      return true;
    case Number::Kind::negative_integer:
      return scanner_.fail_here(invalid_value_fault(found_negative(number.negative_value), width.name));
    case Number::Kind::floating:
      return fail_found_here(found_float(number.float_value), width.name);
  }
  return false;
}

bool TextReader::read_f64(double& out) {
  int peek = scanner_.peek_after_whitespace();
  if (peek == -1) return scanner_.fail_peeked(fault::eof_value);
  if (peek != '-' && !(peek >= '0' && peek <= '9')) return invalid_type_at_peek(expect_f64);
  Number number;
  if (!scanner_.parse_number(number)) return false;
  switch (number.kind) {
    // Integers beyond 2^53 may round here: 9007199254740993 becomes 9007199254740992.
    case Number::Kind::unsigned_integer: out = static_cast<double>(number.unsigned_value); break;
    case Number::Kind::negative_integer: out = static_cast<double>(number.negative_value); break;
    case Number::Kind::floating: out = number.float_value; break;
  }
  return true;
}

bool TextReader::read_f32(float& out) {
  int peek = scanner_.peek_after_whitespace();
  if (peek == -1) return scanner_.fail_peeked(fault::eof_value);
  if (peek != '-' && !(peek >= '0' && peek <= '9')) return invalid_type_at_peek(expect_f32);
  Number number;
  if (!scanner_.parse_number(number)) return false;
  switch (number.kind) {
    // Integers go to the nearest 32-bit float directly, not through a double.
    case Number::Kind::unsigned_integer: out = static_cast<float>(number.unsigned_value); break;
    case Number::Kind::negative_integer: out = static_cast<float>(number.negative_value); break;
    case Number::Kind::floating:
      // The number's text goes along with its double, because rounding a decimal to double and
      // then to float can give a different float than rounding once. A false result is reported as
      // out of range.
      if (!detail::nearest_f32(number.text, number.float_value, out)) return scanner_.fail_here(fault::number_out_of_range);
      break;
  }
  return true;
}

bool TextReader::read_null(bool& is_null) {
  is_null = false;
  // End of input also counts as "not null" and succeeds, leaving the read of the actual value to
  // report it.
  if (scanner_.peek_after_whitespace() != 'n') return true;
  scanner_.advance();
  if (!scanner_.parse_ident("ull")) return false;
  is_null = true;
  return true;
}

// Must run right after the string is parsed, since an unknown name is positioned at the scanner's
// current place, just behind the closing quote. `index` is untouched when nothing matches.
bool TextReader::match_variant(std::string_view text, size_t& index, std::span<const std::string_view> names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) {
      index = i;
      return true;
    }
  }
  return scanner_.fail_here(unknown_variant_fault(text, names));
}

bool TextReader::read_tag(size_t& index, std::span<const std::string_view> names) {
  int peek = scanner_.peek_after_whitespace();
  if (peek == -1) return scanner_.fail_peeked(fault::eof_value);
  if (peek != '"') return invalid_type_at_peek("variant identifier");
  scanner_.advance();
  std::string_view text;
  // The name is looked up only if the string parsed. Unlike read_variant, the object form is not
  // accepted here.
  return scanner_.parse_string(text) && match_variant(text, index, names);
}

bool TextReader::read_variant(size_t& index, std::span<const std::string_view> names) {
  auto match = [&](std::string_view text) { return match_variant(text, index, names); };
  int peek = scanner_.peek_after_whitespace();
  if (peek == -1) return scanner_.fail_peeked(fault::eof_value);
  if (peek == '"') {
    scanner_.advance();
    std::string_view text;
    if (!scanner_.parse_string(text)) return false;
    return match(text);
  }
  // A value that is neither a string nor an object is a syntax fault here, not an invalid type as
  // in the other readers.
  if (peek != '{') return scanner_.fail_peeked(fault::expected_value);
  // {"name":null}
  if (!scanner_.enter()) return false;
  scanner_.advance();
  peek = scanner_.peek_after_whitespace();
  if (peek == -1) return scanner_.fail_peeked(fault::eof_value);
  if (peek != '"') return invalid_type_at_peek("variant identifier");
  scanner_.advance();
  std::string_view text;
  if (!scanner_.parse_string(text) || !match(text)) return false;
  if (!read_colon()) return false;
  peek = scanner_.peek_after_whitespace();
  if (peek == -1) return scanner_.fail_peeked(fault::eof_value);
  if (peek != 'n') return invalid_type_at_peek(expect_unit);
  scanner_.advance();
  if (!scanner_.parse_ident("ull")) return false;
  peek = scanner_.peek_after_whitespace();
  if (peek == -1) return scanner_.fail_here(fault::eof_object);
  // Exactly one member is allowed, so the comma in {"a":null,"b":null} ends up here.
  if (peek != '}') return scanner_.fail_here(fault::expected_value);
  scanner_.advance();
  // Gives back the level taken at the opening brace; the failing returns above keep it.
  scanner_.leave();
  return true;
}

// This and read_content work on the same scanner, so their nesting adds to the containers already
// open.
bool TextReader::read_value(Value& out) { return detail::parse_value(scanner_, out); }

bool TextReader::read_content(Content& out) { return detail::parse_content(scanner_, out); }

bool TextReader::skip_value() { return scanner_.skip_value(); }

bool TextReader::open_record(Container& container, std::string_view expected) {
  container.first = true;
  int peek = scanner_.peek_after_whitespace();
  if (peek == -1) return scanner_.fail_peeked(fault::eof_value);
  if (peek == '{') {
    container.form = Form::keyed;
  } else if (peek == '[') {
    container.form = Form::positional;
  } else {
    return invalid_type_at_peek(expected);
  }
  // The level is taken before the bracket is consumed, so hitting the limit leaves the bracket
  // unread.
  if (!scanner_.enter()) return false;
  scanner_.advance();
  return true;
}

bool TextReader::open_object(Container& container, std::string_view expected) {
  container.first = true;
  container.form = Form::keyed;
  int peek = scanner_.peek_after_whitespace();
  if (peek == -1) return scanner_.fail_peeked(fault::eof_value);
  if (peek != '{') return invalid_type_at_peek(expected);
  if (!scanner_.enter()) return false;
  scanner_.advance();
  return true;
}

bool TextReader::open_list(Container& container, std::string_view expected) {
  container.first = true;
  container.form = Form::positional;
  int peek = scanner_.peek_after_whitespace();
  if (peek == -1) return scanner_.fail_peeked(fault::eof_value);
  if (peek != '[') return invalid_type_at_peek(expected);
  if (!scanner_.enter()) return false;
  scanner_.advance();
  return true;
}

// `first` belongs to the container and not the reader, so an outer list keeps its place while
// inner ones are read.
bool TextReader::next_element(Container& container, bool& present) {
  return scanner_.next_element(container.first, present);
}

bool TextReader::next_key(Container& container, bool& present, std::string_view& key) {
  return scanner_.next_key(container.first, present, key);
}

bool TextReader::read_colon() { return scanner_.read_colon(); }

// The closing bracket is consumed before a pending fault is positioned, so a field missing from
// {"a":1} is reported behind the brace. The nesting level is returned only on success.
bool TextReader::close(Container& container, bool ok) {
  int peek = scanner_.peek_after_whitespace();
  if (container.form == Form::keyed) {
    if (peek == '}') scanner_.advance();
    if (!ok) {
      scanner_.position_error_here();
      return false;
    }
    if (peek != '}') {
      return scanner_.fail_peeked(peek == ',' ? fault::trailing_comma
                                  : peek == -1 ? fault::eof_object
                                               : fault::trailing_characters);
    }
  } else {
    if (peek == ']') {
      scanner_.advance();
    } else if (peek == ',') {
      // Reached with ok when a positional record has more elements than fields. For two fields,
      // [1,2,3] gives trailing characters and [1,2,] gives a trailing comma. With a fault pending,
      // the comma and whitespace are just passed before it is positioned.
      scanner_.advance();
      int next = scanner_.peek_after_whitespace();
      if (ok) return scanner_.fail_peeked(next == ']' ? fault::trailing_comma : fault::trailing_characters);
    } else if (ok) {
      return scanner_.fail_peeked(peek == -1 ? fault::eof_list : fault::trailing_characters);
    }
    if (!ok) {
      scanner_.position_error_here();
      return false;
    }
  }
  scanner_.leave();
  return true;
}

bool TextReader::finish() {
  // The scanner's -1 means end of input, so any other byte is left-over text.
  if (scanner_.peek_after_whitespace() != -1) return scanner_.fail_peeked(fault::trailing_characters);
  return true;
}

// The index found is also the field's bit in read_record's 64-bit `seen` set, hence the limit on
// fields. On false, `index` is not written and must not be used.
bool TextReader::field_index(const RecordShape& shape, std::string_view key, size_t& index) {
  for (size_t i = 0; i < shape.fields.size(); ++i) {
    if (shape.fields[i] == key) {
      index = i;
      return true;
    }
  }
  return false;
}

}  // namespace tavelu::json
