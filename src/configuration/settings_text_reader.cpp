/*
 * Reads a small subset of JSON by recursive descent: objects, arrays, strings and unsigned 32-bit
 * whole numbers. Literals such as true and null, and negative numbers, are refused. The methods
 * share one position in the text, which moves past what each has consumed, and the first fault is
 * handed up unchanged with the position where it arose. Objects keep their members sorted by name,
 * which both the duplicate check and the lookup rely on.
 */
#include "configuration/settings_text_reader.h"

#include <algorithm>

#include "common/hex_digest.h"
#include "common/unicode_text.h"
#include "common/utf8.h"

namespace tavelu::configuration {
namespace {

// Strings and numbers count as levels too. From a depth of 0, seven nested arrays around a string
// make eight levels and pass; an eighth array around them puts the string on a ninth level, which
// is refused.
constexpr std::size_t kMaxDepth = 8;
constexpr std::string_view kExpectedValue = "需要对象、数组、字符串或版本号";

bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Restores the depth when a value is left, also on the way out of a fault.
class DepthLevel {
 public:
  explicit DepthLevel(std::size_t& depth) : depth_(depth) { ++depth_; }
  ~DepthLevel() { --depth_; }
  // A copy would lower the shared counter a second time when destroyed.
  DepthLevel(const DepthLevel&) = delete;
  DepthLevel& operator=(const DepthLevel&) = delete;

 private:
  std::size_t& depth_;
};

}  // namespace

// The binary search depends on the order that read_object keeps. It stops at the first name not
// less than the one sought, which may be a different name, hence the second comparison.
const SettingsValue* SettingsValue::find(std::string_view name) const {
  auto it = std::lower_bound(members.begin(), members.end(), name,
                             [](const SettingsMember& m, std::string_view n) { return m.name < n; });
  if (it == members.end() || it->name != name) return nullptr;
  return &it->value;
}

ComposedText settings_position_error(std::size_t position, std::string_view message) {
  // Positions count from 0 inside the reader and from 1 in messages, so a fault at the very start
  // is reported at byte 1.
  return compose_text("settings.json at byte {}: {}", {position + 1, message});
}

Failure<ComposedText> SettingsReader::fault(std::string_view message) const {
  return tavelu::fail(settings_position_error(position_, message));
}

void SettingsReader::skip_white_space() {
  while (!at_end() && is_white_space(peek())) ++position_;
}

// White space is skipped before the comparison, so a fault points at the first byte that is not a
// space rather than at the gap.
Result<void, ComposedText> SettingsReader::expect_char(char expected) {
  skip_white_space();
  if (at_end() || peek() != expected) return fault(std::string("Expected ") + expected);
  ++position_;
  return {};
}

// Chooses the reader from the first byte without consuming it; the array and object readers step
// over their own bracket. The depth is tested before the guard raises it.
Result<SettingsValue, ComposedText> SettingsReader::read_value() {
  skip_white_space();
  if (depth_ >= kMaxDepth) return fault("Settings are nested too deeply");
  DepthLevel level(depth_);
  if (at_end()) return fault(kExpectedValue);
  const char next = peek();
  if (next == '"') {
    auto text = read_string();
    if (!text) return tavelu::fail(std::move(text).error());
    SettingsValue value;
    value.kind = SettingsValue::Kind::string;
    value.text = std::move(text).value();
    return value;
  }
  if (next == '[') return read_array();
  if (next == '{') return read_object();
  if (is_digit(next)) return read_number();
  return fault(kExpectedValue);
}

Result<SettingsValue, ComposedText> SettingsReader::read_array() {
  ++position_;
  SettingsValue array;
  array.kind = SettingsValue::Kind::array;
  skip_white_space();
  // The empty array is handled before the loop, where each turn demands an element. So "[1,]" is
  // refused: after the comma, read_value meets the bracket.
  if (!at_end() && peek() == ']') {
    ++position_;
    return array;
  }
  for (;;) {
    auto element = read_value();
    if (!element) return element;
    array.elements.push_back(std::move(element).value());
    skip_white_space();
    if (!at_end() && peek() == ']') {
      ++position_;
      return array;
    }
    TAVELU_TRY(expect_char(','));
  }
}

Result<SettingsValue, ComposedText> SettingsReader::read_object() {
  ++position_;
  SettingsValue object;
  object.kind = SettingsValue::Kind::object;
  skip_white_space();
  if (!at_end() && peek() == '}') {
    ++position_;
    return object;
  }
  for (;;) {
    // read_string skips white space and insists on an opening quote, so a comma directly before
    // the closing brace is a fault.
    auto name = read_string();
    if (!name) return tavelu::fail(std::move(name).error());
    TAVELU_TRY(expect_char(':'));
    auto member = read_value();
    if (!member) return member;
    auto& members = object.members;
    // One search serves two purposes: it finds an equal name if there is one, and otherwise the
    // place that keeps the list sorted. Members "b" and then "a" are stored as "a", "b".
    auto it = std::lower_bound(members.begin(), members.end(), name.value(),
                               [](const SettingsMember& m, const std::string& n) { return m.name < n; });
    if (it != members.end() && it->name == name.value()) return fault("字段重复");
    members.insert(it, SettingsMember{std::move(name).value(), std::move(member).value()});
    skip_white_space();
    if (!at_end() && peek() == '}') {
      ++position_;
      return object;
    }
    TAVELU_TRY(expect_char(','));
  }
}

Result<SettingsValue, ComposedText> SettingsReader::read_number() {
  const std::size_t start = position_;
  while (!at_end() && is_digit(peek())) ++position_;
  const std::string_view digits = text_.substr(start, position_ - start);
  // A single 0 is allowed, while 007 is refused.
  if (digits.size() >= 2 && digits[0] == '0') return fault("数字不能有前导零");
  std::uint64_t number = 0;
  for (char digit : digits) {
    number = number * 10 + static_cast<std::uint64_t>(digit - '0');
    // Testing after each digit keeps the 64-bit sum from overflowing: it is at most 4294967295
    // before a step and so at most 42949672959 after it. The input 4294967296 fails at its last
    // digit.
    if (number > 0xFFFFFFFFu) return fault("版本号超出范围");
  }
  SettingsValue value;
  value.kind = SettingsValue::Kind::version_number;
  value.number = static_cast<std::uint32_t>(number);
  return value;
}

Result<std::string, ComposedText> SettingsReader::read_string() {
  TAVELU_TRY(expect_char('"'));
  std::string out;
  for (;;) {
    if (at_end()) return fault("字符串未闭合");
    const auto byte = static_cast<unsigned char>(peek());
    if (byte == '"') {
      ++position_;
      return out;
    }
    if (byte < 0x20) {
      ++position_;
      return fault("Strings cannot contain unescaped newlines or control characters");
    }
    if (byte == '\\') {
      ++position_;
      TAVELU_TRY(read_escape(out));
      continue;
    }
    std::uint32_t code_point;
    const std::size_t length = decode_utf8_at(text_, position_, code_point);
    // The character's own bytes are copied; the decoded code point is not used, only its length.
    out.append(text_.substr(position_, length));
    position_ += length;
  }
}

Result<void, ComposedText> SettingsReader::read_escape(std::string& out) {
  if (at_end()) return fault("Incomplete escape");
  std::uint32_t escaped;
  // Decodes a whole character, so an unknown escape such as a backslash before "é" does not leave
  // the position in the middle of it.
  position_ += decode_utf8_at(text_, position_, escaped);
  switch (escaped) {
    case '"': out.push_back('"'); return {};
    case '\\': out.push_back('\\'); return {};
    case '/': out.push_back('/'); return {};
    case 'b': out.push_back('\b'); return {};
    case 'f': out.push_back('\f'); return {};
    case 'n': out.push_back('\n'); return {};
    case 'r': out.push_back('\r'); return {};
    case 't': out.push_back('\t'); return {};
    case 'u': break;
    default: return fault("Invalid string escape");
  }
  auto unit = read_unicode_escape_digits();
  if (!unit) return tavelu::fail(std::move(unit).error());
  std::uint32_t code_point = unit.value();
  if (code_point >= 0xD800 && code_point <= 0xDBFF) {
    // The length is tested first so that both index reads stay inside the text.
    if (text_.size() - position_ < 2 || text_[position_] != '\\' || text_[position_ + 1] != 'u')
      return fault("Missing low Unicode surrogate");
    position_ += 2;
    auto low = read_unicode_escape_digits();
    if (!low) return tavelu::fail(std::move(low).error());
    if (low.value() < 0xDC00 || low.value() > 0xDFFF) return fault("Invalid low Unicode surrogate");
    code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low.value() - 0xDC00u);
  } else if (code_point >= 0xDC00 && code_point <= 0xDFFF) {
    // A low half without a high one before it stands for no character and has no valid UTF-8 form.
    return fault("Invalid Unicode character");
  }
  append_utf8(out, code_point);
  return {};
}

// Expects the position just after the "u" and moves it only when all four digits are good, so a
// fault points at the first digit. "0041" builds up through 0, 0 and 4 to 0x41.
Result<std::uint16_t, ComposedText> SettingsReader::read_unicode_escape_digits() {
  if (text_.size() - position_ < 4) return fault("Incomplete Unicode escape");
  // The four bytes must not end inside a multi-byte character.
  if (position_ + 4 < text_.size() && (static_cast<unsigned char>(text_[position_ + 4]) & 0xC0) == 0x80)
    return fault("Incomplete Unicode escape");
  std::uint32_t unit = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const int digit = hex_digit_value(text_[position_ + i]);
    if (digit < 0) return fault("Invalid Unicode escape");
    unit = unit << 4 | static_cast<std::uint32_t>(digit);
  }
  position_ += 4;
  return static_cast<std::uint16_t>(unit);
}

}  // namespace tavelu::configuration
