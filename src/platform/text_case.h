#pragma once
// Case folding of text the system shows as names (paths compared the way a
// case-insensitive file system would), with the C library's Unicode tables.

#include <string>
#include <string_view>

namespace tavelu::platform {

// Every code point of valid UTF-8 replaced by its lower-case mapping; bytes
// that are not valid UTF-8 are kept as they are.
std::string lower_case_text(std::string_view utf8);

}  // namespace tavelu::platform
