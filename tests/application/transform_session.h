#pragma once
// A session for the transform road: the test registry with the painting and
// compositing libraries this build made, and helpers that give its document
// layers of chosen pixels and raster masks, as the layer and mask actions
// would leave them.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "application/session_fixture.h"
#include "engine/composition/derivation.h"
#include "engine/graph/default_graph.h"
#include "engine/masks/mask_state.h"
#include "plugins/plugin_library.h"

namespace tavelu::application::testing {

inline std::shared_ptr<const plugins::PluginLibrary> bound_module(const char* path, const char* id) {
  auto bound = plugins::bind_plugin_library(path, id);
  if (!bound.ok()) throw std::runtime_error(bound.error());
  return bound.value();
}

struct TransformSession : SessionFixture {
  explicit TransformSession(std::uint64_t width = 64, std::uint64_t height = 64,
                            std::string_view client = headless_client)
      : SessionFixture(width, height, client) {
    registry.loaded["painting"] =
        std::make_shared<LibraryPlugin>(bound_module(TAVELU_PAINTING_MODULE, "painting"));
    registry.loaded["compositing"] =
        std::make_shared<LibraryPlugin>(bound_module(TAVELU_COMPOSITING_MODULE, "compositing"));
    bind_session_compositor(session);
  }

  engine::Document& document() { return session.document; }

  // A layer of these pixels on top (ids count up from 2); returns its id.
  std::uint64_t add_layer(std::vector<std::uint32_t> pixels) {
    engine::Document& d = session.document;
    const std::uint64_t id = d.layers.next_layer_id++;
    engine::Raster raster;
    raster.pixels = std::move(pixels);
    d.layers.rasters.push_back(std::move(raster));
    d.layers.records.push_back(engine::LayerRecord{"", std::nullopt, id});
    d.compositing.graph = engine::default_linked_graph(engine::raster_blend_modes(d));
    refresh();
    return id;
  }

  // A raster mask owned by the layer, linked unless told otherwise.
  std::uint64_t add_mask(std::uint64_t layer_id, engine::MaskPlane::Samples samples, bool linked = true) {
    engine::Document& d = session.document;
    engine::MaskMetadata item = engine::allocate_mask_metadata(d.masks.state, {engine::MaskOwnerKind::kLayer, layer_id});
    item.linked = linked;
    d.masks.state.items.push_back(item);
    engine::MaskPlane plane;
    plane.samples = std::move(samples);
    plane.id = item.id;
    d.masks.planes.push_back(std::move(plane));
    refresh();
    return item.id;
  }

  void refresh() {
    auto refreshed = engine::refresh_composition_state(session.document);
    if (!refreshed.ok()) throw std::runtime_error(refreshed.error());
  }
};

}  // namespace tavelu::application::testing
