#include "common/action_error_json.h"

#include "common/json/form.h"

namespace tavelu {
}  // namespace tavelu

template <>
struct tavelu::json::Form<tavelu::ActionError> {
  static constexpr std::string_view name = "ActionError";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{field("code", &ActionError::code, codec::string),
                                            field("message", &ActionError::message, codec::string)};
};

namespace tavelu {

ActionError action_error_from_json_error(json::Error error) { return invalid_arguments_error(error.message()); }

json::Value action_error_to_json(const ActionError& error) {
  // Built directly: the one writer failure (a string that is not UTF-8) is
  // left to the printer, so this never fails.
  json::Value value = json::Value::object();
  value["code"] = error.code;
  value["message"] = error.message;
  return value;
}

Result<void, json::Error> write_action_error_text(const ActionError& error, std::string& out) {
  return json::form_to_text(error, out);
}

Result<ActionError, json::Error> action_error_from_json(const json::Value& value) {
  return json::form_from_value<ActionError>(value);
}

bool read_action_error(json::TextReader& reader, ActionError& out) { return json::read_form(reader, out); }

Result<ActionError, json::Error> action_error_from_text(std::string_view text) {
  return json::form_from_text<ActionError>(text);
}

std::string action_error_debug(const ActionError& error) {
  std::string text = "ActionError { code: ";
  json::append_debug_string(text, error.code);
  text += ", message: ";
  json::append_debug_string(text, error.message);
  text += " }";
  return text;
}

std::string action_error_debug_multiline(const ActionError& error) {
  std::string text = "ActionError {\n    code: ";
  json::append_debug_string(text, error.code);
  text += ",\n    message: ";
  json::append_debug_string(text, error.message);
  text += ",\n}";
  return text;
}

}  // namespace tavelu
