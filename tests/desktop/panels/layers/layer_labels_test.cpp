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

}  // namespace
}  // namespace tavelu::desktop
