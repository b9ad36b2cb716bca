#pragma once
// A session over the installed plugin folder as the console program lays it
// out (the built-in packages with the painting, compositing and native paint
// libraries), plus a test package that binds actions to the colour preview
// and dialog operations (no built-in manifest does) and declares two loosely
// described node types. The compositing plugin can be taken away while the
// document stays, the adjustment layers keeping the node types it gave.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "application/session/executor.h"
#include "application/session/native_invocation.h"
#include "application/session/painting_session.h"
#include "application/session/plugin_registry_lookups.h"
#include "application/session_fixture.h"
#include "engine/document/document.h"
#include "engine/edits/group_tree_edit.h"
#include "engine/render/display_render.h"
#include "plugins/packages/builtin_manifests.h"
#include "plugins/packages/startup_load.h"
#include "temp_folder.h"

namespace tavelu::application::testing {

// Actions bound to the preview and dialog operations, a macro whose second
// step is an adjustment edit, and node types whose schemas leave room.
inline constexpr const char* test_package_manifest = R"({
  "api_version": 1, "id": "test", "name": "Test package", "requires": ["core"],
  "actions": [
    {"id": "test.hsl_preview", "title": "HSL preview", "operation": "hsl_preview"},
    {"id": "test.tonal_preview", "title": "Tonal preview", "operation": "tonal_preview"},
    {"id": "test.grayscale_preview", "title": "Grayscale preview", "operation": "grayscale_preview"},
    {"id": "test.threshold_preview", "title": "Threshold preview", "operation": "threshold_preview"},
    {"id": "test.posterize_preview", "title": "Posterize preview", "operation": "posterize_preview"},
    {"id": "test.hsl_dialog", "title": "HSL dialog", "operation": "hsl_dialog"},
    {"id": "test.tonal_dialog", "title": "Tonal dialog", "operation": "tonal_dialog"},
    {"id": "test.grayscale_dialog", "title": "Grayscale dialog", "operation": "grayscale_dialog"},
    {"id": "test.threshold_dialog", "title": "Threshold dialog", "operation": "threshold_dialog"},
    {"id": "test.posterize_dialog", "title": "Posterize dialog", "operation": "posterize_dialog"},
    {"id": "test.layer_then_adjustment", "title": "Layer, then adjustment",
     "steps": [{"action": "layer.add", "args": {}},
               {"action": "adjustment.create", "args": {"node_type": "compositing.levels", "name": {"$arg": "name"}}}]},
    {"id": "test.layer_then_histogram", "title": "Layer, then histogram",
     "steps": [{"action": "layer.add", "args": {}},
               {"action": "histogram.query", "args": {"max_samples": {"$arg": "samples"}}}]}
  ],
  "nodes": [
    {"id": "test.loose_filter", "title": "Loose filter", "category": "Test",
     "binding": {"kind": "image", "operation": "filter", "defaults": {"filter": "invert", "amount": 1}},
     "parameters_schema": {"type": "object", "properties": {"filter": {"type": "string"}, "amount": {"type": "number"}}}},
    {"id": "test.loose_threshold", "title": "Loose threshold", "category": "Test",
     "binding": {"kind": "image", "operation": "quantization",
                 "defaults": {"quantization": {"effect": "threshold", "value": 128}}},
     "parameters_schema": {"type": "object", "properties": {"quantization": {"type": "object"}}}}
  ]
})";

inline void write_text_file(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class AdjustmentSession {
 public:
  explicit AdjustmentSession(std::uint64_t width = 40, std::uint64_t height = 30,
                             std::string_view client = headless_client)
      : folder_(make_temp_folder("tavelu-adjustments")) {
    namespace fs = std::filesystem;
    const fs::path program = folder_ / "program";
    const std::pair<const char*, fs::path> libraries[] = {
        {TAVELU_PAINTING_MODULE, plugins::builtin_painting_library(program)},
        {TAVELU_COMPOSITING_MODULE, plugins::builtin_compositing_library(program)},
        {TAVELU_NATIVE_PAINT_MODULE, plugins::builtin_native_paint_library(program)}};
    for (const auto& [built, installed] : libraries) {
      fs::create_directories(installed.parent_path());
      fs::copy_file(built, installed);
    }
    // A new folder gets the built-in packages; the test package joins them.
    load({});
    write_text_file(plugins_folder() / "test" / "manifest.json", test_package_manifest);
    load({});
    session = make_painting_session(width, height, client, lookups_.back().get());
    session.native_host = &host_;
  }
  ~AdjustmentSession() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  AdjustmentSession(const AdjustmentSession&) = delete;
  AdjustmentSession& operator=(const AdjustmentSession&) = delete;

  Result<json::Value> run(std::string id, json::Value args = json::Value::object(),
                          std::optional<std::uint64_t> expected_revision = std::nullopt) {
    return execute_action(session, Action{std::move(id), std::move(args), expected_revision}, false);
  }
  // The step's result; a failure fails the test.
  json::Value ok(std::string id, json::Value args = json::Value::object()) {
    return result_or_fail(id, run(id, std::move(args)));
  }
  ActionError refusal(std::string id, json::Value args = json::Value::object()) {
    return refusal_of(run(std::move(id), std::move(args)));
  }

  engine::Document& document() { return session.document; }

  // The compositing plugin disabled, and the adjustments plugin (which asks
  // for it) kept: the document's adjustments outlive their node types.
  void drop_compositing() {
    const std::filesystem::path manifest = plugins_folder() / "adjustments" / "manifest.json";
    std::ifstream in(manifest);
    json::Value text = json::Value::parse(in);
    text["requires"] = json::Value::array({"layers"});
    write_text_file(manifest, text.dump(2));
    load({"compositing"});
    session.registry = lookups_.back().get();
  }

  // Deterministic pixels on every layer: partly clear, partly opaque.
  void paint_patterns(std::uint32_t seed, bool opaque = false) {
    engine::Document& d = session.document;
    for (std::size_t layer = 0; layer < d.layers.rasters.size(); ++layer) {
      std::uint32_t state = seed * 2654435761u + static_cast<std::uint32_t>(layer) * 40503u + 1u;
      for (std::uint32_t& pixel : d.layers.rasters[layer].pixels) {
        state = state * 1664525u + 1013904223u;
        const std::uint32_t alpha =
            opaque ? 255u : (state >> 28) < 5 ? 0u : (state >> 28) < 11 ? 255u : (state >> 20) & 0xFFu;
        pixel = alpha == 0 ? 0u : (alpha << 24) | ((state >> 4) & 0xFFFFFFu);
      }
    }
    engine::mark_document_fully_damaged(d);
  }

  // Layers `first`..`last` (stack positions) in group 1.
  void group_layers(std::size_t first, std::size_t last) {
    engine::Document& d = session.document;
    engine::GroupTree tree;
    engine::Group group;
    group.id = 1;
    group.name = "Group";
    for (std::size_t index = 0; index < d.layers.records.size(); ++index) {
      const engine::GroupItem item{d.layers.records[index].id, engine::GroupItemKind::kLayer};
      if (index >= first && index <= last) {
        group.children.push_back(item);
        if (index == last) tree.roots.push_back({1, engine::GroupItemKind::kGroup});
      } else {
        tree.roots.push_back(item);
      }
    }
    tree.groups.push_back(std::move(group));
    auto applied = engine::apply_group_tree_edit(d, std::move(tree), 2);
    ASSERT_TRUE(applied.ok()) << applied.error();
  }

  std::vector<std::uint32_t> display() {
    engine::render_display_damage(session.document);
    EXPECT_FALSE(session.document.display.render_error.has_value()) << *session.document.display.render_error;
    return session.document.display.composite;
  }

  std::uint64_t undo_steps() const { return session.document.history.undo.count; }

 private:
  std::filesystem::path plugins_folder() const { return folder_ / "plugins"; }

  // Earlier registries stay alive: the document still holds their libraries.
  void load(std::vector<std::string> disabled) {
    plugins::StartupOptions options;
    options.program_plugins = folder_ / "program";
    auto loaded = plugins::load_plugin_registry(plugins_folder(), std::move(disabled), options);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    registries_.push_back(std::make_unique<plugins::PluginRegistry>(std::move(loaded).value()));
    lookups_.push_back(std::make_unique<PluginRegistryLookups>(*registries_.back()));
  }

  std::filesystem::path folder_;
  std::vector<std::unique_ptr<plugins::PluginRegistry>> registries_;
  std::vector<std::unique_ptr<PluginRegistryLookups>> lookups_;
  LibraryNativeHost host_;

 public:
  PaintingSession session;
};

}  // namespace tavelu::application::testing
