// The owner target arguments of a transform request and its resolution on
// a small document of two layers: whatever the reader accepts the request
// parser reads the same way, and a scope it resolves to is valid and within
// the staging limit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "application/transform/transform_request.h"
#include "common/json/json.h"
#include "engine/document/document.h"
#include "engine/document/record_checks.h"
#include "engine/graph/default_graph.h"
#include "engine/composition/derivation.h"
#include "engine/transform/owner_scope.h"
#include "input.h"

namespace {

// Built once and shared as const by all inputs, so no input can change the document that the next
// one sees.
const tavelu::engine::Document& two_layers() {
  static const tavelu::engine::Document document = [] {
    tavelu::engine::Document made = tavelu::engine::create_blank_document(16, 8);
    // The second raster is a copy of the first and gets its own record with id 2; the next id is
    // 3, above the ids in use. The graph is made from the blend modes of the finished layers, and
    // the composition state is refreshed last, so both must stay after the pushes.
    made.layers.rasters.push_back(made.layers.rasters[0]);
    made.layers.records.push_back(tavelu::engine::LayerRecord{"", std::nullopt, 2});
    made.layers.next_layer_id = 3;
    made.compositing.graph = tavelu::engine::default_linked_graph(tavelu::engine::raster_blend_modes(made));
    (void)tavelu::engine::refresh_composition_state(made);
    return made;
  }();
  return document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu;
  const auto arguments = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!arguments.ok()) return 0;
  // Both functions get the same parsed arguments. The check below runs one way: a request may
  // still be refused for other reasons after the reader has accepted its owner arguments.
  const Status read = application::read_owner_target_arguments(arguments.value());
  const auto request = application::parse_transform_target(arguments.value());
  fuzz::check(read.ok() || !request.ok(), "the parser refuses what the reader refuses");
  if (!request.ok()) return 0;
  fuzz::check(!request->layer_ids || !request->mask_id, "layers and a mask are never both requested");
  fuzz::check(!(request->layer_ids || request->mask_id) || !request->parameters.quad, "owners take no corners");
  // Each accepted request is resolved under both fallbacks.
  for (const engine::MovementTarget fallback : {engine::MovementTarget::auto_target, engine::MovementTarget::layer}) {
    const auto scope = engine::open_transform_for_target(two_layers(), request.value(), fallback);
    // Resolving may fail, or succeed with no scope at all; neither is an error here, and only a
    // scope that is present is dereferenced.
    if (!scope.ok() || !scope.value()) continue;
    fuzz::check(engine::validate_owner_scope(**scope).ok(), "a resolved scope is valid");
    // 16 and 8 repeat the size two_layers() creates, so they must change together.
    fuzz::check(engine::check_owner_transform_staging(16, 8, **scope).ok(), "a resolved scope fits its staging");
  }
  return 0;
}
