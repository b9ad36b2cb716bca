#pragma once
// Texts with values inside: "Layer {}", "Picked Color  #{:06X}", "Result:
// {width} × {height} px". A placeholder runs from a "{" to the first "}"
// after it, braces included; a text with "{{" or with a "{" that never
// closes cannot serve as a pattern.

#include <optional>
#include <string_view>
#include <vector>

namespace tavelu {

// Literal, placeholder, literal, ..., literal: always an odd count, literals
// at the even indices (possibly empty). Views into the split text.
using PatternPieces = std::vector<std::string_view>;

std::optional<PatternPieces> split_placeholder_pattern(std::string_view text);

// The placeholders of a text, braces included, in ascending byte order
// (repeats kept); nothing when the text cannot be split.
std::optional<std::vector<std::string_view>> pattern_placeholders(std::string_view text);

// Whether a catalog key can serve as a pattern: it holds a "{" and at least
// three ASCII letters (texts made only of placeholders, digits and signs
// would match almost anything).
bool is_placeholder_pattern_key(std::string_view key);

// The key under which a placeholder's capture is kept: "{}" and "{:...}"
// are positional (the next number from 0), any other placeholder is named
// by the text between its braces.
bool is_positional_placeholder(std::string_view placeholder);
std::string_view placeholder_name(std::string_view placeholder);

}  // namespace tavelu
