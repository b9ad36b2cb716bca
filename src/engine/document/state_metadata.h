#pragma once
// The editing state around a document that the replay journal records with
// its entries and the state hash digests: canvas size, active layer, the
// composition, tool, brush, view, revision and flags, file paths, the user
// interface's own state and the last render error.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/json/json.h"
#include "engine/brush/brush_parameters.h"
#include "engine/document/composition.h"
#include "engine/view/view.h"

namespace tavelu::engine {

struct Metadata {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t active = 0;
  Composition composition;
  std::string selected_tool;
  ToolKind tool = ToolKind::brush;
  Parameters parameters;
  View view;
  std::uint64_t revision = 0;
  bool dirty = false;
  std::optional<std::filesystem::path> file;
  std::optional<std::filesystem::path> source_file;
  json::Value ui;  // carried unchanged
  bool drawing = false;
  std::optional<std::string> render_error;
};

}  // namespace tavelu::engine
