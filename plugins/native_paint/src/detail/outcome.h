// A value or the plain text of why there is none: how the library's readers
// and steps report the failures its replies carry as {"error": text}.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tavelu::native_paint::detail {

struct Failure {
  std::string text;
};

inline Failure failure(std::string text) { return Failure{std::move(text)}; }

template <typename T>
class Outcome {
 public:
  Outcome(T value) : value_(std::move(value)) {}  // NOLINT: a value converts
  Outcome(Failure failed) : error_(std::move(failed.text)) {}  // NOLINT: so does a failure

  bool ok() const { return value_.has_value(); }
  const T& value() const { return *value_; }
  T& value() { return *value_; }
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

// Success without a value.
struct Done {};

}  // namespace tavelu::native_paint::detail
