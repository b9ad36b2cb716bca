#pragma once
// History entries share planes and records with other copies of the history;
// taking one out must never change what another copy still holds.

#include <memory>
#include <utility>

#include "engine/detail/invariant.h"

namespace tavelu::engine::detail {

// The value behind the handle, which is emptied: moved out when this is the
// last share, copied otherwise. An empty handle is a programming error.
template <typename T>
T take_shared_value(std::shared_ptr<T>& shared, const char* message) {
  require(shared != nullptr, message);
  T value = shared.use_count() == 1 ? std::move(*shared) : *shared;
  shared.reset();
  return value;
}

}  // namespace tavelu::engine::detail
