#pragma once
// Small questions about UTF-8 text that names, identifiers and shortcut texts
// ask: where are its code points, which are white space or controls. Whether
// a text is UTF-8 at all is utf8.h's.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavelu {

// Decodes the code point starting at text[index] of valid UTF-8 and returns
// its length in bytes. A lead byte whose sequence would pass the end of the
// text counts as one byte of its own value.
std::size_t decode_utf8_at(std::string_view text, std::size_t index, std::uint32_t& code_point);

// The Unicode White_Space property.
bool is_unicode_white_space(std::uint32_t code_point);
// C0 controls, delete and C1 controls (0..31 and 127..159).
bool is_control_code_point(std::uint32_t code_point);

// The text without Unicode white space at either end.
std::string_view trim_unicode_white_space(std::string_view text);
// The pieces of the text between runs of Unicode white space; none for a
// blank text.
std::vector<std::string_view> split_unicode_white_space(std::string_view text);
// Empty, or white space only.
bool is_blank_text(std::string_view text);
bool has_control_code_point(std::string_view text);

}  // namespace tavelu
