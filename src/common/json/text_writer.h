#pragma once
// Streaming compact text for typed records: members in declaration order,
// appended straight to a byte buffer. The object (or array) keeps one flag,
// empty or not, to place the commas; nothing else is kept.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/json/json.h"

namespace tavelu::json {

class ObjectWriter {
 public:
  // Writes "{".
  explicit ObjectWriter(std::string& out) : out_(out) { out_.push_back('{'); }
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;

  // Writes the comma when needed, the key and ":"; the caller appends the
  // value to the returned buffer.
  std::string& key(std::string_view name) {
    if (!empty_) out_.push_back(',');
    empty_ = false;
    append_string(out_, name);
    out_.push_back(':');
    return out_;
  }

  void add_bool(std::string_view name, bool value) { key(name) += value ? "true" : "false"; }
  void add_unsigned(std::string_view name, uint64_t value);
  void add_f32(std::string_view name, float value) { append_f32(key(name), value); }
  void add_f64(std::string_view name, double value) { append_f64(key(name), value); }
  void add_string(std::string_view name, std::string_view value) { append_string(key(name), value); }
  // null when absent.
  void add_optional_string(std::string_view name, const std::string* value) {
    if (value == nullptr)
      key(name) += "null";
    else
      append_string(key(name), *value);
  }
  void add_null(std::string_view name) { key(name) += "null"; }
  void add_unsigned_list(std::string_view name, std::span<const uint64_t> values);
  // A raw value, printed as a tree (sorted keys).
  void add_value(std::string_view name, const Value& value) { write(value, key(name)); }

  // Writes "}".
  void close() { out_.push_back('}'); }

 private:
  std::string& out_;
  bool empty_ = true;
};

class ArrayWriter {
 public:
  // Writes "[".
  explicit ArrayWriter(std::string& out) : out_(out) { out_.push_back('['); }
  ArrayWriter(const ArrayWriter&) = delete;
  ArrayWriter& operator=(const ArrayWriter&) = delete;

  // Writes the comma when needed; the caller appends the element.
  std::string& element() {
    if (!empty_) out_.push_back(',');
    empty_ = false;
    return out_;
  }
  void add_unsigned(uint64_t value);
  void add_f32(float value) { append_f32(element(), value); }
  void add_f64(double value) { append_f64(element(), value); }
  void add_bool(bool value) { element() += value ? "true" : "false"; }
  void add_string(std::string_view value) { append_string(element(), value); }

  // Writes "]".
  void close() { out_.push_back(']'); }

 private:
  std::string& out_;
  bool empty_ = true;
};

void append_unsigned(std::string& out, uint64_t value);

}  // namespace tavelu::json
