// The JSON reader: the tree reader, and the pull reader's three ways of
// taking a whole value (kept as a tree, buffered, skipped). Whatever the tree
// reader accepts writes a text that reads back to the same value and the same
// text; the pull reader accepts and refuses the same texts as the tree reader
// (the nesting allowance aside: skipping takes none, and a tree kept by the
// pull reader counts one level more).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/json/content.h"
#include "common/json/json.h"
#include "common/json/text_reader.h"
#include "input.h"

namespace {

using namespace tavelu;
using fuzz::check;

bool is_nesting_fault(const json::Error& error) { return error.description == "recursion limit exceeded"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto tree = json::parse(text);

  if (tree.ok()) {
    const auto written = json::to_text(tree.value());
    check(written.ok(), "an accepted value writes its text");
    const auto again = json::parse(written.value());
    check(again.ok(), "the written text of an accepted value reads back");
    check(again.value() == tree.value(), "the written text reads back to the same value");
    const auto rewritten = json::to_text(again.value());
    check(rewritten.ok() && rewritten.value() == written.value(), "writing the value read back gives the same text");
  }

  {
    json::TextReader reader(text);
    json::Value value;
    const bool ok = reader.read_value(value) && reader.finish();
    if (tree.ok()) {
      check(ok || is_nesting_fault(reader.error()), "the pull reader keeps what the tree reader accepts");
      if (ok) check(value == tree.value(), "both readers give the same value");
    } else if (!is_nesting_fault(tree.error())) {
      check(!ok, "the pull reader refuses what the tree reader refuses");
    }
  }
  {
    json::TextReader reader(text);
    json::Content content;
    const bool ok = reader.read_content(content) && reader.finish();
    if (tree.ok()) {
      check(ok || is_nesting_fault(reader.error()), "buffering keeps what the tree reader accepts");
    } else if (!is_nesting_fault(tree.error())) {
      check(!ok, "buffering refuses what the tree reader refuses");
    }
  }
  {
    json::TextReader reader(text);
    const bool ok = reader.skip_value() && reader.finish();
    if (tree.ok()) {
      check(ok, "skipping passes what the tree reader accepts");
    } else if (!is_nesting_fault(tree.error())) {
      check(!ok, "skipping refuses what the tree reader refuses");
    }
  }
  return 0;
}
