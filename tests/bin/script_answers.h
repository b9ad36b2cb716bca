#pragma once
// JSONL script lines and the answers a run gives them, one JSON value per line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.h"
#include "common/json/json.h"

namespace tavelu::cli::testing {

inline std::string line(const std::string& action, const std::string& args = "{}") {
  return R"({"action":")" + action + R"(","args":)" + args + "}\n";
}

// The answer of every line; the run must have answered each.
inline std::vector<json::Value> answers(const CliRun& run, std::size_t count) {
  std::vector<json::Value> out;
  for (const std::string& text : lines_of(run.out)) {
    auto value = json::parse(text);
    EXPECT_TRUE(value.ok()) << text;
    out.push_back(value.ok() ? std::move(value).value() : json::Value());
  }
  EXPECT_EQ(out.size(), count) << run.out << run.err;
  out.resize(count);
  return out;
}

}  // namespace tavelu::cli::testing
