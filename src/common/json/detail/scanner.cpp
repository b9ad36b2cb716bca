/*
 * Walks JSON text in memory from index_, reading or skipping its parts and leaving index_ behind
 * what it took. Containers are read by calling next_element, or next_key and then read_colon,
 * before each value, with first and present carrying the loop's state. Faults end in fail_at,
 * which works out the line by rescanning from the start, so good text pays nothing for positions.
 * Strings come out as views into the text or into scratch_, which the next string with an escape
 * overwrites. Skipping goes through the same string and number parsers.
 */
#include "common/json/detail/scanner.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/hex_digest.h"
#include "common/utf8.h"

namespace tavelu::json::detail {
namespace {

// Bytes that end the plain run of a string: controls, quote, backslash.
struct StringStopTable {
  bool stop[256] = {};
  constexpr StringStopTable() {
    for (int i = 0; i < 0x20; ++i) stop[i] = true;
    stop[static_cast<unsigned char>('"')] = true;
    stop[static_cast<unsigned char>('\\')] = true;
  }
};
constexpr StringStopTable kStop;

// The index of the first byte from i on that ends a plain run, or size;
// `seen` gathers the bits of the run's bytes (a high bit: not all ASCII).
std::size_t end_of_plain_run(const unsigned char* data, std::size_t i, std::size_t size, unsigned char& seen) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: packed planes and long names are plain runs.
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  // Bytes below 0x20 are those with none of the top three bits set. Masking finds them without a
  // signed compare, which would take 0x80 and above for negative numbers and stop inside UTF-8
  // text.
  const __m128i control_bits = _mm_set1_epi8(static_cast<char>(0xE0));
  __m128i gathered = _mm_setzero_si128();
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i stops =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                     _mm_cmpeq_epi8(_mm_and_si128(bytes, control_bits), _mm_setzero_si128()));
    if (const int mask = _mm_movemask_epi8(stops)) {
      // Bit k of the mask stands for byte k, so the lowest set bit is the first stop. With first =
      // 3 the mask below is 0b111, and high bytes behind the stop do not count towards this
      // string.
      const unsigned first = static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(mask)));
      // Of this step, the bytes before the stop only.
      const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(bytes)) & ((1u << first) - 1);
      if (high != 0 || _mm_movemask_epi8(gathered) != 0) seen |= 0x80;
      return i + first;
    }
    gathered = _mm_or_si128(gathered, bytes);
  }
  if (_mm_movemask_epi8(gathered) != 0) seen |= 0x80;
#endif
  while (i < size && !kStop.stop[data[i]]) seen |= data[i++];
  return i;
}

inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool valid_utf8(const unsigned char* data, size_t size) {
  return is_valid_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
}

bool Scanner::fail_at(size_t offset, std::string_view description) {
  return fail_at(offset, std::string(description));
}

bool Scanner::fail_at(size_t offset, std::string description) {
  uint64_t line = 1;
  size_t line_start = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (data_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  error_ = Error{std::move(description), line, offset - line_start};
  return false;
}

void Scanner::position_error_here() {
  // A position set earlier is kept, since it is closer to the fault. The description is moved into
  // the parameter before fail_at assigns error_, so it survives the overwrite.
  if (!error_.has_position()) fail_at(index_, std::move(error_.description));
}

bool Scanner::next_element(bool& first, bool& present) {
  int peek = peek_after_whitespace();
  if (peek == ']') {
    // Success with present false means the end was seen; the ']' itself is left unread for the
    // caller.
    present = false;
    return true;
  }
  if (peek == -1) return fail_peeked(fault::eof_list);
  // A comma is taken only between elements. In "[,1]" first is still set, so the comma stays for
  // whatever reads the value.
  if (peek == ',' && !first) {
    advance();
    peek = peek_after_whitespace();
  } else if (first) {
    first = false;
  } else {
    return fail_peeked(fault::expected_list_comma_or_end);
  }
  // A ']' can get here only behind a comma, as in "[1,]"; without one the function has returned
  // above.
  if (peek == ']') return fail_peeked(fault::trailing_comma);
  if (peek == -1) return fail_peeked(fault::eof_value);
  present = true;
  return true;
}

bool Scanner::next_key(bool& first, bool& present, std::string_view& key) {
  int peek = peek_after_whitespace();
  if (peek == '}') {
    present = false;
    return true;
  }
  if (peek == -1) return fail_peeked(fault::eof_object);
  if (peek == ',' && !first) {
    advance();
    peek = peek_after_whitespace();
  } else if (first) {
    first = false;
  } else {
    // Two members without a comma between them, as in {"a":1 "b":2}, end here.
    return fail_peeked(fault::expected_object_comma_or_end);
  }
  if (peek != '"') {
    if (peek == '}') return fail_peeked(fault::trailing_comma);
    if (peek == -1) return fail_peeked(fault::eof_value);
    // Unlike in a list, a leading comma is caught at once: "{,"  is refused because a quote has to
    // follow.
    return fail_peeked(fault::key_must_be_a_string);
  }
  // parse_string expects index_ just behind the opening quote.
  advance();
  // The key may lie in scratch_, so a caller that needs it beyond the next string must copy it.
  if (!parse_string(key)) return false;
  present = true;
  return true;
}

bool Scanner::read_colon() {
  int peek = peek_after_whitespace();
  if (peek == ':') {
    advance();
    return true;
  }
  return fail_peeked(peek == -1 ? fault::eof_object : fault::expected_colon);
}

bool Scanner::parse_ident(std::string_view rest) {
  // The caller has consumed the first letter, so rest is "ull" for null. What follows the word is
  // not looked at: in "nullx" the x is met by the next structural check.
  for (char expected : rest) {
    if (index_ >= size_) return fail_here(fault::eof_value);
    if (data_[index_++] != static_cast<unsigned char>(expected)) return fail_here(fault::expected_ident);
  }
  return true;
}

bool Scanner::parse_number(Number& out) {
  const size_t start = index_;
  if (!scan_number(out)) return false;
  // The view runs from the sign to the last digit, which is what rounding straight from the
  // decimal digits needs.
  out.text = std::string_view(reinterpret_cast<const char*>(data_) + start, index_ - start);
  return true;
}

bool Scanner::scan_number(Number& out) {
  const size_t start = index_;
  bool positive = true;
  // Reads without a bounds test, so index_ must stand on a byte, a '-' or the first digit.
  if (data_[index_] == '-') {
    positive = false;
    ++index_;
  }
  if (index_ >= size_) return fail_here(fault::eof_value);
  unsigned char c = data_[index_++];
  uint64_t significand = 0;
  bool overflowed = false;
  // Set by any digit of the significand other than 0. It tells a true zero with a huge exponent,
  // such as 0e999, from a number that is out of range.
  bool nonzero = false;
  if (c == '0') {
    // A leading zero has to stand alone: 0, 0.5 and 0e1 go on, 01 is refused.
    if (index_ < size_ && is_digit(data_[index_])) return fail_peeked(fault::invalid_number);
  } else if (c >= '1' && c <= '9') {
    significand = c - '0';
    nonzero = true;
    while (index_ < size_ && is_digit(data_[index_])) {
      unsigned digit = data_[index_] - '0';
      if (!overflowed) {
        // Tests whether the next step would wrap before doing it. For 18446744073709551615 the
        // last step compares 1844674407370955161 with the same bound and fits; with a final 6 the
        // bound is one lower and the number overflows.
        if (significand > (UINT64_MAX - digit) / 10)
          overflowed = true;
        else
          significand = significand * 10 + digit;
      }
      ++index_;
    }
  } else {
    return fail_here(fault::invalid_number);
  }

  // An integer too large for 64 bits is not a fault; it is read as a float from its digits.
  bool is_float = overflowed;
  if (index_ < size_ && data_[index_] == '.') {
    ++index_;
    is_float = true;
    if (index_ >= size_) return fail_peeked(fault::eof_value);
    if (!is_digit(data_[index_])) return fail_peeked(fault::invalid_number);
    while (index_ < size_ && is_digit(data_[index_])) {
      if (data_[index_] != '0') nonzero = true;
      ++index_;
    }
  }
  if (index_ < size_ && (data_[index_] == 'e' || data_[index_] == 'E')) {
    ++index_;
    is_float = true;
    bool positive_exponent = true;
    if (index_ < size_ && (data_[index_] == '+' || data_[index_] == '-')) {
      positive_exponent = data_[index_] == '+';
      ++index_;
    }
    if (index_ >= size_) return fail_here(fault::eof_value);
    c = data_[index_++];
    if (!is_digit(c)) return fail_here(fault::invalid_number);
    int32_t exponent = c - '0';
    while (index_ < size_ && is_digit(data_[index_])) {
      int digit = data_[index_] - '0';
      ++index_;
      // The same test before the step as for the significand. 1e-99999999999 and 0e99999999999
      // both leave here as zero. This exit also bounds the exponent that finish_float adds up
      // again.
      if (exponent > (INT32_MAX - digit) / 10) {
        // An exponent past 32 bits: infinity is refused, anything else is zero.
        if (nonzero && positive_exponent) return fail_here(fault::number_out_of_range);
        while (index_ < size_ && is_digit(data_[index_])) ++index_;
        out.kind = Number::Kind::floating;
        out.float_value = positive ? 0.0 : -0.0;
        return true;
      }
      exponent = exponent * 10 + digit;
    }
  }

  if (!is_float) {
    if (positive) {
      out.kind = Number::Kind::unsigned_integer;
      out.unsigned_value = significand;
    } else if (significand == 0) {
      // An integer cannot hold the sign of -0, so it becomes the float -0.0.
      out.kind = Number::Kind::floating;
      out.float_value = -0.0;
    } else if (significand <= (uint64_t{1} << 63)) {
      // 2^63 is allowed because the lowest int64_t has that magnitude. Negating in unsigned
      // arithmetic avoids signed overflow: 0 - 2^63 is 2^63 again, which converts to -2^63.
      out.kind = Number::Kind::negative_integer;
      out.negative_value = static_cast<int64_t>(0 - significand);
    } else {
      out.kind = Number::Kind::floating;
      out.float_value = -static_cast<double>(significand);
    }
    return true;
  }
  return finish_float(start, positive, nonzero, out);
}

bool Scanner::finish_float(size_t start, bool positive, bool nonzero, Number& out) {
  const char* first = reinterpret_cast<const char*>(data_ + start);
  const char* last = reinterpret_cast<const char*>(data_ + index_);
  double value = 0.0;
  // The grammar has been checked by scan_number, so the range is what can still fail here.
  auto result = std::from_chars(first, last, value, std::chars_format::general);
  out.kind = Number::Kind::floating;
  if (result.ec == std::errc::result_out_of_range) {
    if (!nonzero) {
      out.float_value = positive ? 0.0 : -0.0;
      return true;
    }
    // Decide overflow against underflow from the decimal magnitude.
    const char* p = first + (positive ? 0 : 1);
    int64_t magnitude = 0;
    int64_t integer_digits = 0;
    while (p < last && *p >= '0' && *p <= '9') {
      ++integer_digits;
      ++p;
    }
    // The integer part is either a lone 0 or starts with a nonzero digit, so this one test finds
    // where the leading digit stands.
    bool integer_nonzero = !(integer_digits == 1 && first[positive ? 0 : 1] == '0');
    if (integer_nonzero) {
      // The magnitude is the power of ten of the leading digit: 123 gives 2, and in the other
      // branch 0.005 gives -3.
      magnitude = integer_digits - 1;
    } else {
      // With an integer part of 0 and a nonzero digit somewhere, that digit stands behind a point,
      // so there is a '.' to step over.
      ++p;  // '.'
      int64_t zeros = 0;
      while (p < last && *p == '0') {
        ++zeros;
        ++p;
      }
      magnitude = -(zeros + 1);
    }
    const char* e = first;
    while (e < last && *e != 'e' && *e != 'E') ++e;
    if (e < last) {
      ++e;
      bool negative_exponent = *e == '-';
      if (*e == '+' || *e == '-') ++e;
      int64_t exponent = 0;
      while (e < last) exponent = exponent * 10 + (*e++ - '0');  // fits: at most 10 digits
      magnitude += negative_exponent ? -exponent : exponent;
    }
    // Values out of range lie far from 1 on either side, so the sign decides: 1e400 is refused,
    // while 12e-400 has magnitude 1 - 400 = -399 and becomes zero.
    if (magnitude >= 0) return fail_here(fault::number_out_of_range);
    out.float_value = positive ? 0.0 : -0.0;
    return true;
  }
  if (std::isinf(value)) return fail_here(fault::number_out_of_range);
  out.float_value = value;
  return true;
}

bool Scanner::decode_hex_escape(uint32_t& out) {
  // Too few bytes left count as an unfinished string, whatever those bytes are, and the index
  // moves to the end.
  if (size_ - index_ < 4) {
    index_ = size_;
    return fail_here(fault::eof_string);
  }
  uint32_t n = 0;
  for (int k = 0; k < 4; ++k) {
    int v = hex_digit_value(static_cast<char>(data_[index_++]));
    if (v < 0) return fail_here(fault::invalid_escape);
    n = (n << 4) | static_cast<uint32_t>(v);
  }
  out = n;
  return true;
}

bool Scanner::parse_escape(std::string& out) {
  if (index_ >= size_) return fail_here(fault::eof_string);
  unsigned char c = data_[index_++];
  switch (c) {
    case '"': out.push_back('"'); return true;
    case '\\': out.push_back('\\'); return true;
    case '/': out.push_back('/'); return true;
    case 'b': out.push_back('\b'); return true;
    case 'f': out.push_back('\f'); return true;
    case 'n': out.push_back('\n'); return true;
    case 'r': out.push_back('\r'); return true;
    case 't': out.push_back('\t'); return true;
    case 'u': break;
    default: return fail_here(fault::invalid_escape);
  }
  uint32_t first;
  if (!decode_hex_escape(first)) return false;
  if (first >= 0xDC00 && first <= 0xDFFF) return fail_here(fault::lone_leading_surrogate);
  if (first >= 0xD800 && first <= 0xDBFF) {
    if (index_ >= size_) return fail_here(fault::eof_string);
    if (data_[index_++] != '\\') return fail_here(fault::unexpected_end_of_hex_escape);
    if (index_ >= size_) return fail_here(fault::eof_string);
    if (data_[index_++] != 'u') return fail_here(fault::unexpected_end_of_hex_escape);
    uint32_t second;
    if (!decode_hex_escape(second)) return false;
    if (second < 0xDC00 || second > 0xDFFF) return fail_here(fault::lone_leading_surrogate);
    append_utf8(out, (((first - 0xD800) << 10) | (second - 0xDC00)) + 0x10000);
    return true;
  }
  append_utf8(out, first);
  return true;
}

bool Scanner::parse_string(std::string_view& out) {
  size_t run = index_;
  bool copied = false;
  unsigned char seen = 0;
  for (;;) {
    // The string is a row of plain runs parted by escapes. Without an escape the result is a view
    // of the text itself; from the first escape on, the runs and decoded characters are collected
    // in scratch_.
    index_ = end_of_plain_run(data_, index_, size_, seen);
    if (index_ >= size_) return fail_here(fault::eof_string);
    unsigned char c = data_[index_];
    if (c == '"') {
      const unsigned char* text;
      size_t length;
      if (!copied) {
        text = data_ + run;
        length = index_ - run;
      } else {
        // The run behind the last escape has not been copied yet.
        scratch_.append(reinterpret_cast<const char*>(data_ + run), index_ - run);
        text = reinterpret_cast<const unsigned char*>(scratch_.data());
        length = scratch_.size();
      }
      ++index_;
      // ASCII read straight from the text is UTF-8 already.
      if ((copied || (seen & 0x80) != 0) && !valid_utf8(text, length)) return fail_here(fault::invalid_unicode);
      out = std::string_view(reinterpret_cast<const char*>(text), length);
      return true;
    }
    if (c == '\\') {
      if (!copied) {
        scratch_.clear();
        copied = true;
      }
      // The run before the backslash has to go in first, because parse_escape appends to the same
      // buffer.
      scratch_.append(reinterpret_cast<const char*>(data_ + run), index_ - run);
      ++index_;
      if (!parse_escape(scratch_)) return false;
      run = index_;
      continue;
    }
    // Quote and backslash are dealt with above, so the stop is a control byte, such as a raw
    // newline.
    ++index_;
    return fail_here(fault::control_character);
  }
}

// A skipped value is scanned as the reference skips one, with its fault
// texts; what reading would refuse beyond that (a string that is not UTF-8
// or holds a lone surrogate, a number out of range) is refused as reading
// refuses it.
bool Scanner::skip_number() {
  const size_t start = index_;
  if (!skip_number_grammar()) return false;
  // Well formed; only the range remains to be checked.
  index_ = start;
  // The second pass goes over the same bytes, so index_ ends where the grammar check left it,
  // unless the range is at fault: 1e999 passes the first and fails here.
  Number ignored;
  return parse_number(ignored);
}

bool Scanner::skip_number_grammar() {
  if (data_[index_] == '-') ++index_;
  // At the end of the text c becomes 0, which is no digit. A lone "-" is therefore an invalid
  // number here, where scan_number reports the end of the text.
  unsigned char c = index_ < size_ ? data_[index_] : 0;
  if (index_ < size_) ++index_;
  if (c == '0') {
    if (index_ < size_ && is_digit(data_[index_])) return fail_peeked(fault::invalid_number);
  } else if (c >= '1' && c <= '9') {
    while (index_ < size_ && is_digit(data_[index_])) ++index_;
  } else {
    return fail_here(fault::invalid_number);
  }
  if (index_ < size_ && data_[index_] == '.') {
    ++index_;
    bool digit = false;
    while (index_ < size_ && is_digit(data_[index_])) {
      ++index_;
      digit = true;
    }
    // This covers "1." at the end of the text as well as "1.x".
    if (!digit) return fail_peeked(fault::invalid_number);
  }
  if (index_ < size_ && (data_[index_] == 'e' || data_[index_] == 'E')) {
    ++index_;
    if (index_ < size_ && (data_[index_] == '+' || data_[index_] == '-')) ++index_;
    c = index_ < size_ ? data_[index_] : 0;
    if (index_ < size_) ++index_;
    if (!is_digit(c)) return fail_here(fault::invalid_number);
    while (index_ < size_ && is_digit(data_[index_])) ++index_;
  }
  return true;
}

// Works without recursion, so deep nesting costs one byte of skip_stack_ per level and no call
// frames. The outer loop takes the start of a value, the inner one closes what has ended. In
// {"a":[1,2]} the value 2 is followed by ']' and '}', both popped in the inner loop, and the empty
// stack ends the skip.
bool Scanner::skip_value() {
  // The stack of open brackets is kept apart from the scratch buffer, which
  // the strings use.
  skip_stack_.clear();
  std::string_view ignored_text;
  for (;;) {
    // A value (or the opening of a container).
    int peek = peek_after_whitespace();
    bool opened = false;
    switch (peek) {
      case -1: return fail_peeked(fault::eof_value);
      case 'n': ++index_; if (!parse_ident("ull")) return false; break;
      case 't': ++index_; if (!parse_ident("rue")) return false; break;
      case 'f': ++index_; if (!parse_ident("alse")) return false; break;
      case '"': ++index_; if (!parse_string(ignored_text)) return false; break;
      case '[': case '{':
        skip_stack_.push_back(static_cast<char>(peek));
        ++index_;
        opened = true;
        break;
      default:
        if (peek == '-' || is_digit(static_cast<unsigned char>(peek))) {
          if (!skip_number()) return false;
          break;
        }
        return fail_peeked(fault::expected_value);
    }
    // After a value: close containers until one wants another member.
    bool accept_comma = !opened;
    for (;;) {
      // A bare scalar leaves here at once. Text behind the value is not touched.
      if (skip_stack_.empty()) return true;
      const char frame = skip_stack_.back();
      const int next = peek_after_whitespace();
      if (next == -1) return fail_peeked(frame == '[' ? fault::eof_list : fault::eof_object);
      // Right behind an opening bracket no comma is accepted. After one between members the loop
      // goes on to the next value or key, so "[1,]" fails as a missing value and not as a trailing
      // comma.
      if (next == ',' && accept_comma) {
        ++index_;
        break;
      }
      if ((next == ']' && frame == '[') || (next == '}' && frame == '{')) {
        ++index_;
        skip_stack_.pop_back();
        // The container just closed is itself a finished member of the one around it, so a comma
        // may follow.
        accept_comma = true;
        continue;
      }
      if (accept_comma)
        return fail_peeked(frame == '[' ? fault::expected_list_comma_or_end : fault::expected_object_comma_or_end);
      break;
    }
    // A member's key and colon are taken here, so that the outer loop finds a value next in lists
    // and objects alike.
    if (skip_stack_.back() == '{') {
      int next = peek_after_whitespace();
      if (next == -1) return fail_peeked(fault::eof_object);
      if (next != '"') return fail_peeked(fault::key_must_be_a_string);
      ++index_;
      if (!parse_string(ignored_text)) return false;
      next = peek_after_whitespace();
      if (next == -1) return fail_peeked(fault::eof_object);
      if (next != ':') return fail_peeked(fault::expected_colon);
      ++index_;
    }
  }
}

}  // namespace tavelu::json::detail
