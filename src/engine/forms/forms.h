#pragma once
// The JSON forms of document-state records: one verb pair over two carriers.
//
//   write_value / read_value   value trees: keys sorted, 32-bit floats widened
//                              exactly to 64 bits
//   write_text  / read_text    compact text: keys in declaration order, 32-bit
//                              floats in their shortest digits
//
// Each record family's header lists the record types it offers with
// TAVELU_FORM_OPERATIONS; its file defines them from the record's one
// description. Writers fail only on a string that is not UTF-8 (or a path:
// "path contains invalid UTF-8 characters"). Readers give the first fault in
// input order (text order, or the sorted key order of a value tree); text
// faults carry their line and column.

#include <string>
#include <string_view>

#include "common/json/content.h"
#include "common/json/emitter.h"
#include "common/json/json.h"
#include "common/json/text_reader.h"
#include "common/result.h"

namespace tavelu::engine {

class JournalSink;

template <typename R>
Result<json::Value, json::Error> write_value(const R& record);
// Appends to `out`; on failure `out` keeps a partial text for the caller to drop.
template <typename R>
Result<void, json::Error> write_text(const R& record, std::string& out);
template <typename R>
Result<R, json::Error> read_value(const json::Value& value);
// The value that stands next in a larger text; on failure the fault is in
// reader.error() and `out` is left as it was.
template <typename R>
bool read_text(json::TextReader& reader, R& out);
// A whole text holding one value and nothing after it.
template <typename R>
Result<R, json::Error> read_text(std::string_view text);

// What the families share with each other: a record written through any
// emitter (a value tree, compact text into a string, or into a journal
// entry's bounded sink), and read from a value tree or from buffered content.
namespace forms_detail {
template <typename R, typename Emitter>
bool emit(Emitter& emitter, const R& record);
template <typename R>
bool read_node(const json::Value& node, R& out, json::Error& error);
template <typename R>
bool read_node(const json::Content& node, R& out, json::Error& error);
}  // namespace forms_detail

// A codec (common/json/form.h) for a record of these forms, through its
// operations: how a description elsewhere embeds one.
template <typename T>
struct FormOf {
  template <typename E>
  bool write(E& emitter, const T& value) const { return forms_detail::emit(emitter, value); }
  bool read(json::TextReader& reader, T& out) const { return read_text(reader, out); }
  template <typename Node>
  bool read(const Node& node, T& out, json::Error& error) const { return forms_detail::read_node(node, out, error); }
};
template <typename T>
inline constexpr FormOf<T> form_of{};

}  // namespace tavelu::engine

// Declares the operations of record type R; use inside namespace tavelu::engine.
#define TAVELU_FORM_OPERATIONS(R)                                                                    \
  template <>                                                                                        \
  Result<json::Value, json::Error> write_value<R>(const R& record);                                  \
  template <>                                                                                        \
  Result<void, json::Error> write_text<R>(const R& record, std::string& out);                        \
  template <>                                                                                        \
  Result<R, json::Error> read_value<R>(const json::Value& value);                                    \
  template <>                                                                                        \
  bool read_text<R>(json::TextReader & reader, R & out);                                             \
  template <>                                                                                        \
  Result<R, json::Error> read_text<R>(std::string_view text);                                        \
  template <>                                                                                        \
  bool forms_detail::emit<R, json::TreeEmitter>(json::TreeEmitter & emitter, const R& record);       \
  template <>                                                                                        \
  bool forms_detail::emit<R, json::TextEmitter<json::StringSink>>(                                   \
      json::TextEmitter<json::StringSink> & emitter, const R& record);                               \
  template <>                                                                                        \
  bool forms_detail::emit<R, json::TextEmitter<JournalSink>>(json::TextEmitter<JournalSink> & emitter, \
                                                             const R& record);                       \
  template <>                                                                                        \
  bool forms_detail::read_node<R>(const json::Value& node, R& out, json::Error& error);              \
  template <>                                                                                        \
  bool forms_detail::read_node<R>(const json::Content& node, R& out, json::Error& error)
