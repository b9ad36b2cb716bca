// Validation of the tool-options record: every refused size, flag and value,
// and the state left exactly as it was after a refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "detail/tool_state.h"
#include "entries.h"
#include "test_host.h"

namespace tavelu::painting::detail {
namespace {

using testing::default_options;

// Builds option records of chosen sizes, hands them to normalize_tool_options as raw bytes, and
// checks the status and the options left in the ToolState. The table from cases() runs against a
// state that already holds an unusual configuration, so a refusal can be compared with what was
// there before. The later tests pin down the starting values, the reset done by a short record,
// exact angles, reuse of the tip and texture objects, and null arguments. Bitmaps and the clip
// plane are function-local statics, so pointers placed in a record stay valid after the helper
// that placed them returns.
const uint8_t* solid_bitmap() {
  static std::vector<uint8_t> bitmap(4096, 200);
  return bitmap.data();
}

// Has the same 4096 bytes as solid_bitmap, so a refusal of this one turns on its content and not
// on its length.
const uint8_t* zero_bitmap() {
  static std::vector<uint8_t> bitmap(4096, 0);
  return bitmap.data();
}

// Holds 64 * 64 = 4096 bytes, exactly what valid_clip declares, so the view never claims more than
// exists.
const uint8_t* clip_plane() {
  static std::vector<uint8_t> plane(64 * 64, 255);
  return plane.data();
}

// The accepted starting point for the clip mask cases, each of which then spoils it. The length
// has no slack: 63 full strides plus a last row of 64 make 4096.
MaskView valid_clip() {
  MaskView view{};
  view.data = clip_plane();
  view.len = 64 * 64;
  view.width = 64;
  view.height = 64;
  view.stride = 64;
  return view;
}

// The record is copied into a buffer of exactly its size, so reading past the
// size is caught by the sanitizers; bytes beyond 176 are garbage.
uint32_t normalize(ToolState* state, const ToolOptionsExtended& options) {
  // The size comes from the record's own header, so the number a case declares also decides how
  // many bytes normalize_tool_options gets to see.
  const uint32_t size = options.base.header.size;
  // At least 8 bytes are allocated however small the declared size is. The filler is non-zero on
  // purpose: with size 300 and a 176-byte record, the last 124 bytes stay 0xA5, and code that
  // demanded zeros there would fail that case.
  std::vector<uint8_t> buffer(std::max<uint32_t>(size, 8), 0xA5);
  std::memcpy(buffer.data(), &options, std::min<size_t>(size, sizeof options));
  if (size < 8) std::memcpy(buffer.data(), &options, 8);
  // The buffer is destroyed on return, so the state must not depend on the record itself; the
  // tests read state->options only afterwards.
  return normalize_tool_options(state, reinterpret_cast<const ToolOptions*>(buffer.data()));
}

// One row of the table: a record of default values with the given size is edited by change, and
// the status must be 0 if accepted and 1 if not.
struct Case {
  const char* name;
  // Goes into the header through default_options. Fields past this size may be edited by change,
  // but normalize does not copy them.
  uint32_t size;
  // Runs after the defaults are filled in, so it sets only what the case is about.
  std::function<void(ToolOptionsExtended&)> change;
  bool accepted;
};

// Each ordered comparison with NaN is false, so a range check written as "below the minimum or
// above the maximum" would let it through. The NaN cases guard against that form.
const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Sizes are probed on both sides of each accepted step: 16, 20, 40, 56, 64, 80, 96, 128, 160 and
// 176, with 300 standing for a longer record. The groups then follow in order of the size they
// need. A bit is refused when the record is too short for its group, and the groups from 80 bytes
// on are also refused when they hold non-default values without their bit.
std::vector<Case> cases() {
  auto none = [](ToolOptionsExtended&) {};
  // The inner lambda captures value by copy because it is stored in a Case and called long after
  // this one has returned. It replaces the whole flags word and does not add to it.
  auto flags = [](uint32_t value) { return [value](ToolOptionsExtended& o) { o.base.flags = value; }; };
  return {
      {"size 16", 16, none, true},
      {"size 15", 15, none, false},
      {"size 17", 17, none, false},
      {"size 19", 19, none, false},
      {"size 20", 20, none, true},
      {"size 40", 40, none, true},
      {"size 56", 56, none, true},
      {"size 57", 57, none, false},
      {"size 63", 63, none, false},
      {"size 64", 64, none, true},
      {"size 65", 65, none, false},
      {"size 79", 79, none, false},
      {"size 80", 80, none, true},
      {"size 81", 81, none, false},
      {"size 95", 95, none, false},
      {"size 96", 96, none, true},
      {"size 97", 97, none, false},
      {"size 127", 127, none, false},
      {"size 128", 128, none, true},
      {"size 129", 129, none, false},
      {"size 159", 159, none, false},
      {"size 160", 160, none, true},
      {"size 161", 161, none, false},
      {"size 175", 175, none, false},
      {"size 176", 176, none, true},
      {"size 300 ignores the tail", 300, none, true},
      {"version 2", 176, [](ToolOptionsExtended& o) { o.base.header.version = 2; }, false},
      {"flags 0x005", 20, flags(0x005), false},
      {"flags 0x200", 176, flags(0x200), false},
      {"flags beyond size 16 are not read", 16, flags(0xFFFF), true},
      {"alpha lock", 20, flags(0x001), true},
      {"mask painting", 20, flags(0x004), true},
      {"selection clip needs 56 bytes", 40,
       [](ToolOptionsExtended& o) {
         // The bit and the view are both good here, which leaves the 40 declared bytes as the
         // reason for refusal; the next case passes with 56.
         o.base.flags = 0x002;
         o.base.clip_mask = valid_clip();
       },
       false},
      {"selection clip", 56,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x002;
         o.base.clip_mask = valid_clip();
       },
       true},
      {"clip mask without data", 56,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x002;
         o.base.clip_mask = valid_clip();
         // The length stays 4096, so a null pointer is refused even when the rest of the view is
         // consistent.
         o.base.clip_mask.data = nullptr;
       },
       false},
      {"clip mask stride below width", 56,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x002;
         o.base.clip_mask = valid_clip();
         // One less than the width of 64. The length is still enough, since 63 * 63 + 64 = 4033 is
         // below 4096, so the stride alone is at fault.
         o.base.clip_mask.stride = 63;
       },
       false},
      {"clip mask too short", 56,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x002;
         o.base.clip_mask = valid_clip();
         // This is 4095, one byte short of the 63 * 64 + 64 = 4096 that the last row needs.
         o.base.clip_mask.len = 63 * 64 + 63;
       },
       false},
      {"clip mask too long", 56,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x002;
         o.base.clip_mask = valid_clip();
         // One more than 4096 * 4096 = 16777216. The length is ample for a 64 by 64 mask, so this
         // case tests the upper limit on the length; the plane behind it has only 4096 bytes.
         o.base.clip_mask.len = 16777217;
       },
       false},
      {"clip mask width 4097", 56,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x002;
         o.base.clip_mask = valid_clip();
         o.base.clip_mask.width = 4097;
         // Raised together with the width, so that the stride is not below the width as in the
         // earlier case.
         o.base.clip_mask.stride = 4097;
       },
       false},
      {"clip mask height 0", 56,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x002;
         o.base.clip_mask = valid_clip();
         // Zero rows are refused although the pointer, the stride and the length are all still
         // good.
         o.base.clip_mask.height = 0;
       },
       false},
      {"clip mask is not examined without the bit", 56,
       [](ToolOptionsExtended& o) { o.base.clip_mask.width = 99999; }, true},
      {"stroke mode needs 64 bytes", 56, flags(0x008), false},
      {"stroke mode", 64, flags(0x008), true},
      {"flow above 1", 64, [](ToolOptionsExtended& o) { o.base.flow = 1.5f; }, false},
      {"flow negative", 64, [](ToolOptionsExtended& o) { o.base.flow = -0.1f; }, false},
      {"flow NaN", 64, [](ToolOptionsExtended& o) { o.base.flow = kNan; }, false},
      {"flow reserved word", 64, [](ToolOptionsExtended& o) { o.base.reserved_flow = 1; }, false},
      {"flow 0 without stroke mode", 64, [](ToolOptionsExtended& o) { o.base.flow = 0.0f; }, true},
      {"tip geometry needs 80 bytes", 64, flags(0x010), false},
      {"square tip without its bit", 80, [](ToolOptionsExtended& o) { o.tip_shape = 1; }, false},
      {"roundness without its bit", 80, [](ToolOptionsExtended& o) { o.tip_roundness = 0.5f; }, false},
      {"angle without its bit", 80, [](ToolOptionsExtended& o) { o.tip_angle = 10.0f; }, false},
      {"tip reserved word", 80, [](ToolOptionsExtended& o) { o.reserved_tip = 1; }, false},
      {"shape 2", 80,
       [](ToolOptionsExtended& o) {
         // The bit has to be set here, otherwise the record would be refused for a stray value and
         // the range of tip_shape would go untested. The later range cases set their group's bit
         // for the same reason.
         o.base.flags = 0x010;
         o.tip_shape = 2;
       },
       false},
      {"roundness 0.24", 80,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x010;
         // Just under the limit; the next case accepts 0.25, so the lower bound is inclusive.
         o.tip_roundness = 0.24f;
       },
       false},
      {"roundness 0.25", 80,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x010;
         // 0.25 is exact in binary, so the inclusive limit can be tested without any rounding.
         o.tip_roundness = 0.25f;
       },
       true},
      {"angle 180.5", 80,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x010;
         // 180 itself is accepted, as QuarterTurnAnglesAreExact shows for both signs.
         o.tip_angle = 180.5f;
       },
       false},
      {"angle infinite", 80,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x010;
         o.tip_angle = kInf;
       },
       false},
      {"symmetry needs 96 bytes", 80, flags(0x020), false},
      {"symmetry axis 0.6 without its bit", 96, [](ToolOptionsExtended& o) { o.symmetry_x = 0.6f; }, false},
      {"symmetry axis 0.6", 96,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x020;
         // The same value is refused in the case before, where the bit is missing, so the bit
         // alone makes the difference.
         o.symmetry_x = 0.6f;
       },
       true},
      {"symmetry mode without its bit", 96, [](ToolOptionsExtended& o) { o.symmetry = 1; }, false},
      {"symmetry mode 4", 96,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x020;
         // The first mode past the range; mode 3 is accepted in the case with every group.
         o.symmetry = 4;
       },
       false},
      {"symmetry axis above 1", 96,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x020;
         o.symmetry_y = 1.1f;
       },
       false},
      {"symmetry axis NaN", 96,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x020;
         o.symmetry_x = kNan;
       },
       false},
      {"symmetry reserved word", 96,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x020;
         o.reserved_symmetry = 1;
       },
       false},
      {"tip bitmap needs 128 bytes", 96, flags(0x040), false},
      {"tip bitmap of zeros", 128,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x040;
         // Pointer, length and bit are all acceptable, so what is refused is a tip without a
         // single non-zero byte.
         o.tip_bitmap = zero_bitmap();
         o.tip_bitmap_length = 4096;
       },
       false},
      {"tip bitmap of 4095 bytes", 128,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x040;
         o.tip_bitmap = solid_bitmap();
         // The array really has 4096 bytes; only the declared length is one short, so the length
         // must match exactly and not merely fit.
         o.tip_bitmap_length = 4095;
       },
       false},
      {"null tip bitmap with a length", 128,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x040;
         o.tip_bitmap_length = 4096;
       },
       false},
      {"tip bitmap", 128,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x040;
         o.tip_bitmap = solid_bitmap();
         o.tip_bitmap_length = 4096;
       },
       true},
      {"tip bitmap without its bit", 128,
       [](ToolOptionsExtended& o) {
         // A usable bitmap is still refused when its bit is missing. The clip mask behaves
         // differently: without bit 0x002 it is not looked at, and a width of 99999 passes.
         o.tip_bitmap = solid_bitmap();
         o.tip_bitmap_length = 4096;
       },
       false},
      {"texture scale without its bit", 128, [](ToolOptionsExtended& o) { o.texture_scale = 2; }, false},
      {"texture depth without its bit", 128, [](ToolOptionsExtended& o) { o.texture_depth = 0.5f; }, false},
      {"texture kind 4", 128,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x040;
         o.texture = 4;
       },
       false},
      {"texture scale 0", 128,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x040;
         o.texture = 1;
         // The scale runs from 1 to 8: 0 is refused here, 9 in the next case, and 8 is accepted in
         // the case named texture.
         o.texture_scale = 0;
       },
       false},
      {"texture scale 9", 128,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x040;
         o.texture = 1;
         o.texture_scale = 9;
       },
       false},
      {"texture depth 1.5", 128,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x040;
         o.texture = 2;
         o.texture_depth = 1.5f;
       },
       false},
      {"texture", 128,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x040;
         // Kind 3 and scale 8 are the largest accepted values; kind 4 and scale 9 are refused
         // above.
         o.texture = 3;
         o.texture_scale = 8;
         o.texture_depth = 0.5f;
       },
       true},
      {"texture reserved word", 128,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x040;
         o.reserved_texture = 1;
       },
       false},
      {"variation needs 160 bytes", 128, flags(0x080), false},
      {"variation size without its bit", 160, [](ToolOptionsExtended& o) { o.variation_size = 0.1f; }, false},
      {"variation seed without its bit", 160, [](ToolOptionsExtended& o) { o.variation_seed = 5; }, false},
      {"adaptive stabilizer without its bit", 160, [](ToolOptionsExtended& o) { o.adaptive_stabilizer = 1; },
       false},
      {"variation", 160,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x080;
         // Most fields in this case sit at their upper limit, so it shows the limits are
         // inclusive: size and colour 1, angle 180, scatter 2. The refused cases below go just
         // past them, for example 1.1, 181 and 2.1.
         o.variation_size = 1.0f;
         o.variation_opacity = 0.5f;
         o.variation_angle = 180.0f;
         o.variation_scatter = 2.0f;
         o.variation_color = 1.0f;
         o.color_jitter_target = 0xFFFFFF;
         // Every bit is set, since a seed has no upper limit below that of its 32-bit type.
         o.variation_seed = 0xFFFFFFFF;
         o.adaptive_stabilizer = 1;
       },
       true},
      {"variation size 1.1", 160,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x080;
         o.variation_size = 1.1f;
       },
       false},
      {"variation angle 181", 160,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x080;
         o.variation_angle = 181.0f;
       },
       false},
      {"variation scatter 2.1", 160,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x080;
         o.variation_scatter = 2.1f;
       },
       false},
      {"variation opacity NaN", 160,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x080;
         o.variation_opacity = kNan;
       },
       false},
      {"variation colour negative", 160,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x080;
         o.variation_color = -0.1f;
       },
       false},
      {"colour jitter target 0x1000000", 160,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x080;
         // One more than 0xFFFFFF, which the accepted case uses, so the value must fit in the low
         // 24 bits.
         o.color_jitter_target = 0x1000000;
       },
       false},
      {"adaptive stabilizer 2", 160,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x080;
         o.adaptive_stabilizer = 2;
       },
       false},
      {"pressure curve needs 176 bytes", 160, flags(0x100), false},
      {"pressure curve values without its bit", 176,
       [](ToolOptionsExtended& o) {
         // The three values are the ones accepted in the next case, so the missing bit is what
         // gets them refused.
         o.pressure_curve[0] = 10;
         o.pressure_curve[1] = 20;
         o.pressure_curve[2] = 30;
       },
       false},
      {"pressure curve", 176,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x100;
         o.pressure_curve[0] = 10;
         o.pressure_curve[1] = 20;
         o.pressure_curve[2] = 30;
       },
       true},
      {"pressure curve decreasing", 176,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x100;
         o.pressure_curve[0] = 30;
         // The drop from 30 to 20 is the only flaw: the last value rises again and stays below
         // 100, so a check of just the first against the last would miss it.
         o.pressure_curve[1] = 20;
         o.pressure_curve[2] = 40;
       },
       false},
      {"pressure curve above 100", 176,
       [](ToolOptionsExtended& o) {
         o.base.flags = 0x100;
         o.pressure_curve[0] = 10;
         o.pressure_curve[1] = 20;
         // The values still rise, which leaves the limit of 100 as the only rule broken.
         o.pressure_curve[2] = 101;
       },
       false},
      {"pressure reserved word", 176, [](ToolOptionsExtended& o) { o.reserved_pressure = 1; }, false},
      {"spacing 0.009", 16, [](ToolOptionsExtended& o) { o.base.spacing = 0.009f; }, false},
      {"spacing 0.01", 16, [](ToolOptionsExtended& o) { o.base.spacing = 0.01f; }, true},
      {"spacing 2", 16, [](ToolOptionsExtended& o) { o.base.spacing = 2.0f; }, true},
      {"spacing 2.01", 16, [](ToolOptionsExtended& o) { o.base.spacing = 2.01f; }, false},
      {"spacing NaN", 16, [](ToolOptionsExtended& o) { o.base.spacing = kNan; }, false},
      {"minimum opacity 1", 16, [](ToolOptionsExtended& o) { o.base.minimum_opacity = 1.0f; }, true},
      {"minimum opacity above 1", 16, [](ToolOptionsExtended& o) { o.base.minimum_opacity = 1.01f; }, false},
      {"minimum opacity negative", 16, [](ToolOptionsExtended& o) { o.base.minimum_opacity = -0.01f; }, false},
      {"every group", 176,
       [](ToolOptionsExtended& o) {
         // The nine bits used above make 0x1FF, and clearing 0x004 gives 0x1FB. The case "flags
         // 0x005" shows that alpha lock and mask painting are refused together.
         o.base.flags = 0x1FB;  // all but mask painting, which excludes alpha lock
         o.base.clip_mask = valid_clip();
         o.base.flow = 0.5f;
         o.tip_shape = 1;
         o.symmetry = 3;
         o.tip_bitmap = solid_bitmap();
         o.tip_bitmap_length = 4096;
         o.texture = 1;
         o.variation_seed = 7;
         o.pressure_curve[0] = 25;
         o.pressure_curve[1] = 50;
         o.pressure_curve[2] = 75;
       },
       true},
  };
}

// States come from create_tool_state and must go back through destroy_tool_state. Holding them in
// a unique_ptr with this deleter releases them even when an ASSERT leaves a test early.
struct StateDeleter {
  void operator()(ToolState* state) const { destroy_tool_state(state); }
};
using StatePtr = std::unique_ptr<ToolState, StateDeleter>;

// A configuration unlike the defaults, so a refusal that resets anything shows.
void install_distinct(ToolState* state) {
  // The full size is needed, because the flags below include the pressure curve group, which is
  // refused under 176 bytes.
  ToolOptionsExtended o = default_options(176);
  o.base.spacing = 0.3f;
  o.base.minimum_opacity = 0.2f;
  // This is 0x1FB without 0x002, so all the groups are on except the clip mask, and mask painting
  // stays off because alpha lock is on.
  o.base.flags = 0x1F9;
  o.base.flow = 0.5f;
  o.tip_shape = 1;
  o.tip_roundness = 0.5f;
  o.tip_angle = 30.0f;
  o.symmetry = 2;
  o.symmetry_y = 0.25f;
  o.tip_bitmap = solid_bitmap();
  o.tip_bitmap_length = 4096;
  o.texture = 2;
  o.texture_scale = 3;
  o.texture_depth = 0.75f;
  o.variation_scatter = 1.0f;
  o.variation_seed = 9;
  o.pressure_curve[0] = 10;
  o.pressure_curve[1] = 20;
  o.pressure_curve[2] = 30;
  // ASSERT_EQ needs a function returning void and leaves only this helper; the calling test goes
  // on, with the failure recorded.
  ASSERT_EQ(normalize(state, o), 0u);
}

// Uses EXPECT throughout, so one run lists every field that differs. Floats are compared exactly,
// because an untouched or reset value has no reason to be rounded.
void expect_same_options(const OptionValues& a, const OptionValues& b) {
  EXPECT_EQ(a.spacing, b.spacing);
  EXPECT_EQ(a.minimum_opacity, b.minimum_opacity);
  EXPECT_EQ(a.alpha_lock, b.alpha_lock);
  EXPECT_EQ(a.mask_painting, b.mask_painting);
  EXPECT_EQ(a.stroke_opacity, b.stroke_opacity);
  EXPECT_EQ(a.has_clip_mask, b.has_clip_mask);
  EXPECT_EQ(a.flow, b.flow);
  EXPECT_EQ(a.tip_shape, b.tip_shape);
  EXPECT_EQ(a.roundness, b.roundness);
  EXPECT_EQ(a.cosine, b.cosine);
  EXPECT_EQ(a.sine, b.sine);
  EXPECT_EQ(a.symmetry, b.symmetry);
  EXPECT_EQ(a.symmetry_x, b.symmetry_x);
  EXPECT_EQ(a.symmetry_y, b.symmetry_y);
  // Compares the addresses of the tip objects and not their bytes, so a refusal that rebuilt an
  // identical tip would still fail. The texture is treated the same way.
  EXPECT_EQ(a.tip.get(), b.tip.get());
  EXPECT_EQ(a.texture.get(), b.texture.get());
  EXPECT_EQ(a.variation.enabled, b.variation.enabled);
  EXPECT_EQ(a.variation.scatter, b.variation.scatter);
  EXPECT_EQ(a.variation.seed, b.variation.seed);
  EXPECT_EQ(a.adaptive_stabilizer, b.adaptive_stabilizer);
  EXPECT_EQ(a.curve.valid, b.curve.valid);
  // Compares the whole curve byte by byte, so stored values count as well as the valid flag.
  EXPECT_EQ(std::memcmp(&a.curve, &b.curve, sizeof a.curve), 0);
}

// Each case gets its own state, so no result depends on the order of the table. For accepted cases
// only the status is checked here; the resulting values are covered by the tests below.
TEST(NormalizeOptions, AcceptsAndRefusesEachCase) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    StatePtr state(create_tool_state());
    install_distinct(state.get());
    // Must be a copy, taken after install_distinct and before normalize: a reference would follow
    // the very changes it is meant to reveal.
    const OptionValues before = state->options;
    // The defaults, including the header size, go in first, so that a case such as "version 2" can
    // overwrite header fields too.
    ToolOptionsExtended o = default_options(c.size);
    c.change(o);
    const uint32_t status = normalize(state.get(), o);
    EXPECT_EQ(status, c.accepted ? 0u : 1u);
    if (!c.accepted) expect_same_options(state->options, before);
  }
}

// The state starts with the unusual configuration, so this shows that a short record sets
// everything it does not carry back to the initial values and does not keep the earlier ones.
TEST(NormalizeOptions, SixteenBytesSetOnlySpacingAndMinimumOpacity) {
  StatePtr state(create_tool_state());
  install_distinct(state.get());
  ToolOptionsExtended o = default_options(16);
  o.base.spacing = 0.5f;
  o.base.minimum_opacity = 0.25f;
  ASSERT_EQ(normalize(state.get(), o), 0u);
  StatePtr fresh(create_tool_state());
  // Expected values come from a new state, so this test need not repeat the defaults that
  // NewStateHoldsTheInitialValues spells out.
  OptionValues expected = fresh->options;
  expected.spacing = 0.5f;
  expected.minimum_opacity = 0.25f;
  expect_same_options(state->options, expected);
  // The comparison above only shows that both states agree; these two lines require that the tip
  // and texture installed earlier are really gone.
  EXPECT_EQ(state->options.tip, nullptr);
  EXPECT_EQ(state->options.texture, nullptr);
}

TEST(NormalizeOptions, NewStateHoldsTheInitialValues) {
  StatePtr state(create_tool_state());
  const OptionValues& v = state->options;
  EXPECT_EQ(v.spacing, 0.11f);
  EXPECT_EQ(v.minimum_opacity, 0.0f);
  EXPECT_EQ(v.flow, 1.0f);
  EXPECT_EQ(v.tip_shape, 0u);
  EXPECT_EQ(v.roundness, 1.0f);
  // The angle is held as its cosine and sine, so 1 and 0 here stand for an angle of 0 degrees.
  EXPECT_EQ(v.cosine, 1.0f);
  EXPECT_EQ(v.sine, 0.0f);
  EXPECT_EQ(v.symmetry, 0u);
  EXPECT_EQ(v.symmetry_x, 0.5f);
  EXPECT_EQ(v.symmetry_y, 0.5f);
  EXPECT_FALSE(v.variation.enabled);
  EXPECT_FALSE(v.has_clip_mask || v.alpha_lock || v.mask_painting || v.stroke_opacity);
  EXPECT_FALSE(v.curve.valid);
}

// Pi is not exact in floating point, so a plain cosine of 90 degrees gives a tiny non-zero number.
// The exact comparisons below therefore require the quarter turns to come out as true 0, 1 and -1.
TEST(NormalizeOptions, QuarterTurnAnglesAreExact) {
  struct Angle {
    float degrees;
    float cosine;
    float sine;
  };
  // 180 and -180 are the two ends of the accepted range and must give the same direction.
  for (const Angle& a : {Angle{0, 1, 0}, Angle{90, 0, 1}, Angle{-90, 0, -1}, Angle{180, -1, 0}, Angle{-180, -1, 0}}) {
    SCOPED_TRACE(a.degrees);
    StatePtr state(create_tool_state());
    ToolOptionsExtended o = default_options(80);
    o.base.flags = 0x010;
    o.tip_roundness = 0.5f;
    o.tip_angle = a.degrees;
    ASSERT_EQ(normalize(state.get(), o), 0u);
    EXPECT_EQ(state->options.cosine, a.cosine);
    EXPECT_EQ(state->options.sine, a.sine);
  }
  StatePtr state(create_tool_state());
  ToolOptionsExtended o = default_options(80);
  o.base.flags = 0x010;
  o.tip_angle = 30.0f;
  ASSERT_EQ(normalize(state.get(), o), 0u);
  // Other angles are only required to be close: the square root of 3 over 2 is about 0.866025, and
  // a float cannot hold it exactly.
  EXPECT_NEAR(state->options.cosine, std::sqrt(3.0) / 2.0, 1e-6);
  EXPECT_NEAR(state->options.sine, 0.5, 1e-6);
}

// Three calls on one state: the first builds, the second must reuse, and the third must replace
// both objects.
TEST(NormalizeOptions, SameBitmapAndTextureAreReused) {
  StatePtr state(create_tool_state());
  ToolOptionsExtended o = default_options(128);
  o.base.flags = 0x040;
  std::vector<uint8_t> first(4096, 7);
  o.tip_bitmap = first.data();
  o.tip_bitmap_length = 4096;
  o.texture = 1;
  o.texture_depth = 0.5f;
  ASSERT_EQ(normalize(state.get(), o), 0u);
  // These raw pointers serve only as identities. They are never dereferenced, because the state
  // may have dropped the objects by the time of the last comparison.
  const TipMipChain* chain = state->options.tip.get();
  const TextureTile* tile = state->options.texture.get();
  std::vector<uint8_t> copy = first;  // same bytes elsewhere
  // The address changes while the bytes do not, so reuse has to be decided by content and not by
  // the caller's pointer.
  o.tip_bitmap = copy.data();
  ASSERT_EQ(normalize(state.get(), o), 0u);
  EXPECT_EQ(state->options.tip.get(), chain);
  EXPECT_EQ(state->options.texture.get(), tile);
  // A single changed byte out of 4096 must be enough to give a new tip, and a new depth alone
  // enough to give a new texture.
  copy[100] = 8;
  o.texture_depth = 0.25f;
  ASSERT_EQ(normalize(state.get(), o), 0u);
  EXPECT_NE(state->options.tip.get(), chain);
  EXPECT_NE(state->options.texture.get(), tile);
}

// A depth of 0 is a valid setting, not an error: the call succeeds with kind 2 and the state
// simply holds no texture object.
TEST(NormalizeOptions, DepthZeroMeansNoTexture) {
  StatePtr state(create_tool_state());
  ToolOptionsExtended o = default_options(128);
  o.base.flags = 0x040;
  o.texture = 2;
  o.texture_depth = 0.0f;
  ASSERT_EQ(normalize(state.get(), o), 0u);
  EXPECT_EQ(state->options.texture, nullptr);
}

// Calls normalize_tool_options directly, since the normalize helper always passes a record. Either
// null gives status 1, the same as a bad value.
TEST(NormalizeOptions, NullArgumentsAreRefused) {
  StatePtr state(create_tool_state());
  const ToolOptionsExtended o = default_options(16);
  EXPECT_EQ(normalize_tool_options(nullptr, &o.base), 1u);
  EXPECT_EQ(normalize_tool_options(state.get(), nullptr), 1u);
}

}  // namespace
}  // namespace tavelu::painting::detail
