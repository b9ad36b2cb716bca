/*
 * Loads real plugin libraries from a private temporary folder and puts a painting session on top
 * of them, so tests can drive actions as a user would and compare documents by digest. The
 * registry is loaded from the folder, the lookups are built on the registry, and the session gets
 * the address of the lookups, so construction and destruction order matter. Actions go through the
 * executor, while the pattern and group helpers write to the document directly. A test typically
 * takes a digest, acts, and compares with a second digest, for instance after an undo or a
 * refusal.
 */
#pragma once
// A session over the built-in registry, as the console program builds it:
// the 13 built-in manifests with the painting and compositing libraries
// bound, so layer actions render and merge through the real compositor.
// Also digests of what a layer edit must keep or restore.

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "application/session/plugin_registry_lookups.h"
#include "common/hex_digest.h"
#include "engine/document/document.h"
#include "engine/edits/group_tree_edit.h"
#include "engine/render/display_render.h"
#include "plugins/packages/builtin_manifests.h"
#include "plugins/packages/startup_load.h"
#include "session_fixture.h"
#include "temp_folder.h"

namespace tavelu::application::testing {

inline std::string sha256_hex(const void* data, std::size_t bytes) {
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
  SHA256(static_cast<const unsigned char*>(data), bytes, digest.data());
  return hex_digest_string(digest);
}

// Hashes the packed pixels as they lie in memory. The dimensions are not part of it: blank planes
// of 48 x 40 and 40 x 48 give the same digest.
inline std::string pixels_digest(const std::vector<std::uint32_t>& pixels) {
  return sha256_hex(pixels.data(), pixels.size() * sizeof(std::uint32_t));
}

class BuiltinSession {
 public:
  explicit BuiltinSession(std::uint64_t width = 48, std::uint64_t height = 40,
                          std::string_view client = headless_client)
      : folder_(make_temp_folder("tavelu-layers")), registry_(load(folder_)), lookups_(registry_),
        session(make_painting_session(width, height, client, &lookups_)) {}
  ~BuiltinSession() {
    // The destructor body runs before the members are destroyed, so the session and the registry
    // still exist while the folder is removed. An empty path means there is no folder to remove.
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  // A copy's session would still point at the lookups of the original, and both destructors would
  // remove the same folder.
  BuiltinSession(const BuiltinSession&) = delete;
  BuiltinSession& operator=(const BuiltinSession&) = delete;

  Result<json::Value> run(std::string id, json::Value args = json::Value::object()) {
    return execute_action(session, Action{std::move(id), std::move(args), {}}, false);
  }
  // The step's result; a failure fails the test.
  json::Value ok(std::string id, json::Value args = json::Value::object()) {
    // The id is passed on as a copy because it is used twice in this call; moving it could leave
    // the failure message without a name.
    return result_or_fail(id, run(id, std::move(args)));
  }
  ActionError refusal(std::string id, json::Value args = json::Value::object()) {
    return refusal_of(run(std::move(id), std::move(args)));
  }

  engine::Document& document() { return session.document; }
  std::vector<std::uint64_t> layer_ids() const { return engine::layer_ids_of(session.document.layers.records); }

  // Adds layers until the document has `count`.
  void grow_to(std::size_t count) {
    while (session.document.layers.rasters.size() < count) ok("layer.add");
  }

  // Every layer's pixels a deterministic pattern of its own: partly
  // transparent, partly opaque, varied colours.
  void paint_patterns(std::uint32_t seed) {
    engine::Document& d = session.document;
    for (std::size_t layer = 0; layer < d.layers.rasters.size(); ++layer) {
      // Unsigned arithmetic wraps, so the start value is the same on each run. With seed 2, layer
      // 0 starts at 1013904227 and layer 1 at 40503 more, which gives the layers different
      // patterns.
      std::uint32_t state = seed * 2654435761u + static_cast<std::uint32_t>(layer) * 40503u + 1u;
      for (std::uint32_t& pixel : d.layers.rasters[layer].pixels) {
        state = state * 1664525u + 1013904223u;
        // The top four bits choose the kind of pixel: 0 to 4 transparent, 5 to 10 opaque, 11 to 15
        // an alpha taken from bits 20 to 27. A top digit of 12 followed by bits 1000 gives alpha
        // 0xC8, for example, only if those bits read 11001000.
        const std::uint32_t alpha = (state >> 28) < 5 ? 0u : (state >> 28) < 11 ? 255u : (state >> 20) & 0xFFu;
        // A transparent pixel is the zero word, with no colour left behind, so tests can compare
        // cleared pixels with 0.
        pixel = alpha == 0 ? 0u : (alpha << 24) | ((state >> 4) & 0xFFFFFFu);
      }
    }
    // The pixels were written past the edit path, so the damage has to be marked by hand for the
    // next render to take them in. No undo entry is made either.
    engine::mark_document_fully_damaged(d);
  }

  // Puts layers `first`..`last` (stack positions) into one group.
  void group_layers(std::size_t first, std::size_t last, bool visible = true, std::uint8_t opacity = 255,
                    std::uint32_t blend_mode = 0) {
    engine::Document& d = session.document;
    engine::GroupTree tree;
    engine::Group group;
    group.id = 1;
    group.name = "Group";
    group.visible = visible;
    group.opacity = opacity;
    group.blend_mode = blend_mode;
    for (std::size_t index = 0; index < d.layers.records.size(); ++index) {
      const engine::GroupItem item{d.layers.records[index].id, engine::GroupItemKind::kLayer};
      if (index >= first && index <= last) {
        group.children.push_back(item);
        // The group takes its place among the roots where its last layer stood, which keeps the
        // stack order. With four layers and the range 1 to 2, the roots become layer 0, the group,
        // layer 3. `last` must be an existing position, or the group gets no root entry.
        if (index == last) tree.roots.push_back({1, engine::GroupItemKind::kGroup});
      } else {
        tree.roots.push_back(item);
      }
    }
    tree.groups.push_back(std::move(group));
    auto applied = engine::apply_group_tree_edit(d, std::move(tree), 2);
    // A fatal assertion in a helper returns from the helper only; the calling test goes on.
    ASSERT_TRUE(applied.ok()) << applied.error();
  }

  // The display composite after rendering what is pending.
  std::string display_digest() {
    // Changes wait as damage until a render, so the composite may be out of date before this call.
    engine::render_display_damage(session.document);
    EXPECT_FALSE(session.document.display.render_error.has_value()) << *session.document.display.render_error;
    return pixels_digest(session.document.display.composite);
  }

  // Every plane, record and raster attribute, whether there is a tree, and
  // the selection.
  std::string document_digest() const {
    // Builds one text from the document and hashes it. Of a group tree only its presence counts,
    // and of a layer's links only their number; the pixel selection, the history and the display
    // are left out, so tests check those separately.
    const engine::Document& d = session.document;
    std::string text;
    for (std::size_t index = 0; index < d.layers.rasters.size(); ++index) {
      const engine::Raster& raster = d.layers.rasters[index];
      const engine::LayerRecord& record = d.layers.records[index];
      text += pixels_digest(raster.pixels) + " " + std::to_string(raster.blend_mode) + " " +
              std::to_string(raster.visible) + " " + std::to_string(raster.opacity) + " " + std::to_string(record.id) +
              " " + record.name + " " + std::to_string(record.alpha_locked) + std::to_string(record.pixel_locked) +
              std::to_string(record.position_locked) + std::to_string(static_cast<int>(record.color_label)) + " " +
              (record.links ? std::to_string(record.links->layer_ids.size()) : "-") + "\n";
    }
    // Not the id allocator: undo leaves it past every id handed out.
    text += "active " + std::to_string(d.layers.active) + " groups " + std::to_string(d.layers.groups.has_value());
    for (std::uint64_t id : d.layers.selected_ids) text += " s" + std::to_string(id);
    return sha256_hex(text.data(), text.size());
  }

 private:
  // Static because it runs while the members are still being initialised; it works from the folder
  // argument alone.
  static plugins::PluginRegistry load(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const fs::path program = folder / "plugins";
    fs::create_directories(plugins::builtin_painting_library(program).parent_path());
    fs::create_directories(plugins::builtin_compositing_library(program).parent_path());
    fs::copy_file(TAVELU_PAINTING_MODULE, plugins::builtin_painting_library(program));
    fs::copy_file(TAVELU_COMPOSITING_MODULE, plugins::builtin_compositing_library(program));
    plugins::StartupOptions options;
    options.program_plugins = program;
    return plugins::load_builtin_plugin_registry(options);
  }

  // Members are initialised in this order and destroyed in reverse. The session comes last because
  // it holds the address of the lookups, which in turn are built on the registry.
  std::filesystem::path folder_;
  plugins::PluginRegistry registry_;
  PluginRegistryLookups lookups_;

 public:
  PaintingSession session;
};

}  // namespace tavelu::application::testing
