#pragma once
// Results compared by their failure text in tables of cases.

#include <optional>
#include <string>

#include "common/result.h"

namespace tavelu::engine {

// The message of a failed result; nothing on success.
template <typename T>
std::optional<std::string> failure_of(const Result<T, std::string>& result) {
  if (result.ok()) return std::nullopt;
  return result.error();
}

}  // namespace tavelu::engine
