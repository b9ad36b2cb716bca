#pragma once
// Why a byte string is not UTF-8, in the words callers of this library see:
// "invalid utf-8 sequence of N bytes from index I" for a bad sequence,
// "incomplete utf-8 byte sequence from index I" for one cut off at the end.

#include <optional>
#include <string>
#include <string_view>

namespace tavelu::assistant {

// Nothing for valid UTF-8.
std::optional<std::string> utf8_fault(std::string_view bytes);

}  // namespace tavelu::assistant
