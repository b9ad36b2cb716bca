#include "bin/command_line.h"

#include <algorithm>

namespace tavelu::cli {

namespace {

bool takes_value(std::string_view argument) {
  return argument == attach_option || argument == plugins_option || argument == config_dir_option;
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
