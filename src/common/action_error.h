#pragma once
// The one failure value of the whole system: a snake_case code for programs and
// an English message for people (also the translation key).

#include <string>
#include <string_view>
#include <system_error>

namespace tavelu {

struct ActionError {
  std::string code;
  std::string message;

  bool operator==(const ActionError&) const = default;
};

// Takes the message over; copies the code.
ActionError make_action_error(std::string_view code, std::string message);
// Copies both; the constructor handlers use for their literal messages.
ActionError new_action_error(std::string_view code, std::string_view message);
ActionError invalid_arguments_error(std::string message);
// Its text form: the code, ": " and the message.
std::string action_error_text(const ActionError& error);
// Code "invalid_arguments", message "Missing path".
ActionError missing_path_error();

// An operating-system failure: its description, then " (os error N)".
struct IoError {
  std::string text;
  static IoError from_errno(int number);
  static IoError from_error_code(const std::error_code& code);
};
ActionError action_error_from_io_error(IoError error);

}  // namespace tavelu
