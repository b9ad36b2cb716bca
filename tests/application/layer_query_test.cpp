// Finding layers by what a layer list shows, and linking layers: the query
// reader's faults, the conditions as a table, full Unicode lower-casing
// (expected texts from Python's str.lower), and link edits with undo.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/layers/layer_query.h"
#include "application/session/session_snapshot.h"
#include "builtin_session.h"

namespace tavelu::application {
namespace {

using testing::BuiltinSession;

// Keeps the array's order and any duplicates, so comparing the result with an expected list checks
// the order of the matches as well as their membership.
std::vector<std::uint64_t> ids_of(const json::Value& array) {
  std::vector<std::uint64_t> ids;
  for (const json::Value& id : array) ids.push_back(id.get<std::uint64_t>());
  return ids;
}

TEST(LayerQueryReader, Faults) {
  struct Case {
    json::Value args;
    std::string message;
  };
  const std::string non_null = "Layer query fields must be a non-null object";
  const std::string single_line = "Layer search must be single-line and at most 512 UTF-8 bytes";
  // Null is refused with the same message as a non-object, even beside a valid field. The last
  // four rows break the search rule in different ways: one byte over the limit, then a tab, a
  // newline and U+0085, a control character that takes two bytes in UTF-8, so a check for single
  // bytes below 0x20 would not catch it.
  const Case cases[] = {
      {json::Value::array(), non_null},
      {{{"query", nullptr}}, non_null},
      {{{"visible", true}, {"locked", nullptr}}, non_null},
      {{{"name", "x"}},
       "unknown field `name`, expected one of `query`, `color_label`, `visible`, `locked`, `alpha_locked`, "
       "`pixel_locked`, `position_locked`, `selected`, `effective_visible`"},
      {{{"visible", 1}}, "invalid type: integer `1`, expected a boolean"},
      {{{"query", 3}}, "invalid type: integer `3`, expected a string"},
      {{{"color_label", "pink"}},
       "unknown variant `pink`, expected one of `none`, `red`, `orange`, `yellow`, `green`, `blue`, `violet`, `gray`"},
      {{{"query", std::string(513, 'a')}}, single_line},
      {{{"query", "a\tb"}}, single_line},
      {{{"query", "a\nb"}}, single_line},
      {{{"query", "a\xc2\x85"}}, single_line},
  };
  for (const Case& c : cases) {
    // The trace is cut to 80 characters so that the row with 513 letters does not flood a failure
    // report.
    SCOPED_TRACE(json::to_text(c.args).value().substr(0, 80));
    auto read = read_layer_query_fields(c.args);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), (ActionError{"invalid_layer_query", c.message}));
  }
  // Exactly 512 bytes is still accepted, which with the 513-byte row above pins the limit from
  // both sides. An object without fields is also valid and means no condition.
  EXPECT_TRUE(read_layer_query_fields({{"query", std::string(512, 'a')}}).ok());
  EXPECT_TRUE(read_layer_query_fields(json::Value::object()).ok());
}

// Six layers: 1 "Ink" red, 2 unnamed, 3 unnamed (shown as Layer 03), 4
// "ΟΔΟΣ ΣΟΦΊΑ" hidden, 5 "ÇİZİM" alpha-locked, 6 "Paper" inside a hidden
// group; layer 6 active, 1 also selected.
void build_search_document(BuiltinSession& s) {
  // The renames and flags refer to IDs 1 to 6, so the layers must exist first. The selection is
  // set last, after the grouping, so that the active layer and the selected list are those the
  // tests expect. The group made by `group_layers` holds layer 6 alone; layer 5 stays effectively
  // visible.
  s.grow_to(6);
  s.ok("layer.rename", {{"layer_id", 1}, {"name", "Ink"}});
  s.ok("layer.rename", {{"layer_id", 4}, {"name", "ΟΔΟΣ ΣΟΦΊΑ"}});
  s.ok("layer.rename", {{"layer_id", 5}, {"name", "ÇİZİM"}});
  s.ok("layer.rename", {{"layer_id", 6}, {"name", "Paper"}});
  s.ok("layer.set", {{"layer_id", 1}, {"color_label", "red"}});
  s.ok("layer.set", {{"layer_id", 4}, {"visible", false}});
  s.ok("layer.set", {{"layer_id", 5}, {"alpha_locked", true}});
  s.group_layers(5, 5, false);
  s.ok("layer.selection.set", {{"layer_ids", {1, 6}}, {"active_layer_id", 6}});
}

TEST(LayerQuery, Conditions) {
  BuiltinSession s;
  build_search_document(s);
  struct Case {
    const char* name;
    json::Value args;
    std::vector<std::uint64_t> ids;
  };
  // An unnamed layer matches through its shown name with or without the zero, so both "layer 03"
  // and "layer 3" find layer 3, while "layer 6" finds nothing because that layer is named Paper.
  // `visible` reads the layer's own flag and `effective_visible` also counts its group: layer 6
  // passes the first and fails the second. `locked` covers any kind of lock, so the alpha lock on
  // layer 5 is enough. Several conditions must all hold.
  const Case cases[] = {
      {"no condition", json::Value::object(), {1, 2, 3, 4, 5, 6}},
      {"an empty search", {{"query", ""}}, {1, 2, 3, 4, 5, 6}},
      {"the shown name of an unnamed layer", {{"query", "Layer 03"}}, {3}},
      {"in any case", {{"query", "lAYER 03"}}, {3}},
      {"a part of it", {{"query", "er 03"}}, {3}},
      {"the position without its padding", {{"query", "layer 3"}}, {3}},
      {"without its padding in any case", {{"query", "LaYeR 3"}}, {3}},
      {"a part without the padding", {{"query", "er 3"}}, {3}},
      {"the padding alone is no position", {{"query", "layer 6"}}, {}},
      {"every unnamed layer", {{"query", "layer 0"}}, {2, 3}},
      {"a named layer is not found by a default name", {{"query", "Layer 01"}}, {}},
      {"Greek capitals, final sigma", {{"query", "ΟΔΟΣ"}}, {4}},
      {"Greek as lower-cased", {{"query", "\xce\xbf\xce\xb4\xce\xbf\xcf\x82 \xcf\x83\xce\xbf\xcf\x86\xce\xaf\xce\xb1"}}, {4}},
      {"dotted capital I lower-cases with its dot",
       {{"query", "\xc3\xa7i\xcc\x87zi\xcc\x87m"}}, {5}},
      {"colour label", {{"color_label", "red"}}, {1}},
      {"hidden", {{"visible", false}}, {4}},
      {"visible inside a hidden group", {{"visible", true}, {"query", "paper"}}, {6}},
      {"effectively visible", {{"effective_visible", true}}, {1, 2, 3, 5}},
      {"not effectively visible", {{"effective_visible", false}}, {4, 6}},
      {"locked", {{"locked", true}}, {5}},
      {"no lock at all", {{"locked", false}}, {1, 2, 3, 4, 6}},
      {"alpha lock", {{"alpha_locked", true}}, {5}},
      {"selected: active and listed", {{"selected", true}}, {1, 6}},
      {"two conditions", {{"selected", true}, {"color_label", "red"}}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const json::Value found = s.ok("layer.query", c.args);
    EXPECT_EQ(ids_of(found["matching_layer_ids"]), c.ids);
    // `matched` counts the hits, while `total` stays at the six layers of the document whatever
    // the conditions are.
    EXPECT_EQ(found["matched"], c.ids.size());
    EXPECT_EQ(found["total"], 6);
    // This must stop the test on a mismatch, because the loop below indexes `layers` up to the
    // expected count.
    ASSERT_EQ(found["layers"].size(), c.ids.size());
    for (std::size_t k = 0; k < c.ids.size(); ++k) EXPECT_EQ(found["layers"][k]["id"], c.ids[k]);
  }
  const json::Value all = s.ok("layer.query");
  EXPECT_EQ(all["active_layer_id"], 6);
  EXPECT_EQ(all["selected_layer_ids"], (json::Value{1, 6}));
  EXPECT_EQ(all["drawing"], false);
  EXPECT_EQ(all["layer_links"], json::Value::array());
  // The answer carries the shown name for a layer that has none of its own, the same text that the
  // search compares.
  EXPECT_EQ(all["layers"][2]["name"], "Layer 03");
  // An unknown field sent through the action gets `invalid_arguments`, whereas the reader called
  // directly reports one as `invalid_layer_query`.
  EXPECT_EQ(s.refusal("layer.query", {{"shape", 1}}).code, "invalid_arguments");
}

TEST(LayerLinks, EditsAsOneMetadataStep) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::uint64_t>> before;  // link sets to make first
    json::Value args;
    json::Value sets;  // after
  };
  // Linking merges every set it touches: with {5, 7} in place, linking 2 and 5 gives {2, 5, 7},
  // and linking 2 and 3 bridges {1, 2} and {3, 4} into one set of four. Unlinking removes only the
  // layers named, but a set left with one member disappears, so taking 5 and 7 out of {2, 5, 7}
  // leaves no set at all.
  const Case cases[] = {
      {"linking joins a set", {{5, 7}}, {{"layer_ids", {2, 5}}, {"linked", true}}, {{2, 5, 7}}},
      {"unlinking one member", {{2, 5, 7}}, {{"layer_ids", {5}}, {"linked", false}}, {{2, 7}}},
      {"unlinking two leaves the last alone", {{2, 5, 7}}, {{"layer_ids", {5, 7}}, {"linked", false}},
       json::Value::array()},
      {"two sets become one", {{1, 2}, {3, 4}}, {{"layer_ids", {2, 3}}, {"linked", true}}, {{1, 2, 3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s;
    s.grow_to(7);
    for (const auto& set : c.before) s.ok("layer.links.set", {{"layer_ids", set}, {"linked", true}});
    // The links and the undo count are both read after the setup links were made. The edit must
    // then add exactly one history entry, even when it joins two sets, and one undo must return to
    // the setup links, not to an unlinked document.
    const json::Value before = s.ok("canvas.state")["layer_links"];
    const auto undo = s.document().history.undo.count;
    const json::Value state = s.ok("layer.links.set", c.args);
    EXPECT_EQ(state["layer_links"], c.sets);
    EXPECT_EQ(s.document().history.undo.count, undo + 1);
    s.ok("history.undo");
    EXPECT_EQ(s.ok("canvas.state")["layer_links"], before);
  }
}

TEST(LayerLinks, NothingToChangeAndRefusals) {
  BuiltinSession s;
  s.grow_to(3);
  const auto undo = s.document().history.undo.count;
  // Unlinking layers that belong to no set succeeds but records no undo step.
  EXPECT_EQ(s.ok("layer.links.set", {{"layer_ids", {1, 2}}, {"linked", false}})["layer_links"], json::Value::array());
  EXPECT_EQ(s.document().history.undo.count, undo);
  // IDs 1 and 9 satisfy the argument reader, being unique and positive. The refusal comes from the
  // check against the document, which has three layers, hence the code `layer_links` instead of
  // `invalid_layer_links`.
  EXPECT_EQ(s.refusal("layer.links.set", {{"layer_ids", {1, 9}}, {"linked", true}}),
            (ActionError{"layer_links", "Layer links require unique existing raster IDs; linking needs at least two"}));
  const json::Value links = s.ok("layer.links.query");
  // With no link set in the document the list is not empty: it still holds one ID.
  EXPECT_EQ(links["active_linked_layer_ids"], (json::Value{3}));
  EXPECT_EQ(links["version"], 1);
  // The argument check comes first, even during a contact.
  s.session.contact.recording = capture_atomic_snapshot(s.session, false);
  EXPECT_EQ(s.refusal("layer.links.set", {{"layer_ids", {1}}, {"linked", true}}),
            (ActionError{"invalid_layer_links", "Link at least two raster layers"}));
  // These arguments pass the reader, so it is now the open contact that causes the refusal.
  EXPECT_EQ(s.refusal("layer.links.set", {{"layer_ids", {1, 2}}, {"linked", true}}),
            (ActionError{"stroke_active", "Finish the current contact before changing layer links"}));
}

TEST(LayerLinks, Reader) {
  struct Case {
    json::Value args;
    std::string message;
  };
  const std::string ids = "Supply one to sixteen unique positive layer IDs";
  // The IDs are judged before the flag, and `linked` must be a real boolean: the integer 1 is not
  // converted. The minimum of two layers is checked last and applies only to linking.
  const Case cases[] = {
      {{{"linked", true}}, ids},
      {{{"layer_ids", {1, 1}}, {"linked", false}}, ids},
      {{{"layer_ids", {0}}, {"linked", false}}, ids},
      {{{"layer_ids", {1, 2}}}, "linked requires a boolean"},
      {{{"layer_ids", {1, 2}}, {"linked", 1}}, "linked requires a boolean"},
      {{{"layer_ids", {1}}, {"linked", true}}, "Link at least two raster layers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(json::to_text(c.args).value());
    const Status read = read_layer_links_arguments(c.args);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), (ActionError{"invalid_layer_links", c.message}));
  }
  // One ID is enough for unlinking. The reader sees only the arguments, never a document, so it
  // cannot tell whether layer 4 exists.
  EXPECT_TRUE(read_layer_links_arguments({{"layer_ids", {4}}, {"linked", false}}).ok());
}

}  // namespace
}  // namespace tavelu::application
