#include "common/action_error.h"

#include <cstring>

namespace tavelu {

ActionError make_action_error(std::string_view code, std::string message) {
  return ActionError{std::string(code), std::move(message)};
}

ActionError new_action_error(std::string_view code, std::string_view message) {
  return ActionError{std::string(code), std::string(message)};
}

ActionError invalid_arguments_error(std::string message) {
  return make_action_error("invalid_arguments", std::move(message));
}

std::string action_error_text(const ActionError& error) { return error.code + ": " + error.message; }

ActionError missing_path_error() { return new_action_error("invalid_arguments", "Missing path"); }

IoError IoError::from_errno(int number) {
  char buffer[256];
  // GNU strerror_r may return a static string instead of filling the buffer.
  const char* text = strerror_r(number, buffer, sizeof buffer);
  return IoError{std::string(text) + " (os error " + std::to_string(number) + ")"};
}

IoError IoError::from_error_code(const std::error_code& code) {
  if (code.category() == std::system_category() || code.category() == std::generic_category())
    return from_errno(code.value());
  return IoError{code.message()};
}

ActionError action_error_from_io_error(IoError error) {
  return make_action_error("io", std::move(error.text));
}

}  // namespace tavelu
