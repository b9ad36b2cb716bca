/*
 * Decides whether a workspace layout name is acceptable, testing the encoding before anything
 * decodes the text.
 */
#include "application/workbench/workspace_names.h"

#include <cstdint>

#include "common/unicode_text.h"
#include "common/utf8.h"

namespace tavelu::application {

bool is_valid_workspace_layout_name(std::string_view name) {
  if (name.empty() || !is_valid_utf8(name) || trim_unicode_white_space(name) != name ||
      has_control_code_point(name))
    return false;
  // Counts code points, not bytes: 64 letters "é" take 128 bytes and still fit.
  std::size_t characters = 0;
  for (std::size_t at = 0; at < name.size(); ++characters) {
    std::uint32_t code_point = 0;
    at += decode_utf8_at(name, at, code_point);
  }
  return characters <= max_workspace_name_characters;
}

}  // namespace tavelu::application
