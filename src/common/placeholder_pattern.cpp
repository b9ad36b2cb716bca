/*
 * Splits text into literals and {placeholders} and classifies the results. Pieces alternate,
 * literals at even and placeholders at odd indices, which pattern_placeholders relies on.
 */
#include "common/placeholder_pattern.h"

#include <algorithm>

namespace tavelu {

std::optional<PatternPieces> split_placeholder_pattern(std::string_view text) {
  PatternPieces pieces;
  std::size_t literal_start = 0;
  for (;;) {
    const std::size_t open = text.find('{', literal_start);
    if (open == std::string_view::npos) break;
    if (open + 1 < text.size() && text[open + 1] == '{') return std::nullopt;
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    // The literal is pushed even when empty, to keep the alternation: "{x}b" gives "", "{x}", "b".
    pieces.push_back(text.substr(literal_start, open - literal_start));
    pieces.push_back(text.substr(open, close + 1 - open));
    literal_start = close + 1;
  }
  pieces.push_back(text.substr(literal_start));
  return pieces;
}

std::optional<std::vector<std::string_view>> pattern_placeholders(std::string_view text) {
  auto pieces = split_placeholder_pattern(text);
  if (!pieces) return std::nullopt;
  std::vector<std::string_view> placeholders;
  for (std::size_t index = 1; index < pieces->size(); index += 2) placeholders.push_back((*pieces)[index]);
  // Sorted with repeats kept, so texts using the same placeholders in another order give equal
  // lists.
  std::sort(placeholders.begin(), placeholders.end());
  return placeholders;
}

// Letters inside braces count too: "{n} px" has three and passes, "{id}" has two and does not.
bool is_placeholder_pattern_key(std::string_view key) {
  if (key.find('{') == std::string_view::npos) return false;
  int letters = 0;
  for (const char c : key)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      if (++letters >= 3) return true;
  return false;
}

bool is_positional_placeholder(std::string_view placeholder) {
  return placeholder == "{}" || placeholder.starts_with("{:");
}

// Expects both braces to be present: "{width}" gives "width", "{}" an empty name.
std::string_view placeholder_name(std::string_view placeholder) {
  return placeholder.substr(1, placeholder.size() - 2);
}

}  // namespace tavelu
