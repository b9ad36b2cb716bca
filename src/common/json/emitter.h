#pragma once
// Emitters: the one interface through which JSON is produced, so that a
// record's value tree and its compact text come from one writer.
//
//   begin_object / key / end_object, begin_array / end_array,
//   null, boolean, unsigned_integer, negative_integer, f32, f64, string,
//   value (a raw value tree, printed member by member)
//
// Every call returns false once it fails, and the fault stays in error():
// a string that is not UTF-8 is refused before anything of it is written,
// and a text sink may refuse a token (the journal's bounded sink). The first
// failure ends the writing; the caller drops what was produced.
//
// TreeEmitter builds a value tree (keys sorted by the tree, 32-bit floats
// widened exactly). TextEmitter hands compact text to a sink one token at a
// time: each bracket, comma and colon, each number, each literal, and each
// string in pieces (the quotes, every run that needs no escape, every escape).

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "common/utf8.h"

namespace tavelu::json {

// The writers' own fault; a path has its own wording.
inline constexpr std::string_view invalid_utf8_string_fault = "string contains invalid UTF-8 characters";
inline constexpr std::string_view invalid_utf8_path_fault = "path contains invalid UTF-8 characters";

// Shortest round-trip digits in the system's notation into `buffer`; the
// length written. Not finite gives "null".
size_t format_f64(double value, std::array<char, 40>& buffer);
size_t format_f32(float value, std::array<char, 40>& buffer);

// A 32-bit float as a number of an action's arguments: the 64-bit value its
// shortest digits name (0.02f is 0.02, not 0.0199999995...), as the same
// float written in text arrives; null when not finite. A control that stops
// at a bound such as 0.02 then meets the schema's bound instead of falling
// below it. Value trees of records keep the exact widening.
Value f32_argument(float value);

namespace detail {
// Escape of one byte: 0 when written as is, else the letter of a short escape,
// or 'u' for \u00xx.
struct EscapeTable {
  char escape[256] = {};
  constexpr EscapeTable() {
    for (int i = 0; i < 0x20; ++i) escape[i] = 'u';
    escape[0x08] = 'b';
    escape[0x09] = 't';
    escape[0x0A] = 'n';
    escape[0x0C] = 'f';
    escape[0x0D] = 'r';
    escape[static_cast<unsigned char>('"')] = '"';
    escape[static_cast<unsigned char>('\\')] = '\\';
  }
};
inline constexpr EscapeTable kEscape;
// A tree whose strings (keys included) are all UTF-8.
bool tree_is_valid_utf8(const Value& tree);
}  // namespace detail

// A sink that appends to a string and never refuses. Where tokens need not
// reach it one by one, the emitter appends them to `out` together.
struct StringSink {
  static constexpr bool coalesces = true;
  std::string& out;
  bool write(std::string_view bytes, Error&) {
    out.append(bytes);
    return true;
  }
};

template <typename Sink>
concept CoalescingSink = requires { requires Sink::coalesces; };

template <typename Sink>
class TextEmitter {
 public:
  explicit TextEmitter(Sink& sink) : sink_(sink) {}
  TextEmitter(const TextEmitter&) = delete;
  TextEmitter& operator=(const TextEmitter&) = delete;

  const Error& error() const { return error_; }
  Error take_error() { return std::move(error_); }
  // Fails with a writer fault of the caller's (a path that is not UTF-8).
  bool fail(std::string description) {
    error_ = Error{std::move(description), 0, 0};
    return false;
  }

  bool begin_object() { return open('{'); }
  bool end_object() { return close("}"); }
  bool begin_array() { return open('['); }
  bool end_array() { return close("]"); }
  bool key(std::string_view name) {
    if constexpr (CoalescingSink<Sink>) {
      if (plain_ascii(name) == name.size()) {
        std::string& out = sink_.out;
        if (!frames_.empty()) {
          char& frame = frames_.back();
          if (frame == 'o') frame = 'O'; else out.push_back(',');
        }
        out.push_back('"');
        out.append(name);
        out.append("\":", 2);
        after_key_ = true;
        return true;
      }
    }
    if (!separate()) return false;
    if (!string_token(name)) return false;
    after_key_ = true;
    return put(":");
  }

  bool null() { return value_start() && put("null"); }
  bool boolean(bool value) { return value_start() && put(value ? "true" : "false"); }
  bool unsigned_integer(uint64_t value) { return value_start() && integer(value); }
  bool negative_integer(int64_t value) { return value_start() && integer(value); }
  bool f32(float value) {
    std::array<char, 40> buffer;
    const size_t length = format_f32(value, buffer);
    return value_start() && put(std::string_view(buffer.data(), length));
  }
  bool f64(double value) {
    std::array<char, 40> buffer;
    const size_t length = format_f64(value, buffer);
    return value_start() && put(std::string_view(buffer.data(), length));
  }
  bool string(std::string_view text) { return value_start() && string_token(text); }
  // A string the caller knows needs no escape (ASCII without '"', '\\' or
  // control characters, such as Base64 text): the same bytes as string(),
  // without looking at each one.
  bool plain_string(std::string_view text) { return value_start() && put("\"") && put(text) && put("\""); }
  // A whole value that another text emitter wrote already, as compact text.
  bool compact_value(std::string_view text) { return value_start() && put(text); }
  bool value(const Value& tree);

 private:
  // Frames: 'a' / 'o' before the first member of an array / object, 'A' / 'O' after it.
  bool open(char bracket) {
    if (!value_start()) return false;
    frames_.push_back(bracket == '[' ? 'a' : 'o');
    return put(bracket == '[' ? "[" : "{");
  }
  bool close(std::string_view bracket) {
    frames_.pop_back();
    return put(bracket);
  }
  // Before a key, or before an element of an array.
  bool separate() {
    if (frames_.empty()) return true;
    char& frame = frames_.back();
    if (frame == 'a' || frame == 'o') {
      frame = frame == 'a' ? 'A' : 'O';
      return true;
    }
    return put(",");
  }
  bool value_start() {
    if (after_key_) {
      after_key_ = false;
      return true;
    }
    return separate();
  }
  template <typename Integer>
  bool integer(Integer value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return put(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
  }
  bool put(std::string_view bytes) { return sink_.write(bytes, error_); }
  bool string_token(std::string_view text);
  // The length of the leading run of ASCII bytes that need no escape.
  static size_t plain_ascii(std::string_view text) {
    size_t i = 0;
    // Eight bytes at a time while none is below 0x20, '"', '\\' or above 0x7F.
    constexpr uint64_t ones = 0x0101010101010101u;
    constexpr uint64_t highs = 0x8080808080808080u;
    const auto has_zero = [](uint64_t v) { return (v - ones) & ~v & highs; };
    while (i + 8 <= text.size()) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      if (((word & highs) | has_zero(word & 0xE0E0E0E0E0E0E0E0u) | has_zero(word ^ (ones * '"')) |
           has_zero(word ^ (ones * '\\'))) != 0)
        break;
      i += 8;
    }
    while (i < text.size()) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x80 || detail::kEscape.escape[c] != 0) break;
      ++i;
    }
    return i;
  }

  Sink& sink_;
  std::string frames_;
  bool after_key_ = false;
  Error error_;
};

// Builds a value tree.
class TreeEmitter {
 public:
  const Error& error() const { return error_; }
  Error take_error() { return std::move(error_); }
  bool fail(std::string description) {
    error_ = Error{std::move(description), 0, 0};
    return false;
  }

  bool begin_object() { return open(Value::object()); }
  bool end_object() { return close(); }
  bool begin_array() { return open(Value::array()); }
  bool end_array() { return close(); }
  bool key(std::string_view name) {
    key_.assign(name);
    return true;
  }

  bool null() { return place(Value(nullptr)) != nullptr; }
  bool boolean(bool value) { return place(Value(value)) != nullptr; }
  bool unsigned_integer(uint64_t value) { return place(Value(value)) != nullptr; }
  bool negative_integer(int64_t value) { return place(Value(value)) != nullptr; }
  bool f32(float value) {
    return place(std::isfinite(value) ? Value(static_cast<double>(value)) : Value(nullptr)) != nullptr;
  }
  bool f64(double value) { return place(std::isfinite(value) ? Value(value) : Value(nullptr)) != nullptr; }
  bool string(std::string_view text);
  bool value(const Value& tree);

  // The finished tree.
  Value take() { return std::move(root_); }

 private:
  bool open(Value container);
  bool close() {
    stack_.pop_back();
    return true;
  }
  Value* place(Value value);

  Value root_;
  std::vector<Value*> stack_;
  std::string key_;
  Error error_;
};

// ---- Implementation -------------------------------------------------------------


template <typename Sink>
bool TextEmitter<Sink>::string_token(std::string_view text) {
  const size_t plain = plain_ascii(text);
  if constexpr (CoalescingSink<Sink>) {
    if (plain == text.size()) {
      std::string& out = sink_.out;
      out.push_back('"');
      out.append(text);
      out.push_back('"');
      return true;
    }
  }
  if (plain == text.size()) return put("\"") && put(text) && put("\"");
  if (!is_valid_utf8(text.substr(plain))) return fail(std::string(invalid_utf8_string_fault));
  static constexpr char kHex[] = "0123456789abcdef";
  if constexpr (CoalescingSink<Sink>) {
    // Straight into the text: runs and escapes appended in place.
    std::string& out = sink_.out;
    out.reserve(out.size() + text.size() + text.size() / 8 + 2);
    out.push_back('"');
    out.append(text.substr(0, plain));
    size_t from = plain;
    for (size_t i = plain; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      const char code = detail::kEscape.escape[c];
      if (code == 0) continue;
      out.append(text.substr(from, i - from));
      out.push_back('\\');
      out.push_back(code);
      if (code == 'u') {
        out.append("00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
      }
      from = i + 1;
    }
    out.append(text.substr(from));
    out.push_back('"');
    return true;
  }
  if (!put("\"")) return false;
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const char code = detail::kEscape.escape[c];
    if (code == 0) continue;
    if (i > run && !put(text.substr(run, i - run))) return false;
    char escape[6] = {'\\', code, 0, 0, 0, 0};
    size_t length = 2;
    if (code == 'u') {
      escape[2] = '0';
      escape[3] = '0';
      escape[4] = kHex[c >> 4];
      escape[5] = kHex[c & 0xF];
      length = 6;
    }
    if (!put(std::string_view(escape, length))) return false;
    run = i + 1;
  }
  if (text.size() > run && !put(text.substr(run))) return false;
  return put("\"");
}

template <typename Sink>
bool TextEmitter<Sink>::value(const Value& tree) {
  switch (tree.type()) {
    case Value::value_t::boolean: return boolean(tree.get<bool>());
    case Value::value_t::number_unsigned: return unsigned_integer(tree.get<uint64_t>());
    case Value::value_t::number_integer: {
      const int64_t number = tree.get<int64_t>();
      return number < 0 ? negative_integer(number) : unsigned_integer(static_cast<uint64_t>(number));
    }
    case Value::value_t::number_float: return f64(tree.get<double>());
    case Value::value_t::string: return string(*tree.get_ptr<const Value::string_t*>());
    case Value::value_t::array:
      if (!begin_array()) return false;
      for (const Value& element : *tree.get_ptr<const Value::array_t*>())
        if (!value(element)) return false;
      return end_array();
    case Value::value_t::object:
      if (!begin_object()) return false;
      for (const auto& [name, member] : *tree.get_ptr<const Value::object_t*>())
        if (!key(name) || !value(member)) return false;
      return end_object();
    default: return null();
  }
}

}  // namespace tavelu::json
