#include "common/action_error_json.h"

#include <array>

#include "common/json/record.h"
#include "common/json/text_writer.h"
#include "common/json/tree_reader.h"

namespace tavelu {
namespace {

constexpr std::array<std::string_view, 2> kFields = {"code", "message"};
constexpr std::array<json::FieldRule, 2> kRules = {json::FieldRule::required, json::FieldRule::required};
constexpr json::RecordShape kShape{"ActionError", kFields, kRules, json::UnknownKeys::refuse};

}  // namespace

ActionError action_error_from_json_error(json::Error error) { return invalid_arguments_error(error.message()); }

json::Value action_error_to_json(const ActionError& error) {
  json::Value value = json::Value::object();
  value["code"] = error.code;
  value["message"] = error.message;
  return value;
}

void write_action_error_text(const ActionError& error, std::string& out) {
  json::ObjectWriter object(out);
  object.add_string("code", error.code);
  object.add_string("message", error.message);
  object.close();
}

Result<ActionError, json::Error> action_error_from_json(const json::Value& value) {
  ActionError result;
  json::Error error;
  bool ok = json::tree::read_record(value, kShape, error, [&](size_t index, const json::Value& field) {
    return json::tree::read_string(field, index == 0 ? result.code : result.message, error);
  });
  if (!ok) return fail(std::move(error));
  return result;
}

bool read_action_error(json::TextReader& reader, ActionError& out) {
  return reader.read_record(kShape, [&](size_t index) {
    return reader.read_string(index == 0 ? out.code : out.message);
  });
}

Result<ActionError, json::Error> action_error_from_text(std::string_view text) {
  json::TextReader reader(text);
  ActionError result;
  if (!read_action_error(reader, result) || !reader.finish()) return fail(reader.take_error());
  return result;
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
