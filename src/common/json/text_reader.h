#pragma once
// Pull reader over JSON text for typed record readers: members are read in
// text order straight from the bytes, without building a value tree.
//
// Every read_* / open / next call returns false on failure and leaves the
// fault in error(). Syntax faults carry the position where they were found.
// Shape faults of a single value (string, number, literal, enumeration) are
// positioned just behind that value. A fault raised without a position (a
// record's own check, `fail`) is positioned when the innermost open record
// or list closes: after the whitespace that follows and, if the closing
// bracket comes next, after it (in the array form a comma that comes next is
// passed as well, with the whitespace after it).
//
// Nesting: each record, list or raw value container takes one level of the
// allowance of 128 and gives it back when left; taking the 128th fails with
// "recursion limit exceeded". Skipped values do not use the allowance.

#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/json/content.h"
#include "common/json/detail/scanner.h"
#include "common/json/json.h"
#include "common/json/record.h"

namespace tavelu::json {

class TextReader {
 public:
  explicit TextReader(std::string_view text) : scanner_(text) {}

  const Error& error() const { return scanner_.error(); }
  Error take_error() { return scanner_.take_error(); }

  // A fault without a position yet (a record's own check); the enclosing
  // record or list positions it when it closes. Always returns false.
  bool fail(std::string description);
  // A fault positioned at the next unread byte, for a check on a value that
  // was just read whole (read_value). Always returns false.
  bool fail_here(std::string description) { return scanner_.fail_here(std::move(description)); }

  // Plain values. Each skips the whitespace before its value.
  bool read_bool(bool& out);
  bool read_string(std::string& out);
  // The same, naming `expected` when something else stands there.
  bool read_string(std::string& out, std::string_view expected);
  // The view stays valid until the next string is read.
  bool read_string_view(std::string_view& out, std::string_view expected = expect_string);
  bool read_unsigned(uint64_t& out, const UnsignedWidth& width);
  bool read_f64(double& out);
  bool read_f32(float& out);
  // For optional values: consumes a null and sets is_null, else reads nothing.
  bool read_null(bool& is_null);
  // An enumeration without data: "name" or {"name":null}; index into names.
  bool read_variant(size_t& index, std::span<const std::string_view> names);
  // The value of an internal tag: a string naming one of `names`; anything
  // else is "invalid type: W, expected variant identifier".
  bool read_tag(size_t& index, std::span<const std::string_view> names);
  // Any JSON value kept as a tree (raw fields); nests within the allowance.
  bool read_value(Value& out);
  // Any JSON value buffered as it stands (members in text order, repeats
  // kept), to be read later by the content readers; nests within the
  // allowance. Faults of those readers are raised with `fail`, so they are
  // positioned when the enclosing record closes.
  bool read_content(Content& out);
  // Any well-formed value, dropped.
  bool skip_value();

  // Containers. `open_record` takes an object (keyed form) or an array
  // (positional form); anything else is "invalid type: W, expected <expected>".
  enum class Form : uint8_t { keyed, positional };
  struct Container {
    Form form = Form::keyed;
    bool first = true;
  };
  bool open_record(Container& container, std::string_view expected);
  // The keyed form only: an array is refused like any other non-object.
  bool open_object(Container& container, std::string_view expected);
  bool open_list(Container& container, std::string_view expected = expect_sequence);
  // Array forms: whether another element follows (its value is then read next).
  bool next_element(Container& container, bool& present);
  // Keyed form: whether another key follows, and its decoded text. The colon
  // is read by read_colon, after the caller has checked the key.
  bool next_key(Container& container, bool& present, std::string_view& key);
  bool read_colon();
  // Leaves the container. After a successful read (ok) a positional record
  // refuses further elements ("trailing characters"); after a failure the
  // pending fault is positioned as described above and false is returned.
  bool close(Container& container, bool ok);

  // After the top-level value: only whitespace may follow.
  bool finish();

  // Bytes of the text consumed so far, for callers that cut a member's
  // text out of a message to read it on its own.
  size_t offset() const { return scanner_.index(); }

  // Reads one record by its shape. read_field(index) reads the value of the
  // field at that index (its key and colon already consumed) and returns false
  // on failure. Absent fields: `required` fails, others keep whatever the
  // caller preset. The caller runs whole-record checks after this returns and
  // reports them with `fail`.
  template <typename ReadField>
  bool read_record(const RecordShape& shape, ReadField&& read_field);

  // Reads a JSON array, calling read_element() for each element's value.
  template <typename ReadElement>
  bool read_list(ReadElement&& read_element, std::string_view expected = expect_sequence);

 private:
  bool fail_found_here(std::string found, std::string_view expected);
  bool match_variant(std::string_view text, size_t& index, std::span<const std::string_view> names);
  // The value found where `expected` was wanted; consumes scalars.
  bool invalid_type_at_peek(std::string_view expected);
  bool field_index(const RecordShape& shape, std::string_view key, size_t& index);

  detail::Scanner scanner_;
};

template <typename ReadField>
bool TextReader::read_record(const RecordShape& shape, ReadField&& read_field) {
  Container container;
  if (!open_record(container, record_expectation(shape.name))) return false;
  bool ok = true;
  if (container.form == Form::keyed) {
    std::bitset<64> seen;
    for (;;) {
      bool present;
      std::string_view key;
      if (!next_key(container, present, key)) return false;
      if (!present) break;
      size_t index;
      if (!field_index(shape, key, index)) {
        if (shape.unknown == UnknownKeys::refuse) {
          ok = fail(unknown_field_fault(key, shape.fields));
          break;
        }
        if (!read_colon() || !skip_value()) return false;
        continue;
      }
      if (seen[index]) {
        ok = fail(duplicate_field_fault(shape.fields[index]));
        break;
      }
      seen[index] = true;
      if (!read_colon()) return false;
      if (!read_field(index)) {
        ok = false;
        break;
      }
    }
    if (ok) {
      for (size_t i = 0; i < shape.fields.size(); ++i) {
        if (!seen[i] && shape.rules[i] == FieldRule::required) {
          ok = fail(missing_field_fault(shape.fields[i]));
          break;
        }
      }
    }
  } else {
    for (size_t i = 0; i < shape.fields.size(); ++i) {
      bool present;
      if (!next_element(container, present)) return false;
      if (!present) {
        if (shape.rules[i] == FieldRule::defaulted) continue;
        ok = fail(invalid_length_fault(i, positional_expectation(shape.name, shape.fields.size())));
        break;
      }
      if (!read_field(i)) {
        ok = false;
        break;
      }
    }
  }
  return close(container, ok);
}

template <typename ReadElement>
bool TextReader::read_list(ReadElement&& read_element, std::string_view expected) {
  Container container;
  if (!open_list(container, expected)) return false;
  bool ok = true;
  for (;;) {
    bool present;
    if (!next_element(container, present)) return false;
    if (!present) break;
    if (!read_element()) {
      ok = false;
      break;
    }
  }
  return close(container, ok);
}

}  // namespace tavelu::json
