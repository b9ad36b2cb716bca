#include "bin/command_line.h"

#include <algorithm>
#include <array>

#include "common/utf8.h"

namespace tavelu::cli {

namespace {

struct ValueOption {
  std::string_view name;
  std::string_view value;  // what the value is, for the refusal
};

constexpr std::array<ValueOption, 3> value_options = {{
    {attach_option, "a session file"},
    {plugins_option, "a directory"},
    {config_dir_option, "a directory"},
}};

const ValueOption* value_option(std::string_view argument) {
  for (const ValueOption& option : value_options)
    if (option.name == argument) return &option;
  return nullptr;
}

bool takes_value(std::string_view argument) { return value_option(argument) != nullptr; }

// "-x" and "--x" are options; "-" and a negative number ("-1", ARGS_JSON)
// are not.
bool looks_like_option(std::string_view argument) {
  return argument.size() > 1 && argument[0] == '-' && (argument[1] < '0' || argument[1] > '9');
}

// Positional arguments each command takes, the command included; none for
// a word that is no command (its own error comes later).
std::optional<std::size_t> positional_limit(std::string_view command) {
  if (command == actions_command || command == mcp_command) return 1;
  if (command == script_command) return 2;
  if (command == call_command) return 3;
  return std::nullopt;
}

}  // namespace

CommandLine::CommandLine(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    // An option's value is skipped with it; one standing last has none.
    if (takes_value(arguments_[i])) {
      ++i;
      continue;
    }
    positionals_.push_back(i);
  }
}

CommandLine CommandLine::from_main(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return CommandLine(std::move(arguments));
}

bool CommandLine::wants_usage() const {
  return arguments_.empty() || std::find(arguments_.begin(), arguments_.end(), help_option) != arguments_.end();
}

Result<void, std::string> CommandLine::check_grammar() const {
  // Checked first, so no refusal below echoes bytes that are not text.
  for (const std::string& argument : arguments_)
    if (!is_valid_utf8(argument)) return fail(std::string(non_utf8_argument_text));
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    const std::string_view argument = arguments_[i];
    if (const ValueOption* option = value_option(argument)) {
      // Without its value the option would quietly count as absent (a
      // trailing --attach would run headless and report success); an empty
      // value names no file. Read as a value, the next option would be
      // skipped by the positions and still be found by its own lookup: two
      // readings of one list.
      if (i + 1 == arguments_.size() || arguments_[i + 1].empty() || looks_like_option(arguments_[i + 1]))
        return fail(std::string(option->name) + " needs " + std::string(option->value));
      ++i;
      continue;
    }
    if (argument == help_option || !looks_like_option(argument)) continue;
    const std::size_t equals = argument.find('=');
    if (equals != std::string_view::npos && takes_value(argument.substr(0, equals)))
      return fail("Unknown option " + std::string(argument) + "; give " + std::string(argument.substr(0, equals)) +
                  " its value as the next argument");
    return fail("Unknown option " + std::string(argument));
  }
  const std::optional<std::size_t> limit = positional_limit(positional(0).value_or(""));
  if (limit && positionals_.size() > *limit)
    return fail("Unexpected argument " + arguments_[positionals_[*limit]]);
  return {};
}

std::optional<std::string_view> CommandLine::option_value(std::string_view option) const {
  const auto found = std::find(arguments_.begin(), arguments_.end(), option);
  if (found == arguments_.end() || found + 1 == arguments_.end()) return std::nullopt;
  return std::string_view(*(found + 1));
}

std::optional<std::string_view> CommandLine::positional(std::size_t index) const {
  if (index >= positionals_.size()) return std::nullopt;
  return std::string_view(arguments_[positionals_[index]]);
}

}  // namespace tavelu::cli
