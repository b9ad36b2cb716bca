#pragma once
// Small documents and entries for the journal tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/document/composition.h"
#include "engine/document/document.h"
#include "engine/replay/journal_entry.h"
#include "engine/replay/journal_recorder.h"

namespace tavelu::engine::replay::testing {

// The metadata of a blank document of that size: one visible layer at full
// opacity and the default linked graph.
inline Metadata blank_metadata(std::uint64_t width, std::uint64_t height) {
  Metadata metadata;
  metadata.width = width;
  metadata.height = height;
  metadata.composition = snapshot_document_state(create_blank_document(width, height));
  metadata.ui = json::Value::object();
  return metadata;
}

// The state a genesis starts from: the metadata and no planes.
inline ReplayState empty_state(const Metadata& metadata) {
  ReplayState state;
  state.metadata = clone_metadata(metadata);
  return state;
}

inline PixelBlock pixels(std::vector<std::uint32_t> values) {
  return std::make_shared<const std::vector<std::uint32_t>>(std::move(values));
}
inline ByteBlock bytes(std::vector<std::uint8_t> values) {
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(values));
}

// The entry text of a payload, whatever its length.
inline std::string entry_text(const std::vector<std::uint8_t>& payload) {
  auto text = inflate_entry_text(payload, std::uint64_t{1} << 40);
  return text.ok() ? *text : "inflate failed: " + text.error().message;
}

inline void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tavelu::engine::replay::testing

#include <zlib.h>

namespace tavelu::engine::replay::testing {

// A raw DEFLATE stream of the text (zlib, level 1 unless given), as a
// payload.
inline std::vector<std::uint8_t> deflated(std::string_view text, int level = 1) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(reinterpret_cast<const char*>(text.data())));
  z.avail_in = static_cast<uInt>(text.size());
  std::vector<std::uint8_t> out;
  std::uint8_t buffer[65536];
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    result = deflate(&z, Z_FINISH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
  }
  deflateEnd(&z);
  return out;
}

}  // namespace tavelu::engine::replay::testing

namespace tavelu::engine::replay::testing {

// The pixels of tile t cut from a whole plane of width x height.
inline std::vector<std::uint32_t> tile_of(const std::vector<std::uint32_t>& plane, std::uint64_t width,
                                          std::uint64_t height, std::uint64_t t) {
  const TileRect rect = tile_rect(width, height, t);
  std::vector<std::uint32_t> out;
  for (std::uint64_t y = rect.y; y < rect.y + rect.height; ++y)
    for (std::uint64_t x = rect.x; x < rect.x + rect.width; ++x) out.push_back(plane[y * width + x]);
  return out;
}

// A replacing request offering every tile of every layer whole, every
// composite tile damaged.
inline EntryRequest replacing_request(const Metadata& metadata, const std::vector<std::vector<std::uint32_t>>& layers,
                                      std::uint64_t sequence = 0) {
  EntryRequest request;
  request.event.sequence = sequence;
  request.event.source = GenesisSource{"0.21.0", json::Value::object()};
  request.event.metadata = clone_metadata(metadata);
  request.event.replace = true;
  const std::uint64_t n = tile_count(metadata.width, metadata.height);
  for (std::uint64_t layer = 0; layer < layers.size(); ++layer)
    for (std::uint64_t t = 0; t < n; ++t)
      request.event.changes.push_back(
          Change{layer, t, pixels(tile_of(layers[layer], metadata.width, metadata.height, t)), std::nullopt, false});
  for (std::uint64_t t = 0; t < n; ++t) request.damaged_tiles.push_back(t);
  request.layer_count = layers.size();
  return request;
}

// A request carrying on from a recorded state: these changed tiles, the
// composite of the listed ones recomputed.
inline EntryRequest carrying_request(const Metadata& metadata, std::uint64_t sequence, std::vector<Change> changes,
                                     std::vector<std::uint64_t> damaged) {
  EntryRequest request;
  request.event.sequence = sequence;
  request.event.source = ObservedSource{kSynchronizedReason};
  request.event.metadata = clone_metadata(metadata);
  request.event.changes = std::move(changes);
  request.damaged_tiles = std::move(damaged);
  request.layer_count = metadata.composition.layers.size();
  return request;
}

}  // namespace tavelu::engine::replay::testing

#include "engine/graph/default_graph.h"

namespace tavelu::engine::replay::testing {

// A blank document's metadata with `layers` visible layers (ids 1..layers).
inline Metadata stack_metadata(std::uint64_t width, std::uint64_t height, std::uint64_t layers) {
  Metadata metadata = blank_metadata(width, height);
  Composition& composition = metadata.composition;
  for (std::uint64_t i = 1; i < layers; ++i) {
    composition.layers.push_back(LayerComposition{});
    LayerRecord record;
    record.id = i + 1;
    record.name = "Layer " + std::to_string(i + 1);
    composition.layer_metadata.push_back(record);
  }
  composition.next_layer_id = layers + 1;
  const std::vector<std::uint32_t> blends(layers, 0);
  composition.graph = default_linked_graph(blends);
  return metadata;
}

}  // namespace tavelu::engine::replay::testing
