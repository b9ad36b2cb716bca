// The Layers panel rows in real frames over a real App: eyes, selection
// clicks and the double-click that asks for the name field.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "../panel_harness.h"
#include "application/session/executor.h"
#include "desktop/panels/layers/filter_area.h"
#include "desktop/panels/layers/layer_queries.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/rows.h"

namespace tavelu::desktop {
namespace {

void run(App& app, std::string_view action, json::Value args) {
  auto answer = application::execute_action(app.session(), Action{std::string(action), std::move(args), std::nullopt}, true);
  ASSERT_TRUE(answer.ok()) << action << ": " << answer.error().message;
}

struct RowsBench {
  explicit RowsBench(std::string_view name) : panel(name) {}
  // One frame of the rows; the registry and queue of that frame are kept.
  void frame(bool ctrl = false) {
    panel.frame([&](App& app) {
      if (ctrl) ImGui::GetIO().KeyCtrl = true;
      FilterArea area;
      auto result = query_filtered_layers(app.session(), area.filter);
      ASSERT_TRUE(result.ok()) << result.error();
      area.result = std::move(result).value();
      registry = RowDragRegistry{};
      requests.clear();
      show_layer_rows(app, area, registry, requests, 1);
      active = read_layers_panel_item(app.session().document.identity);
      // Held for the rows only: the toolkit checks its key state at the end.
      if (ctrl) ImGui::GetIO().KeyCtrl = false;
    });
  }
  // The rectangle of the row of `item`, from the last frame.
  std::optional<RowDragRecord> row(engine::GroupItem item) const {
    for (const RowDragRecord& record : registry.rows)
      if (record.item == item) return record;
    return std::nullopt;
  }
  void click(ImVec2 at, bool ctrl = false) {
    panel.harness.ui.click(at);
    frame(ctrl);
    frame(ctrl);
  }
  // Frames enough that the next click is no double click.
  void frames_apart() {
    for (int i = 0; i < 30; ++i) {
      panel.harness.ui.clock().advance(ui::Milliseconds(50));
      frame();
    }
  }
  std::vector<std::string> queued() const {
    std::vector<std::string> names;
    for (const Action& request : requests) names.push_back(request.action);
    return names;
  }

  PanelHarness panel;
  RowDragRegistry registry;
  std::vector<Action> requests;
  // The panel's active item after the last frame.
  LayersPanelActiveItem active;
};

TEST(LayersPanelRows, ALayerEyeRunsAtOnceAndAnAdjustmentEyeQueues) {
  RowsBench bench("rows-eyes");
  App& app = bench.panel.app();
  run(app, "adjustment.create", json::Value{{"node_type", "compositing.levels"}, {"name", "Tone"}});
  ASSERT_TRUE(app.session().document.layers.groups.has_value());
  const std::uint64_t layer = app.session().document.layers.records[0].id;
  const std::uint64_t adjustment = app.session().document.layers.groups->adjustments.at(0).id;
  bench.frame();
  const auto layer_row = bench.row({layer, engine::GroupItemKind::kLayer});
  const auto adjustment_row = bench.row({adjustment, engine::GroupItemKind::kAdjustment});
  ASSERT_TRUE(layer_row && adjustment_row);
  const configuration::Appearance& look = app.settings.ui;

  // The layer eye sits one spacing from the row's left edge.
  const float layer_mid = (layer_row->min_y + layer_row->max_y) / 2;
  bench.panel.mark();
  bench.click(ImVec2(layer_row->min_x + look.item_spacing + look.control_height / 2, layer_mid));
  EXPECT_EQ(app.session().document.layers.rasters[0].visible, 0);
  EXPECT_TRUE(bench.requests.empty());
  ASSERT_FALSE(bench.panel.sent().empty());
  EXPECT_EQ(bench.panel.sent().back().action, "layer.set");
  EXPECT_EQ(bench.panel.sent().back().args, (json::Value{{"layer_id", layer}, {"visible", false}}));

  // The adjustment eye is at the row's right end and only queues.
  const float adjustment_mid = (adjustment_row->min_y + adjustment_row->max_y) / 2;
  bench.panel.harness.ui.click(ImVec2(adjustment_row->max_x - look.control_height / 2, adjustment_mid));
  bench.frame();
  bench.frame();
  ASSERT_EQ(bench.requests.size(), 1u);
  EXPECT_EQ(bench.requests[0].action, "adjustment.set");
  EXPECT_EQ(bench.requests[0].args, (json::Value{{"adjustment_id", adjustment}, {"visible", false}}));
  EXPECT_FALSE(bench.requests[0].expected_revision.has_value());
  EXPECT_TRUE(app.session().document.layers.groups->adjustments.at(0).body.visible);
}

TEST(LayersPanelRows, ADoubleClickWithCtrlStartsNoRename) {
  RowsBench bench("rows-rename");
  App& app = bench.panel.app();
  run(app, "adjustment.create", json::Value{{"node_type", "compositing.levels"}, {"name", "Tone"}});
  const std::uint64_t adjustment = app.session().document.layers.groups->adjustments.at(0).id;
  bench.frame();
  const auto row = bench.row({adjustment, engine::GroupItemKind::kAdjustment});
  ASSERT_TRUE(row);
  const ImVec2 name((row->min_x + row->max_x) / 2, (row->min_y + row->max_y) / 2);
  const auto double_click = [&](bool ctrl) {
    std::vector<std::string> seen;
    for (int i = 0; i < 2; ++i) {
      bench.click(name, ctrl);
      for (const std::string& action : bench.queued()) seen.push_back(action);
    }
    return seen;
  };
  EXPECT_TRUE(double_click(true).empty());
  EXPECT_EQ(bench.active.kind, ActiveItemKind::adjustment);
  EXPECT_EQ(bench.active.id, adjustment);
  bench.frames_apart();
  EXPECT_EQ(double_click(false), std::vector<std::string>{"layer.rename.focus"});
}

TEST(LayersPanelRows, CtrlClickOnTheOnlySelectedLayerSendsNothing) {
  RowsBench bench("rows-ctrl");
  App& app = bench.panel.app();
  run(app, "layer.add", json::Value::object());
  const std::uint64_t active = app.session().document.layers.records[app.session().document.layers.active].id;
  const std::uint64_t other = app.session().document.layers.records[0].id == active
                                  ? app.session().document.layers.records[1].id
                                  : app.session().document.layers.records[0].id;
  bench.frame();
  const auto row = bench.row({active, engine::GroupItemKind::kLayer});
  ASSERT_TRUE(row);
  bench.panel.mark();
  bench.click(ImVec2(row->max_x - 20, (row->min_y + row->max_y) / 2), true);
  for (const auto& event : bench.panel.sent()) EXPECT_NE(event.action, "layer.selection.set");
  // Ctrl on another layer adds it and makes it active.
  const auto second = bench.row({other, engine::GroupItemKind::kLayer});
  ASSERT_TRUE(second);
  bench.click(ImVec2(second->max_x - 20, (second->min_y + second->max_y) / 2), true);
  ASSERT_FALSE(bench.panel.sent().empty());
  EXPECT_EQ(bench.panel.sent().back().action, "layer.selection.set");
  const engine::Document& document = app.session().document;
  EXPECT_EQ(document.layers.records[document.layers.active].id, other);
  EXPECT_EQ(document.layers.selected_ids.size(), 2u);
}

TEST(LayersPanelRows, ThumbnailClicksPaintPixelsOrSelectThem) {
  RowsBench bench("rows-thumbnail");
  App& app = bench.panel.app();
  const std::uint64_t layer = app.session().document.layers.records[0].id;
  bench.frame();
  const auto row = bench.row({layer, engine::GroupItemKind::kLayer});
  ASSERT_TRUE(row);
  const configuration::Appearance& look = app.settings.ui;
  // One spacing, the eye, one spacing, then the 32-point thumbnail.
  const ImVec2 thumbnail(row->min_x + 2 * look.item_spacing + look.control_height + 16, (row->min_y + row->max_y) / 2);
  std::vector<Action> seen;
  const auto click = [&](bool ctrl) {
    seen.clear();
    bench.panel.harness.ui.click(thumbnail);
    for (int i = 0; i < 2; ++i) {
      bench.frame(ctrl);
      for (const Action& request : bench.requests) seen.push_back(request);
    }
  };
  // The active layer's thumbnail without modifiers paints its pixels.
  click(false);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].action, "mask.target");
  EXPECT_EQ(seen[0].args, (json::Value{{"target", {{"kind", "layer_pixels"}}}}));
  bench.frames_apart();
  // Ctrl (the default binding of the replace gesture) selects its painted pixels.
  const std::uint64_t revision = app.session().revision;
  click(true);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].action, "selection.layer_alpha");
  EXPECT_EQ(seen[0].args, (json::Value{{"layer_ids", {layer}}, {"mode", "replace"}}));
  EXPECT_EQ(seen[0].expected_revision, revision);
}

}  // namespace
}  // namespace tavelu::desktop
