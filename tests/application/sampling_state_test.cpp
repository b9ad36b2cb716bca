// The workbench's sampling state: fill options as JSON and as stored, the
// selection sampling override against the settings' copy, the display mode,
// the line-art reference and the reference a request names, and the corner
// list of transform parameters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/workbench/sampling_state.h"
#include "common/json/json.h"
#include "session_fixture.h"

namespace tavelu::application {
namespace {

using testing::SessionFixture;

// A literal that does not parse is reported with its text and a default value comes back, so the
// test goes on. ASSERT_TRUE cannot be used here, because it returns from a void function only.
json::Value parsed(const char* text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? std::move(value).value() : json::Value();
}

// The tail of the unknown-field message. The keys stand in the same order as the values of the
// array form, `[3,true,false,0,32,0]`.
constexpr const char* six_keys = "`tolerance`, `contiguous`, `sample_merged`, `close_gap`, `expand`, `feather`";

// Pins the exact wording of each refusal: a missing key, an extra key, a number of the wrong kind
// and a number too wide for its field are told apart.
TEST(FillOptionsForm, ReadsTheSixFieldsOrSaysWhy) {
  struct Case {
    const char* text;
    std::string error;  // empty: reads
  };
  // The first two rows are the accepted shapes, an object with the six keys and a bare array by
  // position. The others each spoil one field: 256 is one past u8, -129 one below i8, and 1 does
  // not pass for true.
  const std::vector<Case> cases = {
      {R"({"tolerance":255,"contiguous":false,"sample_merged":true,"close_gap":8,"expand":-32,"feather":32})", ""},
      {R"([3,true,false,0,32,0])", ""},
      {R"({"tolerance":0,"contiguous":true,"sample_merged":false,"close_gap":0,"expand":0})", "missing field `feather`"},
      {R"({"tolerance":0,"contiguous":true,"sample_merged":false,"close_gap":0,"expand":0,"feather":0,"mode":1})",
       std::string("unknown field `mode`, expected one of ") + six_keys},
      {R"({"tolerance":256,"contiguous":true,"sample_merged":false,"close_gap":0,"expand":0,"feather":0})",
       "invalid value: integer `256`, expected u8"},
      {R"({"tolerance":1.5,"contiguous":true,"sample_merged":false,"close_gap":0,"expand":0,"feather":0})",
       "invalid type: floating point `1.5`, expected u8"},
      {R"({"tolerance":0,"contiguous":true,"sample_merged":false,"close_gap":0,"expand":-129,"feather":0})",
       "invalid value: integer `-129`, expected i8"},
      {R"({"tolerance":0,"contiguous":1,"sample_merged":false,"close_gap":0,"expand":0,"feather":0})",
       "invalid type: integer `1`, expected a boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = fill_options_from_value(parsed(c.text));
    if (c.error.empty()) {
      EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().description);
    } else {
      // The error is read next, so a row that is wrongly accepted has to end the test here. The
      // rows after it then do not run.
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error().description, c.error);
    }
  }
  // The four numbers differ from one another and so do the two booleans beside each other, so most
  // swaps of fields in the writer would show in the comparison.
  const FillOptions options{7, false, true, 2, -3, 4};
  EXPECT_EQ(fill_options_to_value(options),
            parsed(R"({"tolerance":7,"contiguous":false,"sample_merged":true,"close_gap":2,"expand":-3,"feather":4})"));
  EXPECT_EQ(fill_options_from_value(fill_options_to_value(options)).value(), options);
}

// One field out of bounds discards the whole stored entry: nothing is clamped, and the valid
// tolerance of 9 in those rows is lost as well.
TEST(FillOptionsState, StoredOptionsOutsideTheBoundsGiveTheDefaults) {
  struct Case {
    const char* stored;  // null: no entry
    FillOptions expected;
  };
  const FillOptions defaults{};
  // The second row sits on the upper bounds (8, 32, 32) and is kept. The next three step just
  // outside, one field each: close_gap 9, expand -33, feather 33. The last is JSON of the wrong
  // shape.
  const std::vector<Case> cases = {
      {nullptr, defaults},
      {R"({"tolerance":9,"contiguous":false,"sample_merged":true,"close_gap":8,"expand":32,"feather":32})",
       FillOptions{9, false, true, 8, 32, 32}},
      {R"({"tolerance":9,"contiguous":false,"sample_merged":true,"close_gap":9,"expand":0,"feather":0})", defaults},
      {R"({"tolerance":9,"contiguous":false,"sample_merged":true,"close_gap":0,"expand":-33,"feather":0})", defaults},
      {R"({"tolerance":9,"contiguous":false,"sample_merged":true,"close_gap":0,"expand":0,"feather":33})", defaults},
      {R"("fill")", defaults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    // A new session for each row, so an entry stored by one row cannot reach the next.
    SessionFixture f;
    if (c.stored) f.session.state_entries["fill.options"] = parsed(c.stored);
    EXPECT_EQ(read_fill_options_from_value(f.session), c.expected);
  }
}

// The steps share one session and build on each other, so their order matters.
TEST(SelectionSamplingState, TheOverrideWinsUntilTheSettingsChange) {
  SessionFixture f;
  f.session.selection_defaults = configuration::SelectionSampling{50, false, true};
  // No override is stored yet, so the settings' copy shows through. The extra parentheses keep the
  // macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ(current_selection_options(f.session), (configuration::SelectionSampling{50, false, true}));
  // Keys missing from the override take the reader's defaults, not the settings'.
  f.session.state_entries["selection.options"] = parsed(R"({"tolerance":10})");
  EXPECT_EQ(current_selection_options(f.session), (configuration::SelectionSampling{10, true, false}));
  // An empty object still counts as an override: the tolerance reads 32, not the 50 of the
  // settings.
  f.session.state_entries["selection.options"] = parsed("{}");
  EXPECT_EQ(current_selection_options(f.session), (configuration::SelectionSampling{32, true, false}));
  // An override that cannot be read is passed over as a whole. With a tolerance of 300 the result
  // is the settings' 50, false, true, not the reader's 32, true, false.
  f.session.state_entries["selection.options"] = parsed(R"({"tolerance":300})");
  EXPECT_EQ(current_selection_options(f.session), (configuration::SelectionSampling{50, false, true}));

  f.session.state_entries["selection.options"] = parsed(R"({"tolerance":10})");
  // Applying settings equal to the copy already held is no change, so the override stays.
  apply_selection_sampling_settings(f.session, configuration::SelectionSampling{50, false, true});
  EXPECT_TRUE(f.session.state_entries.contains("selection.options"));
  // A difference in one field, 50 to 51, is enough to drop the override, and the new values become
  // the session's copy.
  apply_selection_sampling_settings(f.session, configuration::SelectionSampling{51, false, true});
  EXPECT_FALSE(f.session.state_entries.contains("selection.options"));
  EXPECT_EQ(f.session.selection_defaults.tolerance, 51);
}

TEST(SelectionDisplayState, UnknownModesReadAsOutline) {
  struct Case {
    const char* stored;
    SelectionDisplay expected;
  };
  // A mode may also come as an object with the mode as its key, as in `{"hidden":null}`. A number
  // is not taken as an index into the modes.
  const std::vector<Case> cases = {
      {nullptr, SelectionDisplay::outline},        {R"("overlay")", SelectionDisplay::overlay},
      {R"("hidden")", SelectionDisplay::hidden},   {R"({"hidden":null})", SelectionDisplay::hidden},
      {R"("tinted")", SelectionDisplay::outline},  {"2", SelectionDisplay::outline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    SessionFixture f;
    if (c.stored) f.session.state_entries["selection.display"] = parsed(c.stored);
    EXPECT_EQ(current_selection_display(f.session), c.expected);
  }
}

TEST(PaintingReferenceState, OnlyAnUnsignedIntegerIsAReference) {
  struct Case {
    const char* stored;
    json::Value arguments;  // what add_sampling_arguments gives for {} and merged true
  };
  // The first row is the JSON number 4, the second the JSON string "4"; only the number counts as
  // a reference.
  const std::vector<Case> cases = {
      {"4", json::Value{{"sample_layer_id", 4}}},
      {R"("4")", json::Value{{"sample_merged", true}}},
      {"-4", json::Value{{"sample_merged", true}}},
      {nullptr, json::Value{{"sample_merged", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    SessionFixture f;
    if (c.stored) f.session.state_entries["painting.reference"] = parsed(c.stored);
    // Whole objects are compared, so the first row also shows that a reference takes the place of
    // `sample_merged`, even though merged is passed as true.
    EXPECT_EQ(add_sampling_arguments(f.session, json::Value::object(), true), c.arguments);
  }
  SessionFixture f;
  set_painting_reference_state(f.session, 7);
  EXPECT_EQ(painting_reference_layer_id(f.session), 7u);
  clear_painting_reference_state(f.session);
  EXPECT_EQ(painting_reference_layer_id(f.session), std::nullopt);
}

// The answer is the layer's index in the document, not its ID: ID 3 resolves to 1.
TEST(SamplingArguments, ResolveTheNamedReferenceLayer) {
  struct Case {
    const char* arguments;
    // Decides the last two rows, which carry the same arguments: ID 1 is the active layer and
    // resolves to 0 when this is false, but is refused when it is true.
    bool refuse_active;
    std::string error;  // empty: resolves to the expected index
    // With an empty error, no index means the read succeeded without a reference layer. Rows that
    // expect an error do not compare it.
    std::optional<std::uint64_t> index;
  };
  // Layers 1 (index 0, active) and 3 (index 1).
  const std::vector<Case> cases = {
      {R"({"sample_layer_id":3,"sample_merged":false})", false, "", 1},
      {R"({"sample_layer_id":3.0})", false, "", 1},
      {R"({"sample_merged":true})", false, "", std::nullopt},
      {R"({"sample_layer_id":3,"sample_merged":true})", false,
       "invalid_arguments: Choose either Sample Merged or a line art layer.", std::nullopt},
      {R"({"sample_layer_id":0})", false, "invalid_arguments: Invalid reference layer ID", std::nullopt},
      {R"({"sample_layer_id":3.5})", false, "invalid_arguments: Invalid reference layer ID", std::nullopt},
      {R"({"sample_layer_id":4294967296})", false, "invalid_arguments: Invalid reference layer ID", std::nullopt},
      {R"({"sample_layer_id":2})", false,
       "reference_missing: The line art layer no longer exists. Choose another reference.", std::nullopt},
      {R"({"sample_layer_id":1})", false, "", 0},
      {R"({"sample_layer_id":1})", true,
       "reference_is_target: Choose a different layer to paint below the line art.", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    SessionFixture f;
    engine::Document& document = f.session.document;
    document.layers.records.push_back(document.layers.records[0]);
    // The copied record still carries the first layer's ID until this line. Taking 3 leaves 2
    // unused, which the missing-reference row relies on.
    document.layers.records[1].id = 3;
    document.layers.rasters.push_back(document.layers.rasters[0]);
    auto read = read_sampling_arguments(f.session, parsed(c.arguments), c.refuse_active);
    if (c.error.empty()) {
      ASSERT_TRUE(read.ok()) << read.error().message;
      EXPECT_EQ(*read, c.index);
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error().code + ": " + read.error().message, c.error);
    }
  }
}

TEST(TransformCorners, NullOrFourPairsOfNumbers) {
  struct Case {
    const char* text;
    std::string error;  // empty: reads
  };
  // Lengths are checked at both levels, and the message names the one that failed: three corners
  // miss the outer 4, a corner of three numbers misses the inner 2.
  const std::vector<Case> cases = {
      {"null", ""},
      {"[[0,0],[10,0],[10,10],[0,10.5]]", ""},
      {"[[0,0],[10,0],[10,10]]", "invalid length 3, expected an array of length 4"},
      {"[[0,0],[10,0],[10,10],[0,10,1]]", "invalid length 3, expected an array of length 2"},
      {"[[0,0],[10,0],[10,10],[0,\"10\"]]", "invalid type: string \"10\", expected f64"},
      {"{}", "invalid type: map, expected an array of length 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = read_option_list_from_value(parsed(c.text));
    if (c.error.empty()) {
      EXPECT_TRUE(read.ok());
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error().description, c.error);
    }
  }
  // Null is a successful read that holds no corners, which differs from an error.
  EXPECT_EQ(read_option_list_from_value(parsed("null")).value(), std::nullopt);
  // `value()` opens the result and the star opens the optional inside it. The last corner's second
  // number, 10.5, shows that order and fraction are both kept.
  EXPECT_EQ((*read_option_list_from_value(parsed("[[0,0],[10,0],[10,10],[0,10.5]]")).value())[3][1], 10.5);
}

}  // namespace
}  // namespace tavelu::application
