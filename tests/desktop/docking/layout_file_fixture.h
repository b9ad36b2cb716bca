#pragma once
// Files and snapshots for the dock layout file tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "desktop/docking/workspace_layouts.h"
#include "dock_fixtures.h"

namespace tavelu::desktop::testing {

// "prefix" and the number (kept apart from operator+, which GCC 12 warns about here).
inline std::string numbered(std::string_view prefix, std::size_t number) {
  std::string name(prefix);
  name += std::to_string(number);
  return name;
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The two files hold the same bytes, as cmp(1) sees them.
inline bool same_bytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::string command = "cmp -s '" + a.string() + "' '" + b.string() + "'";
  return std::system(command.c_str()) == 0;
}

// The snapshot value of a layout of one leaf with `tabs`, with the panels.
inline json::Value snapshot_value(std::vector<PanelTab> tabs, const PanelTable& panels) {
  auto value = snapshot_workspace_layout(layout_with_main_leaf(std::move(tabs)), panels);
  EXPECT_TRUE(value.ok());
  return value.ok() ? *value : json::Value();
}

inline json::Value canvas_snapshot() { return snapshot_value({builtin_tab(PanelKind::canvas)}, builtin_panels()); }

// A version-2 file text.
inline std::string file_text(const json::Value& current, const json::Value& active, const json::Value& layouts) {
  return json::Value{{"version", 2}, {"current", current}, {"active", active}, {"layouts", layouts}}.dump();
}

}  // namespace tavelu::desktop::testing
