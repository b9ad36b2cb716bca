// The label routines over the calling thread's language and catalog.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "i18n/labels.h"
#include "i18n/thread_translation.h"
#include "i18n/tr.h"

namespace tavelu::i18n {
namespace {

// The three catalogs differ in coverage on purpose: Japanese has all the keys, Chinese lacks the
// plugin and count texts, and Korean knows just "Layers". The gaps make the fall-back to English
// visible.
class Labels : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogMaps maps;
    maps[language_index(Language::zh_cn)] = {{"Layers", "图层"}, {"Layer {}", "图层 {}"}};
    maps[language_index(Language::ja)] = {{"Layers", "レイヤー"},
                                          {"Layer {}", "レイヤー {}"},
                                          {"@plugin/nodes/Blend", "ブレンド"},
                                          {"Transforming {count} layers and their linked masks.",
                                           "{count} 枚のレイヤーとリンクされたマスクを変形しています。"}};
    maps[language_index(Language::ko)] = {{"Layers", "레이어"}};
    install_thread_translation_catalog(derive_catalog_tables(std::move(maps)));
    // Routines such as tr take no language argument and read the thread's current one, so it has
    // to be set next to the catalog.
    set_current_language(Language::ja);
  }
  void TearDown() override {
    install_thread_translation_catalog(nullptr);
    set_current_language(Language::en);
  }
};

TEST_F(Labels, PlainTextsAndOwnedStrings) {
  EXPECT_STREQ(tr("Layers"), "レイヤー");
  EXPECT_STREQ(tr("Layer 12"), "レイヤー 12");
  const std::string status = "Ready to Paint";
  // This compares addresses, not characters. A text without a translation comes back as the
  // caller's own buffer, so such a result must not outlive the string that was passed in.
  EXPECT_EQ(tr(status).c_str(), status.c_str());
  EXPECT_EQ(tr_format("Transforming {count} layers and their linked masks.", {arg("count", 3)}),
            "3 枚のレイヤーとリンクされたマスクを変形しています。");
  EXPECT_EQ(tr_format("Layer {}", {4}), "レイヤー 4");
  // The key comes back untranslated although Japanese has an entry for it.
  EXPECT_EQ(tr_key("Layers"), std::string_view("Layers"));
  // The error code stays as it is; the message after it is translated, here through the pattern
  // "Layer {}".
  EXPECT_EQ(translate_action_error({"invalid_arguments", "Layer 2"}), "invalid_arguments: レイヤー 2");

  // An unchanged owned text is handed back itself, its buffer included.
  std::string long_text = "A text long enough to live outside the string";
  // At 45 characters the text is kept on the heap, so a move hands over the same address. A short
  // string would sit inside the object and its address would change even without a needless copy.
  const char* buffer = long_text.data();
  std::string same = translate_string(std::move(long_text));
  EXPECT_EQ(same.data(), buffer);
  EXPECT_EQ(translate_string("Layers"), "レイヤー");
}

TEST_F(Labels, AStyleStaysOnlyWithAnUnchangedText) {
  TextStyle bold;
  bold.strong = true;
  const WidgetText untranslated = std::make_shared<const RichText>(RichText{"Opacity", bold});
  const WidgetText translated = std::make_shared<const RichText>(RichText{"Layers", bold});
  EXPECT_EQ(translate_widget_text(untranslated), (RichText{"Opacity", bold}));
  EXPECT_EQ(translate_widget_text(translated), (RichText{"レイヤー", {}}));
  EXPECT_EQ(translate_widget_text(WidgetText{std::string("Layers")}), (RichText{"レイヤー", {}}));
  const WidgetText kept = translate_rich_text(RichText{"Opacity", bold});
  // std::get throws if the result holds a plain string, so this also checks that a rich text stays
  // a shared rich text.
  EXPECT_EQ(*std::get<std::shared_ptr<const RichText>>(kept), (RichText{"Opacity", bold}));
  const WidgetText changed = translate_rich_text(RichText{"Layers", bold});
  EXPECT_EQ(*std::get<std::shared_ptr<const RichText>>(changed), (RichText{"レイヤー", {}}));
  EXPECT_EQ(translated_widget_text("Layers"), (RichText{"レイヤー", {}}));
  EXPECT_EQ(translated_rich_text(std::string("Layers")), (RichText{"レイヤー", {}}));
}

TEST_F(Labels, PluginTexts) {
  EXPECT_EQ(plugin_text_key("nodes", "Blend"), "@plugin/nodes/Blend");
  EXPECT_EQ(translate_plugin_text("nodes", Language::ja, "Blend"), "ブレンド");
  // No key of its own: the program's catalog; no plugin id: the plain text.
  EXPECT_EQ(translate_plugin_text("nodes", Language::ja, "Layers"), "レイヤー");
  EXPECT_EQ(translate_plugin_text("", Language::ja, "Blend"), "Blend");
  // English never forms a plugin key.
  EXPECT_EQ(translate_plugin_text("nodes", Language::en, "Blend"), "Blend");
  // Unlike translate_plugin_text, this takes no language and uses the thread's, which the set-up
  // made Japanese.
  EXPECT_EQ(translate_plugin_label("nodes", "Blend"), (RichText{"ブレンド", {}}));
  TextStyle bold;
  bold.strong = true;
  const WidgetText other = std::make_shared<const RichText>(RichText{"Other", bold});
  // Neither the plugin's key nor the program's catalog has "Other", so the text is unchanged and
  // keeps its bold style.
  EXPECT_EQ(translate_plugin_widget_text("nodes", other), (RichText{"Other", bold}));
}

TEST_F(Labels, SearchTextsNameEveryLanguage) {
  // The order is English, Chinese, Japanese, Korean.
  EXPECT_EQ(build_search_text("Layers"), "Layers 图层 レイヤー 레이어");
  // Korean has no "Layer {}" pattern, so its place is taken by the English text. Repeats are not
  // removed, and the result has four parts even when no catalog is installed.
  EXPECT_EQ(build_search_text("Layer 3"), "Layer 3 图层 3 レイヤー 3 Layer 3");
  EXPECT_EQ(build_plugin_search_text("nodes", "Blend"), "Blend Blend ブレンド Blend");
  install_thread_translation_catalog(nullptr);
  EXPECT_EQ(build_search_text("Layers"), "Layers Layers Layers Layers");
}

}  // namespace
}  // namespace tavelu::i18n
