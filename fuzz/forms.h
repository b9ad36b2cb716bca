// The round trip every document-state form promises: whatever a reader
// accepts, in either carrier, writes a form that reads back and is written
// the same again.
#pragma once

#include <string>
#include <string_view>

#include "common/json/json.h"
#include "engine/forms/forms.h"
#include "input.h"

namespace tavelu::fuzz {

template <typename R>
void text_reads_back(std::string_view text) {
  const auto record = engine::read_text<R>(text);
  if (!record.ok()) return;
  std::string written;
  check(engine::write_text(record.value(), written).ok(), "an accepted record writes its text");
  const auto again = engine::read_text<R>(written);
  check(again.ok(), "the text of an accepted record reads back");
  std::string rewritten;
  check(engine::write_text(again.value(), rewritten).ok() && rewritten == written,
        "the text read back is written the same again");
}

template <typename R>
void tree_reads_back(const json::Value& value) {
  const auto record = engine::read_value<R>(value);
  if (!record.ok()) return;
  const auto written = engine::write_value(record.value());
  check(written.ok(), "an accepted record writes its tree");
  const auto again = engine::read_value<R>(written.value());
  check(again.ok(), "the tree of an accepted record reads back");
  const auto rewritten = engine::write_value(again.value());
  check(rewritten.ok() && rewritten.value() == written.value(), "the tree read back is written the same again");
}

// Both carriers of each record type, from one input text.
template <typename... Records>
void forms_read_back(std::string_view text) {
  (text_reads_back<Records>(text), ...);
  const auto tree = json::parse(text);
  if (tree.ok()) (tree_reads_back<Records>(tree.value()), ...);
}

}  // namespace tavelu::fuzz
