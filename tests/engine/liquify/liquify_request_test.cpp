// The Liquify request: its JSON form (defaults, the positional forms, the
// arms of a step and their faults), writing and reading back, the push
// check and the admission check with its budget.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "engine/document/document.h"
#include "engine/forms/liquify_request.h"
#include "engine/liquify/liquify_request.h"

namespace tavelu::engine {
namespace {

// Feeds JSON texts and hand-built requests to the Liquify reader, writer and two validators, and
// pins both the values they yield and the wording of their refusals. Text is parsed and handed to
// `read_value`; the form tests then look at the resulting struct or, through `fault_of`, at the
// error text. The limit tests skip JSON: they call the push check with a bare push, or the
// admission check with a blank document, its current revision and a set of kernels. Reader and
// admission check word a repeated layer ID differently, so their expected texts are not
// interchangeable.
Result<LiquifyRequest, json::Error> read(const std::string& text) {
  return read_value<LiquifyRequest>(json::Value::parse(text));
}

// Gives the fixed text `(read)` for an accepted request, so a fault case that reads without error
// matches none of the expected fragments and the failure output shows what happened.
std::string fault_of(const std::string& text) {
  auto request = read(text);
  return request.ok() ? "(read)" : request.error().description;
}

// Compares the floats exactly, with no tolerance. A NaN field would make a push differ even from
// itself.
bool same_push(const LiquifyPush& a, const LiquifyPush& b) {
  return a.x == b.x && a.y == b.y && a.dx == b.dx && a.dy == b.dy && a.radius == b.radius && a.strength == b.strength;
}

TEST(LiquifyRequestForm, OmittedFieldsTakeTheirDefaults) {
  // Three leading positional elements are enough: identity, revision and layer IDs. The other
  // three then take the same defaults as omitted keys.
  for (const char* text : {R"({"document_identity": 3, "document_revision": 9, "layer_ids": [2, 1]})",
                           R"([3, 9, [2, 1]])"}) {
    SCOPED_TRACE(text);
    auto request = read(text);
    ASSERT_TRUE(request.ok()) << request.error().description;
    EXPECT_EQ(request->document_identity, 3u);
    EXPECT_EQ(request->document_revision, 9u);
    EXPECT_EQ(request->layer_ids, (std::vector<uint64_t>{2, 1}));
    EXPECT_EQ(request->spacing, 4u);
    EXPECT_EQ(request->method, ResampleMethod::kBilinear);
    EXPECT_TRUE(request->steps.empty());
  }
}

TEST(LiquifyRequestForm, AnArmAsAnArrayEqualsTheObject) {
  // The nesting is steps, then one step, then its arms, so the two inner values are two arms of a
  // single step. A positional arm lists x, y, dx, dy, radius and strength.
  auto request = read(R"({"document_identity": 1, "document_revision": 0, "layer_ids": [1], "method": "nearest",
      "steps": [[[10, 20, 3, 4, 5, 0.5], {"x": 10, "y": 20, "dx": 3, "dy": 4, "radius": 5, "strength": 0.5}]]})");
  ASSERT_TRUE(request.ok()) << request.error().description;
  EXPECT_EQ(request->method, ResampleMethod::kNearest);
  ASSERT_EQ(request->steps.size(), 1u);
  ASSERT_EQ(request->steps[0].count, 2u);
  EXPECT_TRUE(same_push(request->steps[0].arms[0], request->steps[0].arms[1]));
  EXPECT_EQ(request->steps[0].arms[0].strength, 0.5f);
}

TEST(LiquifyRequestForm, Faults) {
  // The outer braces are left out so that a case can append one more field. The three fields here
  // are valid, which leaves the appended one as the cause of the fault.
  const std::string ids = R"("document_identity": 1, "document_revision": 0, "layer_ids": [1])";
  const std::string arm = R"({"x": 1, "y": 1, "dx": 1, "dy": 0, "radius": 8, "strength": 1})";
  struct Case {
    const char* name;
    std::string text;
    std::string fault;  // a part of the reader's message
  };
  // The positional order is identity, revision, layer IDs, spacing, method, steps. The
  // seven-element row follows it with six valid values, so the extra 0 is what is refused. The
  // `invalid_arguments` rows show that layer IDs are already checked while reading, before any
  // document is known.
  const std::vector<Case> cases = {
      {"fractional spacing", "{" + ids + R"(, "spacing": 4.5})", "u32"},
      {"negative spacing", "{" + ids + R"(, "spacing": -1})", "u32"},
      {"repeated layer", R"({"document_identity": 1, "document_revision": 0, "layer_ids": [3, 3]})",
       "invalid_arguments: Supply one to sixteen unique positive layer IDs"},
      {"no layers", R"({"document_identity": 1, "document_revision": 0, "layer_ids": []})",
       "invalid_arguments: Supply one to sixteen unique positive layer IDs"},
      {"missing identity", R"({"document_revision": 0, "layer_ids": [1]})", "missing field `document_identity`"},
      {"unknown key", "{" + ids + R"(, "speed": 1})", "unknown field `speed`"},
      {"empty step", "{" + ids + R"(, "steps": [[]]})", "A Liquify step requires at least one arm"},
      {"fifth arm", "{" + ids + R"(, "steps": [[)" + arm + "," + arm + "," + arm + "," + arm + "," + arm + "]]}",
       "A Liquify step supports at most four joint arms"},
      {"step of another kind", "{" + ids + R"(, "steps": [5]})", "expected one through four joint Liquify arms"},
      {"arm of another kind", "{" + ids + R"(, "steps": [["arm"]]})", "expected struct Push"},
      {"arm with an unknown key", "{" + ids + R"(, "steps": [[{"x": 1, "y": 1, "dx": 1, "dy": 0, "radius": 8,
          "strength": 1, "w": 0}]]})", "unknown field `w`"},
      {"short arm", "{" + ids + R"(, "steps": [[[1, 2, 3]]]})", "Push with 6 elements"},
      {"two positional elements", "[1, 0]", "LiquifyRequest with 6 elements"},
      {"seven positional elements", "[1, 0, [1], 4, \"bilinear\", [], 0]", "fewer elements in array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Searches for a fragment, so the rest of the reader's message may change without breaking a
    // row.
    EXPECT_NE(fault_of(c.text).find(c.fault), std::string::npos) << fault_of(c.text);
  }
}

TEST(LiquifyRequestForm, WrittenRequestsReadBackEqual) {
  LiquifyRequest request;
  request.document_identity = 7;
  request.document_revision = 12;
  request.layer_ids = {4, 2};
  request.spacing = 9;
  request.method = ResampleMethod::kNearest;
  LiquifyStep step;
  // Values such as 0.1f and 1/3 are already rounded when stored as floats, so a writer or reader
  // that rounded again would show up in the comparison below.
  step.arms[0] = LiquifyPush{0.1f, -3.25f, 1.0f / 3.0f, 0, 9.5f, 0.7f};
  step.arms[1] = LiquifyPush{100, 200, -2, 2, 12, 1};
  step.count = 2;
  request.steps = {step, step};
  auto written = write_value(request);
  ASSERT_TRUE(written.ok());
  std::vector<std::string> keys;
  // Collects the keys in the object's own iteration order. The expected list is alphabetical,
  // which puts `method` before `spacing`, the reverse of the positional form.
  for (auto it = written->begin(); it != written->end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"document_identity", "document_revision", "layer_ids", "method", "spacing",
                                            "steps"}));
  // 32-bit floats widened exactly.
  EXPECT_EQ((*written)["steps"][0][0]["strength"].get<double>(), static_cast<double>(0.7f));
  EXPECT_EQ((*written)["method"], "nearest");
  auto back = read_value<LiquifyRequest>(*written);
  ASSERT_TRUE(back.ok()) << back.error().description;
  EXPECT_EQ(back->layer_ids, request.layer_ids);
  EXPECT_EQ(back->spacing, 9u);
  // Exact equality is possible because widening a float to double and narrowing it again gives the
  // same float.
  EXPECT_EQ(back->steps, request.steps);
  // A value that is not finite is written as null.
  request.steps[0].arms[0].x = std::numeric_limits<float>::infinity();
  auto infinite = write_value(request);
  ASSERT_TRUE(infinite.ok());
  EXPECT_TRUE((*infinite)["steps"][0][0]["x"].is_null());
}

TEST(LiquifyPushCheck, Limits) {
  // Ordered comparisons with NaN are false, so a check that only asked whether a value exceeds its
  // limit would let this one pass.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    LiquifyPush push;
    bool admitted;
  };
  // The displacement, strength and centre limits are inclusive. (3, 4) has length 5, equal to the
  // radius, and passes; (4, 4) has length of about 5.66 and fails. A float still holds 1048577
  // exactly, so that row really lies one past the limit of 1048576.
  const std::vector<Case> cases = {
      {"ordinary", {10, 20, 3, 4, 5, 0.5f}, true},
      {"displacement of the radius", {10, 20, 3, 4, 5, 1}, true},
      {"zero strength", {10, 20, 3, 4, 5, 0}, true},
      {"zero displacement", {10, 20, 0, 0, 5, 1}, true},
      {"radius below the spacing", {10, 20, 0, 0, 3.9f, 1}, false},
      {"displacement past the radius", {10, 20, 4, 4, 5, 1}, false},
      {"strength above 1", {10, 20, 0, 0, 5, 1.01f}, false},
      {"negative strength", {10, 20, 0, 0, 5, -0.01f}, false},
      {"radius above 2048", {10, 20, 0, 0, 2049, 1}, false},
      {"centre far out", {1048577, 0, 0, 0, 5, 1}, false},
      {"centre at the limit", {-1048576, 1048576, 0, 0, 5, 1}, true},
      {"not finite", {nan, 0, 0, 0, 5, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument is the grid spacing that the radius is measured against: 3.9 falls below
    // 4 and is refused.
    auto checked = validate_liquify_push(c.push, 4);
    EXPECT_EQ(checked.ok(), c.admitted);
    if (!checked.ok()) {
      EXPECT_EQ(checked.error(), "Invalid Liquify push geometry or strength");
    }
  }
  // 0.6f and 0.8f are a little more than 0.6 and 0.8: the length is above
  // 1, though it rounds to 1 as a float, and the library refuses the push.
  EXPECT_FALSE(validate_liquify_push(LiquifyPush{0, 0, 0.6f, 0.8f, 1, 1}, 1).ok());
}

// A table the admission check may see; nothing in it is called.
const LiquifyTableV1 stand_in_table{};

// Sets both the loaded flag and the table pointer, as admission needs the two. The pointer refers
// to a namespace-level constant, so copies of the returned kernels stay valid.
PaintingKernels with_liquify() {
  PaintingKernels kernels;
  kernels.loaded = true;
  kernels.liquify = &stand_in_table;
  return kernels;
}

// Copies the identity at the time of the call, so `document.identity` must be set first. The
// revision is a parameter so that a test can make a stale request. The steps stay empty, which
// admission accepts.
LiquifyRequest request_for(const Document& document, uint64_t revision, uint32_t spacing) {
  LiquifyRequest request;
  request.document_identity = document.identity;
  request.document_revision = revision;
  request.layer_ids = {1};
  request.spacing = spacing;
  return request;
}

TEST(LiquifyAdmission, TheFieldBudgetOfTheLargestCanvas) {
  Document document = create_blank_document(4096, 4096);
  document.identity = 5;
  // 1367 x 1367 points of 24 bytes.
  auto spacing3 = validate_liquify_request(with_liquify(), document, 2, request_for(document, 2, 3));
  ASSERT_TRUE(spacing3.ok()) << spacing3.error();
  EXPECT_EQ(spacing3->field_bytes, 44848536u);
  // This alone is 67,108,864 bytes, exactly 64 MiB, and the request is still admitted, so the
  // staged bytes are not added to the field bytes under that budget.
  EXPECT_EQ(spacing3->staged_bytes, 4096u * 4096u * 4u);
  // The request has no steps, so this figure does not follow the number of steps present.
  EXPECT_EQ(spacing3->transcript_bytes, 819200u);
  // 2049 x 2049 = 4,198,401 points.
  auto spacing2 = validate_liquify_request(with_liquify(), document, 2, request_for(document, 2, 2));
  // At 24 bytes a point the field would take 100,761,624 bytes, above the 67,108,864 of 64 MiB.
  ASSERT_FALSE(spacing2.ok());
  EXPECT_EQ(spacing2.error(), "Liquify grid exceeds the 64 MiB field/workspace budget; increase spacing");
}

TEST(LiquifyAdmission, RefusalsInTheirOrder) {
  Document document = create_blank_document(64, 64);
  document.identity = 5;
  LiquifyStep no_arm;
  LiquifyStep weak;
  // Radius 2 is too small for the spacing of 4 used with it below; displacement and strength are
  // within their limits.
  weak.arms[0] = LiquifyPush{1, 1, 0, 0, 2, 1};
  weak.count = 1;
  struct Case {
    const char* name;
    LiquifyRequest request;
    PaintingKernels kernels;
    std::string message;
  };
  std::vector<Case> cases;
  // A revision one behind is refused before the bad spacing.
  LiquifyRequest stale = request_for(document, 1, 0);
  cases.push_back({"stale revision first", stale, with_liquify(), kLiquifySourceChanged});
  LiquifyRequest other = request_for(document, 2, 4);
  other.document_identity = 6;
  cases.push_back({"another document", other, with_liquify(), kLiquifySourceChanged});
  LiquifyRequest repeated = request_for(document, 2, 4);
  repeated.layer_ids = {1, 1};
  cases.push_back({"repeated id", repeated, with_liquify(), "Supply one through sixteen unique raster IDs"});
  cases.push_back({"spacing 0", request_for(document, 2, 0), with_liquify(),
                   "Liquify spacing or step count exceeds its limit"});
  cases.push_back({"spacing 65", request_for(document, 2, 65), with_liquify(),
                   "Liquify spacing or step count exceeds its limit"});
  LiquifyRequest many = request_for(document, 2, 4);
  // One more than the 8192 steps allowed. These steps also have too small a radius, so the
  // expected text shows that the count is checked before the pushes.
  many.steps.assign(8193, weak);
  cases.push_back({"8193 steps", many, with_liquify(), "Liquify spacing or step count exceeds its limit"});
  LiquifyRequest armless = request_for(document, 2, 4);
  armless.steps = {no_arm};
  cases.push_back({"a step without arms", armless, with_liquify(), "Each Liquify step needs one through four arms"});
  LiquifyRequest small = request_for(document, 2, 4);
  small.steps = {weak};
  cases.push_back({"radius below the spacing", small, with_liquify(), "Invalid Liquify push geometry or strength"});
  LiquifyRequest missing = request_for(document, 2, 4);
  missing.layer_ids = {9};
  cases.push_back({"unknown layer", missing, with_liquify(),
                   "Owner movement requires one to sixteen unique existing raster IDs"});
  // These kernels are loaded but carry no liquify table, so being loaded is not enough.
  cases.push_back({"no liquify table", request_for(document, 2, 4), PaintingKernels{true},
                   "Painting library does not support Liquify"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The current revision is passed apart from the document. It is 2 here, which makes the
    // request with revision 1 stale.
    auto admitted = validate_liquify_request(c.kernels, document, 2, c.request);
    ASSERT_FALSE(admitted.ok());
    EXPECT_EQ(admitted.error(), c.message);
  }
  // The upper limit of 64 is itself admitted. One cell spans the 64-pixel canvas, so each axis has
  // 2 points and the field takes 2 x 2 x 24 = 96 bytes.
  auto fine = validate_liquify_request(with_liquify(), document, 2, request_for(document, 2, 64));
  ASSERT_TRUE(fine.ok()) << fine.error();
  EXPECT_EQ(fine->field_bytes, 2u * 2u * 24u);
}

}  // namespace
}  // namespace tavelu::engine
