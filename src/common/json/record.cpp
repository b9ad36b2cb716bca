/*
 * Builds the fault texts that record readers report. One group of functions names what was found,
 * another names what was expected, and the fault builders join such phrases into a single
 * sentence. Found strings are quoted with debug escapes, which rest on a UTF-8 decoder and a table
 * of code point ranges. Everything here returns or appends text and keeps no state between calls.
 */
#include "common/json/record.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/json/detail/float_text.h"
#include "common/json/detail/scalar.h"

namespace tavelu::json {
namespace {

// Both ends are inclusive.
struct CodePointRange {
  uint32_t first;
  uint32_t last;
};
// The ranges must be in ascending order and must not overlap, because the lookup is a binary
// search on their first members.
constexpr CodePointRange kDebugEscaped[] = {
#include "common/json/detail/debug_escape_ranges.inc"
};

bool debug_escaped(uint32_t code_point) {
  // Finds the first range starting beyond the code point, then steps back to the only one that
  // could hold it. With ranges 10-12 and 20-25, 22 steps back to 20-25 and matches, while 15 steps
  // back to 10-12 and does not.
  auto it = std::upper_bound(std::begin(kDebugEscaped), std::end(kDebugEscaped), code_point,
                             [](uint32_t c, const CodePointRange& r) { return c < r.first; });
  if (it == std::begin(kDebugEscaped)) return false;
  --it;
  return code_point <= it->last;
}

// Decodes one code point of valid UTF-8 at text[i]; returns its length.
size_t decode_utf8(std::string_view text, size_t i, uint32_t& code_point) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  // A sequence cut off by the end of the text is taken as a single byte, so the loop below cannot
  // read past the end.
  if (i + length > text.size()) length = 1;
  code_point = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
  // Each continuation byte adds six bits. For C3 A9 the lead gives 3, and 3 shifted by six plus
  // 0x29 is 233, U+00E9.
  for (size_t k = 1; k < length; ++k) code_point = code_point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return length;
}

// One name stands alone, two are joined by "or", and more become a comma list after "one of". An
// empty list would leave "one of " with nothing after it, so callers handle that case first.
std::string one_of(std::span<const std::string_view> names) {
  std::string text;
  if (names.size() == 1) {
    text += '`';
    text += names[0];
    text += '`';
  } else if (names.size() == 2) {
    text += '`';
    text += names[0];
    text += "` or `";
    text += names[1];
    text += '`';
  } else {
    text += "one of ";
    for (size_t i = 0; i < names.size(); ++i) {
      if (i > 0) text += ", ";
      text += '`';
      text += names[i];
      text += '`';
    }
  }
  return text;
}

std::string quoted_name(std::string_view prefix, std::string_view name) {
  std::string text(prefix);
  text += '`';
  text += name;
  text += '`';
  return text;
}

}  // namespace

void append_debug_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Plain printable ASCII skips decoding; the quote and backslash fall through to be escaped.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    uint32_t code_point;
    size_t length = decode_utf8(text, i, code_point);
    switch (code_point) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case 0: out += "\\0"; break;
      default:
        if (code_point < 0x20 || code_point == 0x7F || (code_point >= 0x80 && debug_escaped(code_point))) {
          out += "\\u{";
          bool leading = true;
          for (int shift = 20; shift >= 0; shift -= 4) {
            unsigned digit = (code_point >> shift) & 0xF;
            if (leading && digit == 0 && shift > 0) continue;
            leading = false;
            out.push_back(kHex[digit]);
          }
          out.push_back('}');
        } else {
          // The original bytes are copied, so nothing has to be encoded again.
          out.append(text.data() + i, length);
        }
    }
    i += length;
  }
  out.push_back('"');
}

std::string found_null() { return "null"; }
std::string found_bool(bool value) { return value ? "boolean `true`" : "boolean `false`"; }
std::string found_unsigned(uint64_t value) { return "integer `" + std::to_string(value) + "`"; }
std::string found_negative(int64_t value) { return "integer `" + std::to_string(value) + "`"; }

std::string found_float(double value) {
  std::string text = "floating point `";
  // Values that are not finite are spelled out here, so only finite ones reach the decimal
  // conversion.
  if (std::isnan(value)) {
    text += "NaN";
  } else if (std::isinf(value)) {
    text += value < 0 ? "-inf" : "inf";
  } else {
    detail::append_positional(text, detail::shortest_decimal_ties_up(value));
  }
  text += '`';
  return text;
}

std::string found_string(std::string_view text) {
  std::string name = "string ";
  append_debug_string(name, text);
  return name;
}

std::string found_sequence() { return "sequence"; }
std::string found_map() { return "map"; }

std::string found_name(const Value& value) { return detail::found_name(detail::scalar_of(value)); }

namespace {

// The kind brings its own colon and space, as in "invalid type: null, expected map".
std::string found_fault(std::string_view kind, std::string_view found, std::string_view expected) {
  std::string text(kind);
  text += found;
  text += ", expected ";
  text += expected;
  return text;
}

// "1 element", "K elements".
std::string element_count(size_t count) {
  return std::to_string(count) + (count == 1 ? " element" : " elements");
}

}  // namespace

std::string invalid_type_fault(std::string_view found, std::string_view expected) {
  return found_fault("invalid type: ", found, expected);
}

std::string invalid_value_fault(std::string_view found, std::string_view expected) {
  return found_fault("invalid value: ", found, expected);
}

// The length appears bare, without the backquotes that found_unsigned would put around it.
std::string invalid_length_fault(uint64_t length, std::string_view expected) {
  std::string text = "invalid length ";
  text += std::to_string(length);
  text += ", expected ";
  text += expected;
  return text;
}

std::string missing_field_fault(std::string_view field) { return quoted_name("missing field ", field); }
std::string duplicate_field_fault(std::string_view field) { return quoted_name("duplicate field ", field); }

std::string unknown_field_fault(std::string_view field, std::span<const std::string_view> fields) {
  std::string text = quoted_name("unknown field ", field);
  if (fields.empty()) return text + ", there are no fields";
  return text + ", expected " + one_of(fields);
}

std::string unknown_variant_fault(std::string_view variant, std::span<const std::string_view> variants) {
  std::string text = quoted_name("unknown variant ", variant);
  if (variants.empty()) return text + ", there are no variants";
  return text + ", expected " + one_of(variants);
}

std::string record_expectation(std::string_view record_name) { return "struct " + std::string(record_name); }

// For a record named Point with two fields this gives "struct Point with 2 elements".
std::string positional_expectation(std::string_view record_name, size_t field_count) {
  return record_expectation(record_name) + " with " + element_count(field_count);
}

// A length of 3 against 2 fields reads "invalid length 3, expected 2 elements in sequence".
std::string too_many_elements_fault(uint64_t length, size_t field_count) {
  return invalid_length_fault(length, element_count(field_count) + " in sequence");
}

}  // namespace tavelu::json
