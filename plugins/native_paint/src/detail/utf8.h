// Whether a byte text is UTF-8, and where and how it is not.
#pragma once

#include <string>
#include <string_view>

namespace tavelu::native_paint::detail {

// Empty for UTF-8 text; otherwise "invalid utf-8 sequence of N bytes from
// index I" (the bad sequence's length, 1 to 3) or, for a sequence cut off by
// the end of the text, "incomplete utf-8 byte sequence from index I".
std::string utf8_fault(std::string_view text);

}  // namespace tavelu::native_paint::detail
