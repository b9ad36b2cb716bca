#pragma once
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavelu {

// The length of the longest prefix of `text` that is whole, valid UTF-8; the
// text is valid when this equals its size.
std::size_t valid_utf8_prefix(std::string_view text);

inline bool is_valid_utf8(std::string_view text) { return valid_utf8_prefix(text) == text.size(); }

// Both programs take every command-line argument as text; one that is not
// UTF-8 is refused with this.
inline constexpr std::string_view non_utf8_argument_text = "Command-line arguments must be UTF-8";

// The text with U+FFFD in place of each byte that is not part of valid UTF-8
// (for showing names the system gives as bytes, such as file names).
std::string lossy_utf8(std::string_view bytes);

// Appends the UTF-8 form of one code point (a scalar value: no surrogate,
// nothing above U+10FFFF).
void append_utf8(std::string& out, std::uint32_t code_point);

}  // namespace tavelu
