#pragma once
// Preset bundles: the indented JSON files in which presets travel between
// libraries and machines, {format "tavelu.brush-presets", version 1, items}.
// The ids inside a bundle only tell its presets apart; an import gives each
// a new id.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "configuration/brush_presets.h"

namespace tavelu::configuration {

inline constexpr std::string_view kBundleFormat = "tavelu.brush-presets";
// For the file read and for the text written.
inline constexpr std::size_t kMaxBundleBytes = 1048576;

struct BundleWire {
  std::string format{kBundleFormat};
  std::uint32_t version = 1;
  std::vector<UserPreset> items;
};

// The format, version 1 and at most 128 presets; then each preset valid, its
// id not used by an earlier one (order does not matter).
Result<void, std::string> check_bundle_identity(const BundleWire& bundle);

// Two-space indented text in declared member order, one final line feed.
// Fails only when a text is not UTF-8.
Result<std::string, std::string> write_bundle_text(const BundleWire& bundle);

// The identity check, the text, and its size within 1 MiB.
Result<std::string, std::string> render_preset_bundle(const BundleWire& bundle);

// Bytes of a bundle file: the size, any number of leading byte-order marks,
// one JSON value, the items count before any item, the record, the identity
// check, and the size once indented again.
Result<BundleWire, std::string> read_preset_bundle(std::string_view bytes);

// Whether a file's bytes name themselves a preset bundle (the root's
// "format"), whatever else they hold: an export replaces only such a file.
bool names_preset_bundle(std::string_view bytes);

}  // namespace tavelu::configuration
