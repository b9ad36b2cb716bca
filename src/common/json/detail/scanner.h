#pragma once
// Byte-level JSON scanning shared by the value reader and the record text
// reader. Every fault is positioned exactly where the system reports it: some
// at the next unread byte, some just past the byte that was looked at.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/json/json.h"

namespace tavelu::json::detail {

namespace fault {
inline constexpr std::string_view eof_list = "EOF while parsing a list";
inline constexpr std::string_view eof_object = "EOF while parsing an object";
inline constexpr std::string_view eof_string = "EOF while parsing a string";
inline constexpr std::string_view eof_value = "EOF while parsing a value";
inline constexpr std::string_view expected_colon = "expected `:`";
inline constexpr std::string_view expected_list_comma_or_end = "expected `,` or `]`";
inline constexpr std::string_view expected_object_comma_or_end = "expected `,` or `}`";
inline constexpr std::string_view expected_ident = "expected ident";
inline constexpr std::string_view expected_value = "expected value";
inline constexpr std::string_view invalid_escape = "invalid escape";
inline constexpr std::string_view invalid_number = "invalid number";
inline constexpr std::string_view number_out_of_range = "number out of range";
inline constexpr std::string_view invalid_unicode = "invalid unicode code point";
inline constexpr std::string_view control_character =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view key_must_be_a_string = "key must be a string";
inline constexpr std::string_view lone_leading_surrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view trailing_comma = "trailing comma";
inline constexpr std::string_view trailing_characters = "trailing characters";
inline constexpr std::string_view unexpected_end_of_hex_escape = "unexpected end of hex escape";
inline constexpr std::string_view recursion_limit = "recursion limit exceeded";
}  // namespace fault

// Nesting allowance of one read: taking the 128th level fails.
inline constexpr int kNestingAllowance = 128;

struct Number {
  enum class Kind : uint8_t { unsigned_integer, negative_integer, floating };
  Kind kind = Kind::unsigned_integer;
  uint64_t unsigned_value = 0;
  int64_t negative_value = 0;
  double float_value = 0.0;
  // The number as it stands in the text, so that a 32-bit field can take the
  // nearest 32-bit float of the decimal itself rather than of float_value.
  std::string_view text;
};

class Scanner {
 public:
  explicit Scanner(std::string_view text)
      : data_(reinterpret_cast<const unsigned char*>(text.data())), size_(text.size()) {}

  size_t index() const { return index_; }
  size_t size() const { return size_; }
  bool at_end() const { return index_ >= size_; }
  unsigned char byte_at(size_t i) const { return data_[i]; }
  void advance() { ++index_; }

  // Skips whitespace; the next byte, or -1 at the end.
  int peek_after_whitespace() {
    while (index_ < size_) {
      unsigned char c = data_[index_];
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return c;
      ++index_;
    }
    return -1;
  }
  int peek() const { return index_ < size_ ? data_[index_] : -1; }

  // Faults. Each stores the error and returns false so callers can `return fail...`.
  bool fail_here(std::string_view description) { return fail_at(index_, description); }
  bool fail_peeked(std::string_view description) {
    return fail_at(index_ < size_ ? index_ + 1 : size_, description);
  }
  bool fail_at(size_t offset, std::string_view description);
  bool fail_at(size_t offset, std::string description);
  Error& error() { return error_; }
  const Error& error() const { return error_; }
  Error take_error() { return std::move(error_); }
  // Gives a positionless error the position of the next unread byte.
  void position_error_here();

  // Nesting: take a level before entering an array or object (the bracket
  // still unread), give it back once it has been left.
  bool enter() {
    if (--remaining_depth_ == 0) return fail_peeked(fault::recursion_limit);
    return true;
  }
  void leave() { ++remaining_depth_; }

  // Members of an array or object, after its opening bracket (first still
  // true) or after a member: whether another one follows. The comma between
  // members is consumed; the closing bracket is left unread. For an object,
  // the key is read too; read_colon then takes the colon after it.
  bool next_element(bool& first, bool& present);
  bool next_key(bool& first, bool& present, std::string_view& key);
  bool read_colon();

  // The literal after its first byte has been consumed.
  bool parse_ident(std::string_view rest);
  // A number starting at the next byte ('-' or a digit).
  bool parse_number(Number& out);
  // A string whose opening quote has been consumed. The view points into the
  // text when the string has no escapes, else into the scratch buffer; it stays
  // valid until the next string is read.
  bool parse_string(std::string_view& out);
  // Skips a value without the nesting limit (brackets are matched on a heap
  // stack). It refuses every text that a read refuses; where the grammar is
  // broken the fault texts are those of the reference's skipping.
  bool skip_value();

 private:
  bool parse_escape(std::string& out);
  bool decode_hex_escape(uint32_t& out);
  bool scan_number(Number& out);
  bool skip_number();
  bool skip_number_grammar();
  bool finish_float(size_t start, bool positive, bool nonzero, Number& out);

  const unsigned char* data_;
  size_t size_;
  size_t index_ = 0;
  int remaining_depth_ = kNestingAllowance;
  std::string scratch_;
  std::string skip_stack_;
  Error error_;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(const unsigned char* data, size_t size);

}  // namespace tavelu::json::detail
