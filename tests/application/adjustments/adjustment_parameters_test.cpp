// Adjustment parameters against the registered node types: patches merged
// into defaults or stored values, the schema and typed checks, scope
// arguments, names, opacity, default names, and the cached document check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adjustment_session.h"
#include "application/adjustments/adjustment_parameters.h"
#include "application/adjustments/adjustment_validation.h"
#include "common/json/json.h"

namespace tavelu::application {
namespace {

using json::Value;
using testing::AdjustmentSession;

// Levels values that change nothing: the full byte range in and out with gamma 1. Each call
// returns a fresh value, so a test can edit one copy, such as the red channel, without touching
// the others.
Value identity_range() {
  return Value{{"input_black", 0}, {"input_white", 255}, {"gamma", 1.0}, {"output_black", 0}, {"output_white", 255}};
}

// GoogleTest makes a new fixture object for each test, so the session, its plugin folder and its
// document start anew and no test sees adjustments left by another.
class AdjustmentParameters : public ::testing::Test {
 protected:
  // Hands the result back unexamined so that refusal cases can compare its error. A null current
  // body starts from the node type's defaults, and a null patch changes nothing.
  Result<AdjustmentEffectParameters> build(std::string_view type, const engine::AdjustmentBody* current,
                                           Value patch) {
    return build_adjustment_effect_parameters(fixture.session.registry, type, current, patch);
  }
  // Builds from no current body, so the patch lands on the type's defaults. EXPECT is used because
  // ASSERT needs a void function; after a failure the body still comes back, with its name and
  // node type but no effect set.
  engine::AdjustmentBody stored(std::string_view type, Value patch = Value()) {
    auto effect = build(type, nullptr, std::move(patch));
    EXPECT_TRUE(effect.ok()) << effect.error().message;
    engine::AdjustmentBody body;
    body.name = "Stored";
    body.node_type = std::string(type);
    if (effect.ok()) set_adjustment_effect(body, *effect);
    return body;
  }

  AdjustmentSession fixture;
};

// The stored form carries no channels key until a patch names one. Naming red alone then yields
// three channels: red with gamma 2 over identity values, green and blue filled with plain
// identity, and the master range left as it was.
TEST_F(AdjustmentParameters, APartialChannelPatchLandsOnIdentityValues) {
  const engine::AdjustmentBody levels = stored("compositing.levels");
  EXPECT_EQ(adjustment_parameters_json(adjustment_effect_of(levels)),
            (Value{{"parameters", identity_range()}}));
  auto patched = build("compositing.levels", &levels, {{"parameters", {{"channels", {{"red", {{"gamma", 2}}}}}}}});
  ASSERT_TRUE(patched.ok()) << patched.error().message;
  Value red = identity_range();
  red["gamma"] = 2.0;
  Value expected = identity_range();
  expected["channels"] = Value{{"red", red}, {"green", identity_range()}, {"blue", identity_range()}};
  EXPECT_EQ(adjustment_parameters_json(*patched), (Value{{"parameters", expected}}));
}

// The error code shows which stage refused: invalid_arguments comes from the schema or the typed
// reading of fields, adjustment from kernel ranges and node type lookup. Both code and message are
// compared.
TEST_F(AdjustmentParameters, PatchesTypesAndRanges) {
  // Gamma 0.5 differs from the default of 1, so a result can tell kept values from defaults:
  // patching input_black to 9 must still show 0.5.
  const engine::AdjustmentBody levels = stored("compositing.levels", {{"parameters", {{"gamma", 0.5}}}});
  struct Case {
    const char* name;
    std::string type;
    // Null means there is no stored adjustment. A body of another node type must act the same way,
    // which the curves case checks by passing levels.
    const engine::AdjustmentBody* current;
    Value patch;
    // An empty error marks a case that must succeed, and only then is the parameters field
    // compared.
    std::optional<ActionError> error;
    Value parameters;  // when it succeeds
  };
  const char* amount = "Filter amount is outside its native kernel range";
  // The test.loose types exist to get past the schema. Their filter is any string and their
  // quantization any object, so "sepia" or an extra key reaches the typed reading and 256 reaches
  // the range check. The HSL type has a strict schema, so hue 181 stops there with a path in its
  // message. A patch holding only the value 256 still counts as a threshold, because the effect
  // comes from the merged defaults.
  const std::vector<Case> cases = {
      {"a null levels value breaks the schema", "compositing.levels", &levels, {{"parameters", nullptr}},
       ActionError{"invalid_arguments", "args.parameters requires object"}, {}},
      {"another node type starts from its defaults", "compositing.curves", &levels, nullptr, std::nullopt,
       Value{{"curves", {{"master", {{"interpolation", "smooth"}, {"points", {{{"input", 0}, {"output", 0}}, {{"input", 255}, {"output", 255}}}}}},
                         {"red", {{"interpolation", "smooth"}, {"points", {{{"input", 0}, {"output", 0}}, {{"input", 255}, {"output", 255}}}}}},
                         {"green", {{"interpolation", "smooth"}, {"points", {{{"input", 0}, {"output", 0}}, {{"input", 255}, {"output", 255}}}}}},
                         {"blue", {{"interpolation", "smooth"}, {"points", {{{"input", 0}, {"output", 0}}, {{"input", 255}, {"output", 255}}}}}}}}}},
      {"the same node type keeps the stored values", "compositing.levels", &levels, {{"parameters", {{"input_black", 9}}}},
       std::nullopt,
       Value{{"parameters",
              {{"input_black", 9}, {"input_white", 255}, {"gamma", 0.5}, {"output_black", 0}, {"output_white", 255}}}}},
      {"grayscale below zero", "compositing.filter", nullptr, {{"filter", "grayscale"}, {"amount", -0.5}},
       ActionError{"adjustment", amount}, {}},
      {"invert below zero", "compositing.filter", nullptr, {{"filter", "invert"}, {"amount", -0.01}},
       ActionError{"adjustment", amount}, {}},
      {"contrast below zero", "compositing.filter", nullptr, {{"filter", "contrast"}, {"amount", -0.5}}, std::nullopt,
       Value{{"filter", "contrast"}, {"amount", -0.5}}},
      {"an amount written by its float digits", "compositing.filter", nullptr, {{"filter", "saturation"}, {"amount", 0.1}},
       std::nullopt, Value{{"filter", "saturation"}, {"amount", 0.1}}},
      {"a third filter key the schema allows", "test.loose_filter", nullptr, {{"extra", 1}},
       ActionError{"invalid_arguments", "unknown field `extra`, expected `filter` or `amount`"}, {}},
      {"an unknown filter name", "test.loose_filter", nullptr, {{"filter", "sepia"}},
       ActionError{"invalid_arguments",
                   "unknown variant `sepia`, expected one of `invert`, `grayscale`, `brightness`, `contrast`, "
                   "`saturation`"},
       {}},
      {"a threshold above a byte", "test.loose_threshold", nullptr, {{"quantization", {{"value", 256}}}},
       ActionError{"adjustment", "Invalid Threshold/Posterize parameter range"}, {}},
      {"posterize with one level", "test.loose_threshold", nullptr,
       {{"quantization", {{"effect", "posterize"}, {"value", 1}}}},
       ActionError{"adjustment", "Invalid Threshold/Posterize parameter range"}, {}},
      {"HSL beyond its range", "compositing.hsl", nullptr, {{"hsl", {{"hue", 181}}}},
       ActionError{"invalid_arguments", "args.hsl.hue is out of range"}, {}},
      {"levels with black above white", "compositing.levels", nullptr,
       {{"parameters", {{"input_black", 200}, {"input_white", 200}}}},
       ActionError{"adjustment", "Levels require input black < white and finite gamma from 0.1 to 10"}, {}},
      {"curves out of order", "compositing.curves", nullptr,
       {{"curves", {{"red", {{"points", {{{"input", 9}, {"output", 0}}, {{"input", 3}, {"output", 9}}}}}}}}},
       ActionError{"adjustment", "Curves require 2 to 32 strictly input-ordered byte points"}, {}},
      {"a node type nobody registered", "test.missing", nullptr, nullptr,
       ActionError{"adjustment", "Registered adjustment filter is unavailable: test.missing"}, {}},
      {"a node type of another kernel", "compositing.blend", nullptr, nullptr,
       ActionError{"adjustment",
                   "Adjustment nodes must bind a native scalar Filter, Levels, Curves, HSL or quantization kernel"},
       {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    auto built = build(test.type, test.current, test.patch);
    if (test.error) {
      // ASSERT leaves the whole test, not just this case, so the error is never read from a
      // successful result; later cases then do not run.
      ASSERT_FALSE(built.ok());
      EXPECT_EQ(built.error(), *test.error);
    } else {
      ASSERT_TRUE(built.ok()) << built.error().message;
      EXPECT_EQ(adjustment_parameters_json(*built), test.parameters);
    }
  }
  // The float 0.1f widened to a double would print as 0.10000000149011612. Comparing the text
  // checks that the amount is written with its short float digits instead, and it also fixes the
  // key order.
  auto written = json::to_text(adjustment_filter_parameters(engine::FilterKind::brightness, 0.1f));
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(*written, R"({"amount":0.1,"filter":"brightness"})");
}

// Objects merge key by key at depth, so b becomes 5 while c stays 2. Arrays are replaced whole, so
// [1, 2] becomes [3]. A null is stored as a value and does not delete the key, unlike in a JSON
// merge patch.
TEST_F(AdjustmentParameters, MergingAddsAndReplacesButNeverRemoves) {
  Value target{{"a", {{"b", 1}, {"c", 2}}}, {"list", {1, 2}}, {"keep", true}};
  merge_json_objects(target, {{"a", {{"b", 5}}}, {"list", {3}}, {"keep", nullptr}, {"new", "x"}});
  EXPECT_EQ(target, (Value{{"a", {{"b", 5}, {"c", 2}}}, {"list", {3}}, {"keep", nullptr}, {"new", "x"}}));
  Value scalar = 3;
  // A target that is not an object is left alone, even when the patch is one.
  merge_json_objects(scalar, {{"a", 1}});
  EXPECT_EQ(scalar, 3);
}

TEST_F(AdjustmentParameters, ScopeArguments) {
  engine::AdjustmentBody shared;
  // The IDs are out of numeric order on purpose, so a result that sorted them would fail.
  shared.target_layer_ids = std::vector<std::uint64_t>{4, 2};
  using Targets = std::optional<std::vector<std::uint64_t>>;
  struct Case {
    const char* name;
    Value args;
    const engine::AdjustmentBody* current;
    // Success has three distinct forms: no list at all for affect below, an empty list for a
    // controller bound to nothing, and a list of IDs. The outer result carries refusals, so an
    // empty optional is not an error.
    Result<Targets> expected;
  };
  const auto refused = [](const char* message) { return Result<Targets>(fail(new_action_error("adjustment", message))); };
  // Some cases also fix which rule wins. Seventeen copies of 1 break both the count and the
  // uniqueness rule, and the count message is expected, so the count is checked first. Affect
  // below is refused even with an empty list, so the presence of the key matters and not its
  // length.
  const std::vector<Case> cases = {
      {"nothing for a new adjustment", Value::object(), nullptr, Targets()},
      {"nothing keeps the targets", Value::object(), &shared, Targets({4, 2})},
      {"an empty list is an unbound controller", {{"target_layer_ids", Value::array()}}, nullptr, Targets(std::vector<std::uint64_t>{})},
      {"targets without a list", {{"scope", "targets"}}, nullptr, Targets(std::vector<std::uint64_t>{})},
      {"targets keeps the list", {{"scope", "targets"}}, &shared, Targets({4, 2})},
      {"affect below drops the list", {{"scope", "affect_below"}}, &shared, Targets()},
      {"a list in the given order", {{"target_layer_ids", {3, 1, 2}}}, nullptr, Targets({3, 1, 2})},
      {"affect below with a list", {{"scope", "affect_below"}, {"target_layer_ids", Value::array()}}, nullptr,
       refused("affect_below cannot be combined with target_layer_ids")},
      {"not an array", {{"target_layer_ids", 3}}, nullptr, refused("target_layer_ids requires an array")},
      {"seventeen targets", {{"target_layer_ids", Value(std::vector<int>(17, 1))}}, nullptr,
       refused("Too many shared adjustment targets")},
      {"zero", {{"target_layer_ids", {0}}}, nullptr, refused("Shared targets require positive raster IDs")},
      {"a fraction", {{"target_layer_ids", {1.5}}}, nullptr, refused("Shared targets require positive raster IDs")},
      {"a repeat", {{"target_layer_ids", {3, 3}}}, nullptr, refused("Shared adjustment targets must be unique")},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    auto read = read_adjustment_targets(test.args, test.current);
    // Both sides must agree on success before either is read, since the branches below take a
    // value or an error from both.
    ASSERT_EQ(read.ok(), test.expected.ok());
    if (read.ok()) {
      EXPECT_EQ(*read, *test.expected);
    } else {
      EXPECT_EQ(read.error(), test.expected.error());
    }
  }
}

// Hue 30, the single target and opacity 40 give the stored body settings that a rebuild from bare
// arguments would lose.
TEST_F(AdjustmentParameters, SetArgumentsKeepWhatTheyDoNotName) {
  engine::AdjustmentBody current = stored("compositing.hsl", {{"hsl", {{"hue", 30}}}});
  current.target_layer_ids = std::vector<std::uint64_t>{1};
  current.opacity = 40;
  auto renamed = apply_adjustment_arguments(fixture.session.registry, current, {{"name", "Warm"}});
  ASSERT_TRUE(renamed.ok()) << renamed.error().message;
  // Starting from a copy of the current body and changing only the name makes the comparison catch
  // a change to the effect, targets or opacity too.
  engine::AdjustmentBody expected = current;
  expected.name = "Warm";
  EXPECT_EQ(*renamed, expected);
  auto faded = apply_adjustment_arguments(fixture.session.registry, current, {{"opacity", 0.5}, {"visible", false}});
  ASSERT_TRUE(faded.ok());
  // Opacity arrives as a fraction and is stored as a byte: 0.5 times 255 is 127.5, which rounds to
  // 128.
  EXPECT_EQ(faded->opacity, 128);
  EXPECT_FALSE(faded->visible);
  // This reader sees only the arguments, so a missing opacity means fully opaque, 255, whatever an
  // existing adjustment holds. Keeping the stored 40 is therefore up to the caller.
  EXPECT_EQ(read_adjustment_opacity_argument(Value::object()), 255);
  EXPECT_EQ(read_adjustment_opacity_argument({{"opacity", 1.0 / 510.0}}), 1);  // half a step rounds up
}

// The name comes from the built effect, not from the node type alone: compositing.filter is named
// after its filter kind, and without parameters its default kind gives Invert.
TEST_F(AdjustmentParameters, DefaultNames) {
  const std::vector<std::pair<Value, std::string>> cases = {
      {{{"node_type", "compositing.threshold"}}, "Threshold"},
      {{{"node_type", "compositing.posterize"}}, "Posterize"},
      {{{"node_type", "compositing.hsl"}}, "Hue/Saturation"},
      {{{"node_type", "compositing.curves"}}, "Curves"},
      {{{"node_type", "compositing.levels"}}, "Levels"},
      {{{"node_type", "compositing.filter"}}, "Invert"},
      {{{"node_type", "compositing.filter"}, {"parameters", {{"filter", "grayscale"}, {"amount", 0.5}}}}, "Grayscale"},
      {{{"node_type", "compositing.filter"}, {"parameters", {{"filter", "brightness"}}}}, "Brightness"},
      {{{"node_type", "compositing.filter"}, {"parameters", {{"filter", "contrast"}}}}, "Contrast"},
      {{{"node_type", "compositing.filter"}, {"parameters", {{"filter", "saturation"}}}}, "Saturation"},
  };
  for (const auto& [args, name] : cases) {
    // A case without parameters passes a null patch, which leaves the type's defaults in place.
    auto effect = build(args["node_type"].get<std::string>(), nullptr, args.value("parameters", Value()));
    ASSERT_TRUE(effect.ok()) << name;
    EXPECT_EQ(default_adjustment_name(*effect), name);
  }
}

TEST_F(AdjustmentParameters, PlanningChecksNamesNodeTypesAndPatches) {
  const std::string long_name(512, 'n');
  std::string three_byte_name;
  // 171 characters of three bytes make 513 bytes, so a limit that counted characters would wrongly
  // accept this name.
  for (int i = 0; i < 171; ++i) three_byte_name += "\xE2\x82\xAC";  // 513 bytes
  const char* name_rule = "Adjustment names must be nonblank, single-line and at most 512 UTF-8 bytes";
  using Op = Operation;
  struct Case {
    const char* name;
    Op operation;
    Value args;
    std::optional<ActionError> error;
  };
  // The preview case breaks both the scope and the name rule and expects the scope message, which
  // fixes their order. A set patch is checked against the schema of the type it names, but missing
  // required keys are allowed, as the stored values can supply them. Without a node type, hue 200
  // passes here because the type to check against is not known yet. A create has nothing stored to
  // wait for, so its effect is built in full and kernel ranges apply.
  const std::vector<Case> cases = {
      {"512 bytes", Op::adjustment_create, {{"node_type", "compositing.levels"}, {"name", long_name}}, std::nullopt},
      {"513 bytes", Op::adjustment_create, {{"node_type", "compositing.levels"}, {"name", three_byte_name}},
       ActionError{"adjustment", name_rule}},
      {"blank", Op::adjustment_set, {{"adjustment_id", 1}, {"name", "   "}}, ActionError{"adjustment", name_rule}},
      {"a line break", Op::adjustment_read, {{"adjustment_id", 1}, {"name", "a\n"}}, ActionError{"adjustment", name_rule}},
      {"a scope refusal first", Op::adjustment_preview,
       {{"scope", "affect_below"}, {"target_layer_ids", {1}}, {"name", "   "}},
       ActionError{"adjustment", "affect_below cannot be combined with target_layer_ids"}},
      {"a set patch against the type without its required keys", Op::adjustment_set,
       {{"adjustment_id", 1}, {"node_type", "compositing.hsl"}, {"parameters", {{"hsl", {{"hue", 10}}}}}}, std::nullopt},
      {"a set patch outside the type's schema", Op::adjustment_set,
       {{"adjustment_id", 1}, {"node_type", "compositing.hsl"}, {"parameters", {{"hsl", {{"hue", 200}}}}}},
       ActionError{"invalid_arguments", "args.hsl.hue is out of range"}},
      {"a set without a node type waits for the stored one", Op::adjustment_set,
       {{"adjustment_id", 1}, {"parameters", {{"hsl", {{"hue", 200}}}}}}, std::nullopt},
      {"a create builds the whole effect", Op::adjustment_create,
       {{"node_type", "compositing.filter"}, {"parameters", {{"filter", "grayscale"}, {"amount", -1}}}},
       ActionError{"adjustment", "Filter amount is outside its native kernel range"}},
      {"a create of an unknown type", Op::adjustment_create, {{"node_type", "x.y"}},
       ActionError{"adjustment", "Registered adjustment filter is unavailable: x.y"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The check gets the registry, operation and arguments but no document, so it cannot look up
    // adjustment 1 or its stored type.
    auto checked = check_adjustment_action_arguments(fixture.session.registry, test.operation, test.args);
    ASSERT_EQ(checked.ok(), !test.error);
    if (test.error) {
      EXPECT_EQ(checked.error(), *test.error);
    }
  }
}

// The returned flag tells whether the cached check was reused: true for a reuse, false when the
// adjustments had to be checked again.
TEST_F(AdjustmentParameters, TheCachedCheckReusesUntilAdjustmentsOrTheirNodeTypesChange) {
  PaintingSession& session = fixture.session;
  // A reference to the session's own cache, so the calls below and the session share one state.
  std::optional<AdjustmentValidationCache>& cache = session.adjustment_validation;
  fixture.ok("adjustment.create", {{"node_type", "compositing.levels"}});
  fixture.ok("adjustment.create", {{"node_type", "compositing.levels"}, {"name", "Second"}});
  // Empties whatever the session holds, so the next call has nothing to reuse and must report
  // false.
  cache.reset();
  auto first = validate_adjustments_cached(cache, session.registry, session.document);
  ASSERT_TRUE(first.ok());
  EXPECT_FALSE(*first);
  ASSERT_TRUE(cache.has_value());
  // Both adjustments use compositing.levels, so two adjustments share one node type entry.
  EXPECT_EQ(cache->node_types.size(), 1u);
  EXPECT_EQ(cache->adjustments.size(), 2u);
  auto again = validate_adjustments_cached(cache, session.registry, session.document);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(*again);

  // Only the name changes, yet the next check must run again: the cache covers the adjustments as
  // a whole, not just their effects.
  fixture.ok("adjustment.set", {{"adjustment_id", 2}, {"name", "Renamed"}});
  auto changed = validate_adjustments_cached(cache, session.registry, session.document);
  ASSERT_TRUE(changed.ok());
  EXPECT_FALSE(*changed);

  // A copy, because the reference above would show any change the failing check made and the last
  // comparison would then prove nothing.
  const AdjustmentValidationCache kept = *cache;
  // Swaps the session's registry for one without the compositing types while the document stays
  // the same, so only the node types can make the cached check stale.
  fixture.drop_compositing();
  auto gone = validate_adjustments_cached(cache, session.registry, session.document);
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error(),
            (ActionError{"adjustment", "Registered adjustment filter is unavailable: compositing.levels"}));
  // A failed check leaves the earlier adjustments in the cache instead of recording the refused
  // state.
  EXPECT_EQ(cache->adjustments, kept.adjustments);
}

}  // namespace
}  // namespace tavelu::application
