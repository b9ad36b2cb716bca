/*
 * Carries the outcome of a fallible call back to its caller by value. fail() wraps an error in a
 * Failure, which converts to a Result with any value type, so TAVELU_TRY can pass an error on from
 * a function whose value type differs. Callers check ok() before they touch the value or the
 * error.
 */
#pragma once
// Errors are values: a fallible operation returns Result<T>, holding either the
// value or an ActionError (or another error type where a layer has its own).

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

#include "common/action_error.h"

namespace tavelu {

template <typename E>
struct Failure {
  E error;
};

// Decay makes the Failure own its error: an lvalue is copied, and a string literal is held as
// const char*, which still converts to a std::string error.
template <typename E>
Failure<std::decay_t<E>> fail(E&& error) {
  return Failure<std::decay_t<E>>{std::forward<E>(error)};
}

template <typename T, typename E = ActionError>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;

  // Built by index, not by type, so T and E may be the same type.
  Result(T ok_value) : state_(std::in_place_index<0>, std::move(ok_value)) {}
  template <typename U>
    requires std::is_convertible_v<U, E>
  Result(Failure<U> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // With NDEBUG the assert is gone, and std::get throws std::bad_variant_access on a failure.
  T& value() & { assert(ok()); return std::get<0>(state_); }
  const T& value() const& { assert(ok()); return std::get<0>(state_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  E& error() & { assert(!ok()); return std::get<1>(state_); }
  const E& error() const& { assert(!ok()); return std::get<1>(state_); }
  E&& error() && { assert(!ok()); return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, E> state_;
};

// Result<void>: success carries nothing.
template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  // Default state is success, so `return {};` reports it.
  Result() = default;
  template <typename U>
    requires std::is_convertible_v<U, E>
  Result(Failure<U> failure) : failed_(true), error_(std::move(failure.error)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }

  E& error() & { assert(failed_); return error_; }
  const E& error() const& { assert(failed_); return error_; }
  E&& error() && { assert(failed_); return std::move(error_); }

 private:
  bool failed_ = false;
  // Exists on success too, so E must be default-constructible.
  E error_{};
};

using Status = Result<void>;

}  // namespace tavelu

// Propagates a failure: TAVELU_TRY(expr) returns expr's error from the calling function.
#define TAVELU_TRY(expr)                                   \
  do {                                                     \
    auto&& tavelu_try_result_ = (expr);                    \
    if (!tavelu_try_result_.ok())                          \
      return ::tavelu::fail(std::move(tavelu_try_result_).error()); \
  } while (0)
