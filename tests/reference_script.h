// The JSON objects a reference script prints, one a line, run with
// /usr/bin/python3 at test time; none when it cannot run or fails.
#pragma once

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tavelu::testing {

// script_and_arguments: the script's path from the repository top, then its arguments.
inline std::vector<nlohmann::json> reference_json_lines(const std::string& script_and_arguments) {
  const std::string command = "/usr/bin/python3 " + std::string(TAVELU_SOURCE_DIR) + "/" + script_and_arguments;
  std::vector<nlohmann::json> cases;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return cases;
  std::string text;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  if (pclose(pipe) != 0) return cases;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) cases.push_back(nlohmann::json::parse(text.substr(start, end - start)));
    start = end + 1;
  }
  return cases;
}

}  // namespace tavelu::testing
