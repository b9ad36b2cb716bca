#pragma once
// Shortest round-trip decimal digits of a float, and their layouts.

#include <string>

namespace tavelu::json::detail {

struct Decimal {
  bool negative = false;
  char digits[24] = {};  // d1..dn, d1 not zero (unless the value is zero), no trailing zeros
  int count = 0;
  int exponent = 0;  // value = d1.d2...dn x 10^exponent
};

// Only for finite values. Of two shortest digit strings equally near the
// value, the writer takes the even one.
Decimal shortest_decimal(double value);
Decimal shortest_decimal(float value);
// As above, but of two equally near strings the one of larger magnitude: the
// digits that fault texts name.
Decimal shortest_decimal_ties_up(double value);

// The system's notation: fixed for exponents in [lowest_fixed, highest_fixed],
// else d.ddde+X / d.ddde-X; integral values keep ".0".
void append_notation(std::string& out, const Decimal& decimal, int lowest_fixed, int highest_fixed);
// The same into `out` (room for 40 bytes); the length written.
size_t write_notation(char* out, const Decimal& decimal, int lowest_fixed, int highest_fixed);
// Plain positional text without an exponent ever, integral values keeping
// ".0": how fault texts name a float ("1.0", "0.0000001", "-0.0").
void append_positional(std::string& out, const Decimal& decimal);

}  // namespace tavelu::json::detail
