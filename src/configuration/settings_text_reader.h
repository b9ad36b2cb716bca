#pragma once
// The restricted reader of the keybindings document: objects, arrays, strings
// and unsigned 32-bit numbers only, no repeated member names, at most eight
// levels, and every fault reported as "settings.json at byte N: ..." with the
// 1-based byte at which it was found.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/composed_text.h"
#include "common/result.h"

namespace tavelu::configuration {

struct SettingsMember;

struct SettingsValue {
  enum class Kind : std::uint8_t { string, array, object, version_number };
  Kind kind = Kind::string;
  std::string text;                     // string
  std::vector<SettingsValue> elements;  // array, in text order
  std::vector<SettingsMember> members;  // object, ascending byte order of the names
  std::uint32_t number = 0;             // version number

  // The member of that name, or null.
  const SettingsValue* find(std::string_view name) const;
};

struct SettingsMember {
  std::string name;
  SettingsValue value;
};

// "settings.json at byte {position + 1}: {message}", the message as it is
// (some are written in Chinese).
ComposedText settings_position_error(std::size_t position, std::string_view message);

class SettingsReader {
 public:
  // The caller has removed any byte-order marks already.
  explicit SettingsReader(std::string_view text) : text_(text) {}

  // One value; the position is left just after it (white space after it is
  // not consumed).
  Result<SettingsValue, ComposedText> read_value();
  // Skips white space, then reads one string.
  Result<std::string, ComposedText> read_string();
  // Skips white space, then consumes `expected` or fails with "Expected " and it.
  Result<void, ComposedText> expect_char(char expected);
  // After a backslash and "u": the code unit of the next four hex digits.
  Result<std::uint16_t, ComposedText> read_unicode_escape_digits();

  void skip_white_space();
  std::size_t position() const { return position_; }
  bool at_end() const { return position_ >= text_.size(); }
  char peek() const { return text_[position_]; }

 private:
  Failure<ComposedText> fault(std::string_view message) const;
  Result<SettingsValue, ComposedText> read_array();
  Result<SettingsValue, ComposedText> read_object();
  Result<SettingsValue, ComposedText> read_number();
  Result<void, ComposedText> read_escape(std::string& out);

  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t depth_ = 0;
};

}  // namespace tavelu::configuration
