// Nothing thrown inside a plugin library crosses its boundary: every exported
// slot is `guarded<entry>`, a noexcept function that answers the slot's
// failure value when the entry throws. Failure values: 1 for a status, null
// for a pointer, a zeroed record otherwise; a void slot just returns.
#pragma once

#include <type_traits>
#include <utility>

namespace tavelu::support {

template <typename R>
constexpr R failure_value() {
  if constexpr (std::is_integral_v<R>) {
    return R{1};
  } else {
    return R{};
  }
}

// Runs body() and answers `failure` instead of anything it throws.
template <typename R, typename Body>
R guard(R failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return failure;
  }
}

template <typename Body>
void guard(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

namespace detail {

template <auto Entry>
struct GuardedSlot;

template <typename R, typename... Args, R (*Entry)(Args...)>
struct GuardedSlot<Entry> {
  static R call(Args... args) noexcept {
    if constexpr (std::is_void_v<R>) {
      guard([&] { Entry(args...); });
    } else {
      return guard(failure_value<R>(), [&] { return Entry(args...); });
    }
  }
};

}  // namespace detail

// The noexcept slot of a table for `Entry`, itself a plain function (entries
// are not noexcept, so a throw reaches the guard instead of ending the process).
template <auto Entry>
inline constexpr auto guarded = &detail::GuardedSlot<Entry>::call;

}  // namespace tavelu::support
