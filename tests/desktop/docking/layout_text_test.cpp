// The layout text and the snapshot: golden texts written apart from the
// writer (dock_reference.py, frozen by SHA-256), what the reader refuses and
// accepts, and round trips.

#include "desktop/docking/layout_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/sha256.h"
#include "desktop/docking/default_layout.h"
#include "dock_fixtures.h"
#include "reference_script.h"

namespace tavelu::desktop {
namespace {

using namespace testing;

// sha256 of the texts dock_reference.py prints (see TextsReference below).
constexpr const char* layout_text_sha256 = "65ac731d45f8ad43f443c36ef6e5021f981605f17f933a6a37f6655f7bfa4123";
// The snapshot also lists the ids of the panel table, so adding or removing a built-in panel
// changes this hash while the layout's hash stays the same.
constexpr const char* snapshot_text_sha256 = "e70bf882740b55590502258e6d7fcc71b5a9e003f0a03c0ff221639b26010081";

DockLayout canvas_layout() {
  DockLayout result = layout({main_surface({leaf({tab(PanelKind::canvas)})})});
  // Both focus indices are set, so the golden text holds numbers for them and not null.
  result.focused_surface = 0;
  std::get<MainSurface>(result.surfaces[0]).tree.focused_node = 0;
  return result;
}

std::string layout_text(const DockLayout& source) {
  auto text = dock_layout_to_json_text(source);
  // ASSERT cannot be used in a function that returns a value, so a failed write is recorded here
  // and an empty string returned. Two failed writes would compare equal, but the test has failed
  // by then.
  EXPECT_TRUE(text.ok());
  return text.ok() ? *text : std::string();
}

TEST(LayoutText, GoldenTextsOfOneCanvasLeaf) {
  const std::string text = layout_text(canvas_layout());
  // A hash mismatch does not say where the texts differ, so the whole text is printed with it.
  EXPECT_EQ(sha256_hex(text), layout_text_sha256) << text;
  auto snapshot = layout_snapshot_to_json_text(canvas_layout(), builtin_panels());
  ASSERT_TRUE(snapshot.ok());
  EXPECT_EQ(sha256_hex(*snapshot), snapshot_text_sha256) << *snapshot;
  // Pins the two-space indent, the dock as first member, the version as last, and the missing
  // newline at the end.
  EXPECT_TRUE(snapshot->starts_with("{\n  \"dock\": {"));
  EXPECT_TRUE(snapshot->ends_with("\n  \"version\": 1\n}"));
}

// The script still prints the frozen texts.
TEST(LayoutText, TextsReference) {
  const auto texts = tavelu::testing::reference_json_lines("tests/desktop/docking/dock_reference.py texts");
  // Must stop the test on any other count, since both lines are indexed below: the layout first,
  // then the snapshot.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]["sha256"], layout_text_sha256);
  EXPECT_EQ(texts[1]["sha256"], snapshot_text_sha256);
  // Compares the text itself as well, so a difference shows as readable text and not just as
  // another hash.
  EXPECT_EQ(texts[0]["text"], layout_text(canvas_layout()));
}

TEST(LayoutText, DependsOnlyOnTheArrangement) {
  DockLayout moved = canvas_layout();
  // A reference into moved, so the changes below land in that layout.
  DockLeaf& canvas = *leaf_at(moved, 0, 0);
  canvas.rect = DockRect{{10, 20}, {300, 400}};
  canvas.viewport = DockRect{{11, 21}, {299, 399}};
  moved.translations.tab_context_menu.eject_button = "Auswerfen";
  // Rectangles of docked leaves and the translated words are left out of the text, so moving a
  // leaf or changing the language does not make the arrangement look edited.
  EXPECT_EQ(layout_text(moved), layout_text(canvas_layout()));
  canvas.scroll = 3.5f;
  // The counterpart: scroll is part of the text. Without this check a writer that ignored every
  // change would pass.
  EXPECT_NE(layout_text(moved), layout_text(canvas_layout()));
}

TEST(LayoutText, NumberForms) {
  DockLayout source = layout({main_surface({split(SplitAxis::horizontal, 0.32f), leaf({tab(PanelKind::canvas)}),
                                            leaf({plugin_tab(4294967295u)})}),
                              window_surface({leaf({tab(PanelKind::layers)})})});
  // Goes below zero here and to 2147483647, the largest signed 32-bit value, in the split below,
  // so the count has to be written as a signed integer.
  std::get<MainSurface>(source.surfaces[0]).tree.collapsed_leaf_count = -3;
  std::get<DockSplit>(std::get<MainSurface>(source.surfaces[0]).tree.nodes[0]).collapsed_leaf_count = 2147483647;
  FloatingWindowState& window = std::get<WindowSurface>(source.surfaces[1]).window;
  // JSON has no form for infinity, so this y is expected as null while the x beside it stays 1.5.
  window.screen_rect = DockRect{{1.5f, std::numeric_limits<float>::infinity()}, {640, 480}};
  window.expanded_height = 0.1f;
  const std::string text = layout_text(source);
  // Floats are written in the short decimal form. Widened to double first, 0.32f would come out as
  // 0.3199999928474426.
  EXPECT_NE(text.find("\"fraction\": 0.32,"), std::string::npos);
  // A whole number keeps its decimal part when the field is a float.
  EXPECT_NE(text.find("\"scroll\": 0.0,"), std::string::npos);
  // The largest unsigned 32-bit key; through a signed 32-bit type it would come out as -1.
  EXPECT_NE(text.find("\"Plugin\": 4294967295"), std::string::npos);
  EXPECT_NE(text.find("\"collapsed_leaf_count\": -3"), std::string::npos);
  EXPECT_NE(text.find("\"collapsed_leaf_count\": 2147483647"), std::string::npos);
  // A window's rectangle is kept, a value that is not finite as null.
  EXPECT_NE(text.find("\"x\": 1.5,\n"), std::string::npos);
  EXPECT_NE(text.find("\"y\": null\n"), std::string::npos);
  EXPECT_NE(text.find("\"expanded_height\": 0.1,"), std::string::npos);
  EXPECT_NE(text.find("\"next_position\": null,"), std::string::npos);
  EXPECT_NE(text.find("\"tabs\": [\n"), std::string::npos);
  EXPECT_FALSE(text.ends_with("\n"));
}

TEST(LayoutText, ASnapshotReadsBackAsWritten) {
  const configuration::Appearance appearance;
  DockLayout source = build_default_dock_layout(appearance, 1360);
  // Replaces the leaf at index 4 with two tabs, the second active, so that a plugin key and an
  // active index other than 0 make the round trip.
  std::get<MainSurface>(source.surfaces[0]).tree.nodes[4] = leaf({tab(PanelKind::canvas), plugin_tab(77)}, 1);
  // The empty surface sits between the main one and the window, which makes the window index 2. A
  // reader or writer that dropped empty surfaces would move it to 1 and leave the focus below
  // pointing past the end.
  source.surfaces.push_back(EmptySurface{});
  source.surfaces.push_back(window_surface({leaf({plugin_tab(0)})}));
  FloatingWindowState& window = std::get<WindowSurface>(source.surfaces[2]).window;
  window.screen_rect = DockRect{{80, 80}, {720, 540}};
  window.next_size = DockPoint{640, 460};
  window.is_new = false;
  window.minimized = true;
  source.focused_surface = 2;
  // Live rectangles and the texts do not survive; everything else does.
  DockLayout live = source;
  leaf_at(live, 0, 4)->rect = DockRect{{1, 2}, {3, 4}};
  live.translations.leaf.minimize_button = "Minimieren";

  PanelTable panels = builtin_panels();
  add_plugin_panel(panels, "zz.tool");
  auto text = layout_snapshot_to_json_text(live, panels);
  ASSERT_TRUE(text.ok());
  const auto read = read_workspace_layout_snapshot(*text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->layout, source);
  std::vector<std::string> ids;
  // The ids are collected in the table's own iteration order, so the comparison below checks their
  // order too.
  for (const auto& [id, definition] : panels) ids.push_back(id);
  EXPECT_EQ(read->known_panels, ids);

  // The bare layout text reads too, with the default known panels.
  const auto bare = read_workspace_layout_snapshot(layout_text(live));
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(bare->layout, source);
  EXPECT_EQ(bare->known_panels, default_known_panels());
}

// Texts of one canvas leaf with `tab` for its tab and `extra` spliced in
// after the dock's opening brace, so each case changes one thing.
std::string snapshot_with(const std::string& tab, const std::string& head = "\"version\":1,") {
  // The tab argument goes into the tabs array as raw JSON, so it can also hold two tabs separated
  // by a comma. The head goes before the dock member and must be empty or end in a comma. The rect
  // is spelled as objects and the viewport as arrays, and the last text record has a member the
  // reader does not know, so each case that reads covers these as well.
  return "{" + head + R"("dock":{"surfaces":[{"Main":{"nodes":[{"Leaf":{"rect":{"min":{"x":0,"y":0},"max":{"x":0,"y":0}},)"
         R"("viewport":[[0,0],[0,0]],"tabs":[)" + tab +
         R"(],"active":0,"scroll":0,"collapsed":false}}],"collapsed":false,"collapsed_leaf_count":0}}],)"
         R"("translations":{"tab_context_menu":{"close_button":"C","eject_button":"E"},)"
         R"("leaf":{"close_button_disabled_tooltip":"a","close_all_button":"b","close_all_button_menu_hint":"c",)"
         R"("close_all_button_modifier_hint":"d","close_all_button_modifier_menu_hint":"e",)"
         R"("close_all_button_disabled_tooltip":"f","minimize_button":"g","minimize_button_menu_hint":"h",)"
         R"("minimize_button_modifier_hint":"i","minimize_button_modifier_menu_hint":"j","unknown":1}}}})";
}

TEST(LayoutText, ReaderTable) {
  struct Case {
    const char* name;
    std::string text;
    bool reads;
  };
  // Keys are taken over the whole unsigned 32-bit range: 4294967295 reads, and 4294967296, one
  // more, does not. A key or version must be written as an integer, so 1.0 is refused for both. A
  // missing version is accepted, but null is not. The doubled canvas is well-formed JSON that only
  // the layout check turns away.
  const std::vector<Case> cases = {
      {"canvas", snapshot_with(R"("Canvas")"), true},
      {"canvas as a one-member object", snapshot_with(R"({"Canvas":null})"), true},
      {"canvas with content", snapshot_with(R"({"Canvas":0})"), false},
      {"plugin key 0", snapshot_with(R"({"Plugin":0})"), true},
      {"plugin key 4294967295", snapshot_with(R"({"Plugin":4294967295})"), true},
      {"plugin key 4294967296", snapshot_with(R"({"Plugin":4294967296})"), false},
      {"plugin key -1", snapshot_with(R"({"Plugin":-1})"), false},
      {"plugin key 1.0", snapshot_with(R"({"Plugin":1.0})"), false},
      {"plugin without a key", snapshot_with(R"("Plugin")"), false},
      {"an unknown tab", snapshot_with(R"("Palette")"), false},
      {"a two-member tab", snapshot_with(R"({"Canvas":null,"Layers":null})"), false},
      {"no version", snapshot_with(R"("Canvas")", ""), true},
      {"version 2", snapshot_with(R"("Canvas")", R"("version":2,)"), false},
      {"version 1.0", snapshot_with(R"("Canvas")", R"("version":1.0,)"), false},
      {"version \"1\"", snapshot_with(R"("Canvas")", R"("version":"1",)"), false},
      {"version null", snapshot_with(R"("Canvas")", R"("version":null,)"), false},
      {"not JSON", "{\"dock\":", false},
      {"a layout failing the check", snapshot_with(R"("Canvas","Canvas")"), false},
      {"an empty surface list", R"({"surfaces":[],"translations":{}})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text is added to the message because each case differs from the others in a few
    // characters only.
    EXPECT_EQ(read_workspace_layout_snapshot(c.text).has_value(), c.reads) << c.text;
  }
  // The texts as read are kept.
  const auto read = read_workspace_layout_snapshot(snapshot_with(R"({"Plugin":0})"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->layout.translations.tab_context_menu.close_button, "C");
  EXPECT_EQ(read->layout.translations.leaf.minimize_button_modifier_menu_hint, "j");
  // Key 0 is an ordinary plugin key and must not be taken for a missing one.
  EXPECT_EQ(leaf_at(read->layout, 0, 0)->tabs, (std::vector<PanelTab>{plugin_tab(0)}));
}

TEST(LayoutText, KnownPanelsFallBackToTheFourOldPanels) {
  struct Case {
    const char* member;
    std::vector<std::string> known;
  };
  // A missing, null or wrongly typed list falls back to the default and does not make the snapshot
  // unreadable. One bad element discards the list as a whole, so ["a",1] does not leave "a". An
  // empty list is a valid answer and stays empty.
  const std::vector<Case> cases = {
      {"", default_known_panels()},
      {R"("known_panels":null,)", default_known_panels()},
      {R"("known_panels":5,)", default_known_panels()},
      {R"("known_panels":["a",1],)", default_known_panels()},
      {R"("known_panels":[],)", {}},
      {R"("known_panels":["toolbox","a"],)", {"toolbox", "a"}},
  };
  // Spells out the default itself; the cases that compare with default_known_panels() would pass
  // whatever it returned.
  EXPECT_EQ(default_known_panels(), (std::vector<std::string>{"color", "brush", "navigator", "layers"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    // The member takes the place of the version, which may be left out, so the list is the only
    // thing that varies.
    const auto read = read_workspace_layout_snapshot(snapshot_with(R"("Canvas")", c.member));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->known_panels, c.known);
  }
}

TEST(LayoutText, RecordsMayComeAsArraysAndMembersInAnyOrder) {
  // Members out of order, records as arrays of their fields, an empty
  // optional as null.
  const std::string text =
      R"({"translations":{"leaf":{"close_button_disabled_tooltip":"a","close_all_button":"b",)"
      R"("close_all_button_menu_hint":"c","close_all_button_modifier_hint":"d",)"
      R"("close_all_button_modifier_menu_hint":"e","close_all_button_disabled_tooltip":"f","minimize_button":"g",)"
      R"("minimize_button_menu_hint":"h","minimize_button_modifier_hint":"i","minimize_button_modifier_menu_hint":"j"},)"
      R"("tab_context_menu":["C","E"]},"focused_surface":null,"surfaces":[)"
      R"({"Main":[[{"Leaf":[[[0,0],[0,0]],[[0,0],[0,0]],["Layers"],0,0.5,false]}],0,true,-1]},)"
      R"({"Window":[[[{"Leaf":[[[0,0],[0,0]],[[0,0],[0,0]],["Canvas"],0,0,false]}],null,false,0],)"
      R"([null,false,null,null,null,true,false]]}]})";
  const auto read = read_workspace_layout_snapshot(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->layout.focused_surface, std::nullopt);
  EXPECT_EQ(read->layout.translations.tab_context_menu.eject_button, "E");
  const DockTree& main = std::get<MainSurface>(read->layout.surfaces[0]).tree;
  // An array gives its fields by position. The main tree's array ends in 0,true,-1, which is the
  // focused node, the collapsed flag and the collapsed leaf count.
  EXPECT_EQ(main.focused_node, 0u);
  EXPECT_TRUE(main.collapsed);
  EXPECT_EQ(main.collapsed_leaf_count, -1);
  EXPECT_EQ(leaf_at(read->layout, 0, 0)->scroll, 0.5f);
  EXPECT_EQ(leaf_at(read->layout, 1, 0)->tabs, (std::vector<PanelTab>{tab(PanelKind::canvas)}));
  // The window state's array is [null,false,null,null,null,true,false], and its sixth place is the
  // "new" flag.
  EXPECT_TRUE(std::get<WindowSurface>(read->layout.surfaces[1]).window.is_new);

  // A window's pair with a third element, or a record array one field short, does not read.
  std::string long_pair = text;
  // Replaces the 12 characters that close the window state and its pair, putting a 0 between the
  // two brackets. The state stays whole and only the pair grows.
  long_pair.replace(long_pair.find("true,false]]"), 12, "true,false],0]");
  EXPECT_FALSE(read_workspace_layout_snapshot(long_pair).has_value());
  std::string short_record = text;
  // Takes the collapsed leaf count off the end of the main tree's array and leaves the other three
  // fields.
  short_record.replace(short_record.find("0,true,-1]"), 10, "0,true]");
  EXPECT_FALSE(read_workspace_layout_snapshot(short_record).has_value());
}

TEST(LayoutText, ReadsAtMostOneMebibyte) {
  const std::string text = snapshot_with(R"("Canvas")");
  // Stops the test before the subtraction below, which is unsigned and would wrap to a huge length
  // if the text were longer than the limit.
  ASSERT_LT(text.size(), max_layout_snapshot_bytes);
  // Spaces after the JSON do not change what it says, so this text and the one a byte longer
  // differ in size alone.
  const std::string padded = text + std::string(max_layout_snapshot_bytes - text.size(), ' ');
  ASSERT_EQ(padded.size(), 1048576u);
  EXPECT_TRUE(read_workspace_layout_snapshot(padded).has_value());
  EXPECT_FALSE(read_workspace_layout_snapshot(padded + " ").has_value());
}

}  // namespace
}  // namespace tavelu::desktop
