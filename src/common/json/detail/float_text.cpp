/*
 * Finds the shortest decimal digits that read back as a given float and lays them out as text.
 * std::to_chars supplies them in scientific form, split_scientific turns that into a Decimal, and
 * the layout functions work from the Decimal alone. Zero is handled apart, as the single digit 0
 * with its sign kept.
 */
#include "common/json/detail/float_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace tavelu::json::detail {
namespace {

// Splits the shortest scientific text of std::to_chars ("-1.25e-07").
Decimal split_scientific(const char* text, const char* end) {
  Decimal decimal;
  const char* p = text;
  if (*p == '-') {
    decimal.negative = true;
    ++p;
  }
  while (p < end && *p != 'e') {
    if (*p != '.') decimal.digits[decimal.count++] = *p;
    ++p;
  }
  ++p;  // 'e'
  // std::to_chars writes a sign after the e for positive exponents too, so one character is
  // skipped untested. "-1.25e-07" ends as digits 125, count 3, exponent -7.
  bool negative_exponent = *p == '-';
  ++p;  // sign
  int exponent = 0;
  while (p < end) exponent = exponent * 10 + (*p++ - '0');
  decimal.exponent = negative_exponent ? -exponent : exponent;
  while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') --decimal.count;
  return decimal;
}

template <typename F>
Decimal shortest(F value) {
  if (value == 0) {
    Decimal zero;
    // -0.0 compares equal to 0, so its sign has to come from the sign bit.
    zero.negative = std::signbit(value);
    zero.digits[0] = '0';
    zero.count = 1;
    return zero;
  }
  char buffer[48];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return split_scientific(buffer, result.ptr);
}

// Room for any layout of a double's shortest digits.
struct Text {
  // No append checks the room. The 40 bytes suffice only while callers keep the fixed range
  // narrow, since 1e300 in fixed layout needs over 300.
  char bytes[40];
  size_t size = 0;
  void push_back(char c) { bytes[size++] = c; }
  void append(const char* text, size_t length) {
    std::memcpy(bytes + size, text, length);
    size += length;
  }
  void append(size_t count, char c) {
    std::memset(bytes + size, c, count);
    size += count;
  }
};

// Into a Text (notations, short) or a string (positional text, any length).
template <typename Out>
void append_digits_fixed(Out& out, const Decimal& d, bool point_zero) {
  const int n = d.count;
  const int e = d.exponent;
  // The exponent places the point. Digits 125 give 12500.0 with exponent 4, 12.5 with exponent 1
  // and 0.0125 with exponent -2.
  if (e >= n - 1) {
    out.append(d.digits, static_cast<size_t>(n));
    out.append(static_cast<size_t>(e - n + 1), '0');
    if (point_zero) out.append(".0", size_t{2});
  } else if (e >= 0) {
    out.append(d.digits, static_cast<size_t>(e + 1));
    out.push_back('.');
    out.append(d.digits + e + 1, static_cast<size_t>(n - e - 1));
  } else {
    out.append("0.", size_t{2});
    out.append(static_cast<size_t>(-e - 1), '0');
    out.append(d.digits, static_cast<size_t>(n));
  }
}

void notation(Text& out, const Decimal& d, int lowest_fixed, int highest_fixed) {
  if (d.negative) out.push_back('-');
  if (d.count == 1 && d.digits[0] == '0') {
    out.append("0.0", 3);
    return;
  }
  if (d.exponent >= lowest_fixed && d.exponent <= highest_fixed) {
    append_digits_fixed(out, d, true);
    return;
  }
  out.push_back(d.digits[0]);
  if (d.count > 1) {
    out.push_back('.');
    out.append(d.digits + 1, static_cast<size_t>(d.count - 1));
  }
  out.push_back('e');
  out.push_back(d.exponent < 0 ? '-' : '+');
  // The exponent is written without padding, as in 1e-7, unlike the two digits std::to_chars
  // gives.
  char buffer[8];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, d.exponent < 0 ? -d.exponent : d.exponent);
  out.append(buffer, static_cast<size_t>(result.ptr - buffer));
}

}  // namespace

Decimal shortest_decimal(double value) { return shortest(value); }
Decimal shortest_decimal(float value) { return shortest(value); }

Decimal shortest_decimal_ties_up(double value) {
  Decimal d = shortest(value);
  if (d.count == 1 && d.digits[0] == '0') return d;
  // The exact value is a tie when its expansion is the shortest digits, a 5
  // and nothing else (a double's expansion has at most 767 digits).
  char buffer[1100];
  // 780 places exceed the longest expansion, so nothing is rounded here and the surplus is zeros,
  // trimmed below.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 780);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  const size_t e = text.find('e');
  std::string exact;
  for (size_t i = 0; i < e; ++i)
    if (text[i] != '.') exact.push_back(text[i]);
  while (exact.size() > 1 && exact.back() == '0') exact.pop_back();
  const char* sign = text.data() + e + 1;
  int exponent = 0;
  std::from_chars(sign + (*sign == '+' ? 1 : 0), text.data() + text.size(), exponent);
  const int n = d.count;
  // Shortest digits 12 against an exact 125 are a tie that went down, so 13 is tried. Against an
  // exact 135 the shortest 14 already went up; its prefix differs and d stays.
  if (exponent != d.exponent || exact.size() != static_cast<size_t>(n) + 1 || exact[static_cast<size_t>(n)] != '5' ||
      exact.compare(0, static_cast<size_t>(n), d.digits, static_cast<size_t>(n)) != 0) {
    return d;
  }
  Decimal up = d;
  int i = n - 1;
  while (i >= 0 && up.digits[i] == '9') up.digits[i--] = '0';
  // All digits were nines: 99 becomes 100, kept as the single digit 1 with the exponent one
  // higher.
  if (i < 0) {
    up.digits[0] = '1';
    up.count = 1;
    ++up.exponent;
  } else {
    // The carry leaves zeros behind, which must go to keep the digits minimal: 1299 becomes 1300,
    // then 13.
    ++up.digits[i];
    while (up.count > 1 && up.digits[up.count - 1] == '0') --up.count;
  }
  // Keep it only when it reads back as the same value.
  std::string candidate(up.negative ? "-" : "");
  candidate.append(up.digits, static_cast<size_t>(up.count));
  candidate += 'e';
  // The candidate's digits form an integer, so the exponent drops by count - 1: 1.3 x 10^5 is
  // written 13e4.
  candidate += std::to_string(up.exponent - up.count + 1);
  double back = 0.0;
  std::from_chars(candidate.data(), candidate.data() + candidate.size(), back);
  return back == value ? up : d;
}

size_t write_notation(char* out, const Decimal& d, int lowest_fixed, int highest_fixed) {
  Text text;
  notation(text, d, lowest_fixed, highest_fixed);
  std::memcpy(out, text.bytes, text.size);
  return text.size;
}

void append_notation(std::string& out, const Decimal& d, int lowest_fixed, int highest_fixed) {
  Text text;
  notation(text, d, lowest_fixed, highest_fixed);
  out.append(text.bytes, text.size);
}

// Builds straight into the string, not through a Text, because the length follows the exponent:
// 1e300 takes 303 characters.
void append_positional(std::string& out, const Decimal& d) {
  if (d.negative) out.push_back('-');
  if (d.count == 1 && d.digits[0] == '0') {
    out.append("0.0");
    return;
  }
  append_digits_fixed(out, d, true);
}

}  // namespace tavelu::json::detail
