// Contacts through the in-memory host: dab placement, pressure, flow, the two
// opacity modes, symmetry, variation seeds and the non-painting tools.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "detail/tool_state.h"
#include "entries.h"
#include "test_host.h"

// The tests drive the tools through the function tables that these two C entry points return, and
// look into the state directly just to check it.
extern "C" const ToolTableV1* tavelu_tools_v1(void);
extern "C" const ToolOptionsTableV1* tavelu_tool_options_v1(void);

namespace tavelu::painting::detail {
namespace {

using testing::default_options;
using testing::make_sample;
using testing::make_settings;
using testing::TargetKind;
using testing::TestCanvas;

// The state comes from create_tool, so it has to go back through destroy_tool of the same table
// rather than through delete.
struct StateDeleter {
  void operator()(ToolState* state) const { tavelu_tools_v1()->destroy_tool(state); }
};

// One tool state with the options of a record, driven sample by sample.
class Tool {
 public:
  // Options are applied once, before the first event. EXPECT is used because the fatal ASSERT
  // macros return from a void function and cannot be used in a constructor.
  explicit Tool(const ToolOptionsExtended& options = default_options(16)) : state_(tavelu_tools_v1()->create_tool()) {
    EXPECT_EQ(tavelu_tool_options_v1()->normalize_options(state_.get(), &options.base), 0u);
  }

  // A down tells the canvas that a contact begins before the tool sees the event. Settings default
  // to null because moves, ups and cancels need none.
  int32_t send(uint32_t tool, TestCanvas& canvas, const ToolSample& sample, const StrokeSettings* settings = nullptr) {
    if (sample.phase == TAVELU_PHASE_DOWN) canvas.begin_contact();
    const ToolHostTable table = canvas.table();
    // Clearing the record first keeps flags of an earlier event from being taken for this one's.
    result = ToolEventResult{};
    return tavelu_tools_v1()->handle_event(state_.get(), tool, &sample, settings, &table, &result);
  }

  // A straight mouse stroke through the points, down at the first, up at the last.
  int32_t stroke(uint32_t tool, TestCanvas& canvas, const StrokeSettings& settings,
                 const std::vector<std::pair<float, float>>& points, uint32_t buttons = 0, float pressure = 1.0f) {
    int32_t status = 0;
    // The loop stops at the first failing event and returns its status, so a failed move is not
    // followed by an up.
    for (size_t i = 0; i < points.size() && status == 0; ++i) {
      // The first point is tested first, so a single point would send a down without an up. Tests
      // that want one dab and a finished contact therefore pass the same point twice.
      const uint32_t phase = i == 0 ? TAVELU_PHASE_DOWN : (i + 1 == points.size() ? TAVELU_PHASE_UP : TAVELU_PHASE_MOVE);
      const ToolSample sample = make_sample(phase, points[i].first, points[i].second, pressure,
                                            static_cast<uint32_t>(16 * i), canvas.width(), canvas.height(), buttons);
      // Settings go with the down alone, as the contact keeps using them afterwards.
      status = send(tool, canvas, sample, i == 0 ? &settings : nullptr);
    }
    return status;
  }

  ToolState* state() { return state_.get(); }
  // Holds the outcome of the latest send; the next one overwrites it.
  ToolEventResult result{};

 private:
  std::unique_ptr<ToolState, StateDeleter> state_;
};

// Pixels are 0xAARRGGBB, so alpha is the top byte.
uint32_t alpha(uint32_t pixel) { return pixel >> 24; }

// Spacing is a fraction of the dab's diameter: 0.5 with radius 10 gives steps of 0.5 * 20 = 10
// pixels.
ToolOptionsExtended spacing_options(float spacing) {
  ToolOptionsExtended o = default_options(16);
  o.base.spacing = spacing;
  return o;
}

// The path is 100 pixels long, so steps of 10 give 100 / 10 + 1 = 11 dabs and steps of 5 give 21,
// counting the one at the down.
TEST(Stroke, DabsLandAtTheSpacing) {
  struct Spacing {
    const char* name;
    float spacing;
    float radius;
    uint32_t step;  // pixels between dab rectangles
    size_t dabs;
  };
  for (const Spacing& s : {Spacing{"half diameter", 0.5f, 10.0f, 10, 11}, Spacing{"full diameter", 1.0f, 5.0f, 10, 11},
                           Spacing{"a quarter", 0.25f, 10.0f, 5, 21}}) {
    SCOPED_TRACE(s.name);
    Tool tool(spacing_options(s.spacing));
    TestCanvas canvas(200, 100);
    const StrokeSettings settings = make_settings(s.radius, 1.0f, 1.0f, 0xFF0000);
    // The up repeats the last position, so it adds no length and no dab.
    ASSERT_EQ(tool.stroke(TAVELU_TOOL_BRUSH, canvas, settings, {{50.5f, 50.5f}, {150.5f, 50.5f}, {150.5f, 50.5f}}), 0);
    ASSERT_EQ(canvas.leases.size(), s.dabs);
    for (size_t i = 1; i < canvas.leases.size(); ++i) {
      // Each lease is one dab's rectangle. Comparing left edges checks the spacing without
      // depending on how the dab is drawn.
      EXPECT_EQ(canvas.leases[i].x - canvas.leases[i - 1].x, s.step) << i;
      EXPECT_EQ(canvas.leases[i].y, canvas.leases[0].y);
    }
  }
}

TEST(Stroke, HardDabCoversItsDiscAndOneEdgeRing) {
  Tool tool;
  TestCanvas canvas(40, 40);
  const StrokeSettings settings = make_settings(4.0f, 1.0f, 1.0f, 0x336699);
  // Down and up fall on the same point and leave one dab. A second one would darken the edge ring
  // and break the exact values below.
  ASSERT_EQ(tool.stroke(TAVELU_TOOL_BRUSH, canvas, settings, {{20.5f, 20.5f}, {20.5f, 20.5f}}), 0);
  for (uint32_t y = 0; y < 40; ++y) {
    for (uint32_t x = 0; x < 40; ++x) {
      // Coverage depends on the distance from the pixel's centre to the dab's centre, hence the
      // added 0.5.
      const double d = std::hypot(x + 0.5 - 20.5, y + 0.5 - 20.5);
      const uint32_t a = alpha(canvas.pixel(x, y));
      if (d <= 3.5) {
        EXPECT_EQ(canvas.pixel(x, y), 0xFF336699u) << x << "," << y;
      } else if (d >= 4.5) {
        EXPECT_EQ(a, 0u) << x << "," << y;
      } else {
        // Coverage falls in a straight line from 255 at R - 0.5 to 0 at R + 0.5. For pixel (24,
        // 20) d is 4, so alpha is floor(255 * 0.5 + 0.5) = 128.
        EXPECT_EQ(a, static_cast<uint32_t>(std::floor(255.0 * (4.5 - d) + 0.5))) << x << "," << y;
      }
    }
  }
}

TEST(Stroke, TinyRadiusRendersAsHalfPixel) {
  Tool tool;
  TestCanvas canvas(20, 20);
  // With the radius raised to 0.5 the edge ramp runs from distance 0 to 1. The centre pixel gets
  // full coverage and its nearest neighbours, at distance 1, get none.
  ASSERT_EQ(tool.stroke(TAVELU_TOOL_BRUSH, canvas, make_settings(0.3f, 1.0f, 1.0f, 0xFFFFFF), {{10.5f, 10.5f}, {10.5f, 10.5f}}), 0);
  uint32_t painted = 0;
  for (uint32_t p : canvas.pixels) painted += p != 0;
  EXPECT_EQ(painted, 1u);
  EXPECT_EQ(canvas.pixel(10, 10), 0xFFFFFFFFu);
}

TEST(Stroke, PressureShapesSizeAndOpacity) {
  struct Pressure {
    const char* name;
    uint32_t flags;
    float pressure;
    // At radius 10 the rectangle runs from 39 to 62, which is 23 wide. Pressure 0.5 on size makes
    // the radius 5, from 44 to 57, or 13; pressure 0.25 makes it 2.5, from 47 to 54, or 7.
    uint32_t lease_width;
    // Opacity scales with pressure and rounds: 0.5 * 255 = 127.5 becomes 128, and 0.25 * 255 =
    // 63.75 becomes 64.
    uint32_t center_alpha;
  };
  // Radius 10 at (50.5, 50.5): the rectangle spans trunc(x - R - 1) to ceil(x + R + 1).
  for (const Pressure& p : {Pressure{"size", TAVELU_PRESSURE_SIZE, 0.5f, 13, 255},
                            Pressure{"opacity", TAVELU_PRESSURE_OPACITY, 0.5f, 23, 128},
                            Pressure{"both", TAVELU_PRESSURE_SIZE | TAVELU_PRESSURE_OPACITY, 0.25f, 7, 64},
                            Pressure{"neither", 0, 0.25f, 23, 255}}) {
    SCOPED_TRACE(p.name);
    Tool tool;
    TestCanvas canvas(100, 100);
    StrokeSettings settings = make_settings(10.0f, 1.0f, 1.0f, 0);
    settings.pressure_flags = p.flags;
    // Just the down is sent, so there is one dab to measure and its pressure is the sample's.
    ASSERT_EQ(tool.send(TAVELU_TOOL_BRUSH, canvas, make_sample(0, 50.5f, 50.5f, p.pressure, 0, 100, 100, TAVELU_BUTTON_PEN), &settings), 0);
    ASSERT_EQ(canvas.leases.size(), 1u);
    EXPECT_EQ(canvas.leases[0].width, p.lease_width);
    EXPECT_EQ(alpha(canvas.pixel(50, 50)), p.center_alpha);
  }
}

// The smallest pressure size is a fraction of the radius: at pressure 0.5 a
// radius-10 dab shrinks to 5 (fraction 0) or keeps 10 (fraction 1). Beyond
// 0..1 the down fails before anything is leased, for the brush and the eraser.
TEST(Stroke, MinimumRadiusOutsideZeroToOneFailsTheDown) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float minimum_radius;
    uint32_t lease_width;  // 0: refused
  };
  // The limits 0 and 1 are themselves allowed, and 1.0000001f is the next float above 1. NaN
  // compares false with everything, so a test for "below 0 or above 1" would let it through.
  const Case cases[] = {
      {"0", 0.0f, 13},           {"1", 1.0f, 23},         {"just above 1", 1.0000001f, 0},
      {"8e5", 8.2e5f, 0},        {"5.7e25", 5.7e25f, 0},  {"just below 0", -7.5e-14f, 0},
      {"-24", -24.0f, 0},        {"NaN", kNaN, 0},        {"infinity", kInfinity, 0},
  };
  for (const Case& c : cases) {
    for (uint32_t tool_index : {TAVELU_TOOL_BRUSH, TAVELU_TOOL_ERASER}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", tool " << tool_index);
      Tool tool;
      TestCanvas canvas(100, 100);
      StrokeSettings settings = make_settings(10.0f, 1.0f, 1.0f, 0);
      settings.pressure_flags = TAVELU_PRESSURE_SIZE;
      settings.minimum_radius = c.minimum_radius;
      const int32_t status =
          tool.send(tool_index, canvas, make_sample(0, 50.5f, 50.5f, 0.5f, 0, 100, 100, TAVELU_BUTTON_PEN), &settings);
      if (c.lease_width == 0) {
        EXPECT_EQ(status, 1);
        // A refused down must not leave a contact behind, or the next down would be refused as
        // well.
        EXPECT_FALSE(tool.state()->contact.has_value());
        EXPECT_TRUE(canvas.leases.empty());
      } else {
        EXPECT_EQ(status, 0);
        ASSERT_EQ(canvas.leases.size(), 1u);
        EXPECT_EQ(canvas.leases[0].width, c.lease_width);
      }
    }
  }
}

TEST(Stroke, PenAtZeroPressurePaintsNothing) {
  Tool tool;
  TestCanvas canvas(100, 100);
  StrokeSettings settings = make_settings(10.0f, 1.0f, 1.0f, 0);
  settings.pressure_flags = TAVELU_PRESSURE_OPACITY;
  EXPECT_EQ(tool.stroke(TAVELU_TOOL_BRUSH, canvas, settings, {{10, 10}, {50, 50}, {90, 90}}, TAVELU_BUTTON_PEN, 0.0f), 0);
  // At zero opacity a dab could not change a pixel, so it is dropped before a lease is asked for.
  EXPECT_TRUE(canvas.leases.empty());
  for (uint32_t p : canvas.pixels) ASSERT_EQ(p, 0u);
}

TEST(Stroke, UpAtZeroPressureKeepsTheLastPressure) {
  // Dabs 16 pixels apart do not overlap: the one at the up point stands alone.
  Tool tool(spacing_options(2.0f));
  TestCanvas canvas(200, 100);
  StrokeSettings settings = make_settings(4.0f, 1.0f, 1.0f, 0);
  settings.pressure_flags = TAVELU_PRESSURE_OPACITY;
  // Phases are given as bare numbers here and below: 0 is down, 1 move, 2 up and 3 cancel. Tool 1
  // is the brush and tool 2 the eraser.
  ASSERT_EQ(tool.send(1, canvas, make_sample(0, 20.5f, 50.5f, 0.7f, 0, 200, 100, TAVELU_BUTTON_PEN), &settings), 0);
  ASSERT_EQ(tool.send(1, canvas, make_sample(1, 60.5f, 50.5f, 0.7f, 16, 200, 100, TAVELU_BUTTON_PEN)), 0);
  // The up reports pressure 0, as a lifted pen does, yet its segment still has dabs to place. The
  // path is 80 pixels, five steps of 16, so one dab falls exactly on the up point.
  ASSERT_EQ(tool.send(1, canvas, make_sample(2, 100.5f, 50.5f, 0.0f, 32, 200, 100, TAVELU_BUTTON_PEN)), 0);
  EXPECT_EQ(alpha(canvas.pixel(100, 50)), 179u);  // round(0.7 * 255)
}

TEST(Stroke, FlowScalesDabsInDabMode) {
  ToolOptionsExtended o = default_options(64);
  o.base.flow = 0.5f;
  Tool tool(o);
  TestCanvas canvas(40, 40);
  ASSERT_EQ(tool.stroke(1, canvas, make_settings(5.0f, 1.0f, 1.0f, 0xFFFFFF), {{20.5f, 20.5f}, {20.5f, 20.5f}}), 0);
  // A single dab at flow 0.5 gives alpha 127.5, rounded to 128 = 0x80. A second dab at the up
  // would have raised it further.
  EXPECT_EQ(canvas.pixel(20, 20), 0x80FFFFFFu);
}

// Ten passes over the same line.
std::vector<std::pair<float, float>> back_and_forth() {
  std::vector<std::pair<float, float>> points;
  // Ten points alternate between x 20.5 and 80.5, which makes nine legs. Pixel (50, 30) lies on
  // each of them, so any build-up shows there.
  for (int pass = 0; pass < 10; ++pass) points.emplace_back(pass % 2 == 0 ? 20.5f : 80.5f, 30.5f);
  return points;
}

TEST(Stroke, StrokeModeNeverExceedsItsOpacity) {
  ToolOptionsExtended o = default_options(64);
  o.base.flags = TAVELU_OPTION_STROKE_OPACITY;
  Tool tool(o);
  // The last argument makes the canvas offer origin leases, which stroke opacity mode needs.
  TestCanvas canvas(100, 60, TargetKind::rgba, true);
  ASSERT_EQ(tool.stroke(1, canvas, make_settings(6.0f, 0.5f, 1.0f, 0x00FF00), back_and_forth()), 0);
  // Opacity 0.5 caps the stroke at 128 = 0x80 however often the line is crossed, and the colour
  // stays pure green.
  EXPECT_EQ(canvas.pixel(50, 30), 0x8000FF00u);
  for (uint32_t p : canvas.pixels) ASSERT_LE(alpha(p), 128u);

  // The same stroke in dab mode builds up.
  Tool dabs;
  TestCanvas plain(100, 60);
  ASSERT_EQ(dabs.stroke(1, plain, make_settings(6.0f, 0.5f, 1.0f, 0x00FF00), back_and_forth()), 0);
  // Without the stroke cap, overlapping half-opaque dabs are laid one over another until alpha
  // reaches 255.
  EXPECT_EQ(alpha(plain.pixel(50, 30)), 255u);
}

TEST(Stroke, StrokeModeRecomputesFromTheOrigin) {
  ToolOptionsExtended o = default_options(64);
  o.base.flags = TAVELU_OPTION_STROKE_OPACITY;
  Tool tool(o);
  TestCanvas canvas(100, 60, TargetKind::rgba, true);
  // Opaque blue is in place before the down, so it is the origin the stroke works from. Were each
  // dab to erase what the previous one left, alpha would sink far below 127.
  std::fill(canvas.pixels.begin(), canvas.pixels.end(), 0xFF0000FFu);
  ASSERT_EQ(tool.stroke(2, canvas, make_settings(6.0f, 0.5f, 1.0f, 0), back_and_forth()), 0);
  // Erasing at stroke coverage 128: alpha (127 * 255 + 127) / 255 = 127.
  EXPECT_EQ(canvas.pixel(50, 30), 0x7F0000FFu);
}

TEST(Stroke, StrokeModeWithAlphaLockAndClip) {
  // Alpha lock: the colour mixes in by the 8-bit stroke coverage, alpha stays,
  // empty pixels stay empty. Clip 128: coverage (128 * 32768 + 0x7FFF) / 0xFFFF = 64.
  std::vector<uint8_t> clip(100 * 60, 128);
  struct Mode {
    const char* name;
    uint32_t flags;
    uint32_t left;
    uint32_t right;
  };
  // Alpha lock on half-transparent black mixes in white by 128 and gives grey 0x80 with alpha
  // still 0x80. Under the clip, white over opaque white stays as it is, while empty pixels take
  // coverage 64 = 0x40.
  for (const Mode& m : {Mode{"alpha lock", TAVELU_OPTION_STROKE_OPACITY | TAVELU_OPTION_ALPHA_LOCK, 0x80808080u, 0u},
                        Mode{"clip", TAVELU_OPTION_STROKE_OPACITY | TAVELU_OPTION_SELECTION_CLIP, 0xFFFFFFFFu,
                             0x40FFFFFFu}}) {
    SCOPED_TRACE(m.name);
    ToolOptionsExtended o = default_options(64);
    o.base.flags = m.flags;
    o.base.clip_mask = MaskView{clip.data(), clip.size(), 100, 60, 100, 0};
    Tool tool(o);
    TestCanvas canvas(100, 60, TargetKind::rgba, true);
    // The left half holds content and the right half stays empty, so one stroke across both shows
    // each mode on each kind of pixel.
    for (uint32_t y = 0; y < 60; ++y)
      for (uint32_t x = 0; x < 50; ++x) canvas.pixels[y * 100 + x] = m.flags & TAVELU_OPTION_ALPHA_LOCK ? 0x80000000u : 0xFFFFFFFFu;
    ASSERT_EQ(tool.stroke(1, canvas, make_settings(6.0f, 0.5f, 1.0f, 0xFFFFFF), back_and_forth()), 0);
    EXPECT_EQ(canvas.pixel(40, 30), m.left);
    EXPECT_EQ(canvas.pixel(60, 30), m.right);
  }
}

TEST(Stroke, StrokeModeNeedsOriginLeases) {
  ToolOptionsExtended o = default_options(64);
  o.base.flags = TAVELU_OPTION_STROKE_OPACITY;
  Tool tool(o);
  TestCanvas canvas(100, 60);  // no origin leases offered
  const StrokeSettings settings = make_settings(6.0f, 0.5f, 1.0f, 0);
  // The down itself is refused, so the missing origin leases come to light before any painting.
  EXPECT_EQ(tool.send(1, canvas, make_sample(0, 20, 20, 1, 0, 100, 60), &settings), 1);
  EXPECT_FALSE(tool.state()->contact.has_value());
}

TEST(Stroke, MaskPaintingWritesTheGreyValue) {
  struct MaskCase {
    const char* name;
    bool stroke_mode;
    uint32_t tool;
    uint8_t expected;
  };
  // 0x4080C0: (54 * 64 + 183 * 128 + 19 * 192 + 128) >> 8 = 119.
  for (const MaskCase& c : {MaskCase{"dab mode", false, 1, 119}, MaskCase{"stroke mode", true, 1, 119},
                            MaskCase{"eraser reveals", false, 2, 255}}) {
    SCOPED_TRACE(c.name);
    ToolOptionsExtended o = default_options(64);
    o.base.flags = TAVELU_OPTION_MASK_PAINTING | (c.stroke_mode ? TAVELU_OPTION_STROKE_OPACITY : 0);
    Tool tool(o);
    // The target is the A8 mask, and origin leases are offered just when the case uses stroke
    // opacity.
    TestCanvas canvas(100, 60, TargetKind::a8, c.stroke_mode);
    ASSERT_EQ(tool.stroke(c.tool, canvas, make_settings(6.0f, 1.0f, 1.0f, 0x4080C0), {{30.5f, 30.5f}, {40.5f, 30.5f}}), 0);
    EXPECT_EQ(canvas.mask_at(35, 30), c.expected);
    // A pixel away from the line keeps its 0, so the grey is not simply filled in over the whole
    // mask.
    EXPECT_EQ(canvas.mask_at(5, 5), 0);
  }
}

TEST(Stroke, MaskPaintingNeedsTheMaskLease) {
  ToolOptionsExtended o = default_options(20);
  o.base.flags = TAVELU_OPTION_MASK_PAINTING;
  Tool tool(o);
  TestCanvas canvas(60, 60);  // an RGBA host without the A8 slot
  const StrokeSettings settings = make_settings(6.0f, 1.0f, 1.0f, 0);
  // The tool must not fall back to painting the RGBA layer when the mask slot is absent: the down
  // fails and nothing is leased.
  EXPECT_EQ(tool.send(1, canvas, make_sample(0, 20, 20, 1, 0, 60, 60), &settings), 1);
  EXPECT_TRUE(canvas.leases.empty());
}

TEST(Stroke, AlphaLockPaintsOnlyWhatHasAlpha) {
  ToolOptionsExtended o = default_options(20);
  o.base.flags = TAVELU_OPTION_ALPHA_LOCK;
  Tool brush(o);
  TestCanvas canvas(60, 60);
  canvas.pixels[size_t{30} * 60 + 30] = 0x40000000u;  // one pixel with alpha, black
  ASSERT_EQ(brush.stroke(1, canvas, make_settings(8.0f, 1.0f, 1.0f, 0xFFFFFF), {{30.5f, 30.5f}, {30.5f, 30.5f}}), 0);
  // The colour turns white while alpha stays 0x40; the empty neighbour under the same dab remains
  // 0.
  EXPECT_EQ(canvas.pixel(30, 30), 0x40FFFFFFu);
  EXPECT_EQ(canvas.pixel(31, 30), 0u);

  Tool eraser(o);
  // Erasing would work by lowering alpha, which the lock forbids, so the eraser leaves the pixel
  // as it was.
  ASSERT_EQ(eraser.stroke(2, canvas, make_settings(8.0f, 1.0f, 1.0f, 0), {{30.5f, 30.5f}, {30.5f, 30.5f}}), 0);
  EXPECT_EQ(canvas.pixel(30, 30), 0x40FFFFFFu);
}

// The selection is 0 left of column 30 and 128 from there on. The dab is centred on that boundary,
// so the same dab shows both values.
TEST(Stroke, SelectionClipScalesCoverage) {
  std::vector<uint8_t> clip(60 * 60, 0);
  for (uint32_t y = 0; y < 60; ++y)
    for (uint32_t x = 30; x < 60; ++x) clip[y * 60 + x] = 128;
  ToolOptionsExtended o = default_options(56);
  o.base.flags = TAVELU_OPTION_SELECTION_CLIP;
  o.base.clip_mask = MaskView{clip.data(), clip.size(), 60, 60, 60, 0};
  Tool tool(o);
  TestCanvas canvas(60, 60);
  ASSERT_EQ(tool.stroke(1, canvas, make_settings(8.0f, 1.0f, 1.0f, 0), {{30.0f, 30.5f}, {30.0f, 30.5f}}), 0);
  EXPECT_EQ(canvas.pixel(29, 30), 0u);
  EXPECT_EQ(alpha(canvas.pixel(31, 30)), 128u);

  // A canvas of another size than the clip mask refuses the down.
  TestCanvas other(50, 60);
  const StrokeSettings settings = make_settings(8.0f, 1.0f, 1.0f, 0);
  EXPECT_EQ(tool.send(1, other, make_sample(0, 20, 20, 1, 0, 50, 60), &settings), 1);
}

// Both flags are set so that symmetry and tip shape can be tested together; with roundness 1 the
// angle makes no difference to a round tip.
ToolOptionsExtended symmetry_options(uint32_t mode, uint32_t shape, float roundness, float angle) {
  ToolOptionsExtended o = default_options(96);
  o.base.flags = TAVELU_OPTION_SYMMETRY | TAVELU_OPTION_TIP_GEOMETRY;
  o.symmetry = mode;
  o.tip_shape = shape;
  o.tip_roundness = roundness;
  o.tip_angle = angle;
  return o;
}

// A mirrored dab that would equal the original is left out, as painting it twice would double its
// opacity. The number of leases shows how many dabs were drawn.
TEST(Stroke, SymmetryMirrorsWithoutDuplicates) {
  struct Mirror {
    const char* name;
    uint32_t mode;
    float roundness;
    float angle;
    float x;
    float y;
    size_t leases;
  };
  // The axes of the 100x80 canvas lie at x 50 and y 40. A round or upright dab on the axis is its
  // own mirror image, but one turned by 30 degrees mirrors to -30 and needs a second lease. At the
  // crossing all four copies coincide.
  for (const Mirror& m : {Mirror{"vertical", 1, 1.0f, 0.0f, 20.0f, 30.0f, 2},
                          Mirror{"horizontal", 2, 1.0f, 0.0f, 20.0f, 30.0f, 2},
                          Mirror{"both", 3, 1.0f, 0.0f, 20.0f, 30.0f, 4},
                          Mirror{"round dab on the axis", 1, 1.0f, 0.0f, 50.0f, 30.0f, 1},
                          Mirror{"oblique ellipse on the axis", 1, 0.5f, 30.0f, 50.0f, 30.0f, 2},
                          Mirror{"upright ellipse on the axis", 1, 0.5f, 0.0f, 50.0f, 30.0f, 1},
                          Mirror{"round dab at the crossing", 3, 1.0f, 0.0f, 50.0f, 40.0f, 1}}) {
    SCOPED_TRACE(m.name);
    Tool tool(symmetry_options(m.mode, 0, m.roundness, m.angle));
    TestCanvas canvas(100, 80);
    const StrokeSettings settings = make_settings(5.0f, 1.0f, 1.0f, 0);
    ASSERT_EQ(tool.send(1, canvas, make_sample(0, m.x, m.y, 1, 0, 100, 80), &settings), 0);
    EXPECT_EQ(canvas.leases.size(), m.leases);
  }
}

TEST(Stroke, VerticalSymmetryMirrorsPixels) {
  Tool tool(symmetry_options(1, 0, 1.0f, 0.0f));
  TestCanvas canvas(100, 60);
  ASSERT_EQ(tool.stroke(1, canvas, make_settings(5.0f, 1.0f, 0.5f, 0xFF), {{20.5f, 30.5f}, {30.25f, 20.5f}}), 0);
  // Column x mirrors to 99 - x, because pixel centres x + 0.5 and 99.5 - x are equally far from
  // the axis at 50.
  for (uint32_t y = 0; y < 60; ++y)
    for (uint32_t x = 0; x < 100; ++x) ASSERT_EQ(canvas.pixel(x, y), canvas.pixel(99 - x, y)) << x << "," << y;
  // A blank canvas would also be symmetric, so this makes sure that something was painted.
  EXPECT_NE(canvas.pixel(20, 30), 0u);
}

TEST(Stroke, MirroredEllipseTurnsTheOtherWay) {
  // A 30-degree ellipse on the left becomes a -30-degree one on the right.
  Tool tool(symmetry_options(1, 0, 0.4f, 30.0f));
  TestCanvas canvas(100, 60);
  ASSERT_EQ(tool.stroke(1, canvas, make_settings(12.0f, 1.0f, 1.0f, 0), {{30.5f, 30.5f}, {30.5f, 30.5f}}), 0);
  for (uint32_t y = 0; y < 60; ++y)
    for (uint32_t x = 0; x < 50; ++x) ASSERT_EQ(canvas.pixel(x, y), canvas.pixel(99 - x, y)) << x << "," << y;
  // Along +30 degrees from the centre the left dab is solid, across it empty.
  EXPECT_EQ(alpha(canvas.pixel(30 + 8, 30 + 4)), 255u);
  // The offset (-4, 8) is 8.9 pixels out across the long axis, past the short half-axis of 12 *
  // 0.4 = 4.8. The offset (8, 4) is just as far out but lies near the long axis, within 12.
  EXPECT_EQ(alpha(canvas.pixel(30 - 4, 30 + 8)), 0u);
}

// Size, opacity, scatter and colour vary together, and the seed is the sole input that differs
// between two calls.
ToolOptionsExtended variation_options(uint32_t seed) {
  ToolOptionsExtended o = default_options(160);
  o.base.flags = TAVELU_OPTION_VARIATION;
  o.base.spacing = 0.3f;
  o.variation_size = 0.5f;
  o.variation_opacity = 0.5f;
  o.variation_scatter = 1.5f;
  o.variation_color = 1.0f;
  o.color_jitter_target = 0x0000FF;
  o.variation_seed = seed;
  return o;
}

std::vector<uint32_t> varied_stroke(uint32_t seed) {
  // A fresh tool and canvas for each call, so nothing carries over from one run to the next.
  Tool tool(variation_options(seed));
  TestCanvas canvas(160, 80);
  EXPECT_EQ(tool.stroke(1, canvas, make_settings(8.0f, 1.0f, 0.6f, 0xFF0000), {{20, 40}, {70, 30}, {140, 50}}), 0);
  return canvas.pixels;
}

TEST(Stroke, SameSeedGivesIdenticalPixels) {
  const auto first = varied_stroke(42);
  const auto second = varied_stroke(42);
  EXPECT_EQ(first, second);
  // Another seed has to change the picture; otherwise the equality above would hold even with
  // variation switched off.
  EXPECT_NE(first, varied_stroke(43));
}

TEST(Stroke, LeaseFailureFailsTheEventAndEndsTheContact) {
  Tool tool(spacing_options(0.5f));
  TestCanvas canvas(200, 100);
  // The number counts from 0, so the third lease is refused: the down takes lease 0, and the move
  // gets one dab through before it fails.
  canvas.fail_lease = 2;
  const StrokeSettings settings = make_settings(5.0f, 1.0f, 1.0f, 0);
  ASSERT_EQ(tool.send(1, canvas, make_sample(0, 20, 50, 1, 0, 200, 100), &settings), 0);
  EXPECT_EQ(tool.result.flags, TAVELU_RESULT_PAINTING);
  EXPECT_EQ(tool.send(1, canvas, make_sample(1, 120, 50, 1, 16, 200, 100)), 1);
  // The refused request is recorded too. The move of 100 pixels at steps of 5 would have asked for
  // twenty leases if the walk had gone on.
  EXPECT_EQ(canvas.leases.size(), 3u);  // no dab after the refused one
  EXPECT_FALSE(tool.state()->contact.has_value());
  canvas.fail_lease.reset();
  // The same tool accepts a new down, which shows that the failure cleared the contact completely.
  EXPECT_EQ(tool.send(1, canvas, make_sample(0, 20, 50, 1, 0, 200, 100), &settings), 0);
}

// A move to an infinite position, or one beyond any canvas by more than 2^40
// pixels, has no exact walk: the event fails and the contact ends instead of
// stepping along the path for ever, whether or not the dabs would paint.
TEST(Stroke, MoveOutOfReachFailsTheEvent) {
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float opacity;
    float x;
    float y;
  };
  // Opacity 0 is included because such dabs lease nothing, so no host refusal could end an endless
  // walk for them. The last two positions are finite, yet beyond 2^40, which is about 1.1e12.
  const Case cases[] = {
      {"painting dabs, x", 1.0f, infinity, 50.0f},
      {"painting dabs, y", 1.0f, 20.0f, -infinity},
      {"transparent dabs", 0.0f, infinity, 50.0f},
      {"1e30 away", 1.0f, 1e30f, 50.0f},
      {"2e12 away", 0.0f, 20.0f, -2e12f},
  };
  for (const Case& c : cases) {
    Tool tool(spacing_options(0.5f));
    TestCanvas canvas(200, 100);
    const StrokeSettings settings = make_settings(5.0f, c.opacity, 1.0f, 0);
    // The down is valid and has to succeed, so the failure belongs to the move.
    ASSERT_EQ(tool.send(1, canvas, make_sample(0, 20, 50, 1, 0, 200, 100), &settings), 0) << c.name;
    EXPECT_EQ(tool.send(1, canvas, make_sample(1, c.x, c.y, 1, 16, 200, 100)), 1) << c.name;
    EXPECT_FALSE(tool.state()->contact.has_value()) << c.name;
  }
}

// A move far off the canvas paints what a move just past its edge paints:
// the dabs beyond reach are passed over, not walked one by one (a trillion
// of them here).
TEST(Stroke, FarMovePaintsOnlyTheDabsNearTheCanvas) {
  // The mirrored run also paints towards the other side, and the varied run scatters dabs off the
  // path, so what counts as out of reach differs between the three.
  ToolOptionsExtended varied = variation_options(7);
  varied.base.spacing = 0.5f;
  ToolOptionsExtended mirrored = symmetry_options(1, 0, 1.0f, 0.0f);
  mirrored.base.spacing = 0.5f;
  struct Case {
    const char* name;
    ToolOptionsExtended options;
  };
  const Case cases[] = {
      {"plain", spacing_options(0.5f)},
      {"mirrored", mirrored},
      {"varied", varied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StrokeSettings settings = make_settings(5.0f, 1.0f, 0.7f, 0x2040C0);
    Tool near_tool(c.options);
    TestCanvas near(200, 100);
    // The near path ends 60 pixels past the right edge. It shares the far path's start and step,
    // so the two place the same dabs on the canvas.
    ASSERT_EQ(near_tool.stroke(1, near, settings, {{10.0f, 10.0f}, {260.0f, 10.0f}}), 0);
    Tool far_tool(c.options);
    TestCanvas far(200, 100);
    ASSERT_EQ(far_tool.stroke(1, far, settings, {{10.0f, 10.0f}, {1e12f, 10.0f}}), 0);
    EXPECT_EQ(far.pixels, near.pixels);
    EXPECT_GT(alpha(far.pixel(10, 10)), 0u);
    // Column 195 is close to the right edge, so this fails if dabs are passed over too early.
    EXPECT_GT(alpha(far.pixel(195, 10)), 0u);
  }
  // Coming in from far away, the dabs near the end paint.
  Tool tool(spacing_options(0.5f));
  TestCanvas canvas(200, 100);
  // The down is the far point, so the walk has to skip the long first part and still meet the dab
  // positions in the last 200 pixels.
  ASSERT_EQ(tool.stroke(1, canvas, make_settings(5.0f, 1.0f, 1.0f, 0), {{1e12f, 50.0f}, {10.0f, 50.0f}}), 0);
  EXPECT_EQ(alpha(canvas.pixel(12, 50)), 255u);
  EXPECT_EQ(alpha(canvas.pixel(150, 50)), 255u);
}

// Dabs passed over still take their place in the variation sequence: after a
// walk to 1e12 the counter stands where a walk dab by dab would leave it.
TEST(Stroke, FarMoveCountsTheVariedDabsItPassesOver) {
  ToolOptionsExtended options = variation_options(7);
  options.base.spacing = 0.5f;  // steps of exactly 5 pixels for radius 5
  Tool tool(options);
  TestCanvas canvas(200, 100);
  const StrokeSettings settings = make_settings(5.0f, 1.0f, 1.0f, 0);
  ASSERT_EQ(tool.send(1, canvas, make_sample(0, 10, 10, 1, 0, 200, 100), &settings), 0);
  ASSERT_EQ(tool.send(1, canvas, make_sample(1, 1e12f, 10, 1, 16, 200, 100)), 0);
  // Starting from 1e12f and not from 1e12 matters, since the nearest float is a different number
  // and the length has to match what the tool sees.
  const double length = static_cast<double>(1e12f) - 10.0;
  // The first dab after the down comes 5 pixels along, then one every 5: a length of 12 would give
  // floor(7 / 5) + 1 = 2, at 5 and 10.
  const auto walked = static_cast<uint64_t>(std::floor((length - 5.0) / 5.0)) + 1;
  ASSERT_TRUE(tool.state()->contact.has_value());
  // The 1 added is the dab of the down. The count is near 2e11, more than 32 bits hold, so the
  // counter is expected to wrap.
  EXPECT_EQ(tool.state()->contact->dab_counter, static_cast<uint32_t>((1 + walked) % (uint64_t{1} << 32)));
  const std::vector<uint32_t> before = canvas.pixels;
  ASSERT_EQ(tool.send(1, canvas, make_sample(2, 10, 80, 1, 32, 200, 100)), 0);
  // The contact stays usable after the long walk: the up comes back to the canvas and paints
  // there.
  EXPECT_NE(canvas.pixels, before);
}

// A radius above the host's largest brush fails the down before anything is
// leased, however far off the canvas the dab would be; the largest one
// paints the whole canvas.
TEST(Stroke, HugeDabsFailTheEvent) {
  // A square tip in stroke opacity mode takes another drawing path than the plain round dab, so
  // both are held to the same limit.
  ToolOptionsExtended square = default_options(80);
  square.base.flags = TAVELU_OPTION_TIP_GEOMETRY | TAVELU_OPTION_STROKE_OPACITY;
  square.tip_shape = 1;
  struct Case {
    const char* name;
    ToolOptionsExtended options;
    bool origin;
    float x;
    float y;
    float radius;
  };
  // The far centre case would touch no canvas pixel, so clipping before checking the radius would
  // report success. NaN again has to be caught although it fails ordinary comparisons.
  const Case cases[] = {
      {"radius 1e19", default_options(16), false, 20.0f, 50.0f, 1e19f},
      {"just above the host's largest", default_options(16), false, 20.0f, 50.0f,
       std::nextafter(static_cast<float>(TAVELU_BRUSH_RADIUS_MAX), 1e9f)},
      {"radius 1e6", default_options(16), false, 20.0f, 50.0f, 1e6f},
      {"radius NaN", default_options(16), false, 20.0f, 50.0f, std::numeric_limits<float>::quiet_NaN()},
      {"radius infinity", default_options(16), false, 20.0f, 50.0f, std::numeric_limits<float>::infinity()},
      {"radius 3e38", default_options(16), false, 20.0f, 50.0f, 3e38f},
      {"far centre, radius 1e20", default_options(16), false, 1e20f, 1e20f, 1e20f},
      {"square tip, stroke opacity, radius 1.7e19", square, true, 20.0f, 50.0f, 1.7e19f},
  };
  for (const Case& c : cases) {
    Tool tool(c.options);
    TestCanvas canvas(200, 100, TargetKind::rgba, c.origin);
    const StrokeSettings settings = make_settings(c.radius, 1.0f, 1.0f, 0xFFFFFF);
    EXPECT_EQ(tool.send(1, canvas, make_sample(0, c.x, c.y, 1, 0, 200, 100), &settings), 1) << c.name;
    EXPECT_FALSE(tool.state()->contact.has_value()) << c.name;
    EXPECT_TRUE(canvas.leases.empty()) << c.name;
  }
  // Options, origin and position of the first and last case are used again, with their radius
  // replaced by the largest allowed, to show that the limit itself is accepted.
  for (const Case& c : {cases[0], cases[7]}) {
    Tool tool(c.options);
    TestCanvas canvas(200, 100, TargetKind::rgba, c.origin);
    const StrokeSettings settings = make_settings(static_cast<float>(TAVELU_BRUSH_RADIUS_MAX), 1.0f, 1.0f, 0xFFFFFF);
    ASSERT_EQ(tool.send(1, canvas, make_sample(0, c.x, c.y, 1, 0, 200, 100), &settings), 0) << c.name;
    for (uint32_t pixel : canvas.pixels) ASSERT_EQ(pixel, 0xFFFFFFFFu) << c.name;
  }
}

// A host whose RGBA lease hands back a view no sound host would: pixel words
// off their alignment, or the view record inside the pixels it describes;
// or, in stroke opacity mode, origin words off their alignment.
struct OddViewHost {
  // The first two faults are handed out by lease, the third by lease_with_origin, which aligns the
  // pixels and shifts the origin alone.
  enum class Fault { misaligned, record_in_pixels, misaligned_origin };
  static constexpr uint32_t kSide = 16;
  Fault fault = Fault::misaligned;
  // Aligned to 8 so that an offset of one byte is certain to be off a word boundary, with 16 spare
  // bytes so the shifted view still ends inside the array.
  alignas(8) uint8_t bytes[4 * kSide * kSide + 16] = {};
  // Copy of bytes taken just before the tool's visitor runs; any later difference is a write by
  // the tool.
  uint8_t before[sizeof bytes] = {};
  alignas(8) uint8_t origin[4 * kSide * kSide + 16] = {};

  // The table holds a pointer to this object, so the host must stay where it is while the table is
  // in use. Fields not set here are zero.
  ToolHostTable table() {
    ToolHostTable t{};
    t.header = AbiHeader{1, TAVELU_TOOL_HOST_SIZE_ORIGIN};
    t.user_data = this;
    t.lease_target_pixels = lease;
    t.origin_flags = TAVELU_ORIGIN_RGBA;
    t.origin_tile_side = TAVELU_ORIGIN_TILE_SIDE;
    t.lease_target_pixels_with_origin = lease_with_origin;
    return t;
  }

  // The canvas fits in one origin tile, so one visit covers the lease.
  static uint32_t lease_with_origin(void* user, const EditRegion* region, ToolOriginLeaseVisit visit, void* data) {
    auto* self = static_cast<OddViewHost*>(user);
    RasterView view{};
    view.width = region->width;
    view.height = region->height;
    view.stride = kSide;
    view.x = region->x;
    view.y = region->y;
    // The last row needs its width and not a full stride: 3 rows of 5 at stride 16 make 2 * 16 + 5
    // = 37 words.
    view.len = uint64_t{region->height - 1} * kSide + region->width;
    const uint64_t first = 4 * (uint64_t{region->y} * kSide + region->x);
    view.data = self->bytes + first;
    RasterView origin_view = view;
    // The one extra byte puts the origin words off their alignment, while the target view stays
    // well formed.
    origin_view.data = self->origin + 1 + first;
    std::memcpy(self->before, self->bytes, sizeof self->bytes);
    return visit(data, &origin_view, &view);
  }

  static uint32_t lease(void* user, const EditRegion* region, ToolLeaseVisit visit, void* data) {
    auto* self = static_cast<OddViewHost*>(user);
    RasterView view{};
    view.width = region->width;
    view.height = region->height;
    view.stride = kSide;
    view.x = region->x;
    view.y = region->y;
    view.len = uint64_t{region->height - 1} * kSide + region->width;
    const uint64_t first = 4 * (uint64_t{region->y} * kSide + region->x);
    if (self->fault == Fault::misaligned) {
      // The shift of one byte is the whole fault; size, stride and length remain right, so
      // alignment is what the tool has to notice.
      view.data = self->bytes + 1 + first;
      std::memcpy(self->before, self->bytes, sizeof self->bytes);
      return visit(data, &view);
    }
    view.data = self->bytes + first;
    // The view record is built inside the pixels, at the first multiple of 8 from the start of the
    // region: byte 272 stays 272 and 276 becomes 280. Painting through such a view would overwrite
    // the record while it is being read.
    auto* record = new (self->bytes + (first + 7) / 8 * 8) RasterView(view);
    // The copy comes after the record is placed, so the record's own bytes do not count as a
    // change.
    std::memcpy(self->before, self->bytes, sizeof self->bytes);
    return visit(data, record);
  }
};

TEST(Stroke, RgbaKernelsRefuseAnUnsoundView) {
  for (const OddViewHost::Fault fault : {OddViewHost::Fault::misaligned, OddViewHost::Fault::record_in_pixels,
                                         OddViewHost::Fault::misaligned_origin}) {
    ToolOptionsExtended options = default_options(64);
    // Origin views are asked for in stroke opacity mode, so this fault needs that flag to be
    // reached.
    if (fault == OddViewHost::Fault::misaligned_origin) options.base.flags = TAVELU_OPTION_STROKE_OPACITY;
    Tool tool(options);
    OddViewHost host;
    host.fault = fault;
    const ToolHostTable table = host.table();
    const StrokeSettings settings = make_settings(3.0f, 1.0f, 1.0f, 0x336699);
    const ToolSample down = make_sample(0, 8, 8, 1, 0, OddViewHost::kSide, OddViewHost::kSide);
    ToolEventResult result{};
    // The event goes to the table directly because Tool::send works with a TestCanvas. The tool
    // state still comes from the wrapper.
    EXPECT_EQ(tavelu_tools_v1()->handle_event(tool.state(), 1, &down, &settings, &table, &result), 1u)
        << static_cast<int>(fault);
    EXPECT_EQ(std::memcmp(host.bytes, host.before, sizeof host.bytes), 0) << static_cast<int>(fault);
  }
}

TEST(Stroke, OptionsDoNotChangeDuringAContact) {
  Tool tool;
  TestCanvas canvas(100, 100);
  const StrokeSettings settings = make_settings(5.0f, 1.0f, 1.0f, 0);
  ASSERT_EQ(tool.send(1, canvas, make_sample(0, 20, 50, 1, 0, 100, 100), &settings), 0);
  const ToolOptionsExtended o = spacing_options(0.9f);
  EXPECT_EQ(tavelu_tool_options_v1()->normalize_options(tool.state(), &o.base), 1u);
  // The spacing is still the one from the default options, so the refused record was not applied
  // even in part.
  EXPECT_EQ(tool.state()->options.spacing, 0.11f);
  EXPECT_EQ(tool.send(1, canvas, make_sample(2, 60, 50, 1, 16, 100, 100)), 0);
  // After the up the same record is accepted, which shows that the open contact was the reason for
  // the refusal.
  EXPECT_EQ(tavelu_tool_options_v1()->normalize_options(tool.state(), &o.base), 0u);
}

TEST(Stroke, RefusedEvents) {
  struct Refusal {
    const char* name;
    uint32_t down_tool;
    // 0 means that there is no second event and that the down itself must be refused.
    uint32_t next_tool;
    uint32_t next_phase;
  };
  for (const Refusal& r : {Refusal{"move with another tool", 1, 2, TAVELU_PHASE_MOVE},
                           Refusal{"down during a contact", 1, 1, TAVELU_PHASE_DOWN},
                           Refusal{"tool index 6", 6, 0, 0}, Refusal{"tool index 0", 0, 0, 0}}) {
    SCOPED_TRACE(r.name);
    Tool tool;
    TestCanvas canvas(100, 100);
    const StrokeSettings settings = make_settings(5.0f, 1.0f, 1.0f, 0);
    const int32_t down = tool.send(r.down_tool, canvas, make_sample(0, 20, 50, 1, 0, 100, 100), &settings);
    if (r.next_tool == 0) {
      EXPECT_EQ(down, 1);
      continue;
    }
    ASSERT_EQ(down, 0);
    // Settings are passed even for a move, so a second down cannot fail merely for lack of them.
    // The refused event also ends the contact that was open.
    EXPECT_EQ(tool.send(r.next_tool, canvas, make_sample(r.next_phase, 30, 50, 1, 16, 100, 100), &settings), 1);
    EXPECT_FALSE(tool.state()->contact.has_value());
  }
  Tool tool;
  TestCanvas canvas(100, 100);
  // A down without settings is refused, whereas the move and the cancel that follow find no
  // contact and succeed without doing anything.
  EXPECT_EQ(tool.send(1, canvas, make_sample(0, 20, 50, 1, 0, 100, 100), nullptr), 1);
  EXPECT_EQ(tool.send(1, canvas, make_sample(1, 20, 50, 1, 0, 100, 100)), 0);  // no contact: nothing to do
  EXPECT_EQ(tool.send(1, canvas, make_sample(3, 20, 50, 1, 0, 100, 100)), 0);
}

TEST(Stroke, CancelFinishesWithTheFinalWalk) {
  ToolOptionsExtended o = spacing_options(0.5f);
  Tool tool(o);
  TestCanvas canvas(200, 100);
  StrokeSettings settings = make_settings(5.0f, 1.0f, 1.0f, 0);
  settings.stabilizer = 1.0f;  // the filtered point lags behind the pen
  ASSERT_EQ(tool.send(1, canvas, make_sample(0, 20.5f, 50.5f, 1, 0, 200, 100), &settings), 0);
  ASSERT_EQ(tool.send(1, canvas, make_sample(1, 120.5f, 50.5f, 1, 16, 200, 100)), 0);
  // The walk follows the filtered point, which has not reached the pen's position yet.
  EXPECT_EQ(alpha(canvas.pixel(120, 50)), 0u);
  // The cancel carries position (0, 0) and pressure 0, and neither is used: the remaining walk
  // goes to the last real pen position at x 120.5.
  ASSERT_EQ(tool.send(1, canvas, make_sample(3, 0, 0, 0, 32, 200, 100)), 0);
  EXPECT_EQ(alpha(canvas.pixel(120, 50)), 255u);
  EXPECT_FALSE(tool.state()->contact.has_value());
}

TEST(Stroke, DabOutsideTheCanvasLeasesNothing) {
  Tool tool;
  TestCanvas canvas(50, 50);
  // A dab of radius 5 centred at -30 ends well before the canvas, and having nothing to paint is a
  // success.
  ASSERT_EQ(tool.stroke(1, canvas, make_settings(5.0f, 1.0f, 1.0f, 0), {{-30, -30}, {-30, -30}}), 0);
  EXPECT_TRUE(canvas.leases.empty());
}

TEST(Stroke, ZeroTexelsLeavePixelsUntouched) {
  ToolOptionsExtended o = default_options(128);
  o.base.flags = TAVELU_OPTION_TIP_TEXTURE;
  o.texture = TAVELU_TEXTURE_DOTS;
  Tool tool(o);
  TestCanvas canvas(64, 64);
  ASSERT_EQ(tool.stroke(1, canvas, make_settings(20.0f, 1.0f, 1.0f, 0), {{32, 32}, {32, 32}}), 0);
  for (uint32_t y = 16; y < 48; ++y) {
    for (uint32_t x = 16; x < 48; ++x) {
      // The dab's radius is 20, so its edge ramp starts at 19.5. Staying within 19 leaves the
      // texture as the one thing that decides a pixel.
      if (std::hypot(x + 0.5 - 32.0, y + 0.5 - 32.0) > 19.0) continue;  // inside the solid core only
      const int dx = static_cast<int>(x % 8) - 3;
      const int dy = static_cast<int>(y % 8) - 3;
      // The pattern repeats every 8 pixels with a dot around position 3. Offset (2, 1) gives 4 + 1
      // = 5 and is painted; (2, 2) gives 8 and stays empty.
      EXPECT_EQ(alpha(canvas.pixel(x, y)), dx * dx + dy * dy < 7 ? 255u : 0u) << x << "," << y;
    }
  }
}

TEST(OtherTools, EyedropperPicksTheColour) {
  Tool tool;
  TestCanvas canvas(10, 10);
  canvas.sample_rgb = 0xFFFFFF;
  const StrokeSettings settings = make_settings(5, 1, 1, 0x123456);
  ASSERT_EQ(tool.send(3, canvas, make_sample(0, 2, 2, 1, 0, 10, 10), &settings), 0);
  EXPECT_EQ(tool.result.flags, TAVELU_RESULT_COLOR_PICKED);
  EXPECT_EQ(tool.result.color, 0xFFFFFFu);
  // The eyedropper finishes within the down, so no contact is left open for later samples.
  EXPECT_FALSE(tool.state()->contact.has_value());

  canvas.sample_rgb.reset();  // a transparent pixel leaves the preset colour
  ASSERT_EQ(tool.send(3, canvas, make_sample(0, 2, 2, 1, 0, 10, 10), &settings), 0);
  EXPECT_EQ(tool.result.color, 0x123456u);

  // Any sampling error from the host fails the event, unlike a transparent pixel, which is an
  // ordinary answer.
  canvas.sample_status = 5;
  EXPECT_EQ(tool.send(3, canvas, make_sample(0, 2, 2, 1, 0, 10, 10), &settings), 1);
}

TEST(OtherTools, ZoomStepsAndClamps) {
  struct Zoom {
    const char* name;
    float zoom;
    uint32_t buttons;
    float expected;
  };
  // One step multiplies or divides by 1.25 and the result is held between 0.02 and 32: 30 * 1.25 =
  // 37.5 becomes 32, and 0.02 * 0.8 = 0.016 becomes 0.02.
  for (const Zoom& z : {Zoom{"in", 1.0f, 0, 1.25f}, Zoom{"out", 1.0f, TAVELU_BUTTON_ERASER, 0.8f},
                        Zoom{"out at the minimum", 0.02f, TAVELU_BUTTON_ERASER, 0.02f},
                        Zoom{"in at 30", 30.0f, 0, 32.0f}}) {
    SCOPED_TRACE(z.name);
    Tool tool;
    TestCanvas canvas(100, 80);
    ToolSample sample = make_sample(0, 10, 20, 1, 0, 100, 80, z.buttons);
    sample.zoom = z.zoom;
    const StrokeSettings settings = make_settings(5, 1, 1, 0);
    ASSERT_EQ(tool.send(5, canvas, sample, &settings), 0);
    EXPECT_EQ(tool.result.flags, TAVELU_RESULT_VIEW_CHANGED);
    EXPECT_FLOAT_EQ(tool.result.zoom, z.expected);
    // The pan follows the zoom actually applied: from 1 to 1.25 it is 0.25 * 40 = 10 across and
    // 0.25 * 20 = 5 down. When the limit leaves the zoom unchanged, both are 0.
    EXPECT_FLOAT_EQ(tool.result.pan_dx, (z.expected - z.zoom) * (50.0f - 10.0f));
    EXPECT_FLOAT_EQ(tool.result.pan_dy, (z.expected - z.zoom) * (40.0f - 20.0f));
    EXPECT_FALSE(tool.state()->contact.has_value());
  }
}

TEST(OtherTools, HandReportsMovementSinceTheLastSample) {
  Tool tool;
  TestCanvas canvas(100, 100);
  const StrokeSettings settings = make_settings(5, 1, 1, 0);
  ToolSample down = make_sample(0, 10, 10, 1, 0, 100, 100);
  // The canvas position stays at (10, 10) throughout while the view position changes, so the
  // reported pan has to come from the view coordinates.
  down.view_x = 100;
  down.view_y = 200;
  ASSERT_EQ(tool.send(4, canvas, down, &settings), 0);
  EXPECT_EQ(tool.result.flags, TAVELU_RESULT_VIEW_CHANGED | TAVELU_RESULT_HAND);
  EXPECT_EQ(tool.result.pan_dx, 0.0f);
  ToolSample move = make_sample(1, 10, 10, 1, 16, 100, 100);
  move.view_x = 110;
  move.view_y = 195;
  ASSERT_EQ(tool.send(4, canvas, move), 0);
  EXPECT_EQ(tool.result.pan_dx, 10.0f);
  EXPECT_EQ(tool.result.pan_dy, -5.0f);
  move.view_x = 111;
  ASSERT_EQ(tool.send(4, canvas, move), 0);
  // The view moved from 110 to 111, so the answer is 1 and not 11: each sample is measured from
  // the previous one, not from the down.
  EXPECT_EQ(tool.result.pan_dx, 1.0f);
  move.phase = TAVELU_PHASE_UP;
  ASSERT_EQ(tool.send(4, canvas, move), 0);
  // The up still reports a view change but drops the hand flag, which marks the end of the drag.
  EXPECT_EQ(tool.result.flags, TAVELU_RESULT_VIEW_CHANGED);
  EXPECT_TRUE(canvas.leases.empty());
}

}  // namespace
}  // namespace tavelu::painting::detail
