// White space and the words of a query, against ICU's White_Space property.

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/unicode_text.h"

namespace tavelu {
namespace {

TEST(UnicodeText, WhiteSpaceIsTheWhiteSpaceProperty) {
  for (std::uint32_t c = 0; c <= 0x10FFFF; ++c)
    ASSERT_EQ(is_unicode_white_space(c), u_isUWhiteSpace(static_cast<UChar32>(c)) != 0) << std::hex << c;
}

TEST(UnicodeText, WordsBetweenRunsOfWhiteSpace) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> words;
  };
  const Case cases[] = {
      {"", {}},
      {" \t\u3000\u00a0", {}},
      {"save", {"save"}},
      {"save project", {"save", "project"}},
      {"save\u3000project", {"save", "project"}},
      {"\u3000 save\u2028\u2029project\u205f", {"save", "project"}},
      {"保存\u3000プロジェクト", {"保存", "プロジェクト"}},
      // Not White_Space: the information separators and the zero-width space.
      {"a\x1c" "b\u200bc", {"a\x1c" "b\u200bc"}},
      {"a\u0085b\u1680c", {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(split_unicode_white_space(c.text), c.words);
  }
}

}  // namespace
}  // namespace tavelu
