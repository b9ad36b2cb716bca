// The snapshot reader against a reference written apart with serde
// (fixtures/reference_layout.rs, table made by fixtures/generate.py): every
// text reads, or not, as the reference says, and to the same layout and
// known panels.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "desktop/docking/layout_text.h"

namespace tavelu::desktop {
namespace {

// Rebuilds a read layout snapshot as JSON in the reference's shape and compares it with the
// reference's own answer for the same text. The builders nest as the layout does: answer_form
// calls surface, which calls tree and window, and tree calls node for each entry, down to points
// and numbers. The test walks a table file line by line, decodes the text before the tab, reads it
// and checks either the refusal or the rebuilt JSON. The JSON is built from the fields and not by
// the layout writer, so a fault shared by reader and writer still shows.
json::Value number(float value) { return json::Value(static_cast<double>(value)); }

json::Value point(const DockPoint& p) { return json::Value{{"x", number(p.x)}, {"y", number(p.y)}}; }
json::Value rect(const DockRect& r) { return json::Value{{"min", point(r.min)}, {"max", point(r.max)}}; }

// The form is called only when a value is present; an empty optional becomes null, so the member
// itself stays in the object. Functions such as rect and point are passed by name, which stops
// compiling if one of them gets an overload.
template <typename T, typename F>
json::Value optional(const std::optional<T>& value, F&& form) {
  return value ? form(*value) : json::Value(nullptr);
}

json::Value tab(const PanelTab& t) {
  // The kind's numeric value indexes the name table, so the names must stand in the order of the
  // PanelKind enumerators.
  const std::string name(panel_kind_names[static_cast<std::size_t>(t.kind)]);
  // Only a plugin tab carries its key, as a one-member object; a built-in tab is the bare name, so
  // a key on it would not take part in the comparison.
  return t.kind == PanelKind::plugin ? json::Value{{name, t.key}} : json::Value(name);
}

json::Value node(const DockNode& n) {
  if (const DockLeaf* leaf = leaf_of(n)) {
    json::Value tabs = json::Value::array();
    for (const PanelTab& t : leaf->tabs) tabs.push_back(tab(t));
    return json::Value{{"Leaf",
                        {{"rect", rect(leaf->rect)}, {"viewport", rect(leaf->viewport)}, {"tabs", tabs},
                         {"active", leaf->active}, {"scroll", number(leaf->scroll)}, {"collapsed", leaf->collapsed}}}};
  }
  if (const DockSplit* split = split_of(n)) {
    // The axis is not a member of its own: it picks the name that wraps the split's fields.
    return json::Value{{split->axis == SplitAxis::vertical ? "Vertical" : "Horizontal",
                        {{"rect", rect(split->rect)},
                         {"fraction", number(split->fraction)},
                         {"fully_collapsed", split->fully_collapsed},
                         {"collapsed_leaf_count", split->collapsed_leaf_count}}}};
  }
  return "Empty";
}

json::Value tree(const DockTree& t) {
  json::Value nodes = json::Value::array();
  // Empty slots are written too, because a node's index decides its place in the tree and dropping
  // one would shift the rest.
  for (const DockNode& n : t.nodes) nodes.push_back(node(n));
  return json::Value{{"nodes", nodes},
                     {"focused_node", optional(t.focused_node, [](std::size_t i) { return json::Value(i); })},
                     {"collapsed", t.collapsed},
                     {"collapsed_leaf_count", t.collapsed_leaf_count}};
}

json::Value window(const FloatingWindowState& w) {
  return json::Value{{"screen_rect", optional(w.screen_rect, rect)},
                     {"dragged", w.dragged},
                     {"next_position", optional(w.next_position, point)},
                     {"next_size", optional(w.next_size, point)},
                     {"expanded_height", optional(w.expanded_height, number)},
                     {"new", w.is_new},
                     {"minimized", w.minimized}};
}

json::Value surface(const DockSurface& s) {
  if (const auto* main = std::get_if<MainSurface>(&s)) return json::Value{{"Main", tree(main->tree)}};
  // A window surface is a two-element array, the tree first and the window state second.
  if (const auto* floating = std::get_if<WindowSurface>(&s))
    return json::Value{{"Window", json::Value::array({tree(floating->tree), window(floating->window)})}};
  return "Empty";
}

// The read snapshot in the reference's answer form.
json::Value answer_form(const LayoutSnapshot& snapshot) {
  const DockLayout& l = snapshot.layout;
  json::Value surfaces = json::Value::array();
  for (const DockSurface& s : l.surfaces) surfaces.push_back(surface(s));
  const DockLeafTexts& leaf = l.translations.leaf;
  const json::Value texts{
      {"tab_context_menu",
       {{"close_button", l.translations.tab_context_menu.close_button},
        {"eject_button", l.translations.tab_context_menu.eject_button}}},
      {"leaf",
       {{"close_button_disabled_tooltip", leaf.close_button_disabled_tooltip},
        {"close_all_button", leaf.close_all_button},
        {"close_all_button_menu_hint", leaf.close_all_button_menu_hint},
        {"close_all_button_modifier_hint", leaf.close_all_button_modifier_hint},
        {"close_all_button_modifier_menu_hint", leaf.close_all_button_modifier_menu_hint},
        {"close_all_button_disabled_tooltip", leaf.close_all_button_disabled_tooltip},
        {"minimize_button", leaf.minimize_button},
        {"minimize_button_menu_hint", leaf.minimize_button_menu_hint},
        {"minimize_button_modifier_hint", leaf.minimize_button_modifier_hint},
        {"minimize_button_modifier_menu_hint", leaf.minimize_button_modifier_menu_hint}}}};
  return json::Value{
      {"known_panels", snapshot.known_panels},
      {"layout",
       {{"surfaces", surfaces},
        {"focused_surface", optional(l.focused_surface, [](std::size_t i) { return json::Value(i); })},
        {"translations", texts}}}};
}

std::string unhex(std::string_view hex) {
  std::string bytes;
  // Two hex digits make one byte, so "7b22" gives an opening brace and a quote. The bound i + 1 <
  // size drops an odd last digit instead of reading past the end.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

TEST(LayoutSnapshotReference, ReadsAsTheReferenceReads) {
  std::ifstream table(std::string(TAVELU_SOURCE_DIR) + "/tests/desktop/docking/fixtures/layout_snapshot_cases.txt");
  ASSERT_TRUE(table.is_open());
  std::string line;
  std::size_t cases = 0;
  std::size_t read_cases = 0;
  while (std::getline(table, line)) {
    // Hex digits contain no tab, so the first tab is the end of the text even if the answer holds
    // more.
    const std::size_t tab_at = line.find('\t');
    ASSERT_NE(tab_at, std::string::npos);
    const std::string text = unhex(std::string_view(line).substr(0, tab_at));
    const std::string answer = line.substr(tab_at + 1);
    SCOPED_TRACE(text);
    ++cases;
    const auto read = read_workspace_layout_snapshot(text);
    if (answer == "none") {
      EXPECT_FALSE(read.has_value());
      continue;
    }
    ASSERT_TRUE(answer.starts_with("ok "));
    // This has to stop the test, since the snapshot is dereferenced below.
    ASSERT_TRUE(read.has_value());
    ++read_cases;
    // Skips the three characters of "ok " and parses the rest as the expected JSON.
    const auto expected = json::parse(std::string_view(answer).substr(3));
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(answer_form(*read), *expected);
  }
  // The loop passes without checking anything on an empty table, so these floors catch a truncated
  // one. The second makes sure that enough of the cases are read and not just refused.
  EXPECT_GT(cases, 300u);
  EXPECT_GT(read_cases, 40u);
}

}  // namespace
}  // namespace tavelu::desktop
