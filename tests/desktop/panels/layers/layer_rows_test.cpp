// The Layers panel rows in real frames over a real App: eyes, selection
// clicks and the double-click that asks for the name field.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "../panel_harness.h"
#include "application/session/executor.h"
#include "desktop/app/desktop_action.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/frame/look.h"
#include "desktop/panels/layers/filter_area.h"
#include "desktop/panels/layers/layer_queries.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/rows.h"
#include "desktop/requests/desktop_requests.h"
#include "support/frame_text.h"
#include "support/item_walk.h"
#include "support/rgba_image.h"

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

// A 12-pixel stroke that passes between the pixels where the cells start
// still shows in its layer's thumbnail: every column of cells it runs
// through is tinted, on 1200 × 900 and after the canvas grew to 1600 × 1200.
TEST(LayersPanelRows, AThinStrokeShowsInItsThumbnailAlsoOnAGrownCanvas) {
  RowsBench bench("rows-thin-stroke");
  App& app = bench.panel.app();
  run(app, "canvas.resize", json::Value{{"width", 1200}, {"height", 900}, {"anchor", "top_left"}});
  run(app, "brush.set", json::Value{{"radius", 6.0}});
  // y = 0.75 x + 30: 24 pixels or more from every cell start, on both sizes.
  json::Value points = json::Value::array();
  for (int x = 60; x <= 1140; x += 20) points.push_back(json::Value{{"x", x}, {"y", 0.75 * x + 30}});
  run(app, "canvas.stroke", json::Value{{"points", std::move(points)}});
  const configuration::Appearance& look = app.settings.ui;
  const auto tinted_columns = [&](int first, int last) {
    bench.frame();
    bench.frame();
    const test::RgbaImage picture = bench.panel.harness.ui.picture();
    EXPECT_EQ(bench.registry.rows.size(), 1u);
    if (bench.registry.rows.empty()) return 0;
    const RowDragRecord& row = bench.registry.rows[0];
    const float side = std::min(0.75f * look.panel_padding + look.control_height,
                                row.max_y - row.min_y - 2 * look.item_spacing);
    const float left = row.min_x + 2 * look.item_spacing + look.control_height;
    const float top = std::round(row.min_y + (row.max_y - row.min_y - side) / 2);
    const float cell = side / 16;
    int tinted = 0;
    for (int c = first; c <= last; ++c) {
      bool any = false;
      for (int r = 0; r < 16 && !any; ++r) {
        const std::uint32_t pixel = picture.pixel(static_cast<std::uint32_t>(left + (static_cast<float>(c) + 0.5f) * cell),
                                                  static_cast<std::uint32_t>(top + (static_cast<float>(r) + 0.5f) * cell));
        any = (pixel >> 8) != 0xF8F8F8u;
      }
      tinted += any ? 1 : 0;
    }
    return tinted;
  };
  // Columns 1 to 14 of 75 pixels hold the stroke, then 1 to 10 of 100.
  EXPECT_EQ(tinted_columns(1, 14), 14);
  run(app, "canvas.resize", json::Value{{"width", 1600}, {"height", 1200}, {"anchor", "top_left"}});
  EXPECT_EQ(tinted_columns(1, 10), 10);
}

// The pixel thumbnail's frame lies wholly outside the thumbnail: two
// pixels of accent around the active layer's (its pixels are the paint
// target), one of the border colour around another's; the background
// starts right inside it.
TEST(LayersPanelRows, TheThumbnailFrameIsWholeOutsideTheThumbnail) {
  RowsBench bench("rows-thumbnail-frame");
  App& app = bench.panel.app();
  run(app, "layer.add", json::Value::object());
  bench.frame();
  bench.frame();
  const configuration::Appearance& look = app.settings.ui;
  const ui::ThemePalette palette = theme_palette(look);
  const test::RgbaImage picture = bench.panel.harness.ui.picture();
  const auto at = [&](float x, float y) {
    return picture.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
  };
  const auto rgba = [](const auto& c) {
    return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
  };
  constexpr std::uint32_t light = 0xF8F8F8FFu;
  // Top first: the active new layer, then the bottom one.
  ASSERT_EQ(bench.registry.rows.size(), 2u);
  struct Case {
    std::size_t row;
    int width;
    std::uint32_t colour;
  };
  for (const Case& c : {Case{0, 2, rgba(palette.accent)}, Case{1, 1, rgba(palette.border)}}) {
    SCOPED_TRACE(c.row);
    const RowDragRecord& row = bench.registry.rows[c.row];
    // The thumbnail's left edge: one spacing after the eye box.
    const float left = row.min_x + 2 * look.item_spacing + look.control_height;
    const float middle_y = (row.min_y + row.max_y) / 2;
    // Its top: the first light pixel down the middle of the thumbnail.
    float top = row.min_y;
    while (top < row.max_y && at(left + 10, top) != light) ++top;
    ASSERT_LT(top, row.max_y);
    EXPECT_EQ(at(left, middle_y), light);
    for (int i = 1; i <= c.width; ++i) {
      EXPECT_EQ(at(left - static_cast<float>(i), middle_y), c.colour) << "left, pixel " << i;
      EXPECT_EQ(at(left + 10, top - static_cast<float>(i)), c.colour) << "top, pixel " << i;
    }
    EXPECT_NE(at(left - static_cast<float>(c.width) - 1, middle_y), c.colour);
  }
}

// A slider dragged by the pointer inside the panel counts as a drag over
// the rows, as a row's own drag does; released, it no longer does.
TEST(LayersPanelRows, AToolkitWidgetDraggedInsideThePanelArmsTheRows) {
  RowsBench bench("rows-widget-drag");
  float value = 0.5f;
  ImVec2 slider{};
  bool armed = false;
  const auto frame = [&] {
    bench.panel.frame([&](App& app) {
      ImGui::SetNextItemWidth(200);
      ImGui::SliderFloat("##probe", &value, 0, 1);
      slider = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                      (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
      FilterArea area;
      auto result = query_filtered_layers(app.session(), area.filter);
      ASSERT_TRUE(result.ok());
      area.result = std::move(result).value();
      RowDragRegistry registry;
      std::vector<Action> requests;
      show_layer_rows(app, area, registry, requests, 1);
      armed = registry.armed;
    });
  };
  frame();
  EXPECT_FALSE(armed);
  bench.panel.harness.ui.move_pointer(slider);
  bench.panel.harness.ui.press();
  frame();
  frame();
  bench.panel.harness.ui.move_pointer(ImVec2(slider.x + 40, slider.y + 20));
  frame();
  frame();
  EXPECT_TRUE(armed);
  bench.panel.harness.ui.release();
  frame();
  frame();
  EXPECT_FALSE(armed);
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

// The active layer keeps its accent background while a group is
// inspected: graphite's panel surface #24222B under the default accent
// #B8A2E4 at 16 %, each channel c = a × w + b × (1 − w) + 0.5, truncated.
TEST(LayersPanelRows, TheActiveLayerKeepsItsBackgroundWhileAGroupIsInspected) {
  RowsBench bench("rows-active-background");
  App& app = bench.panel.app();
  run(app, "layer.add", json::Value::object());
  run(app, "group.create_selected", json::Value::object());
  const std::uint64_t group = app.session().document.layers.groups->groups.at(0).id;
  const std::uint64_t active = app.session().document.layers.records[app.session().document.layers.active].id;
  bench.panel.frame([&](App& shown) { remember_active_group_in_layers_panel(shown.session().document.identity, true, group); });
  bench.frame();
  ASSERT_EQ(bench.active.kind, ActiveItemKind::group);
  const auto row = bench.row({active, engine::GroupItemKind::kLayer});
  ASSERT_TRUE(row);
  const test::RgbaImage picture = bench.panel.harness.ui.picture();
  const auto mixed = [](int accent, int surface) { return static_cast<std::uint32_t>(accent * 0.16 + surface * 0.84 + 0.5); };
  const std::uint32_t expected = mixed(0xB8, 0x24) << 24 | mixed(0xA2, 0x22) << 16 | mixed(0xE4, 0x2B) << 8 | 0xFFu;
  // Inside the row, right of its text and clear of its outline.
  EXPECT_EQ(picture.pixel(static_cast<std::uint32_t>(row->max_x - 6), static_cast<std::uint32_t>((row->min_y + row->max_y) / 2)),
            expected);
}

// A selection click while a canvas pointer is still held ends the canvas
// contact first; a row drag does not start then, nor while Liquify holds
// the canvas.
TEST(LayersPanelRows, TheCanvasLetsGoBeforeASelectionAndHoldsOffADrag) {
  RowsBench bench("rows-canvas-busy");
  App& app = bench.panel.app();
  run(app, "layer.add", json::Value::object());
  const std::uint64_t bottom = app.session().document.layers.records[0].id;
  bench.frame();
  const auto row = bench.row({bottom, engine::GroupItemKind::kLayer});
  ASSERT_TRUE(row);
  const ImVec2 at(row->max_x - 20, (row->min_y + row->max_y) / 2);
  app.canvas.input.pointer = true;
  bench.click(at);
  EXPECT_FALSE(canvas_pointer_held(app.canvas.input));
  EXPECT_EQ(app.session().document.layers.records[app.session().document.layers.active].id, bottom);

  const auto drag_starts = [&] {
    bench.frames_apart();
    bench.panel.harness.ui.move_pointer(at);
    bench.frame();
    bench.panel.harness.ui.press();
    bench.frame();
    bench.panel.harness.ui.move_pointer(ImVec2(at.x, at.y - 20));
    bench.frame();
    const bool started = app.layers_panel.drag != nullptr;
    bench.panel.harness.ui.release();
    bench.frame();
    app.layers_panel.drag.reset();
    return started;
  };
  app.canvas.input.contact = true;
  EXPECT_FALSE(drag_starts());
  app.canvas.input = CanvasInputState{};
  ASSERT_TRUE(run_desktop_action(app, "canvas.liquify.open", json::Value{{"layer_ids", json::Value::array({bottom})}}));
  bench.panel.frame([&](App& shown) { handle_desktop_requests(shown); });
  ASSERT_TRUE(app.actions.dialogs.liquify.has_value()) << app.status_text;
  EXPECT_FALSE(drag_starts());
  app.actions.dialogs.liquify.reset();
  EXPECT_TRUE(drag_starts());
}

// "Select Group Pixels" in a group row's menu waits while a canvas pointer
// is held; otherwise it turns the group's layers into the selection.
TEST(LayersPanelRows, GroupPixelsWaitForAHeldCanvasPointer) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "pointer held" : "canvas free");
    RowsBench bench("rows-group-menu");
    App& app = bench.panel.app();
    run(app, "layer.add", json::Value::object());
    run(app, "group.create_selected", json::Value::object());
    const std::uint64_t group = app.session().document.layers.groups->groups.at(0).id;
    bench.frame();
    const auto row = bench.row({group, engine::GroupItemKind::kGroup});
    ASSERT_TRUE(row);
    bench.panel.harness.ui.click(ImVec2(row->min_x + 80, (row->min_y + row->max_y) / 2), ui::PointerButton::secondary);
    bench.frame();
    bench.frame();
    bench.frame();
    const auto popups = test::open_popups(bench.panel.harness.ui);
    ASSERT_FALSE(popups.empty());
    const ImGuiID entry = ImHashStr("##wrapped", 0, ImHashStr("Select Group Pixels", 0, popups.back()->ID));
    std::map<ImGuiID, ImVec2> items;
    for (float y = popups.back()->Pos.y + 2; y < popups.back()->Pos.y + popups.back()->Size.y && !items.contains(entry);
         y += 2) {
      bench.panel.harness.ui.move_pointer(ImVec2(popups.back()->Pos.x + 20, y));
      bench.frame();
      if (bench.panel.harness.ui.context()->HoveredId == entry) items.emplace(entry, ImVec2(popups.back()->Pos.x + 20, y));
    }
    ASSERT_TRUE(items.contains(entry));
    app.canvas.input.pointer = held;
    bench.panel.harness.ui.click(items.at(entry));
    std::vector<std::string> seen;
    for (int i = 0; i < 2; ++i) {
      bench.frame();
      for (const std::string& action : bench.queued()) seen.push_back(action);
    }
    EXPECT_EQ(seen, held ? std::vector<std::string>{} : std::vector<std::string>{"selection.layer_alpha"});
  }
}


// A long name is cut before the row's badges: the badge area, as many slots
// of the small font size plus the item spacing as there are badges, ends
// the panel padding inside the row's right edge.
TEST(LayersPanelRows, ALongNameEndsBeforeTheBadges) {
  RowsBench bench("rows-long-name");
  App& app = bench.panel.app();
  const std::uint64_t layer = app.session().document.layers.records[0].id;
  run(app, "layer.rename", json::Value{{"layer_id", layer}, {"name", std::string(60, 'W')}});
  run(app, "layer.set", json::Value{{"layer_id", layer}, {"alpha_locked", true}, {"pixel_locked", true}});
  bench.frame();
  bench.frame();
  const auto row = bench.row({layer, engine::GroupItemKind::kLayer});
  ASSERT_TRUE(row);
  const configuration::Appearance& look = app.settings.ui;
  const float badges_left = row->max_x - look.panel_padding - 2 * (look.small_font_size + look.item_spacing);
  std::optional<test::DrawnText> label;
  for (const test::DrawnText& text : test::drawn_texts(bench.panel.harness.ui))
    if (text.text.starts_with("WWW")) label = text;
  ASSERT_TRUE(label);
  EXPECT_LE(label->max.x, badges_left) << label->text;
}

}  // namespace
}  // namespace tavelu::desktop
