// The node-kind readers: from a value tree, and from content buffered in text
// order (any JSON value, arrays and scalars included, as the function takes
// whatever content it is given). An accepted kind writes a tree that reads
// back to the same kind.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/json/content.h"
#include "common/json/json.h"
#include "common/json/text_reader.h"
#include "engine/forms/graph_json.h"
#include "input.h"

namespace {

using namespace tavelu;
using fuzz::check;

void reads_back(const engine::NodeKind& kind) {
  const json::Value written = engine::node_kind_to_json_value(kind);
  const auto again = engine::deserialize_node_kind(written);
  check(again.ok(), "the tree form of an accepted kind reads back");
  check(engine::node_kind_to_json_value(again.value()) == written, "the kind is written the same again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto tree = json::parse(text);
  if (tree.ok()) {
    const auto kind = engine::deserialize_node_kind(tree.value());
    if (kind.ok()) reads_back(kind.value());
  }
  json::TextReader reader(text);
  json::Content content;
  if (reader.read_content(content) && reader.finish()) {
    const auto kind = engine::read_node_kind_from_content(content);
    if (kind.ok()) reads_back(kind.value());
  }
  return 0;
}
