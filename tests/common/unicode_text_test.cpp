// Cutting text by characters: a cut never falls inside one, whatever the
// byte lengths of the characters around it.

#include "common/unicode_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tavelu {
namespace {

TEST(FirstCodePoints, CutsBetweenCharactersOnly) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t count;
    std::string expected;
  };
  const std::string xs(119, 'x');
  const Case cases[] = {
      {"a two-byte character as the 120th", xs + "\xC3\xA9", 120, xs + "\xC3\xA9"},
      {"a two-byte character as the 121st", xs + "x\xC3\xA9", 120, xs + "x"},
      {"three-byte characters", "\xE3\x83\xAC\xE3\x82\xA4\xE3\x83\xA4", 2, "\xE3\x83\xAC\xE3\x82\xA4"},
      {"a four-byte character", "a\xF0\x9F\x8E\xA8z", 2, "a\xF0\x9F\x8E\xA8"},
      {"shorter than the count", "Ink", 120, "Ink"},
      {"none", "Ink", 0, ""},
      {"empty", "", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(first_code_points(c.text, c.count), c.expected);
  }
}

}  // namespace
}  // namespace tavelu
