#pragma once
// Values put into a translated pattern, with our own small substitution (a
// translation is never a formatting library's format string, so a language
// file cannot make the program read arguments that are not there):
// "{}" takes the next unnamed value, "{:02}" pads it with zeros to two
// places, "{:06X}" writes it in upper-case hexadecimal padded to six,
// "{:.1}" gives a number one decimal, "{name}" takes the value named so.
// A placeholder without its value stays as it is written.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tavelu {

// One value; a text is viewed, not copied, so arguments live within the
// call that uses them (tr_format("Open {}", {name})).
class TextArgument {
 public:
  using Value = std::variant<std::int64_t, std::uint64_t, double, std::string_view>;

  template <std::signed_integral T>
  TextArgument(T value) : value_(static_cast<std::int64_t>(value)) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
  TextArgument(T value) : value_(static_cast<std::uint64_t>(value)) {}
  template <std::floating_point T>
  TextArgument(T value) : value_(static_cast<double>(value)) {}
  TextArgument(std::string_view text) : value_(text) {}
  TextArgument(const char* text) : value_(std::string_view(text)) {}
  TextArgument(const std::string& text) : value_(std::string_view(text)) {}
  TextArgument(bool) = delete;

  // For "{name}".
  TextArgument named(std::string_view name) const {
    TextArgument copy = *this;
    copy.name_ = name;
    return copy;
  }

  std::string_view name() const { return name_; }
  const Value& value() const { return value_; }

 private:
  Value value_;
  std::string_view name_;
};

// `arg("count", 3)` for the placeholder "{count}".
inline TextArgument arg(std::string_view name, TextArgument value) { return value.named(name); }

// The pattern with every placeholder replaced by its value. Texts taken from
// the arguments are inserted as they are.
std::string format_text(std::string_view pattern, std::span<const TextArgument> arguments);
inline std::string format_text(std::string_view pattern, std::initializer_list<TextArgument> arguments) {
  return format_text(pattern, std::span<const TextArgument>(arguments.begin(), arguments.size()));
}

}  // namespace tavelu
