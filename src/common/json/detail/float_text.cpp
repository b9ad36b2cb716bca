#include "common/json/detail/float_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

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
    zero.negative = std::signbit(value);
    zero.digits[0] = '0';
    zero.count = 1;
    return zero;
  }
  char buffer[48];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return split_scientific(buffer, result.ptr);
}

void append_digits_fixed(std::string& out, const Decimal& d, bool point_zero) {
  const int n = d.count;
  const int e = d.exponent;
  if (e >= n - 1) {
    out.append(d.digits, static_cast<size_t>(n));
    out.append(static_cast<size_t>(e - n + 1), '0');
    if (point_zero) out += ".0";
  } else if (e >= 0) {
    out.append(d.digits, static_cast<size_t>(e + 1));
    out.push_back('.');
    out.append(d.digits + e + 1, static_cast<size_t>(n - e - 1));
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-e - 1), '0');
    out.append(d.digits, static_cast<size_t>(n));
  }
}

}  // namespace

Decimal shortest_decimal(double value) { return shortest(value); }
Decimal shortest_decimal(float value) { return shortest(value); }

void append_notation(std::string& out, const Decimal& d, int lowest_fixed, int highest_fixed) {
  if (d.negative) out.push_back('-');
  if (d.count == 1 && d.digits[0] == '0') {
    out += "0.0";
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
  char buffer[8];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, d.exponent < 0 ? -d.exponent : d.exponent);
  out.append(buffer, result.ptr);
}

void append_positional(std::string& out, const Decimal& d) {
  if (d.negative) out.push_back('-');
  if (d.count == 1 && d.digits[0] == '0') {
    out.push_back('0');
    return;
  }
  append_digits_fixed(out, d, false);
}

}  // namespace tavelu::json::detail
