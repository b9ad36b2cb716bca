// Readers of "group.query" and "layer.query" answers: record shapes, their
// defaults and faults, and the turn of layer ids into layer positions.

#include "desktop/panels/layers/query_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layer_documents.h"

namespace tavelu::desktop {
namespace {

using ::testing::HasSubstr;

// Feeds small JSON texts to the query readers and checks either the records that come back or a
// telling part of the error message. The text goes through `parse` first, so the faults tested are
// those of shape and value, not of JSON syntax. The readers accept a record as an object with
// named members or as an array in a fixed member order, and both forms are tried. The last test
// starts from layer ids and checks that they turn into positions in a document's layer list, or
// that the read fails.
json::Value parse(const char* text) { return json::Value::parse(text); }

TEST(LayerQueryReaders, RecordShapesAndTheirFaults) {
  struct Case {
    const char* name;
    const char* json;
    const char* fault;  // a part of the message; empty when the read succeeds
  };
  // The keyed row leaves out three members of the nine-member positional form, the second one and
  // the two closing lists, and still reads. An array of three stops before members that have no
  // default, so it fails.
  const Case row_cases[] = {
      {"keyed", R"([{"kind":"layer","id":3,"depth":0,"name":"Ink","visible":true,"effective_visible":false}])", ""},
      {"positional", R"([["group",true,7,1,"Face",true,true,[1,2],[]]])", ""},
      {"too short", R"([["layer",false,3]])", "struct Row with 9 elements"},
      {"negative depth", R"([{"kind":"layer","id":3,"depth":-1,"name":"","visible":true,"effective_visible":true}])",
       "-1"},
      {"fractional depth", R"([{"kind":"layer","id":3,"depth":2.5,"name":"","visible":true,"effective_visible":true}])",
       "2.5"},
      {"missing name", R"([{"kind":"layer","id":3,"depth":0,"visible":true,"effective_visible":true}])",
       "missing field `name`"},
      {"not a list", R"({"kind":"layer"})", "sequence"},
  };
  for (const Case& c : row_cases) {
    SCOPED_TRACE(c.name);
    auto rows = read_query_row_list(parse(c.json));
    // The success case needs its own branch, since `HasSubstr("")` matches any message and would
    // prove nothing.
    if (*c.fault == '\0') {
      EXPECT_TRUE(rows.ok()) << rows.error();
    } else {
      ASSERT_FALSE(rows.ok());
      EXPECT_THAT(rows.error(), HasSubstr(c.fault));
    }
  }

  // In the two keyed cases the named value is the sole fault: the first leaves out `compositing`,
  // which is optional, and the second has a valid blend mode. The message must quote the rejected
  // word.
  const Case group_cases[] = {
      {"too short", R"([[1,"G",0]])", "struct Group with 12 elements"},
      {"unknown blend mode", R"([{"id":1,"name":"G","parent_id":0,"visible":true,"opacity":1,"blend_mode":"glow"}])",
       "glow"},
      {"unknown compositing",
       R"([{"id":1,"name":"G","parent_id":0,"visible":true,"opacity":1,"blend_mode":"normal","compositing":"knockout"}])",
       "knockout"},
  };
  for (const Case& c : group_cases) {
    SCOPED_TRACE(c.name);
    auto groups = read_query_group_list(parse(c.json));
    ASSERT_FALSE(groups.ok());
    EXPECT_THAT(groups.error(), HasSubstr(c.fault));
  }

  // Both record forms may be mixed in one list, the order is kept, and the unknown member `extra`
  // is ignored.
  auto entries = read_query_entry_list(parse(R"([["group",7],{"kind":"layer","id":2,"extra":1}])"));
  ASSERT_TRUE(entries.ok()) << entries.error();
  EXPECT_EQ(*entries, (std::vector<QueryEntry>{{"group", 7}, {"layer", 2}}));
  auto short_entry = read_query_entry_list(parse(R"([["group"]])"));
  ASSERT_FALSE(short_entry.ok());
  EXPECT_THAT(short_entry.error(), HasSubstr("struct Entry with 2 elements"));
}

TEST(LayerQueryReaders, AGroupWithoutItsOptionalMembersTakesTheDefaults) {
  // These six members are the required ones. The other six of the twelve are left out and must
  // take the defaults checked below.
  auto groups = read_query_group_list(
      parse(R"([{"id":4,"name":"Face","parent_id":2,"visible":false,"opacity":1,"blend_mode":"multiply"}])"));
  ASSERT_TRUE(groups.ok()) << groups.error();
  const QueryGroup& group = groups->at(0);
  EXPECT_EQ(group.id, 4u);
  EXPECT_EQ(group.parent_id, 2u);
  EXPECT_EQ(group.opacity, 1.0f);
  EXPECT_EQ(group.blend_mode, 1u);  // multiply
  EXPECT_EQ(group.compositing, engine::GroupCompositing::kIsolated);
  EXPECT_FALSE(group.mergeable);
  EXPECT_FALSE(group.merge_error.has_value());
  EXPECT_TRUE(group.children.empty());
  EXPECT_TRUE(group.layer_ids.empty());
  EXPECT_TRUE(group.adjustment_ids.empty());

  // A null `merge_error` reads the same as an absent one, while a string is kept as the error
  // text.
  auto errors = read_query_group_list(parse(
      R"([{"id":4,"name":"F","parent_id":0,"visible":true,"opacity":0.5,"blend_mode":"normal","merge_error":null,"compositing":"pass_through"},
          {"id":5,"name":"G","parent_id":0,"visible":true,"opacity":0.5,"blend_mode":"normal","merge_error":"locked"}])"));
  ASSERT_TRUE(errors.ok()) << errors.error();
  EXPECT_FALSE(errors->at(0).merge_error.has_value());
  EXPECT_EQ(errors->at(0).compositing, engine::GroupCompositing::kPassThrough);
  EXPECT_EQ(errors->at(1).merge_error, "locked");
}

TEST(LayerQueryReaders, TheWholeQuery) {
  // In the keyed form `groups` and `rows` are enough, even when empty, and an unknown member does
  // no harm.
  auto minimal = read_query(parse(R"({"groups":[],"rows":[],"unknown":true})"));
  ASSERT_TRUE(minimal.ok()) << minimal.error();
  EXPECT_TRUE(minimal->roots.empty());
  EXPECT_FALSE(minimal->pass_through_available);

  struct Case {
    const char* name;
    const char* json;
    const char* fault;
  };
  // The positional order is the pass-through flag, roots, groups, rows, then matching ids. Three
  // elements therefore end just before the required rows, and eight exceed the seven that a query
  // has.
  const Case cases[] = {
      {"no rows", R"({"groups":[]})", "missing field `rows`"},
      {"no groups", R"({"rows":[]})", "missing field `groups`"},
      {"array ending before rows", R"([false,[],[]])", "struct Query with 7 elements"},
      {"array of eight", R"([false,[],[],[],[],[],[],[]])", "8"},
      {"a number", "5", "struct Query"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto query = read_query(parse(c.json));
    ASSERT_FALSE(query.ok());
    EXPECT_THAT(query.error(), HasSubstr(c.fault));
  }
  // Five of the seven elements are enough, because the two after the matching ids may be left out.
  auto positional = read_query(parse(R"([true,[["layer",1]],[],[],[1]])"));
  ASSERT_TRUE(positional.ok()) << positional.error();
  EXPECT_TRUE(positional->pass_through_available);
  EXPECT_EQ(positional->matching_layer_ids, std::vector<std::uint64_t>{1});
}

TEST(LayerQueryReaders, LayerIdsBecomePositions) {
  // Ids 1 to 4 sit at positions 0 to 3, so in this document a position is the id minus one.
  const engine::Document document = testing::layer_document(4);  // ids 1..4
  const auto& layers = document.layers.records;
  const std::vector<QueryRow> rows = {{"group", false, 9, 0, "G", true, true, {}, {}},
                                      {"layer", true, 3, 1, "", true, true, {}, {}},
                                      {"adjustment", false, 2, 1, "A", true, true, {}, {}},
                                      {"layer", false, 1, 0, "", true, true, {}, {}}};
  // Rows of kind "layer" are the ones turned into positions, in row order, whatever their second
  // member says: ids 3 and 1 give 2 and 0. Group 9 has no layer in the document, yet it causes no
  // error because its row is passed over.
  EXPECT_EQ(*layer_row_positions(rows, layers), (std::vector<std::uint64_t>{2, 0}));
  std::vector<QueryRow> deleted = rows;
  // Id 8 belongs to no layer here. One such row fails the whole call, even though id 3 could still
  // be found.
  deleted[3].id = 8;
  EXPECT_EQ(layer_row_positions(deleted, layers).error(), invalid_group_query_result);
  EXPECT_EQ(*layer_id_positions(std::vector<std::uint64_t>{4, 1}, layers), (std::vector<std::uint64_t>{3, 0}));
  EXPECT_EQ(layer_id_positions(std::vector<std::uint64_t>{5}, layers).error(), invalid_group_query_result);

  struct Case {
    const char* name;
    const char* answer;
    // No value means the read must fail; an empty vector means it succeeds with no matches.
    std::optional<std::vector<std::uint64_t>> positions;
  };
  // A match must name an index inside the list and the id of the layer found there. Index 3 holds
  // id 4, so id 9 is refused, and index 4 is one past the end of four layers.
  const Case cases[] = {
      {"two matches", R"({"result":{"layers":[{"index":3,"id":4},{"index":0,"id":1,"name":"x"}]}})",
       std::vector<std::uint64_t>{3, 0}},
      {"none", R"({"result":{"layers":[]}})", std::vector<std::uint64_t>{}},
      {"id of another layer", R"({"result":{"layers":[{"index":3,"id":9}]}})", std::nullopt},
      {"index past the end", R"({"result":{"layers":[{"index":4,"id":4}]}})", std::nullopt},
      {"negative index", R"({"result":{"layers":[{"index":-1,"id":4}]}})", std::nullopt},
      {"no layers", R"({"result":{}})", std::nullopt},
      {"layers not a list", R"({"result":{"layers":{}}})", std::nullopt},
      {"no result", R"({"layers":[]})", std::nullopt},
      {"an element not an object", R"({"result":{"layers":[3]}})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = read_layer_query_matches(parse(c.answer), layers);
    if (c.positions) {
      ASSERT_TRUE(read.ok()) << read.error();
      EXPECT_EQ(*read, *c.positions);
    } else {
      ASSERT_FALSE(read.ok());
      // Whatever the fault, the caller gets this one error, unlike the record readers above, whose
      // messages name the faulty part.
      EXPECT_EQ(read.error(), invalid_layer_query_result);
    }
  }
}

}  // namespace
}  // namespace tavelu::desktop
