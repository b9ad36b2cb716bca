#pragma once
// Membership tests of the operation lists the executor and its guards keep.

#include <algorithm>
#include <array>
#include <cstddef>

#include "common/operation.h"

namespace tavelu::application {

template <std::size_t N>
bool one_of(Operation operation, const std::array<Operation, N>& operations) {
  return std::find(operations.begin(), operations.end(), operation) != operations.end();
}

// `first` to `last` in code order, both included.
inline bool operation_between(Operation operation, Operation first, Operation last) {
  return operation_code(operation) >= operation_code(first) && operation_code(operation) <= operation_code(last);
}

}  // namespace tavelu::application
