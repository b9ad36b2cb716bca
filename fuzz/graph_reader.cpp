// The compositing graph readers in both carriers (value tree and text), and
// the per-layer composition entries read beside them. Whatever a reader
// accepts writes a form that reads back to the same record and the same form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "common/json/text_reader.h"
#include "engine/forms/graph_json.h"
#include "input.h"

namespace {

using namespace tavelu;
using fuzz::check;

void graph_from_tree(const json::Value& value) {
  const auto graph = engine::read_compositing_graph_from_value(value);
  if (!graph.ok()) return;
  const json::Value written = engine::compositing_graph_to_value(graph.value());
  const auto again = engine::read_compositing_graph_from_value(written);
  check(again.ok(), "the tree form of an accepted graph reads back");
  check(again.value() == graph.value(), "the tree form reads back to the same graph");
  check(engine::compositing_graph_to_value(again.value()) == written, "the tree form is written the same again");
}

void graph_from_text(std::string_view text) {
  const auto graph = engine::read_compositing_graph_text(text);
  if (!graph.ok()) return;
  std::string written;
  engine::write_compositing_graph_text(graph.value(), written);
  const auto again = engine::read_compositing_graph_text(written);
  check(again.ok(), "the text of an accepted graph reads back");
  check(again.value() == graph.value(), "the text reads back to the same graph");
  std::string rewritten;
  engine::write_compositing_graph_text(again.value(), rewritten);
  check(rewritten == written, "the text is written the same again");
}

void layers_from_tree(const json::Value& value) {
  const auto layers = engine::read_composition_layers_from_value(value);
  if (!layers.ok()) return;
  const json::Value written = engine::composition_layers_to_value(layers.value());
  const auto again = engine::read_composition_layers_from_value(written);
  check(again.ok(), "the tree form of accepted layer entries reads back");
  check(engine::composition_layers_to_value(again.value()) == written, "layer entries are written the same again");
}

void layers_from_text(std::string_view text) {
  json::TextReader reader(text);
  std::vector<engine::LayerComposition> layers;
  if (!engine::deserialize_composition_layers(reader, layers) || !reader.finish()) return;
  std::string written;
  engine::write_composition_layers_text(layers, written);
  json::TextReader again_reader(written);
  std::vector<engine::LayerComposition> again;
  check(engine::deserialize_composition_layers(again_reader, again) && again_reader.finish(),
        "the text of accepted layer entries reads back");
  std::string rewritten;
  engine::write_composition_layers_text(again, rewritten);
  check(rewritten == written, "layer entries text is written the same again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  graph_from_text(text);
  layers_from_text(text);
  const auto tree = json::parse(text);
  if (tree.ok()) {
    graph_from_tree(tree.value());
    layers_from_tree(tree.value());
  }
  return 0;
}
