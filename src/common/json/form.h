#pragma once
// One description per record drives its four JSON operations: writing a
// value tree, writing compact text (both through an emitter), reading a
// value tree (or buffered content) and reading text. The readers and writers
// of a record cannot drift apart, because there is nothing else to them.
//
// A record R is described by a specialisation of Form<R>:
//
//   template <> struct json::Form<View> {
//     static constexpr std::string_view name = "View";          // "struct View"
//     static constexpr UnknownKeys unknown = UnknownKeys::skip;
//     static constexpr auto fields = std::tuple{
//         field("zoom", &View::zoom, codec::f32),
//         ...
//         field("mirror_x", &View::mirror_x, codec::boolean, FieldRule::defaulted, Omit::when_default)};
//     // Optional: the record's own check after reading; a message fails it.
//     static Result<void, std::string> check(const View& view);
//   };
//
// Fields are listed in declaration order: the compact text order and the
// positions of the array form. An absent defaulted or optional field keeps
// the value it has in a default-constructed record, and Omit::when_default
// leaves a field out when it equals that value.
//
// A codec reads and writes one kind of value:
//   template <typename E> bool write(E& emitter, const T& value) const;
//   bool read(TextReader& reader, T& out) const;
//   template <typename Node> bool read(const Node& node, T& out, Error& error) const;
// where Node is a value tree or buffered content (tree_reader.h).

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json/content.h"
#include "common/json/emitter.h"
#include "common/json/json.h"
#include "common/json/record.h"
#include "common/json/text_reader.h"
#include "common/json/tree_reader.h"

namespace tavelu::json {

template <typename R>
struct Form;

// ---- Fields ---------------------------------------------------------------------

enum class Omit : uint8_t { never, when_default };

// A field that reads and writes the whole record (its codec takes R itself),
// for a JSON member that maps onto several members in memory.
struct WholeRecord {};
inline constexpr WholeRecord whole_record{};

// A member of a member: `field("name", member_of<&Adjustment::body, &AdjustmentBody::name>, ...)`.
template <auto Outer, auto Inner>
struct MemberOf {
  template <typename R>
  constexpr decltype(auto) operator()(R& record) const {
    return ((record.*Outer).*Inner);
  }
};
template <auto Outer, auto Inner>
inline constexpr MemberOf<Outer, Inner> member_of{};

template <typename Access, typename Codec>
struct Field {
  std::string_view key;
  Access access;  // a pointer to member, a MemberOf, or WholeRecord
  Codec codec;
  FieldRule rule;
  Omit omit;
};

template <typename Access, typename Codec>
constexpr Field<Access, Codec> field(std::string_view key, Access access, Codec codec,
                                     FieldRule rule = FieldRule::required, Omit omit = Omit::never) {
  return {key, access, codec, rule, omit};
}

namespace form_detail {

template <typename Access, typename R>
constexpr decltype(auto) member(Access access, R& record) {
  if constexpr (std::is_same_v<Access, WholeRecord>)
    return (record);
  else if constexpr (std::is_member_object_pointer_v<Access>)
    return (record.*access);
  else
    return access(record);
}

template <typename Tuple>
inline constexpr size_t field_count = std::tuple_size_v<std::remove_cvref_t<Tuple>>;

// Calls visit(field) for the field at `index`.
template <typename Tuple, typename Visit>
bool visit_field(const Tuple& fields, size_t index, Visit&& visit) {
  return [&]<size_t... I>(std::index_sequence<I...>) {
    bool result = false;
    (void)((index == I ? (result = visit(std::get<I>(fields)), true) : false) || ...);
    return result;
  }(std::make_index_sequence<field_count<Tuple>>{});
}

// visit(field) for each field in order while it returns true.
template <typename Tuple, typename Visit>
bool each_field(const Tuple& fields, Visit&& visit) {
  return std::apply([&](const auto&... each) { return (visit(each) && ...); }, fields);
}

template <typename R>
concept HasCheck = requires(const R& record) {
  { Form<R>::check(record) } -> std::same_as<Result<void, std::string>>;
};

template <typename R>
struct Shape {
  static constexpr auto& fields = Form<R>::fields;
  static constexpr size_t count = field_count<decltype(Form<R>::fields)>;
  static constexpr std::array<std::string_view, count> names =
      std::apply([](const auto&... each) { return std::array<std::string_view, count>{each.key...}; }, fields);
  static constexpr std::array<FieldRule, count> rules =
      std::apply([](const auto&... each) { return std::array<FieldRule, count>{each.rule...}; }, fields);
  static constexpr RecordShape shape{Form<R>::name, names, rules, Form<R>::unknown};
};

}  // namespace form_detail

template <typename R>
constexpr const RecordShape& form_shape() {
  return form_detail::Shape<R>::shape;
}

// ---- The four operations, generically -------------------------------------------

template <typename R, typename Emitter>
bool write_form(Emitter& emitter, const R& record) {
  static const R defaults{};
  if (!emitter.begin_object()) return false;
  const bool ok = form_detail::each_field(Form<R>::fields, [&](const auto& f) {
    const auto& value = form_detail::member(f.access, record);
    // Omission compares with the default record, so it needs ==.
    if constexpr (std::equality_comparable<std::remove_cvref_t<decltype(value)>>) {
      if (f.omit == Omit::when_default && value == form_detail::member(f.access, defaults)) return true;
    }
    return emitter.key(f.key) && f.codec.write(emitter, value);
  });
  return ok && emitter.end_object();
}

template <typename R>
bool read_form(TextReader& reader, R& out) {
  R record{};
  const bool ok = reader.read_record(form_shape<R>(), [&](size_t index) {
    return form_detail::visit_field(Form<R>::fields, index, [&](const auto& f) {
      return f.codec.read(reader, form_detail::member(f.access, record));
    });
  });
  if (!ok) return false;
  if constexpr (form_detail::HasCheck<R>) {
    if (auto checked = Form<R>::check(record); !checked.ok()) return reader.fail(std::move(checked).error());
  }
  out = std::move(record);
  return true;
}

template <typename R, typename Node>
bool read_form(const Node& node, R& out, Error& error) {
  R record{};
  const bool ok = tree::read_record(node, form_shape<R>(), error, [&](size_t index, const Node& member) {
    return form_detail::visit_field(Form<R>::fields, index, [&](const auto& f) {
      return f.codec.read(member, form_detail::member(f.access, record), error);
    });
  });
  if (!ok) return false;
  if constexpr (form_detail::HasCheck<R>) {
    if (auto checked = Form<R>::check(record); !checked.ok()) return tree::fail(error, std::move(checked).error());
  }
  out = std::move(record);
  return true;
}

// ---- Codecs of plain kinds --------------------------------------------------------
// In their own namespace, so that descriptions can name them plainly.
namespace codec {

struct BoolCodec {
  template <typename E>
  bool write(E& emitter, bool value) const { return emitter.boolean(value); }
  bool read(TextReader& reader, bool& out) const { return reader.read_bool(out); }
  template <typename Node>
  bool read(const Node& node, bool& out, Error& error) const { return tree::read_bool(node, out, error); }
};
inline constexpr BoolCodec boolean{};

// An unsigned integer of width W held as T.
template <typename T>
struct UnsignedCodec {
  UnsignedWidth width;
  template <typename E>
  bool write(E& emitter, T value) const { return emitter.unsigned_integer(static_cast<uint64_t>(value)); }
  bool read(TextReader& reader, T& out) const {
    uint64_t wide = 0;
    if (!reader.read_unsigned(wide, width)) return false;
    out = static_cast<T>(wide);
    return true;
  }
  template <typename Node>
  bool read(const Node& node, T& out, Error& error) const {
    uint64_t wide = 0;
    if (!tree::read_unsigned(node, wide, width, error)) return false;
    out = static_cast<T>(wide);
    return true;
  }
};
inline constexpr UnsignedCodec<uint8_t> u8{kU8};
inline constexpr UnsignedCodec<uint16_t> u16{kU16};
inline constexpr UnsignedCodec<uint32_t> u32{kU32};
inline constexpr UnsignedCodec<uint64_t> u64{kU64};
inline constexpr UnsignedCodec<uint64_t> usize{kUsize};

struct F32Codec {
  template <typename E>
  bool write(E& emitter, float value) const { return emitter.f32(value); }
  bool read(TextReader& reader, float& out) const { return reader.read_f32(out); }
  template <typename Node>
  bool read(const Node& node, float& out, Error& error) const { return tree::read_f32(node, out, error); }
};
inline constexpr F32Codec f32{};

struct F64Codec {
  template <typename E>
  bool write(E& emitter, double value) const { return emitter.f64(value); }
  bool read(TextReader& reader, double& out) const { return reader.read_f64(out); }
  template <typename Node>
  bool read(const Node& node, double& out, Error& error) const { return tree::read_f64(node, out, error); }
};
inline constexpr F64Codec f64{};

struct StringCodec {
  template <typename E>
  bool write(E& emitter, const std::string& value) const { return emitter.string(value); }
  bool read(TextReader& reader, std::string& out) const { return reader.read_string(out); }
  template <typename Node>
  bool read(const Node& node, std::string& out, Error& error) const { return tree::read_string(node, out, error); }
};
inline constexpr StringCodec string{};

// An enumeration without data, by its names in declaration order (a table,
// or a function that gives one).
template <typename T>
struct EnumCodec {
  std::span<const std::string_view> table;
  std::span<const std::string_view> (*table_of)() = nullptr;

  std::span<const std::string_view> names() const { return table_of != nullptr ? table_of() : table; }
  // A value outside the table is written as the first name.
  template <typename E>
  bool write(E& emitter, T value) const {
    const auto all = names();
    const auto index = static_cast<size_t>(value);
    return emitter.string(index < all.size() ? all[index] : all[0]);
  }
  bool read(TextReader& reader, T& out) const {
    size_t index = 0;
    if (!reader.read_variant(index, names())) return false;
    out = static_cast<T>(index);
    return true;
  }
  template <typename Node>
  bool read(const Node& node, T& out, Error& error) const {
    size_t index = 0;
    if (!tree::read_variant(node, index, names(), error)) return false;
    out = static_cast<T>(index);
    return true;
  }
};
template <typename T>
constexpr EnumCodec<T> enumeration(std::span<const std::string_view> names) {
  return {names, nullptr};
}
template <typename T>
constexpr EnumCodec<T> enumeration(std::span<const std::string_view> (*names)()) {
  return {{}, names};
}

// A record of its own form.
template <typename R>
struct RecordCodec {
  template <typename E>
  bool write(E& emitter, const R& value) const { return write_form(emitter, value); }
  bool read(TextReader& reader, R& out) const { return read_form(reader, out); }
  template <typename Node>
  bool read(const Node& node, R& out, Error& error) const { return read_form(node, out, error); }
};
template <typename R>
inline constexpr RecordCodec<R> nested{};

// std::optional of the inner codec's value: null stands for absent.
template <typename Inner>
struct OptionalCodec {
  Inner inner;
  template <typename E, typename T>
  bool write(E& emitter, const std::optional<T>& value) const {
    return value ? inner.write(emitter, *value) : emitter.null();
  }
  template <typename T>
  bool read(TextReader& reader, std::optional<T>& out) const {
    bool is_null = false;
    if (!reader.read_null(is_null)) return false;
    if (is_null) {
      out.reset();
      return true;
    }
    T value{};
    if (!inner.read(reader, value)) return false;
    out = std::move(value);
    return true;
  }
  template <typename Node, typename T>
  bool read(const Node& node, std::optional<T>& out, Error& error) const {
    if (tree::is_null(node)) {
      out.reset();
      return true;
    }
    T value{};
    if (!inner.read(node, value, error)) return false;
    out = std::move(value);
    return true;
  }
};
template <typename Inner>
constexpr OptionalCodec<Inner> optional(Inner inner) {
  return {inner};
}

// A std::vector of the inner codec's values.
template <typename Inner>
struct ListCodec {
  Inner inner;
  std::string_view expected = expect_sequence;
  template <typename E, typename T>
  bool write(E& emitter, const std::vector<T>& values) const {
    if (!emitter.begin_array()) return false;
    for (const T& value : values)
      if (!inner.write(emitter, value)) return false;
    return emitter.end_array();
  }
  template <typename T>
  bool read(TextReader& reader, std::vector<T>& out) const {
    std::vector<T> values;
    if (!reader.read_list([&] { return inner.read(reader, values.emplace_back()); }, expected)) return false;
    out = std::move(values);
    return true;
  }
  template <typename Node, typename T>
  bool read(const Node& node, std::vector<T>& out, Error& error) const {
    std::vector<T> values;
    if (!tree::read_list(node, error, [&](const Node& element) { return inner.read(element, values.emplace_back(), error); },
                         expected)) {
      return false;
    }
    out = std::move(values);
    return true;
  }
};
template <typename Inner>
constexpr ListCodec<Inner> list(Inner inner, std::string_view expected = expect_sequence) {
  return {inner, expected};
}

// A std::array of exactly N of the inner codec's values ("an array of length N").
template <typename Inner, size_t N>
struct ArrayCodec {
  Inner inner;
  std::string_view expected;
  template <typename E, typename T>
  bool write(E& emitter, const std::array<T, N>& values) const {
    if (!emitter.begin_array()) return false;
    for (const T& value : values)
      if (!inner.write(emitter, value)) return false;
    return emitter.end_array();
  }
  template <typename T>
  bool read(TextReader& reader, std::array<T, N>& out) const {
    TextReader::Container list;
    if (!reader.open_list(list, expected)) return false;
    std::array<T, N> values{};
    bool ok = true;
    for (size_t i = 0; i < N && ok; ++i) {
      bool present = false;
      if (!reader.next_element(list, present)) return false;
      ok = present ? inner.read(reader, values[i]) : reader.fail(invalid_length_fault(i, expected));
    }
    // An element beyond N is refused by the close as trailing characters.
    if (!reader.close(list, ok)) return false;
    out = values;
    return true;
  }
  template <typename Node, typename T>
  bool read(const Node& node, std::array<T, N>& out, Error& error) const {
    if (!tree::is_array(node)) return tree::fail(error, invalid_type_fault(found_name(node), expected));
    const auto given = tree::elements(node);
    std::array<T, N> values{};
    for (size_t i = 0; i < N; ++i) {
      if (i >= given.size()) return tree::fail(error, invalid_length_fault(i, expected));
      if (!inner.read(given[i], values[i], error)) return false;
    }
    if (given.size() > N) return tree::fail(error, invalid_length_fault(given.size(), "fewer elements in array"));
    out = values;
    return true;
  }
};
template <size_t N, typename Inner>
constexpr ArrayCodec<Inner, N> fixed_array(Inner inner, std::string_view expected) {
  return {inner, expected};
}

// Any JSON value, carried unchanged.
struct RawCodec {
  template <typename E>
  bool write(E& emitter, const Value& value) const { return emitter.value(value); }
  bool read(TextReader& reader, Value& out) const { return reader.read_value(out); }
  bool read(const Value& node, Value& out, Error&) const {
    out = node;
    return true;
  }
  bool read(const Content& node, Value& out, Error&) const {
    out = value_of(node);
    return true;
  }
};
inline constexpr RawCodec raw{};

}  // namespace codec

// ---- Entry points -------------------------------------------------------------------

template <typename R>
Result<Value, Error> form_to_value(const R& record) {
  TreeEmitter emitter;
  if (!write_form(emitter, record)) return fail(emitter.take_error());
  return emitter.take();
}

// Appends; on failure `out` keeps a partial text for the caller to drop.
template <typename R>
Result<void, Error> form_to_text(const R& record, std::string& out) {
  StringSink sink{out};
  TextEmitter emitter(sink);
  if (!write_form(emitter, record)) return fail(emitter.take_error());
  return {};
}

template <typename R>
Result<R, Error> form_from_value(const Value& value) {
  R out{};
  Error error;
  if (!read_form(value, out, error)) return fail(std::move(error));
  return out;
}

// A whole text holding one record and nothing after it.
template <typename R>
Result<R, Error> form_from_text(std::string_view text) {
  TextReader reader(text);
  R out{};
  if (!read_form(reader, out) || !reader.finish()) return fail(reader.take_error());
  return out;
}

}  // namespace tavelu::json
