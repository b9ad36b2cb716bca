#pragma once
// One entry of a replay journal: what caused it, whether it succeeded, the
// state hashes around it, the metadata (whole or as a delta) and the tiles
// it changed on the layer planes, the composite and the raster masks.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/json/json.h"
#include "engine/contact/pointer.h"
#include "engine/document/state_metadata.h"
#include "engine/replay/journal_constants.h"

namespace tavelu::engine::replay {

// ---- Sources ----------------------------------------------------------------------

// The start of a recording: the program's version and the plugin report.
struct GenesisSource {
  std::string version;
  json::Value environment;
};
// A recordable request the executor ran.
struct ActionSource {
  std::string action;
  json::Value args;
  std::uint64_t depth = 0;
  std::optional<json::Value> context;
};
// One batch of pen samples of one contact; `complete` on the batch that ends it.
struct PointerSource {
  std::vector<Pointer> samples;
  bool complete = false;
};
// A change of the live state no request explains.
struct ObservedSource {
  std::string reason;
};
// An input the painting session refused.
struct RejectedSource {
  std::string input;
};

// In the order of their kind names.
using Source = std::variant<GenesisSource, ActionSource, PointerSource, ObservedSource, RejectedSource>;

inline constexpr const char* kSynchronizedReason = "State synchronized before an operation";

// ---- Tile changes -------------------------------------------------------------------

// Block contents, shared with the tiles built from them.
using PixelBlock = std::shared_ptr<const std::vector<std::uint32_t>>;
using ByteBlock = std::shared_ptr<const std::vector<std::uint8_t>>;

// One changed tile of an RGBA plane: 0..L-1 the layers, L the composite.
struct Change {
  std::uint64_t layer = 0;
  std::uint64_t tile = 0;
  PixelBlock block;  // none when null
  std::optional<std::uint64_t> reuse;
  bool xored = false;  // the block is an XOR delta against the previous content
};

// One changed tile of a raster mask.
struct MaskChange {
  std::uint64_t mask_id = 0;
  std::uint64_t tile = 0;
  ByteBlock block;
  std::optional<std::uint64_t> reuse;
  bool xored = false;
};

// ---- Entries ------------------------------------------------------------------------

struct Event {
  std::uint64_t sequence = 0;
  std::uint64_t elapsed_ms = 0;
  Source source;
  bool success = true;
  std::optional<std::string> error;
  Digest before = kNoStateValue;
  Digest after = kNoStateValue;
  std::optional<Metadata> metadata;
  std::optional<json::Value> metadata_delta;  // never holds null
  bool replace = false;
  std::vector<Change> changes;
  std::optional<std::uint32_t> mask_version;
  std::vector<MaskChange> mask_changes;
};

}  // namespace tavelu::engine::replay
