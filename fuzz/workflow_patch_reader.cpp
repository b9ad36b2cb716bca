// Workflow patches: any JSON array is read as a list of patches and applied
// to a small graph in turn. A patch that fails leaves the graph as it was;
// a graph that passes the checks after the list writes a text that reads
// back to it, within the size it measured.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "engine/forms/workflow_graph.h"
#include "engine/forms/workflow_patch.h"
#include "engine/workflow/workflow_limits.h"
#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu;
  const auto parsed = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.ok()) return 0;
  const json::Value& list = parsed.value().is_array() ? parsed.value() : json::Value::array({parsed.value()});
  engine::WorkflowGraph graph = engine::read_value<engine::WorkflowGraph>(
                                    json::parse(R"({"version":1,"nodes":[[1,"a",[0,0]],[2,"b",[1,1],{"p":1}]],
                                                    "edges":[[1,"o",2,"i"]]})")
                                        .value())
                                    .value();
  for (const json::Value& element : list) {
    auto patch = engine::read_workflow_patch(element);
    if (!patch.ok()) continue;
    const engine::WorkflowGraph before = graph;
    if (!engine::apply_workflow_patch(graph, std::move(patch).value()).ok())
      fuzz::check(graph == before, "a failed patch leaves the graph as it was");
  }
  if (!engine::validate_workflow_graph(graph).ok()) return 0;
  std::string text;
  fuzz::check(engine::write_text(graph, text).ok(), "a valid graph writes");
  fuzz::check(text.size() == engine::measure_workflow_graph_size(graph), "the measured size is the text's");
  const auto read = engine::read_text<engine::WorkflowGraph>(text);
  fuzz::check(read.ok() && read.value() == graph, "the text reads back to the graph");
  return 0;
}
