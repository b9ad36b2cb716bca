/*
 * Fills the placeholders of a pattern with values. format_text has the pattern split into literal
 * pieces and placeholders, picks an argument for each placeholder by position or by name, and has
 * read_field parse what follows the colon. value_text then turns the argument into text by its
 * type, handing numbers on to integer_text or float_text. A placeholder whose field does not parse
 * is treated like one without a value.
 */
#include "common/text_format.h"

#include <charconv>
#include <cstddef>
#include <optional>

#include "common/placeholder_pattern.h"

namespace tavelu {
namespace {

// ":[0][width][.precision][d|x|X|f]"; anything else is no field we write.
struct Field {
  bool zero = false;
  std::size_t width = 0;
  std::optional<int> precision;
  char type = 0;
};

// Reads the parts in their fixed order with one cursor; whatever is left over at the end makes the
// field invalid. "06X" gives zero, width 6 and type X.
std::optional<Field> read_field(std::string_view text) {
  Field field;
  std::size_t at = 0;
  const auto digits = [&](std::size_t& out) {
    // At most three digits are taken, so a number stays below 1000 and cannot overflow; a fourth
    // digit is left over and fails the field.
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 3) out = out * 10 + static_cast<std::size_t>(text[at++] - '0');
    return at > start;
  };
  if (at < text.size() && text[at] == '0') {
    field.zero = true;
    ++at;
  }
  digits(field.width);
  if (at < text.size() && text[at] == '.') {
    ++at;
    std::size_t precision = 0;
    if (!digits(precision)) return std::nullopt;
    field.precision = static_cast<int>(precision);
  }
  if (at < text.size() && (text[at] == 'd' || text[at] == 'x' || text[at] == 'X' || text[at] == 'f')) field.type = text[at++];
  if (at != text.size()) return std::nullopt;
  return field;
}

std::string integer_text(std::uint64_t magnitude, bool negative, const Field& field) {
  char buffer[32];
  const int base = field.type == 'x' || field.type == 'X' ? 16 : 10;
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base).ptr;
  std::string digits(buffer, end);
  if (field.type == 'X')
    for (char& c : digits)
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  // The sign counts towards the width and comes after space padding but before zero padding: -5 in
  // width 4 with zeros is "-005".
  const std::size_t used = digits.size() + (negative ? 1 : 0);
  std::string out;
  if (field.width > used && !field.zero) out.append(field.width - used, ' ');
  if (negative) out += '-';
  if (field.width > used && field.zero) out.append(field.width - used, '0');
  out += digits;
  return out;
}

std::string float_text(double value, const Field& field) {
  char buffer[64];
  const auto result = field.precision
                          ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, *field.precision)
                          : std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
  if (field.width <= text.size()) return text;
  const std::size_t pad = field.width - text.size();
  if (!field.zero) return std::string(pad, ' ') + text;
  // Zeros go in behind a minus sign: -1.5 in width 6 becomes "-001.5".
  const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  return text.insert(sign, pad, '0');
}

std::string value_text(const TextArgument::Value& value, const Field& field) {
  if (const auto* text = std::get_if<std::string_view>(&value)) {
    std::string out(*text);
    // Text is filled up on the right, numbers on the left; the width counts bytes, not characters.
    if (field.width > out.size()) out.append(field.width - out.size(), ' ');
    return out;
  }
  if (const auto* number = std::get_if<double>(&value)) {
    if (field.type == 'x' || field.type == 'X' || field.type == 'd') {
      Field plain = field;
      plain.type = 0;
      return float_text(*number, plain);
    }
    return float_text(*number, field);
  }
  // A precision or an f sends an integer through double, so 3 with "{:.1}" gives "3.0"; beyond
  // 2^53 the widening can round.
  if (field.type == 'f' || field.precision) {
    const double widened = std::holds_alternative<std::int64_t>(value)
                               ? static_cast<double>(std::get<std::int64_t>(value))
                               : static_cast<double>(std::get<std::uint64_t>(value));
    return float_text(widened, field);
  }
  if (const auto* signed_value = std::get_if<std::int64_t>(&value)) {
    const bool negative = *signed_value < 0;
    // Negated in unsigned arithmetic because the lowest int64 has no positive counterpart; -5
    // gives 5 and the lowest value gives 2^63.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(*signed_value)
                                             : static_cast<std::uint64_t>(*signed_value);
    return integer_text(magnitude, negative, field);
  }
  return integer_text(std::get<std::uint64_t>(value), false, field);
}

}  // namespace

std::string format_text(std::string_view pattern, std::span<const TextArgument> arguments) {
  const auto pieces = split_placeholder_pattern(pattern);
  if (!pieces) return std::string(pattern);
  std::string out;
  std::size_t next_positional = 0;
  for (std::size_t index = 0; index < pieces->size(); ++index) {
    const std::string_view piece = (*pieces)[index];
    // Literal text is at even indexes, placeholders at odd ones.
    if (index % 2 == 0) {
      out += piece;
      continue;
    }
    const TextArgument* chosen = nullptr;
    std::optional<Field> field = Field{};
    if (is_positional_placeholder(piece)) {
      std::size_t seen = 0;
      for (const TextArgument& argument : arguments) {
        if (!argument.name().empty()) continue;
        if (seen++ == next_positional) {
          chosen = &argument;
          break;
        }
      }
      // Counts even when no value was found, so each positional placeholder keeps its own place
      // among the unnamed arguments.
      ++next_positional;
      // Drops "{:" and "}": "{:02}" has five characters, so two are taken from index 2, giving
      // "02".
      if (piece != "{}") field = read_field(piece.substr(2, piece.size() - 3));
    } else {
      const std::string_view name = placeholder_name(piece);
      // The loop does not stop at a match, so the last argument of that name wins.
      for (const TextArgument& argument : arguments)
        if (argument.name() == name) chosen = &argument;
    }
    if (chosen && field)
      out += value_text(chosen->value(), *field);
    else
      out += piece;
  }
  return out;
}

}  // namespace tavelu
