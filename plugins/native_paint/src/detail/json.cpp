#include "detail/json.h"

#include <cstddef>
#include <limits>
#include <utility>

namespace tavelu::native_paint::detail {
namespace {

// The reader's own message is "... parse error at line L, column C: what";
// ours is "what at line L column C".
std::string reader_message(std::string_view what) {
  constexpr std::string_view line_mark = " at line ";
  constexpr std::string_view column_mark = ", column ";
  const std::size_t line_at = what.find(line_mark);
  const std::size_t column_at = line_at == std::string_view::npos ? line_at : what.find(column_mark, line_at);
  const std::size_t text_at = column_at == std::string_view::npos ? column_at : what.find(": ", column_at);
  if (text_at == std::string_view::npos) return std::string(what);
  const std::string_view line = what.substr(line_at + line_mark.size(), column_at - line_at - line_mark.size());
  const std::string_view column = what.substr(column_at + column_mark.size(), text_at - column_at - column_mark.size());
  std::string message(what.substr(text_at + 2));
  message += " at line ";
  message += line;
  message += " column ";
  message += column;
  return message;
}

// Builds the tree as the reader's own builder does, without exceptions, and
// keeps the message of the first fault.
class TreeBuilder {
 public:
  explicit TreeBuilder(Json& root) : builder_(root, false) {}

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
  template <typename Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& fault) {
    error_ = reader_message(fault.what());
    return false;
  }

  std::string take_error() { return std::move(error_); }

 private:
  nlohmann::detail::json_sax_dom_parser<Json> builder_;
  std::string error_;
};

}  // namespace

Parsed parse_json(std::string_view text) {
  Parsed parsed;
  TreeBuilder builder(parsed.value);
  const char* begin = text.data();
  if (!Json::sax_parse(begin, begin + text.size(), &builder)) {
    parsed.error = builder.take_error();
    if (parsed.error.empty()) parsed.error = "invalid JSON";
    parsed.value = Json();
  }
  return parsed;
}

std::string write_json(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

const Json* member(const Json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  return found == value.end() ? nullptr : &*found;
}

std::optional<std::uint64_t> non_negative_integer(const Json* value) {
  if (value == nullptr) return std::nullopt;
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

std::optional<double> number(const Json* value) {
  if (value == nullptr || !value->is_number()) return std::nullopt;
  if (value->is_number_unsigned()) return static_cast<double>(value->get<std::uint64_t>());
  if (value->is_number_integer()) return static_cast<double>(value->get<std::int64_t>());
  return value->get<double>();
}

std::optional<bool> boolean(const Json* value) {
  if (value == nullptr || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

}  // namespace tavelu::native_paint::detail
