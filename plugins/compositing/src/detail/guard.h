// Entries never let an exception escape: anything thrown becomes the failure
// code, which is only reachable before the first write.
#pragma once

#include <cstdint>

#include "tavelu/abi.h"

namespace tavelu::compositing::detail {

template <typename Body>
std::uint32_t guarded(Body&& body) noexcept {
  try {
    return body() ? TAVELU_OK : TAVELU_FAILED;
  } catch (...) {
    return TAVELU_FAILED;
  }
}

}  // namespace tavelu::compositing::detail
