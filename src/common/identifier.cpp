/*
 * Accepts a non-empty text within the byte limit by testing its bytes against ASCII ranges,
 * whatever the locale.
 */
#include "common/identifier.h"

#include <algorithm>

namespace tavelu {

bool is_lowercase_identifier(std::string_view text, std::size_t max_bytes) {
  if (text.empty() || text.size() > max_bytes) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
  });
}

}  // namespace tavelu
