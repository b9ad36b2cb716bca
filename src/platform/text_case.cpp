/*
 * Lowers text one code point at a time: ASCII by arithmetic, the rest through the C library, with
 * undecodable bytes copied singly. The result may differ in length from the input, as a mapping
 * can need more or fewer bytes.
 */
#include "platform/text_case.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

#include "common/unicode_text.h"
#include "common/utf8.h"

namespace tavelu::platform {

namespace {

// The built-in UTF-8 locale of the C library; made once, never freed.
locale_t unicode_locale() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

std::string lower_case_text(std::string_view utf8) {
  const locale_t locale = unicode_locale();
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t index = 0; index < utf8.size();) {
    // Four bytes is the longest UTF-8 sequence, so looking no further keeps the cost of each step
    // constant.
    const std::size_t valid = valid_utf8_prefix(utf8.substr(index, 4));
    std::uint32_t code_point = 0;
    const std::size_t length = decode_utf8_at(utf8, index, code_point);
    if (valid < length || length == 0) {
      out.push_back(utf8[index]);
      ++index;
      continue;
    }
    if (code_point < 0x80) {
      // 'A' is 65 and becomes 97, which is 'a'.
      out.push_back(code_point >= 'A' && code_point <= 'Z' ? static_cast<char>(code_point + 32)
                                                          : static_cast<char>(code_point));
    } else if (locale != static_cast<locale_t>(nullptr)) {
      append_utf8(out, static_cast<std::uint32_t>(::towlower_l(static_cast<wint_t>(code_point), locale)));
    } else {
      // Without the locale only ASCII is lowered, and other characters pass through unchanged.
      out.append(utf8.substr(index, length));
    }
    index += length;
  }
  return out;
}

}  // namespace tavelu::platform
