/*
 * Wraps the JSON library so that bad text and wrong kinds come back as values, not exceptions.
 * parse_json feeds the library's event parser into TreeBuilder, which fills the tree and words the
 * first fault. The lookups are made to be chained: `member` returns null for an absent key, and
 * the typed readers turn null and a wrong kind alike into an empty optional, so callers need one
 * test.
 */
#include "detail/json.h"

#include <cstddef>
#include <limits>
#include <utility>

namespace tavelu::native_paint::detail {
namespace {

// The reader's own message is "[...] parse error at line L, column C: what";
// ours is "what at line L column C", where the column counts the bytes of
// that line read before the fault was found (the end of the text is no byte).
std::string reader_message(std::string_view what, std::string_view text, std::size_t position) {
  // Skips the library's prefix by looking for the first ": " after the column. Without a column
  // part both searches find nothing and the text is kept whole.
  const std::size_t text_at = what.find(": ", what.find(", column "));
  std::string message(text_at == std::string_view::npos ? what : what.substr(text_at + 2));
  // The reported position can lie past the end of the text, so it is held to the size before the
  // bytes are walked.
  const std::size_t read = position < text.size() ? position : text.size();
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < read; ++i)
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  message += " at line ";
  message += std::to_string(line);
  message += " column ";
  message += std::to_string(read - line_start);
  return message;
}

// Builds the tree as the reader's own builder does, without exceptions, and
// keeps the message of the first fault.
class TreeBuilder {
 public:
  // The false turns the builder's exceptions off. The tree is written straight into `root`, which
  // must outlive this object, as must the text.
  TreeBuilder(Json& root, std::string_view text) : builder_(root, false), text_(text) {}

  bool null() { return builder_.null(); }
  bool boolean(bool value) { return builder_.boolean(value); }
  bool number_integer(Json::number_integer_t value) { return builder_.number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return builder_.number_unsigned(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return builder_.number_float(value, text);
  }
  bool string(Json::string_t& value) { return builder_.string(value); }
  bool binary(Json::binary_t& value) { return builder_.binary(value); }
  bool start_object(std::size_t size) { return builder_.start_object(size); }
  bool key(Json::string_t& value) { return builder_.key(value); }
  bool end_object() { return builder_.end_object(); }
  bool start_array(std::size_t size) { return builder_.start_array(size); }
  bool end_array() { return builder_.end_array(); }
  // A template because the parser may report faults of different exception types. Returning false
  // ends the parse, so no later fault replaces the message.
  template <typename Exception>
  bool parse_error(std::size_t position, const std::string&, const Exception& fault) {
    error_ = reader_message(fault.what(), text_, position);
    return false;
  }

  std::string take_error() { return std::move(error_); }

 private:
  // Comes from the library's internal namespace, so a library update may change it.
  nlohmann::detail::json_sax_dom_parser<Json> builder_;
  std::string_view text_;
  std::string error_;
};

}  // namespace

Parsed parse_json(std::string_view text) {
  Parsed parsed;
  TreeBuilder builder(parsed.value, text);
  const char* begin = text.data();
  if (!Json::sax_parse(begin, begin + text.size(), &builder)) {
    parsed.error = builder.take_error();
    // Keeps a failed parse from ever leaving the error empty, even if it stopped without reporting
    // a fault.
    if (parsed.error.empty()) parsed.error = "invalid JSON";
    // Drops the partly built tree.
    parsed.value = Json();
  }
  return parsed;
}

// Written compactly on one line, with non-ASCII text left as UTF-8. Invalid UTF-8 becomes the
// replacement character, where the default handler would throw.
std::string write_json(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The result points into `value` and holds only while that stays alive and unchanged.
const Json* member(const Json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  return found == value.end() ? nullptr : &*found;
}

std::optional<std::uint64_t> non_negative_integer(const Json* value) {
  if (value == nullptr) return std::nullopt;
  // Tested first because is_number_integer is true for unsigned values too, and one above the
  // signed maximum would not survive a signed read. A float fails even when whole, such as 3.0.
  if (value->is_number_unsigned()) return value->get<std::uint64_t>();
  if (value->is_number_integer()) {
    const auto signed_value = value->get<std::int64_t>();
    if (signed_value >= 0) return static_cast<std::uint64_t>(signed_value);
  }
  return std::nullopt;
}

std::optional<std::int64_t> signed_integer(const Json* value) {
  if (value == nullptr) return std::nullopt;
  if (value->is_number_unsigned()) {
    const auto unsigned_value = value->get<std::uint64_t>();
    // Beyond every range a caller checks: the largest signed value stands for it.
    if (unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(unsigned_value);
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  return std::nullopt;
}

// Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
std::optional<double> number(const Json* value) {
  if (value == nullptr || !value->is_number()) return std::nullopt;
  if (value->is_number_unsigned()) return static_cast<double>(value->get<std::uint64_t>());
  if (value->is_number_integer()) return static_cast<double>(value->get<std::int64_t>());
  return value->get<double>();
}

// Only true and false count; 0, 1 and "true" give an empty result.
std::optional<bool> boolean(const Json* value) {
  if (value == nullptr || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

}  // namespace tavelu::native_paint::detail
