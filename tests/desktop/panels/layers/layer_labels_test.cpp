// How layers are named in a translated interface: an unnamed layer in the
// interface's language wherever it is shown, a name the artist gave as it
// is, and a new group's name in that language. The translations are a
// catalog of this test's own, written in Latin letters so the frames' font
// draws them.

#include "desktop/panels/layers/layer_labels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../panel_harness.h"
#include "application/session/executor.h"
#include "desktop/panels/layers/arrange_popup.h"
#include "desktop/panels/layers/layers_panel.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/toolbar.h"
#include "i18n/thread_translation.h"
#include "layer_documents.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

using testing::layer_document;

// A Japanese catalog of the test's own for as long as it lives.
struct TestJapanese {
  TestJapanese() {
    i18n::CatalogMaps maps;
    maps[i18n::language_index(i18n::Language::ja)] = {{"Layer {}", "Ebene {}"},
                                                      {"Group {}", "Gruppe {}"},
                                                      {"Painting Layer", "Malebene"},
                                                      {"Undo", "Zurueck"}};
    i18n::install_thread_translation_catalog(i18n::derive_catalog_tables(std::move(maps)));
    i18n::set_current_language(i18n::Language::ja);
  }
  ~TestJapanese() {
    i18n::set_current_language(i18n::Language::en);
    i18n::install_thread_translation_catalog(nullptr);
  }
};

TEST(LayerLabels, UnnamedLayersInTheInterfacesLanguageNamesAsGiven) {
  engine::Document document = layer_document(4);
  auto& records = document.layers.records;
  records[1].name = "Undo";
  records[3].name = "Layer 03";  // what the unnamed layer at position 2 shows in English
  const TestJapanese japanese;
  struct Case {
    std::uint64_t position;
    std::string row;
    std::string display;
  };
  const Case cases[] = {
      {0, "Ebene 01", "Ebene 01"},
      {1, "Undo", "Undo"},
      {2, "Ebene 03", "Ebene 03  #" + std::to_string(records[2].id)},
      {3, "Layer 03", "Layer 03  #" + std::to_string(records[3].id)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(layer_row_label(records[c.position].name, c.position), c.row);
    EXPECT_EQ(layer_display_label(document, c.position), c.display);
  }
  EXPECT_EQ(new_group_name(document), "Gruppe " + std::to_string(document.layers.next_group_id));
}

json::Value run(App& app, std::string_view action, json::Value args) {
  auto answer = application::execute_action(app.session(), Action{std::string(action), std::move(args), std::nullopt}, true);
  EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
  return answer.ok() ? *answer : json::Value();
}

// The Arrange popup names the painting layer as its row does.
TEST(LayerLabels, ArrangeNamesThePaintingLayerAsItsRowDoes) {
  struct Case {
    const char* name;  // given to the painting layer; empty for none
    const char* shown;
  };
  const Case cases[] = {{"", "Malebene: Ebene 02"}, {"Undo", "Malebene: Undo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    PanelHarness panel("arrange-labels", ImVec2(480, 600));
    App& app = panel.app();
    run(app, "layer.add", json::Value::object());
    const auto& records = app.session().document.layers.records;
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(app.session().document.layers.active, 1u);
    if (*c.name != '\0') run(app, "layer.rename", json::Value{{"layer_id", records[1].id}, {"name", c.name}});
    const TestJapanese japanese;
    std::vector<Action> pending;
    const auto body = [&](App& shown) { show_arrange_button(shown, pending, 60.0f); };
    panel.frame(body);
    panel.harness.ui.click(ImVec2(12, 8));
    // A popup finds its size in its first frames.
    panel.frames(4, body);
    const std::vector<test::DrawnText> texts = test::drawn_texts(panel.harness.ui);
    EXPECT_TRUE(test::find_drawn_text(texts, c.shown));
  }
}

// The painting layer sits in a group and another layer shows the same
// name: Arrange and the group and controller inspectors still name it as
// its row does, with neither the group nor the id.
TEST(LayerLabels, ThePaintingLayerLineNamesTheLayerAsItsRowDoesBesideGroupsAndTwins) {
  enum class View { arrange, group, adjustment };
  struct Case {
    const char* name;  // of the painting layer and of its twin below; empty for none
    View view;
    const char* shown;
  };
  const Case cases[] = {
      {"Ink", View::arrange, "Malebene: Ink"},
      {"Ink", View::group, "Malebene: Ink"},
      {"Ink", View::adjustment, "Malebene: Ink"},
      {"", View::arrange, "Malebene: Ebene 02"},
      {"", View::group, "Malebene: Ebene 02"},
      {"", View::adjustment, "Malebene: Ebene 02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shown) + ", view " + std::to_string(static_cast<int>(c.view)));
    PanelHarness panel("painting-layer-line", ImVec2(480, 900));
    App& app = panel.app();
    run(app, "layer.add", json::Value::object());
    run(app, "layer.add", json::Value::object());
    const auto& layers = app.session().document.layers;
    ASSERT_EQ(layers.records.size(), 3u);
    const std::uint64_t painting = layers.records[1].id;
    run(app, "layer.selection.set", json::Value{{"layer_ids", {painting}}, {"active_layer_id", painting}});
    // The twin: the same name, or the name the unnamed one shows in English.
    const std::string name = c.name;
    if (!name.empty()) run(app, "layer.rename", json::Value{{"layer_id", painting}, {"name", name}});
    run(app, "layer.rename", json::Value{{"layer_id", layers.records[0].id}, {"name", name.empty() ? "Layer 02" : name}});
    run(app, "group.create",
        json::Value{{"name", "Face"}, {"members", json::Value::array({json::Value{{"kind", "layer"}, {"id", painting}}})}});
    ASSERT_TRUE(layers.groups.has_value());
    const std::uint64_t group = layers.groups->groups.at(0).id;
    const json::Value created =
        run(app, "adjustment.create", json::Value{{"node_type", "compositing.levels"}, {"name", "Tone"}});
    const std::uint64_t adjustment = created["result"]["adjustment_id"].get<std::uint64_t>();
    ASSERT_EQ(layers.records[layers.active].id, painting);
    const TestJapanese japanese;
    panel.frame([&](App& shown) {
      const std::uint64_t identity = shown.session().document.identity;
      if (c.view == View::group) remember_active_group_in_layers_panel(identity, true, group);
      if (c.view == View::adjustment) remember_active_adjustment_in_layers_panel(identity, true, adjustment);
    });
    const test::HeadlessUi::Body body = panel.body([](App& shown) { show_layers_panel(shown); });
    panel.harness.ui.frames(3, body);
    if (c.view == View::arrange) {
      const auto button = test::find_drawn_text(test::drawn_texts(panel.harness.ui), "Arrange");
      ASSERT_TRUE(button.has_value());
      panel.harness.ui.click(button->centre());
      // A popup finds its size in its first frames.
      panel.harness.ui.frames(4, body);
    }
    const std::vector<test::DrawnText> texts = test::drawn_texts(panel.harness.ui);
    EXPECT_TRUE(test::find_drawn_text(texts, c.shown));
    for (const test::DrawnText& text : texts) {
      if (text.text.starts_with("Malebene")) {
        EXPECT_EQ(text.text, c.shown);
      }
    }
  }
}

}  // namespace
}  // namespace tavelu::desktop
