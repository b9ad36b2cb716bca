/*
 * Supplies the common bodies behind every record operation, so that a record type needs only a
 * codec. The function templates adapt one codec to trees, text and buffered nodes, and the macro
 * wraps them in full specializations for a given type. Those specializations aren't inline by
 * themselves, so each type's expansion belongs in a single source file. The macro pastes its codec
 * argument into every body, so a comma in that argument must sit inside parentheses. Emitting is
 * defined for exactly three emitters: the tree, text into a string and text into the journal;
 * another sink would need its own specialization there.
 */
#pragma once
// For the record family files only: the codecs of the JSON core and the
// macro that defines the operations of a record type from its codec.

#include <string>
#include <string_view>
#include <utility>

#include "common/json/form.h"
#include "engine/forms/forms.h"
#include "engine/forms/journal_sink.h"

namespace tavelu::engine::forms_detail {

// The codec reports failure only as false; the reason stays in the emitter and is moved out from
// there. On success take() hands over the finished tree, so the emitter is used up either way.
template <typename Codec, typename R>
Result<json::Value, json::Error> value_of(const Codec& codec, const R& record) {
  json::TreeEmitter emitter;
  if (!codec.write(emitter, record)) return fail(emitter.take_error());
  return emitter.take();
}

// Text goes to the caller's string through the sink with no temporary in between. Nothing here
// restores the string when a write is refused, so its content is meaningful only after a success
// result.
template <typename Codec, typename R>
Result<void, json::Error> text_of(const Codec& codec, const R& record, std::string& out) {
  json::StringSink sink{out};
  json::TextEmitter emitter(sink);
  if (!codec.write(emitter, record)) return fail(emitter.take_error());
  return {};
}

// Reads into a fresh value and moves it over only on success, so a failed read leaves the caller's
// record as it was. Starting from R{} also keeps old contents of out from showing through where
// the input leaves a member absent.
template <typename R, typename Codec, typename Node>
bool node_into(const Codec& codec, const Node& node, R& out, json::Error& error) {
  R value{};
  if (!codec.read(node, value, error)) return false;
  out = std::move(value);
  return true;
}

// R comes first in the parameter list because it appears only in the return type and can't be
// deduced: callers name it and let the codec be deduced. No temporary is needed as in node_into,
// because a partly filled record is dropped when the error is returned.
template <typename R, typename Codec>
Result<R, json::Error> from_value(const Codec& codec, const json::Value& value) {
  R out{};
  json::Error error;
  if (!codec.read(value, out, error)) return fail(std::move(error));
  return out;
}

// Reads one record from a reader that may stand in the middle of a longer text, so it doesn't ask
// for the end of input; what follows belongs to the caller. The error stays in the reader, and out
// changes only on success.
template <typename R, typename Codec>
bool text_into(const Codec& codec, json::TextReader& reader, R& out) {
  R value{};
  if (!codec.read(reader, value)) return false;
  out = std::move(value);
  return true;
}

// Here the record must be the whole text, which is why finish() is asked after the codec succeeds.
// For a valid record followed by a second one, the codec's read passes and finish() refuses. Both
// failures leave their error in the reader, so one take_error() serves either case, and the short
// circuit keeps the first error from being followed by another check.
template <typename R, typename Codec>
Result<R, json::Error> from_text(const Codec& codec, std::string_view text) {
  json::TextReader reader(text);
  R out{};
  if (!codec.read(reader, out) || !reader.finish()) return fail(reader.take_error());
  return out;
}

}  // namespace tavelu::engine::forms_detail

// Defines the operations declared by TAVELU_FORM_OPERATIONS(R) from a codec
// of R; use inside namespace tavelu::engine.
#define TAVELU_FORM_DEFINITIONS(R, CODEC)                                                            \
  template <>                                                                                        \
  Result<json::Value, json::Error> write_value<R>(const R& record) {                                 \
    return forms_detail::value_of(CODEC, record);                                                    \
  }                                                                                                  \
  template <>                                                                                        \
  Result<void, json::Error> write_text<R>(const R& record, std::string& out) {                       \
    return forms_detail::text_of(CODEC, record, out);                                                \
  }                                                                                                  \
  template <>                                                                                        \
  Result<R, json::Error> read_value<R>(const json::Value& value) {                                   \
    return forms_detail::from_value<R>(CODEC, value);                                                \
  }                                                                                                  \
  template <>                                                                                        \
  bool read_text<R>(json::TextReader & reader, R & out) {                                            \
    return forms_detail::text_into(CODEC, reader, out);                                              \
  }                                                                                                  \
  template <>                                                                                        \
  Result<R, json::Error> read_text<R>(std::string_view text) {                                       \
    return forms_detail::from_text<R>(CODEC, text);                                                  \
  }                                                                                                  \
  template <>                                                                                        \
  bool forms_detail::emit<R, json::TreeEmitter>(json::TreeEmitter & emitter, const R& record) {      \
    return (CODEC).write(emitter, record);                                                           \
  }                                                                                                  \
  template <>                                                                                        \
  bool forms_detail::emit<R, json::TextEmitter<json::StringSink>>(                                   \
      json::TextEmitter<json::StringSink> & emitter, const R& record) {                              \
    return (CODEC).write(emitter, record);                                                           \
  }                                                                                                  \
  template <>                                                                                        \
  bool forms_detail::emit<R, json::TextEmitter<JournalSink>>(json::TextEmitter<JournalSink> & emitter, \
                                                             const R& record) {                      \
    return (CODEC).write(emitter, record);                                                           \
  }                                                                                                  \
  template <>                                                                                        \
  bool forms_detail::read_node<R>(const json::Value& node, R& out, json::Error& error) {             \
    return forms_detail::node_into(CODEC, node, out, error);                                         \
  }                                                                                                  \
  template <>                                                                                        \
  bool forms_detail::read_node<R>(const json::Content& node, R& out, json::Error& error) {           \
    return forms_detail::node_into(CODEC, node, out, error);                                         \
  }
