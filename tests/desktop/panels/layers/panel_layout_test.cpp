// The Layers panel's layout in real frames: the rows the default layout
// keeps in view below the properties, the toolbar in its column, menus
// that open below their buttons, and rows that stay put for the second
// click of a double click.

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "../../app/app_fixture.h"
#include "../../app/language_files.h"
#include "../panel_harness.h"
#include "application/session/executor.h"
#include "desktop/panels/layers/layers_panel.h"
#include "desktop/panels/layers/menu_drawing.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/row_metrics.h"
#include "desktop/panels/layers/row_painting.h"
#include "desktop/panels/layers/shared_entries.h"
#include "desktop/panels/layers/toolbar.h"
#include "engine/edits/layer_selection.h"
#include "support/frame_text.h"
#include "support/item_walk.h"
#include "support/rgba_image.h"

namespace tavelu::desktop {
namespace {

json::Value run(App& app, std::string_view action, json::Value args = json::Value::object()) {
  auto answer = application::execute_action(app.session(), Action{std::string(action), std::move(args), std::nullopt}, true);
  EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
  return answer.ok() ? *answer : json::Value();
}

std::vector<std::uint64_t> layer_ids(const App& app) {
  std::vector<std::uint64_t> ids;
  for (const auto& record : app.session().document.layers.records) ids.push_back(record.id);
  return ids;
}

// Pixel thumbnails shown whole in the picture's column x0..x1: runs of the
// thumbnails' light background as tall as a thumbnail (32 points in the
// default appearance; one cut by the list's edge is shorter).
int whole_thumbnails(const test::RgbaImage& picture, std::uint32_t x0, std::uint32_t x1) {
  constexpr std::uint32_t light = 0xF8F8F8FFu;
  std::uint32_t best_x = x0;
  std::uint32_t best = 0;
  for (std::uint32_t x = x0; x < x1; ++x) {
    std::uint32_t count = 0;
    for (std::uint32_t y = 0; y < picture.height; ++y) count += picture.pixel(x, y) == light ? 1u : 0u;
    if (count > best) {
      best = count;
      best_x = x;
    }
  }
  int whole = 0;
  std::uint32_t run = 0;
  for (std::uint32_t y = 0; y <= picture.height; ++y) {
    if (y < picture.height && picture.pixel(best_x, y) == light) {
      ++run;
      continue;
    }
    if (run >= 31 && run <= 33) ++whole;
    run = 0;
  }
  return whole;
}

// The default window and layout with thirteen layers: an inspected layer's
// properties are drawn whole (down to the mask section) with three rows in
// view below them; an inspected controller's with two (itself and a
// layer), its own properties scrolling in what is left.
TEST(LayersPanelLayout, TheDefaultLayoutKeepsThePropertiesWholeAndTheStackInView) {
  AppHarness harness("layers-layout");
  App& app = harness.start();
  for (int i = 0; i < 12; ++i) run(app, "layer.add");
  harness.frames(6);
  const auto columns = [&] {
    const test::RgbaImage picture = harness.ui.picture();
    // The right column: the Navigator above, the Layers tab below.
    return whole_thumbnails(picture, picture.width - 6 - 272, picture.width - 6);
  };
  EXPECT_GE(columns(), 3);
  const std::vector<test::DrawnText> texts = test::drawn_texts(harness.ui);
  for (const char* text : {"Layer 13", "Lock Layer Transparency", "Blend Mode", "Opacity", "Raster Mask"})
    EXPECT_TRUE(test::find_drawn_text(texts, text).has_value()) << text;

  const json::Value created =
      run(app, "adjustment.create", json::Value{{"node_type", "compositing.levels"}, {"name", "Tone"}});
  run(app, "adjustment.inspect", json::Value{{"adjustment_id", created["result"]["adjustment_id"]}});
  harness.frames(6);
  // Its name and provider in view, not scrolled away in a sliver.
  const std::vector<test::DrawnText> inspector = test::drawn_texts(harness.ui);
  for (const char* text : {"Visible", "Levels", "Apply", "Adjustment Actions"})
    EXPECT_TRUE(test::find_drawn_text(inspector, text).has_value()) << text;
  // The controller's row stands above the layers' rows.
  EXPECT_GE(columns(), 1);
  ActiveItemKind inspected = ActiveItemKind::none;
  harness.ui.frame([&](const ui::FrameInput&) { inspected = read_layers_panel_item(app.session().document.identity).kind; });
  EXPECT_EQ(inspected, ActiveItemKind::adjustment);
}

// The smallest window the program allows, in its own fonts and one of its
// languages.
struct SmallestWindow {
  SmallestWindow(const char* name, const char* code) : harness(name, ImVec2(960, 680)), texts(language_file(code)) {
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    harness.start();
  }
  App& app() { return *harness.app; }
  std::string shown(const std::string& english) const { return translated_text(texts, english); }
  // An unnamed layer's label: "Layer " and its position, two digits.
  std::string layer_label(int position) const {
    std::string digits = std::to_string(position);
    if (digits.size() < 2) digits.insert(digits.begin(), '0');
    std::string text = shown("Layer {}");
    text.replace(text.find("{}"), 2, digits);
    return text;
  }

  AppHarness harness;
  json::Value texts;
};

// The Layers tab's window: the one its row list lies in.
const ImGuiWindow* layers_tab(const test::HeadlessUi& ui) {
  for (const ImGuiWindow* window : ui.context()->Windows)
    if (window->WasActive && std::string_view(window->Name).find("/layer-rows_") != std::string_view::npos)
      return window->ParentWindow;
  return nullptr;
}

bool inside(const ImGuiWindow* window, const ImGuiWindow* ancestor) {
  for (; window != nullptr; window = window->ParentWindow)
    if (window == ancestor) return true;
  return false;
}

// Every text the Layers tab shows over its properties' scrolling, from
// their top to their end: the wheel turns over the scroll bar of an
// inspector's own scroll area while it is in view whole, else over the
// properties' bar.
std::vector<test::DrawnText> texts_through_the_properties(AppHarness& harness) {
  std::vector<test::DrawnText> seen;
  for (int step = 0; step < 400; ++step) {
    const ImGuiWindow* tab = layers_tab(harness.ui);
    if (tab == nullptr) break;
    for (const test::DrawnText& text : test::drawn_texts(harness.ui))
      if (tab->Rect().Contains(text.centre())) seen.push_back(text);
    const ImGuiWindow* rows = nullptr;
    std::vector<const ImGuiWindow*> areas;
    for (const ImGuiWindow* window : harness.ui.context()->Windows) {
      if (!window->WasActive || window == tab || !inside(window, tab)) continue;
      if (window->ParentWindow == tab && std::string_view(window->Name).find("/layer-rows_") != std::string_view::npos)
        rows = window;
      else if (window->ScrollMax.y > 0 && window->Scroll.y < window->ScrollMax.y - 0.5f)
        areas.push_back(window);
    }
    const ImGuiWindow* target = nullptr;
    for (const ImGuiWindow* area : areas) {
      if (inside(area, rows)) continue;
      const bool whole = area->ParentWindow->InnerClipRect.Contains(area->Rect());
      if (area->ParentWindow == tab || whole) target = target == nullptr || inside(area, target) ? area : target;
    }
    if (target == nullptr) break;
    harness.ui.move_pointer(ImVec2(target->Rect().Max.x - 2, (target->Rect().Min.y + target->Rect().Max.y) / 2));
    harness.ui.wheel(0, -0.2f);
    harness.frames(2);
  }
  return seen;
}

// Whether `label` is drawn between the column's edges, whole or as its
// start ended by "…".
bool shown_whole_or_elided(const std::vector<test::DrawnText>& texts, const std::string& label, ImRect column) {
  for (const test::DrawnText& text : texts) {
    if (text.min.x < column.Min.x - 0.5f || text.max.x > column.Max.x + 0.5f) continue;
    const std::string_view mark = "\u2026";
    if (text.text == label ||
        (text.text.size() > mark.size() && text.text.ends_with(mark) &&
         label.starts_with(text.text.substr(0, text.text.size() - mark.size()))))
      return true;
  }
  return false;
}

// The smallest window with three layers, in English and in Japanese: the
// Layers panel shows its rows whole below the search bar, and the
// properties above them scroll in what the rows leave.
TEST(LayersPanelLayout, TheSmallestWindowKeepsTheRowsInViewBelowTheProperties) {
  for (const char* code : {"en", "ja"}) {
    SCOPED_TRACE(code);
    SmallestWindow window("layers-smallest", code);
    App& app = window.app();
    run(app, "layer.add");
    run(app, "layer.add");
    window.harness.frames(6);
    const ImGuiWindow* tab = layers_tab(window.harness.ui);
    ASSERT_NE(tab, nullptr);
    const ImRect column = tab->InnerClipRect;
    const auto whole_rows = [&] {
      const test::RgbaImage picture = window.harness.ui.picture();
      return whole_thumbnails(picture, static_cast<std::uint32_t>(column.Min.x), static_cast<std::uint32_t>(column.Max.x));
    };
    EXPECT_EQ(whole_rows(), 3);
    const std::vector<test::DrawnText> texts = test::drawn_texts(window.harness.ui);
    const auto search = test::find_drawn_text(texts, window.shown("Find Layers"));
    ASSERT_TRUE(search.has_value());
    for (int position = 1; position <= 3; ++position) {
      SCOPED_TRACE(position);
      bool row = false;
      for (const test::DrawnText& text : texts)
        row |= text.text == window.layer_label(position) && text.min.y > search->max.y && column.Contains(text.centre());
      EXPECT_TRUE(row);
    }

    const std::vector<test::DrawnText> scrolled = texts_through_the_properties(window.harness);
    for (const char* label : {"Lock Layer Transparency", "Opacity", "Raster Mask"})
      EXPECT_TRUE(shown_whole_or_elided(scrolled, window.shown(label), column)) << label;
    EXPECT_EQ(whole_rows(), 3);
  }
}

// The smallest window in each language: every row of the layer, group and
// adjustment inspectors shows its text whole or its start ended by "…"
// inside the column, never a text cut through at its edge.
TEST(LayersPanelLayout, TheSmallestWindowShowsTheInspectorsTextsWholeOrElided) {
  struct Inspected {
    const char* name;
    std::function<void(App&)> setup;
    std::vector<std::string> labels;
  };
  const json::Value free_graph{
      {"enabled", true},
      {"linked", false},
      {"nodes", json::Value::array({json::Value{{"id", 0}, {"kind", "layer"}, {"index", 0}, {"position", {0, 0}}},
                                    json::Value{{"id", 1}, {"kind", "output"}, {"position", {240, 0}}}})},
      {"edges", json::Value::array({json::Value{{"from", 0}, {"to", 1}, {"input", 0}}})}};
  const std::vector<Inspected> inspected = {
      {"three layers selected under free compositing",
       [&](App& app) {
         const std::vector<std::uint64_t> ids = layer_ids(app);
         run(app, "layer.selection.set", json::Value{{"layer_ids", ids}, {"active_layer_id", ids[2]}});
         run(app, "graph.set", json::Value{{"graph", free_graph}});
       },
       {"Link", "Unlink", "Active Layer Name", "Lock Layer Transparency", "Layer Locks", "Blend Mode", "Node Editor…",
        "Node Graph Controls Compositing; Set Modes on Blend Nodes", "Opacity"}},
      {"a group",
       [](App& app) {
         run(app, "group.create", json::Value{{"name", "Face"},
                                              {"members", json::Value::array({json::Value{{"kind", "layer"}, {"id", layer_ids(app)[1]}}})}});
         run(app, "ui.dispatch",
             json::Value{{"id", "group.inspect"}, {"value", app.session().document.layers.groups->groups.at(0).id}});
       },
       {"Group Properties", "Inspect Painting Layer", "Visible", "Opacity", "Group Compositing", "Isolated",
        "Group Blend Mode", "Normal", "Select Group Layers", "Group Actions"}},
      {"an adjustment",
       [](App& app) {
         const json::Value created =
             run(app, "adjustment.create", json::Value{{"node_type", "compositing.levels"}, {"name", "Tone"}});
         run(app, "adjustment.inspect", json::Value{{"adjustment_id", created["result"]["adjustment_id"]}});
       },
       {"Adjustment Properties", "Inspect Painting Layer", "Bind explicit source layers", "Visible", "Opacity",
        "Cancel", "Apply", "Adjustment Actions"}},
  };
  for (const char* code : {"en", "zh-CN", "ja", "ko"}) {
    for (const Inspected& item : inspected) {
      SCOPED_TRACE(std::string(code) + ", " + item.name);
      SmallestWindow window("layers-inspector-texts", code);
      App& app = window.app();
      run(app, "layer.add");
      run(app, "layer.add");
      item.setup(app);
      window.harness.frames(6);
      const ImGuiWindow* tab = layers_tab(window.harness.ui);
      ASSERT_NE(tab, nullptr);
      const ImRect column = tab->InnerClipRect;
      const std::vector<test::DrawnText> texts = texts_through_the_properties(window.harness);
      std::vector<std::string> labels = item.labels;
      if (std::string_view(item.name) != "three layers selected under free compositing")
        labels.push_back(window.shown("Painting Layer") + ": " + window.layer_label(3));
      for (const std::string& label : labels) {
        const std::string shown = label.find(':') != std::string::npos ? label : window.shown(label);
        EXPECT_TRUE(shown_whole_or_elided(texts, shown, column)) << shown;
      }
    }
  }
}

// The properties' scroll areas of the Layers tab (the inspector's and a
// controller's own): the child regions it opens by id (their names end in
// the id's eight hexadecimal digits), outside the rows' list.
std::vector<const ImGuiWindow*> properties_areas(const test::HeadlessUi& ui) {
  std::vector<const ImGuiWindow*> areas;
  const ImGuiWindow* tab = layers_tab(ui);
  const ImGuiWindow* rows = nullptr;
  for (const ImGuiWindow* window : ui.context()->Windows)
    if (window->WasActive && window->ParentWindow == tab &&
        std::string_view(window->Name).find("/layer-rows_") != std::string_view::npos)
      rows = window;
  for (const ImGuiWindow* window : ui.context()->Windows) {
    const std::string_view name = window->Name;
    const std::size_t slash = name.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const bool by_id = last.size() == 8 && last.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
    if (window->WasActive && window != tab && by_id && inside(window, tab) && !inside(window, rows) &&
        (window->Flags & ImGuiWindowFlags_Popup) == 0)
      areas.push_back(window);
  }
  return areas;
}

// Where the last frame drew a shape of a properties area cut by the area's
// edge: a triangle partly inside its clip rectangle and reaching more than
// the smoothing's pixel and a half past its top or bottom. None when every
// row is drawn whole or not at all.
std::optional<float> cut_shape(const test::HeadlessUi& ui) {
  for (const ImGuiWindow* window : properties_areas(ui)) {
    const ImDrawList& list = *window->DrawList;
    for (const ImDrawCmd& command : list.CmdBuffer) {
      // The area's own frame and scroll bar come first, under its outer clip.
      if (command.ClipRect.y < window->InnerClipRect.Min.y - 0.5f) continue;
      for (unsigned int i = 0; i + 2 < command.ElemCount; i += 3) {
        float top = FLT_MAX, bottom = -FLT_MAX;
        for (unsigned int k = 0; k < 3; ++k) {
          const float y =
              list.VtxBuffer[static_cast<int>(command.VtxOffset + list.IdxBuffer[static_cast<int>(command.IdxOffset + i + k)])].pos.y;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
        // Seen: more of it than the smoothing's pixel and a half.
        const bool seen = top < command.ClipRect.w - 1.5f && bottom > command.ClipRect.y + 1.5f;
        if (seen && (top < command.ClipRect.y - 1.5f || bottom > command.ClipRect.w + 1.5f))
          return top < command.ClipRect.y - 1.5f ? command.ClipRect.y : command.ClipRect.w;
      }
    }
  }
  return std::nullopt;
}

// The smallest window in each language, a layer, a group and a controller
// inspected: at every step of the properties' scrolling each row is drawn
// whole or not at all (the blend mode box no sliver, the controller's note
// no line cut at its edge).
TEST(LayersPanelLayout, TheSmallestWindowDrawsThePropertiesRowsWholeOrNotAtAll) {
  const std::vector<std::pair<const char*, std::function<void(App&)>>> inspected = {
      {"a layer", [](App&) {}},
      {"a group",
       [](App& app) {
         run(app, "group.create", json::Value{{"name", "Face"},
                                              {"members", json::Value::array({json::Value{{"kind", "layer"}, {"id", layer_ids(app)[1]}}})}});
         run(app, "ui.dispatch",
             json::Value{{"id", "group.inspect"}, {"value", app.session().document.layers.groups->groups.at(0).id}});
       }},
      {"an adjustment",
       [](App& app) {
         const json::Value created =
             run(app, "adjustment.create", json::Value{{"node_type", "compositing.levels"}, {"name", "Tone"}});
         run(app, "adjustment.inspect", json::Value{{"adjustment_id", created["result"]["adjustment_id"]}});
       }},
  };
  for (const char* code : {"en", "zh-CN", "ja", "ko"}) {
    for (const auto& [name, setup] : inspected) {
      SCOPED_TRACE(std::string(code) + ", " + name);
      SmallestWindow window("layers-whole-rows", code);
      App& app = window.app();
      run(app, "layer.add");
      run(app, "layer.add");
      setup(app);
      window.harness.frames(6);
      ASSERT_FALSE(properties_areas(window.harness.ui).empty());
      const std::optional<float> first = cut_shape(window.harness.ui);
      EXPECT_FALSE(first.has_value()) << "cut at " << *first;
      // Through the properties' scrolling, a wheel step at a time.
      for (int step = 0; step < 12; ++step) {
        const std::vector<const ImGuiWindow*> areas = properties_areas(window.harness.ui);
        const ImGuiWindow* area = areas.back();
        window.harness.ui.move_pointer(ImVec2(area->Rect().Max.x - 2, (area->Rect().Min.y + area->Rect().Max.y) / 2));
        window.harness.ui.wheel(0, -0.5f);
        window.harness.frames(3);
        const std::optional<float> cut = cut_shape(window.harness.ui);
        EXPECT_FALSE(cut.has_value()) << "step " << step << ": cut at " << *cut;
      }
    }
  }
}

// The smallest window, a layer inspected: the properties end above a row
// they leave out (the blend mode box or the colour label's), and a click on
// the area's last line, where that row would stand, opens nothing and
// sends nothing.
TEST(LayersPanelLayout, ARowLeftOutTakesNoClick) {
  for (const char* code : {"en", "zh-CN", "ja", "ko"}) {
    SCOPED_TRACE(code);
    SmallestWindow window("layers-left-out", code);
    App& app = window.app();
    run(app, "layer.add");
    run(app, "layer.add");
    window.harness.frames(6);
    const std::vector<const ImGuiWindow*> areas = properties_areas(window.harness.ui);
    ASSERT_EQ(areas.size(), 1u);
    const ImRect rect = areas[0]->InnerClipRect;
    // The area's last line: over the row left out, below the whole rows'
    // buttons (whose hit boxes may reach past what they draw).
    const float strip = rect.Max.y - 1;
    const std::uint64_t since = app.session().events.latest();
    for (float x = rect.Min.x + 20; x < rect.Max.x - 12; x += 40) {
      window.harness.ui.click(ImVec2(x, strip));
      window.harness.frames(3);
      EXPECT_TRUE(test::open_popups(window.harness.ui).empty()) << x;
      window.harness.ui.key(ui::Key::Escape, true);
      window.harness.ui.key(ui::Key::Escape, false);
      window.harness.frames(3);
    }
    for (const application::SessionEvent& event : app.session().events.entries())
      if (event.sequence > since)
        if (const auto* action = std::get_if<application::ActionEvent>(&event.payload))
          ADD_FAILURE() << "sent " << action->action;
  }
}

// In the default 272-point column the row ends with the layer actions and
// the count, whatever the text buttons before them must give up.
TEST(LayersPanelLayout, TheToolbarEndsWithTheCountInsideItsColumn) {
  PanelHarness panel("layers-toolbar-fit", ImVec2(264, 200));
  App& app = panel.app();
  for (int i = 0; i < 12; ++i) run(app, "layer.add");
  ImVec2 count_min, count_max;
  float right = 0;
  panel.frames(2, [&](App& shown) {
    right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    std::vector<Action> pending;
    show_layers_toolbar(shown, layers_toolbar_inputs(shown), pending);
    count_min = ImGui::GetItemRectMin();
    count_max = ImGui::GetItemRectMax();
  });
  EXPECT_NEAR(count_max.x, right, 0.5f);
  EXPECT_GT(count_min.x, right - 60);
}

// Short of room the row goes on in further lines, each item whole in its
// order (a text button wider than the column takes the column), the count
// at the right end of the last line or of one more line.
TEST(LayersToolbar, TheRowFlowsOntoMoreLinesWhereTheColumnIsShort) {
  // New Layer, Clear, Layer Groups, New Adjustment, Arrange, "···"; a gap
  // of 8 and a count 35 wide.
  const std::vector<float> widths = {26, 26, 34, 107, 59, 26};
  struct Case {
    const char* name;
    float row;
    std::vector<bool> starts;
    bool count_starts;
    int lines;
    float new_adjustment;
  };
  const Case cases[] = {
      {"one line", 400, {true, false, false, false, false, false}, false, 1, 107},
      {"the count alone on a second line", 330, {true, false, false, false, false, false}, true, 2, 107},
      {"the default column", 272, {true, false, false, false, true, false}, false, 2, 107},
      {"the smallest window's column", 184, {true, false, false, true, false, true}, false, 3, 107},
      {"a column narrower than New Adjustment", 100, {true, false, true, true, true, false}, true, 5, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolbarFlow flow = flow_toolbar(widths, 35, c.row, 8);
    EXPECT_EQ(flow.items.starts_line, c.starts);
    EXPECT_EQ(flow.count_starts_line, c.count_starts);
    EXPECT_EQ(flow.items.lines, c.lines);
    ASSERT_EQ(flow.items.widths.size(), widths.size());
    EXPECT_EQ(flow.items.widths[3], c.new_adjustment);
  }
}

// In the smallest window's column (184 points) every text of the toolbar,
// the colour label and the match row is drawn whole inside the column.
TEST(LayersPanelLayout, TheSmallestColumnShowsEveryButtonWhole) {
  constexpr float column = 184;
  PanelHarness panel("layers-narrow", ImVec2(column, 900));
  App& app = panel.app();
  run(app, "layer.add");
  const test::HeadlessUi::Body body = panel.body([](App& shown) { show_layers_panel(shown); });
  panel.harness.ui.frames(3, body);
  // A search that matches: the match row shows.
  auto hint = test::find_drawn_text(test::drawn_texts(panel.harness.ui), "Find Layers");
  ASSERT_TRUE(hint.has_value());
  panel.harness.ui.click(hint->centre());
  panel.harness.ui.frames(2, body);
  panel.harness.ui.type("0");
  panel.harness.ui.frames_until_delivered(body);
  panel.harness.ui.frames(3, body);
  const std::vector<test::DrawnText> texts = test::drawn_texts(panel.harness.ui);
  for (const char* text : {"New Adjustment", "Arrange", "2 / 16", "No Color Label", "Select Matches", "Add Matches",
                           "Clear Filters"}) {
    SCOPED_TRACE(text);
    const auto found = test::find_drawn_text(texts, text);
    ASSERT_TRUE(found.has_value());
    EXPECT_GE(found->min.x, 0);
    EXPECT_LE(found->max.x, column);
  }
}

// The toolbar at the right edge of the screen, as in the default layout:
// New Adjustment and Arrange open their popups under their buttons, on the
// screen, and a second click on the button closes them.
TEST(LayersPanelMenus, NewAdjustmentAndArrangeOpenUnderTheirButtons) {
  PanelHarness panel("layers-toolbar-popups");
  App& app = panel.app();
  run(app, "layer.add");
  const ImVec2 screen(1360, 920);
  const test::HeadlessUi::Body body = [&](const ui::FrameInput& input) {
    app.frame.input = &input;
    ImGui::SetNextWindowPos(ImVec2(screen.x - 6 - 272, 340));
    ImGui::SetNextWindowSize(ImVec2(272, 500));
    ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    std::vector<Action> pending;
    show_layers_toolbar(app, layers_toolbar_inputs(app), pending);
    ImGui::End();
    app.frame.input = nullptr;
  };
  panel.harness.ui.frames(2, body);
  for (const char* button : {"New Adjustment", "Arrange"}) {
    SCOPED_TRACE(button);
    const auto label = test::find_drawn_text(test::drawn_texts(panel.harness.ui), button);
    ASSERT_TRUE(label.has_value());
    const float button_bottom = label->centre().y + app.settings.ui.control_height / 2;
    panel.harness.ui.click(label->centre());
    // A popup finds its size over its first frames.
    panel.harness.ui.frames(6, body);
    const auto popups = test::open_popups(panel.harness.ui);
    ASSERT_EQ(popups.size(), 1u);
    const ImGuiWindow* popup = popups.back();
    EXPECT_NEAR(popup->Pos.y, button_bottom, 1.5f);
    EXPECT_GE(popup->Pos.x, 0);
    EXPECT_LE(popup->Pos.x + popup->Size.x, screen.x + 0.5f);
    EXPECT_LE(popup->Pos.x, label->min.x);
    panel.harness.ui.click(label->centre());
    panel.harness.ui.frames(3, body);
    EXPECT_TRUE(test::open_popups(panel.harness.ui).empty());
  }
}

// A menu button's popup opens right under the button; a second click on
// the button closes it, and so does Escape, after which one click opens it
// again.
TEST(LayersPanelMenus, AMenuOpensBelowItsButtonAndASecondClickClosesIt) {
  test::HeadlessUi ui;
  ImVec2 button_min, button_max;
  bool open = false;
  const test::HeadlessUi::Body body = [&](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(40, 300));
    ImGui::SetNextWindowSize(ImVec2(300, 300));
    ImGui::Begin("menus", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::Dummy(ImVec2(0, 20));
    open = begin_menu_button_popup("Mask Actions", "mask-actions");
    if (open) {
      ImGui::MenuItem("Invert Mask");
      ImGui::EndPopup();
    }
    if (!open) {
      button_min = ImGui::GetItemRectMin();
      button_max = ImGui::GetItemRectMax();
    }
    ImGui::End();
  };
  ui.frame(body);
  const ImVec2 centre((button_min.x + button_max.x) / 2, (button_min.y + button_max.y) / 2);
  const ImVec2 below = button_max;
  ui.click(centre);
  ui.frames(3, body);
  ASSERT_TRUE(open);
  const auto popups = test::open_popups(ui);
  ASSERT_EQ(popups.size(), 1u);
  // Within the pixel a window's position is snapped to.
  EXPECT_NEAR(popups[0]->Pos.x, button_min.x, 1.0f);
  EXPECT_NEAR(popups[0]->Pos.y, below.y, 1.0f);
  ui.click(centre);
  ui.frames(3, body);
  EXPECT_FALSE(open);
  EXPECT_TRUE(test::open_popups(ui).empty());

  ui.click(centre);
  ui.frames(3, body);
  ASSERT_TRUE(open);
  ui.key(ui::Key::Escape, true);
  ui.key(ui::Key::Escape, false);
  ui.frames_until_delivered(body);
  ui.frames(2, body);
  EXPECT_FALSE(open);
  ui.click(centre);
  ui.frames(3, body);
  EXPECT_TRUE(open);
  EXPECT_EQ(test::open_popups(ui).size(), 1u);
}

// The rows' child window of the panel the harness draws; none before it drew them.
const ImGuiWindow* layer_rows(const PanelHarness& panel) {
  ImGui::SetCurrentContext(panel.harness.ui.context());
  const ImGuiWindow* window = ImGui::FindWindowByName("panel");
  const ImGuiID rows_key = ImHashStr("layer-rows", 0, window->ID);
  const ImGuiWindow* rows = nullptr;
  for (const ImGuiWindow* each : GImGui->Windows)
    if (each->ParentWindow == window && each->ChildId == rows_key) rows = each;
  return rows;
}

// Four layers selected: the first click of a double click selects one and
// takes the "4 selected" and "Active Layer Name" lines away; the rows stay
// where they were, so the second click lands on the same layer and asks
// for its name field.
TEST(LayersPanelRows, TheRowsStayPutForTheSecondClickOfADoubleClick) {
  PanelHarness panel("layers-double-click", ImVec2(272, 900));
  App& app = panel.app();
  for (int i = 0; i < 3; ++i) run(app, "layer.add");
  const std::vector<std::uint64_t> ids = layer_ids(app);
  run(app, "layer.selection.set", json::Value{{"layer_ids", ids}, {"active_layer_id", ids[3]}});
  const test::HeadlessUi::Body body = panel.body([](App& shown) { show_layers_panel(shown); });
  panel.harness.ui.frames(3, body);
  const ImGuiWindow* rows = layer_rows(panel);
  ASSERT_NE(rows, nullptr);
  // The third row from the top: layer ids[1].
  const int target = static_cast<int>(ids[1]);
  const ImGuiID row = ImHashStr("row", 0, ImHashData(&target, sizeof target, ImHashStr("layer-row", 0, rows->ID)));
  const auto items = test::walk_items(panel.harness.ui, body, rows, 2.0f, 150.0f);
  ASSERT_TRUE(items.contains(row));
  const ImVec2 at(items.at(row).x, items.at(row).y + 0.85f * layer_row_height(app.settings.ui));
  panel.mark();
  panel.harness.ui.click(at);
  panel.harness.ui.frames(2, body);
  panel.harness.ui.click(at);
  panel.harness.ui.frames(2, body);
  EXPECT_EQ(engine::collect_selected_layer_ids(app.session().document), std::vector<std::uint64_t>{ids[1]});
  bool focus_asked = false;
  for (const application::ActionEvent& event : panel.sent()) focus_asked |= event.action == "layer.rename.focus";
  EXPECT_TRUE(focus_asked);
}

// A layer inspected, a double click on a group row: the first click makes
// the group active and its taller inspector replaces the layer's; the rows
// stay where they were, so the second click lands on the group again and
// asks for its name field.
TEST(LayersPanelRows, ADoubleClickOnAGroupRowAsksForItsNameWhileAGrowingInspectorAppears) {
  PanelHarness panel("layers-group-double-click", ImVec2(272, 900));
  App& app = panel.app();
  for (int i = 0; i < 3; ++i) run(app, "layer.add");
  const std::vector<std::uint64_t> ids = layer_ids(app);
  run(app, "group.create", json::Value{{"name", "Face"},
                                       {"members", json::Value::array({json::Value{{"kind", "layer"}, {"id", ids[1]}},
                                                                       json::Value{{"kind", "layer"}, {"id", ids[2]}}})}});
  ASSERT_TRUE(app.session().document.layers.groups.has_value());
  const int group = static_cast<int>(app.session().document.layers.groups->groups.at(0).id);
  const test::HeadlessUi::Body body = panel.body([](App& shown) { show_layers_panel(shown); });
  panel.harness.ui.frames(3, body);
  const ImGuiWindow* rows = layer_rows(panel);
  ASSERT_NE(rows, nullptr);
  const ImGuiID row = ImHashStr("row", 0, ImHashData(&group, sizeof group, ImHashStr("group-row", 0, rows->ID)));
  const auto items = test::walk_items(panel.harness.ui, body, rows, 2.0f, 150.0f);
  ASSERT_TRUE(items.contains(row));
  const ImVec2 at(items.at(row).x, items.at(row).y + 8);
  panel.mark();
  panel.harness.ui.click(at);
  panel.harness.ui.frames(2, body);
  panel.harness.ui.click(at);
  panel.harness.ui.frames(2, body);
  EXPECT_EQ(read_layers_panel_item(app.session().document.identity).kind, ActiveItemKind::group);
  bool focus_asked = false;
  for (const application::ActionEvent& event : panel.sent()) focus_asked |= event.action == "layer.rename.focus";
  EXPECT_TRUE(focus_asked);
}

// In the smallest window's column a group, a controller or a layer
// inspected, a double click near the top or the bottom edge of a row of
// another kind: the first click swaps the inspector, and the toolbar, which
// shows Arrange only while a layer is inspected, takes a few points more
// or less; the rows stay where they were, so the pointer stays on the row
// in every frame and the second click lands on it: it becomes the
// inspected item and is asked for its name.
TEST(LayersPanelRows, ADoubleClickNamesTheRowUnderItsFirstClickWhateverTheInspectorBecomes) {
  enum class Kind { layer, group, adjustment };
  struct Case {
    const char* name;
    Kind inspected;
    Kind clicked;
  };
  const Case cases[] = {
      {"a group inspected, a layer row", Kind::group, Kind::layer},
      {"a controller inspected, a layer row", Kind::adjustment, Kind::layer},
      {"a layer inspected, a group row", Kind::layer, Kind::group},
      {"a layer inspected, a controller row", Kind::layer, Kind::adjustment},
      {"a group inspected, a controller row", Kind::group, Kind::adjustment},
      {"a controller inspected, a group row", Kind::adjustment, Kind::group},
  };
  for (const Case& c : cases) {
    for (const bool near_top : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (near_top ? ", near its top" : ", near its bottom"));
      PanelHarness panel("layers-double-click-kinds", ImVec2(184, 900));
      App& app = panel.app();
      for (int i = 0; i < 3; ++i) run(app, "layer.add");
      const std::vector<std::uint64_t> ids = layer_ids(app);
      // The clicked row among the two rows an inspected controller leaves in
      // view: a group around the top layer, or the top layer itself.
      const std::uint64_t member = c.clicked == Kind::group ? ids[3] : ids[1];
      run(app, "group.create",
          json::Value{{"name", "Face"}, {"members", json::Value::array({json::Value{{"kind", "layer"}, {"id", member}}})}});
      ASSERT_TRUE(app.session().document.layers.groups.has_value());
      const std::uint64_t group = app.session().document.layers.groups->groups.at(0).id;
      const json::Value created =
          run(app, "adjustment.create", json::Value{{"node_type", "compositing.levels"}, {"name", "Tone"}});
      const std::uint64_t adjustment = created["result"]["adjustment_id"].get<std::uint64_t>();
      panel.frame([&](App& shown) {
        const std::uint64_t identity = shown.session().document.identity;
        if (c.inspected == Kind::group) remember_active_group_in_layers_panel(identity, true, group);
        if (c.inspected == Kind::adjustment) remember_active_adjustment_in_layers_panel(identity, true, adjustment);
      });
      const test::HeadlessUi::Body body = panel.body([](App& shown) { show_layers_panel(shown); });
      panel.harness.ui.frames(3, body);
      const ImGuiWindow* rows = layer_rows(panel);
      ASSERT_NE(rows, nullptr);
      ASSERT_EQ(read_layers_panel_item(app.session().document.identity).kind,
                c.inspected == Kind::group        ? ActiveItemKind::group
                : c.inspected == Kind::adjustment ? ActiveItemKind::adjustment
                                                  : ActiveItemKind::none);
      // The top layer, the group or the controller.
      const int target = static_cast<int>(c.clicked == Kind::layer   ? ids[3]
                                          : c.clicked == Kind::group ? group
                                                                     : adjustment);
      const char* key = c.clicked == Kind::layer ? "layer-row" : c.clicked == Kind::group ? "group-row" : "adjustment-row";
      const ImGuiID row = ImHashStr("row", 0, ImHashData(&target, sizeof target, ImHashStr(key, 0, rows->ID)));
      // The walk meets the row within its first two points.
      const auto items = test::walk_items(panel.harness.ui, body, rows, 2.0f, 100.0f);
      ASSERT_TRUE(items.contains(row));
      const float height =
          c.clicked == Kind::layer ? layer_row_height(app.settings.ui) : item_row_height(app.settings.ui);
      const ImVec2 at(items.at(row).x, items.at(row).y + (near_top ? 0.0f : height - 4));
      panel.mark();
      for (int click = 0; click < 2; ++click) {
        panel.harness.ui.click(at);
        for (int frame = 0; frame < 2; ++frame) {
          panel.harness.ui.frame(body);
          EXPECT_EQ(test::hovered_item(panel.harness.ui), row) << "click " << click << ", frame " << frame;
        }
      }
      const LayersPanelActiveItem item = read_layers_panel_item(app.session().document.identity);
      const engine::Document& document = app.session().document;
      if (c.clicked == Kind::layer) {
        EXPECT_EQ(item.kind, ActiveItemKind::none);
        EXPECT_EQ(engine::collect_selected_layer_ids(document), std::vector<std::uint64_t>{ids[3]});
      } else {
        EXPECT_EQ(item.kind, c.clicked == Kind::group ? ActiveItemKind::group : ActiveItemKind::adjustment);
        EXPECT_EQ(item.id, c.clicked == Kind::group ? group : adjustment);
      }
      bool focus_asked = false;
      for (const application::ActionEvent& event : panel.sent()) focus_asked |= event.action == "layer.rename.focus";
      EXPECT_TRUE(focus_asked);
    }
  }
}

// A label as wide as the room it was measured for stays whole, though the
// room comes back from the button's edges a hair narrower; a short room
// still cuts it with "…".
TEST(LayersPanelText, ALabelAsWideAsItsRoomStaysWhole) {
  test::HeadlessUi ui;
  ui.frame([&](const ui::FrameInput&) {
    const float width = ImGui::GetFont()->CalcTextSizeA(13, FLT_MAX, 0, "Unlink").x;
    const float left = 1103.37f;
    const float room = (left + 6.5f + 18 + 4 + width + 6.5f - 6.5f) - (left + 6.5f + 18 + 4);
    EXPECT_EQ(elided_text("Unlink", nullptr, 13, room - 0.001f), "Unlink");
    const std::string cut = elided_text("Unlink", nullptr, 13, width / 2);
    EXPECT_LT(cut.size(), std::string("Unlink").size() + 3);
    EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
  });
}

// A menu entry whose label wraps breaks at the width the other entries
// give the menu instead of widening it.
TEST(LayersPanelMenus, AWrappedEntryTakesTheMenusWidth) {
  test::HeadlessUi ui;
  MenuEntryModel entry;
  entry.label = "Select Pixels from Selected Layers of a long translated name";
  entry.wraps = true;
  // The same menu with and without the entry, each in a window of its own.
  float label = 0;
  const auto menu_with = [&](bool wrapped) {
    float width = 0;
    const test::HeadlessUi::Body draw = [&](const ui::FrameInput&) {
      ImGui::Begin(wrapped ? "with" : "without", nullptr, ImGuiWindowFlags_NoDecoration);
      if (!ImGui::IsPopupOpen("menu")) ImGui::OpenPopup("menu");
      if (ImGui::BeginPopup("menu")) {
        ImGui::MenuItem("Duplicate Layer Twice");
        if (wrapped) (void)draw_menu_entry(entry, 13);
        width = ImGui::GetWindowWidth();
        ImGui::EndPopup();
      }
      label = ImGui::CalcTextSize(entry.label.c_str()).x;
      ImGui::End();
    };
    ui.frames(5, draw);
    return width;
  };
  const float without = menu_with(false);
  const float with_entry = menu_with(true);
  ASSERT_GT(without, 0);
  EXPECT_NEAR(with_entry, without, 1.0f);
  EXPECT_LT(with_entry, label);
}

}  // namespace
}  // namespace tavelu::desktop
