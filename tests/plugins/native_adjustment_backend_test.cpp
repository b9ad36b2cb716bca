// The native adjustment backend: its checks and messages against libraries
// with chosen tables (stub entries that record their calls), and its routes
// through the built compositing library.
#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/native_adjustment_backend.h"
#include "plugins/plugin_library.h"

namespace tavelu::plugins {
namespace {

// What the stub entries saw, and how they answer; reset by every test.
struct Calls {
  // Each counter goes up when its stub is entered, whatever status the stub answers, so a test can
  // tell a refusal made before the call from a failure reported by it.
  int render = 0;
  int render_masked = 0;
  int levels_render = 0;
  int curves_render = 0;
  int hsl_render = 0;
  int hsl_histogram = 0;
  int quantization_render = 0;
  int created = 0;
  int destroyed = 0;
  int reserved = 0;
  // Starts at a value that no test passes as a count, so reading 0 proves that a histogram stub
  // ran and was given no HSL records.
  std::uint32_t last_hsl_count = 99;
  // Makes the histogram stub add one to its combined count, so the totals no longer agree although
  // the status may still report success.
  bool corrupt_counts = false;
  std::uint32_t status = 0;    // what every entry answers
  bool create_null = false;    // mask_effects_create answers null
  bool create_throws = false;  // mask_effects_create throws
};
// The table entries are plain function pointers with no context argument, so the stubs can reach
// their record only through a global.
Calls calls;

// Writes nothing to the destination; tests using it look at counters, statuses and messages, not
// at pixels.
std::uint32_t stub_render(const CompositeStep*, std::uint32_t, const CompositeLayer*, std::uint32_t, std::uint32_t,
                          std::uint32_t, const RasterView*) {
  ++calls.render;
  return calls.status;
}
std::uint32_t stub_render_masked(const CompositeStep*, std::uint32_t, const CompositeLayer*, std::uint32_t,
                                 const MaskSource*, std::uint32_t, std::uint32_t, std::uint32_t, const RasterView*) {
  ++calls.render_masked;
  return calls.status;
}
std::uint32_t stub_levels_render(const CompositeStep*, std::uint32_t, const CompositeLayer*, std::uint32_t,
                                 const MaskSource*, std::uint32_t, const std::uint8_t*, std::uint32_t, std::uint32_t,
                                 std::uint32_t, const RasterView*) {
  ++calls.levels_render;
  return calls.status;
}
// Stands in two tables, as the channel-table entry of levels and as the render entry of curves, so
// its counter alone does not tell which table was used.
std::uint32_t stub_curves_render(const CompositeStep*, std::uint32_t, const CompositeLayer*, std::uint32_t,
                                 const MaskSource*, std::uint32_t, const std::uint8_t*, std::uint32_t, std::uint32_t,
                                 std::uint32_t, const RasterView*) {
  ++calls.curves_render;
  return calls.status;
}
// The three preparation stubs leave the output table untouched and are not counted; they serve for
// the status they answer.
std::uint32_t stub_curves_prepare(const CurveSpec*, std::uint8_t*, std::uint64_t) { return calls.status; }
std::uint32_t stub_levels_prepare(const LevelsSpec*, std::uint8_t*, std::uint64_t) { return calls.status; }
std::uint32_t stub_channels_prepare(const ChannelLevelsSpec*, std::uint8_t*, std::uint64_t) { return calls.status; }
std::uint32_t stub_hsl_render(const CompositeStep*, std::uint32_t, const CompositeLayer*, std::uint32_t,
                              const MaskSource*, std::uint32_t, const std::uint8_t*, std::uint32_t,
                              const HslAdjustment*, std::uint32_t, std::uint32_t, std::uint32_t, const RasterView*) {
  ++calls.hsl_render;
  return calls.status;
}
// Has the same parameters as the HSL render entry but its own counter, which lets a test see which
// of the two routes was picked.
std::uint32_t stub_quantization_render(const CompositeStep*, std::uint32_t, const CompositeLayer*, std::uint32_t,
                                       const MaskSource*, std::uint32_t, const std::uint8_t*, std::uint32_t,
                                       const HslAdjustment*, std::uint32_t, std::uint32_t, std::uint32_t,
                                       const RasterView*) {
  ++calls.quantization_render;
  return calls.status;
}
// Counts every sample of a whole small grid as grey 10.
std::uint32_t stub_hsl_histogram(const HistogramRequest* request, const CompositeStep*, std::uint32_t,
                                 const CompositeLayer*, std::uint32_t, const MaskSource*, std::uint32_t,
                                 const std::uint8_t*, std::uint32_t, const HslAdjustment*, std::uint32_t hsl_count,
                                 HistogramCounts* out) {
  // For the fixture's 4 by 4 request planned and counted are 16, red, green and blue hold 16 each
  // at grey 10, and combined holds 3 * 16 = 48. With corrupt_counts it becomes 49 and no longer
  // equals the sum of the channels.
  ++calls.hsl_histogram;
  calls.last_hsl_count = hsl_count;
  out->columns = request->width;
  out->rows = request->height;
  // One factor is widened before the multiplication, as a 32-bit product could wrap.
  out->planned = static_cast<std::uint64_t>(request->width) * request->height;
  out->counted = out->planned;
  out->red[10] = out->green[10] = out->blue[10] = out->planned;
  out->combined[10] = 3 * out->planned + (calls.corrupt_counts ? 1 : 0);
  return calls.status;
}
std::uint32_t stub_histogram_plan(const HistogramRequest* request, const CompositeStep* steps, std::uint32_t step_count,
                                  const CompositeLayer* layers, std::uint32_t layer_count, const MaskSource* masks,
                                  std::uint32_t mask_count, const std::uint8_t* tables, std::uint32_t table_count,
                                  HistogramCounts* out) {
  // Forwards with a null HSL list and a count of 0, so a plan sample shows up in the hsl_histogram
  // counter too.
  return stub_hsl_histogram(request, steps, step_count, layers, layer_count, masks, mask_count, tables, table_count,
                            nullptr, 0, out);
}
// Counts the attempt before it can throw or answer null, so `created` includes failed creations.
// The static int merely supplies a non-null address; no stub reads through it.
MaskEffects* stub_create() {
  ++calls.created;
  if (calls.create_throws) throw std::runtime_error("create");
  static int object = 0;
  return calls.create_null ? nullptr : reinterpret_cast<MaskEffects*>(&object);
}
// The count lets a test check when, and how often, the object's owner gives it back.
void stub_destroy(MaskEffects*) { ++calls.destroyed; }
std::uint32_t stub_apply(MaskEffects*, const MaskEffectParams*, const MaskSource*, std::uint32_t, std::uint32_t,
                         const RasterView*) {
  return calls.status;
}
std::uint32_t stub_reserve(MaskEffects*, std::uint32_t, std::uint32_t, std::uint32_t) {
  ++calls.reserved;
  return calls.status;
}

// The header gives 72 bytes: 8 for itself and nine fields of 8. The blend mask 0x3FFFFFF has its
// 26 low bits set, for modes 0 to 25. Tests take a copy and clear or replace single fields to
// shape a weaker library.
CompositorTableV1 full_compositor() {
  return CompositorTableV1{{1, 72}, &stub_render, 0xF, 0x3FFFFFF, &stub_render_masked, &stub_create, &stub_destroy,
                           &stub_apply, &stub_reserve};
}

// Wraps the tables in a PluginLibrary around a default-made DynamicLibrary: no file is opened, and
// the entries point to functions of this test program.
std::shared_ptr<const PluginLibrary> library_with(PluginTables tables) {
  return std::make_shared<const PluginLibrary>(platform::DynamicLibrary{}, "stub", std::move(tables));
}

// The other tables stay absent, so a backend made from this can render plain and masked programs
// but has no levels, curves, HSL, quantization or histogram entries.
PluginTables compositor_only(CompositorTableV1 compositor) {
  PluginTables tables;
  tables.compositor = compositor;
  return tables;
}

// A library with every entry, each answering calls.status.
PluginTables every_entry() {
  PluginTables tables = compositor_only(full_compositor());
  // Sizes follow from the entries: 8 bytes of header plus four pointers make 40 here, and 8 plus
  // two pointers make 24 for the tables below.
  tables.levels = LevelsTableV1{{1, 40}, &stub_levels_prepare, &stub_levels_render, &stub_channels_prepare,
                                &stub_curves_render};
  tables.curves = CurvesTableV1{{1, 24}, &stub_curves_prepare, &stub_curves_render};
  tables.hsl = HslTableV1{{1, 24}, &stub_hsl_render, &stub_hsl_histogram};
  // Quantization shares the HSL histogram stub, so its samples raise the same counter.
  tables.quantization = QuantizationTableV1{{1, 24}, &stub_quantization_render, &stub_hsl_histogram};
  // The first entry is left null; the plan entry is what the histogram plan route calls.
  tables.histogram = HistogramTableV1{{1, 24}, nullptr, &stub_histogram_plan};
  return tables;
}

// Gives each test a 4 by 4 opaque grey layer, a destination of the same size and a matching
// histogram request.
class Backend : public ::testing::Test {
 protected:
  // The record is global and would otherwise carry counts and failure switches from one test into
  // the next.
  void SetUp() override { calls = Calls{}; }

  // Members are initialised in the order of their declaration. pixels_ must stay above layers_,
  // and out_ above destination_, because the later ones store pointers into the earlier ones.
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(16, 0xFF808080u);
  std::vector<CompositeLayer> layers_{CompositeLayer{pixels_.data(), pixels_.size(), 255, 1, 0, 0}};
  std::vector<std::uint32_t> out_ = std::vector<std::uint32_t>(16);
  RasterView destination_{out_.data(), 16, 4, 4, 4, 0, 0, 0};
  HistogramRequest request_{{0, 0}, 4, 4, 4, 100};
};

TEST_F(Backend, BlendModeSupportStopsAt25WhateverTheMask) {
  auto tables = compositor_only(full_compositor());
  // All 64 bits are set, so the library claims modes 26 and 63 too; the backend has to refuse them
  // on its own limit.
  tables.compositor->blend_modes = ~std::uint64_t{0};
  NativeAdjustmentBackend backend(library_with(tables));
  EXPECT_TRUE(backend.supports_blend_mode(25));
  EXPECT_FALSE(backend.supports_blend_mode(26));
  EXPECT_FALSE(backend.supports_blend_mode(63));
}

// Each case takes one ability away and asks for a program that needs it. Capabilities 0x2 lack the
// bit for transparent sources, 0x1 lacks the one for mixing, and a blend mask of 0xFF covers modes
// 0 to 7 but not the requested 13.
TEST_F(Backend, CapabilityChecksGiveTheirMessages) {
  struct Case {
    const char* name;
    std::uint64_t capabilities;
    std::uint64_t blend_modes;
    bool masked;
    std::vector<CompositeStep> steps;
    std::size_t masks;
    std::string expected;
  };
  const CompositeStep layer{TAVELU_STEP_LAYER, 0, 0, 0, 0};
  const std::vector<Case> cases = {
      {"transparent", 0x2, 0xFF, true, {CompositeStep{TAVELU_STEP_TRANSPARENT, 0, 0, 0, 0}}, 0,
       "Compositor does not support transparent image nodes"},
      {"mix", 0x1, 0xFF, true, {layer, layer, CompositeStep{TAVELU_STEP_MIX, 0, 1, 0, 0.5f}}, 0,
       "The compositor does not support backdrop mixing"},
      {"blend_mode", 0x3, 0xFF, true, {layer, layer, CompositeStep{TAVELU_STEP_BLEND, 0, 1, 13, 1}}, 0,
       "The compositor does not support this blend mode"},
      {"masks_without_coverage", 0x3, 0xFF, false, {layer}, 1, "The compositor does not support mask coverage"},
      {"mask_step_without_coverage", 0x3, 0xFF, false, {layer, CompositeStep{TAVELU_STEP_MASK_SOURCE, 0, 0, 0, 0}}, 0,
       "The compositor does not support mask coverage"},
  };
  // One mask for the cases that pass a mask list. A listed mask asks for coverage support even
  // without a mask step, and a mask step does so even with an empty list.
  const std::vector<MaskSource> mask{MaskSource{nullptr, 0, 0, 255}};
  for (const Case& c : cases) {
    auto table = full_compositor();
    table.capabilities = c.capabilities;
    table.blend_modes = c.blend_modes;
    if (!c.masked) table.render_masked = nullptr;
    NativeAdjustmentBackend backend(library_with(compositor_only(table)));
    // The span is cut to c.masks entries, so the same vector serves the cases with no mask and the
    // case with one.
    const auto result = backend.render_with_masks(c.steps, layers_, std::span(mask.data(), c.masks), 4, 4, destination_);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error(), c.expected) << c.name;
  }
  // The refusals must come before the library is entered, so neither render stub may have run.
  EXPECT_EQ(calls.render + calls.render_masked, 0);
  // With no compositor table the missing interface is reported, even for an empty program.
  NativeAdjustmentBackend without(library_with(PluginTables{}));
  const auto missing = without.render_plain({}, layers_, 4, 4, destination_);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Missing compositor interface");
}

// Without masks or mask steps the program goes to the plain render entry, so a library lacking
// render_masked still serves it.
TEST_F(Backend, PlainProgramsNeedNoMaskedEntry) {
  auto table = full_compositor();
  table.render_masked = nullptr;
  table.capabilities = 0x3;
  NativeAdjustmentBackend backend(library_with(compositor_only(table)));
  const std::vector<CompositeStep> steps{CompositeStep{TAVELU_STEP_LAYER, 0, 0, 0, 0}};
  EXPECT_TRUE(backend.render_with_masks(steps, layers_, {}, 4, 4, destination_).ok());
  EXPECT_EQ(calls.render, 1);
}

TEST_F(Backend, ChannelTablesFallBackToCurvesRendering) {
  auto tables = compositor_only(full_compositor());
  // The levels table has a render entry but none for channel tables. The backend then turns to the
  // curves table for the channel step, while the single-table step further down still goes to
  // levels.
  tables.levels = LevelsTableV1{{1, 24}, nullptr, &stub_levels_render, nullptr, nullptr};
  tables.curves = CurvesTableV1{{1, 24}, nullptr, &stub_curves_render};
  NativeAdjustmentBackend backend(library_with(tables));
  // Three tables of 256 bytes, as a channel-table step needs one for red, green and blue.
  const std::vector<std::uint8_t> lookup(768);
  const std::vector<CompositeStep> channel{CompositeStep{TAVELU_STEP_LAYER, 0, 0, 0, 0},
                                           CompositeStep{TAVELU_STEP_CHANNEL_TABLES, 0, 0, 0, 1}};
  ASSERT_TRUE(backend.render_levels(channel, layers_, {}, lookup, 4, 4, destination_).ok());
  EXPECT_EQ(calls.curves_render, 1);
  const std::vector<CompositeStep> single{CompositeStep{TAVELU_STEP_LAYER, 0, 0, 0, 0},
                                          CompositeStep{TAVELU_STEP_TABLE, 0, 0, 0, 1}};
  ASSERT_TRUE(backend.render_adjustments(single, layers_, {}, lookup, {}, 4, 4, destination_).ok());
  EXPECT_EQ(calls.levels_render, 1);
  // 65 whole tables, 16640 bytes: a multiple of 256, so the refusal comes from the limit on their
  // number and not from the whole-table check.
  const std::vector<std::uint8_t> too_many(256 * 65);
  const auto limit = backend.render_levels(single, layers_, {}, too_many, 4, 4, destination_);
  ASSERT_FALSE(limit.ok());
  EXPECT_EQ(limit.error(), "Levels table limit exceeded");
}

// The route depends on what the plan holds. A posterize step needs the quantization table and does
// not fall back to HSL; an HSL record picks the HSL entry even though no step here refers to it.
TEST_F(Backend, AdjustmentRoutesPickTheirEntries) {
  auto tables = compositor_only(full_compositor());
  tables.hsl = HslTableV1{{1, 24}, &stub_hsl_render, &stub_hsl_histogram};
  NativeAdjustmentBackend backend(library_with(tables));
  const std::vector<CompositeStep> posterize{CompositeStep{TAVELU_STEP_LAYER, 0, 0, 0, 0},
                                             CompositeStep{TAVELU_STEP_POSTERIZE, 0, 0, 4, 1}};
  const auto missing = backend.render_adjustments(posterize, layers_, {}, {}, {}, 4, 4, destination_);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Native quantization rendering is unavailable");
  auto with_quantization = tables;
  // The histogram entry is null, which must not stand in the way of rendering.
  with_quantization.quantization = QuantizationTableV1{{1, 24}, &stub_quantization_render, nullptr};
  NativeAdjustmentBackend quantizing(library_with(with_quantization));
  ASSERT_TRUE(quantizing.render_adjustments(posterize, layers_, {}, {}, {}, 4, 4, destination_).ok());
  EXPECT_EQ(calls.quantization_render, 1);
  const std::vector<HslAdjustment> record{HslAdjustment{10, 0, 0}};
  const std::vector<CompositeStep> plain{CompositeStep{TAVELU_STEP_LAYER, 0, 0, 0, 0}};
  ASSERT_TRUE(backend.render_adjustments(plain, layers_, {}, {}, record, 4, 4, destination_).ok());
  EXPECT_EQ(calls.hsl_render, 1);
  // These records also have a hue out of range, and the call passes an empty plan and zero bounds.
  // Getting the limit message shows that the number of records is checked before the rest.
  const std::vector<HslAdjustment> sixty_five(65, HslAdjustment{999, 0, 0});
  const auto limit = backend.render_hsl({}, {}, {}, {}, sixty_five, 0, 0, destination_);
  ASSERT_FALSE(limit.ok());
  EXPECT_EQ(limit.error(), "HSL parameter limit exceeded");
  // Half a degree past the limit of 180, with the plan and bounds otherwise valid.
  const std::vector<HslAdjustment> hue{HslAdjustment{180.5, 0, 0}};
  const auto range = backend.render_hsl(plain, layers_, {}, {}, hue, 4, 4, destination_);
  ASSERT_FALSE(range.ok());
  EXPECT_EQ(range.error(), "HSL requires finite hue within 180 degrees and saturation/lightness within 100 percent");
  // The record is valid here, so the width of 4097 is what gets refused.
  const auto bounds = backend.render_hsl(plain, layers_, {}, {}, record, 4097, 4, destination_);
  ASSERT_FALSE(bounds.ok());
  EXPECT_EQ(bounds.error(), "Invalid HSL plan bounds");
}

// The library has no histogram table, so the plan is sampled through the HSL histogram entry with
// an empty record list; last_hsl_count going from 99 to 0 shows it.
TEST_F(Backend, HistogramPlanFallsBackToTheHslHistogramAndChecksCounts) {
  auto tables = compositor_only(full_compositor());
  tables.hsl = HslTableV1{{1, 24}, &stub_hsl_render, &stub_hsl_histogram};
  NativeAdjustmentBackend backend(library_with(tables));
  const std::vector<CompositeStep> steps{CompositeStep{TAVELU_STEP_LAYER, 0, 0, 0, 0}};
  EXPECT_TRUE(backend.has_histogram_plan());
  const auto counts = backend.sample_histogram_plan(steps, layers_, {}, {}, request_);
  ASSERT_TRUE(counts.ok()) << counts.error();
  EXPECT_EQ(calls.hsl_histogram, 1);
  EXPECT_EQ(calls.last_hsl_count, 0u);
  EXPECT_EQ(counts->planned, 16u);
  // The stub still answers status 0, so the error must come from the backend's own check of the
  // totals: combined is 49 where the three channels add up to 48.
  calls.corrupt_counts = true;
  const auto corrupt = backend.sample_histogram_plan(steps, layers_, {}, {}, request_);
  ASSERT_FALSE(corrupt.ok());
  EXPECT_EQ(corrupt.error(), "histogram_result: Invalid native histogram counts");
  NativeAdjustmentBackend plain(library_with(compositor_only(full_compositor())));
  EXPECT_FALSE(plain.has_histogram_plan());
  const auto unavailable = plain.sample_histogram_plan(steps, layers_, {}, {}, request_);
  ASSERT_FALSE(unavailable.ok());
  EXPECT_EQ(unavailable.error(), "histogram_plan_unavailable: Native histogram plan sampling is unavailable");
  HistogramRequest strided = request_;
  // This backend has no histogram entry at all, yet the bounds message is expected: the request is
  // checked before the availability of the entry.
  strided.stride = 5;
  const auto bounds = plain.sample_histogram_plan(steps, layers_, {}, {}, strided);
  ASSERT_FALSE(bounds.ok());
  EXPECT_EQ(bounds.error(), "histogram_parameters: Invalid histogram plan bounds or loans");
}

// The object is made on first use. Two reservations and one application share it, so `created`
// stays 1 while `reserved` reaches 2, and destruction waits until backend and library go at the
// end of the inner block.
TEST_F(Backend, MaskEffectsObjectIsCreatedOnceAndDestroyedWithTheLibrary) {
  {
    NativeAdjustmentBackend backend(library_with(compositor_only(full_compositor())));
    ASSERT_TRUE(backend.reserve_mask_effects(64, 64, 4).ok());
    ASSERT_TRUE(backend.reserve_mask_effects(128, 64, 4).ok());
    std::uint8_t coverage = 0;
    const RasterView a8{&coverage, 1, 1, 1, 1, 0, 0, 0};
    ASSERT_TRUE(backend.apply_mask_effects({0, 255, 0, 0}, MaskSource{nullptr, 0, 0, 255}, 1, 1, a8).ok());
    EXPECT_EQ(calls.created, 1);
    EXPECT_EQ(calls.reserved, 2);
    EXPECT_EQ(calls.destroyed, 0);
  }
  EXPECT_EQ(calls.destroyed, 1);
  auto table = full_compositor();
  // Without a creator there is no object to reserve for, and the backend reports the missing
  // feature before any call.
  table.mask_effects_create = nullptr;
  NativeAdjustmentBackend without(library_with(compositor_only(table)));
  const auto result = without.reserve_mask_effects(1, 1, 0);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "The compositor does not support mask density and feather");
}

// The library has no levels or curves table, so both stages can be told apart: bad values give the
// parameters message, and good values get as far as the unavailable one.
TEST_F(Backend, PreparationsCheckTheirValuesFirst) {
  NativeAdjustmentBackend backend(library_with(compositor_only(full_compositor())));
  // Value initialisation zeroes the points, so points[0] is already {0, 0} when the second point
  // is added below.
  CurveSpec curve{};
  curve.point_count = 1;
  EXPECT_EQ(backend.prepare_curves(curve).error(), "curves_parameters: Invalid Curves points or interpolation");
  curve.point_count = 2;
  curve.points[1] = {255, 255};
  EXPECT_EQ(backend.prepare_curves(curve).error(), "curves_unavailable: Native Curves preparation is unavailable");
  // The first two endpoints are both 10, which leaves no input range between them and is refused.
  const LevelsSpec levels{{0, 0}, 10, 10, 0, 255, 1.0};
  EXPECT_EQ(backend.prepare_levels(levels).error(), "levels_parameters: Invalid Levels endpoints or gamma");
  const LevelsSpec good{{0, 0}, 0, 255, 0, 255, 1.0};
  EXPECT_EQ(backend.prepare_levels(good).error(), "levels_unavailable: Native Levels preparation is unavailable");
  // Just the third of the four specifications is bad, so checking the first one alone would not be
  // enough to refuse it.
  const ChannelLevelsSpec channel{{0, 0}, good, good, levels, good};
  EXPECT_EQ(backend.prepare_channel_levels(channel).error(),
            "levels_parameters: Invalid channel Levels endpoints or gamma");
  const ChannelLevelsSpec all_good{{0, 0}, good, good, good, good};
  EXPECT_EQ(backend.prepare_channel_levels(all_good).error(),
            "levels_channels_unavailable: Native channel Levels preparation is unavailable");
}

// Every failure past the argument checks, each with its exact text: the
// library with every entry, one of them taken away or all answering a
// failing status.
TEST_F(Backend, FailuresOfTheLibraryGiveTheirMessages) {
  const CompositeStep layer{TAVELU_STEP_LAYER, 0, 0, 0, 0};
  const std::vector<CompositeStep> plain{layer};
  const std::vector<CompositeStep> table{layer, CompositeStep{TAVELU_STEP_TABLE, 0, 0, 0, 1}};
  const std::vector<CompositeStep> channel{layer, CompositeStep{TAVELU_STEP_CHANNEL_TABLES, 0, 0, 0, 1}};
  const std::vector<CompositeStep> posterize{layer, CompositeStep{TAVELU_STEP_POSTERIZE, 0, 0, 4, 1}};
  const std::vector<MaskSource> mask{MaskSource{nullptr, 0, 0, 255}};
  const std::vector<std::uint8_t> one_table(256);
  const std::vector<std::uint8_t> three_tables(768);
  // One whole table and 44 bytes over: enough bytes for table 0, but not a multiple of 256.
  const std::vector<std::uint8_t> partial_table(300);
  const std::vector<HslAdjustment> hsl{HslAdjustment{10, 0, 0}};
  const LevelsSpec levels{{0, 0}, 0, 255, 0, 255, 1.0};
  CurveSpec curve{};
  curve.point_count = 2;
  curve.points[1] = {255, 255};
  std::uint8_t coverage = 0;
  const RasterView a8{&coverage, 1, 1, 1, 1, 0, 0, 0};
  HistogramRequest strided = request_;
  strided.stride = 5;

  using Run = std::function<std::string(const NativeAdjustmentBackend&)>;
  // A call that succeeds by mistake yields a text no case expects, so it shows up as an ordinary
  // mismatch.
  auto error_of = [](const auto& result) { return result.ok() ? std::string("(succeeded)") : result.error(); };
  struct Case {
    const char* name;
    // Alters the tables before the library is built from them; the backend sees the altered set
    // from its construction on.
    std::function<void(PluginTables&)> change;
    std::uint32_t status;
    Run run;
    std::string expected;
  };
  // For cases where the library stays complete and the failure comes from the status or from an
  // argument.
  auto keep = [](PluginTables&) {};
  // Where the status is 0 the entries would succeed, so the message must come from a missing entry
  // or an argument check. Some messages repeat the status, such as 4 for the plain render; others
  // are fixed text. A failed quantization render reports the HSL text.
  const Case cases[] = {
      {"plain render", keep, 4,
       [&](const auto& b) { return error_of(b.render_plain(plain, layers_, 4, 4, destination_)); },
       "Compositor execution failed: 4"},
      {"masked render", keep, 7,
       [&](const auto& b) { return error_of(b.render_with_masks(plain, layers_, mask, 4, 4, destination_)); },
       "Masked compositor execution failed: 7"},
      {"HSL render missing", [](PluginTables& t) { t.hsl.reset(); }, 0,
       [&](const auto& b) { return error_of(b.render_hsl(plain, layers_, {}, {}, hsl, 4, 4, destination_)); },
       "Native HSL rendering is unavailable"},
      {"HSL render", keep, 1,
       [&](const auto& b) { return error_of(b.render_hsl(plain, layers_, {}, {}, hsl, 4, 4, destination_)); },
       "Native HSL rendering failed"},
      {"quantization render", keep, 1,
       [&](const auto& b) { return error_of(b.render_quantization(posterize, layers_, {}, {}, {}, 4, 4, destination_)); },
       "Native HSL rendering failed"},
      {"HSL render, part of a table", keep, 0,
       [&](const auto& b) { return error_of(b.render_hsl(plain, layers_, {}, partial_table, hsl, 4, 4, destination_)); },
       "Invalid HSL plan bounds"},
      {"channel tables without an entry",
       [](PluginTables& t) {
         // The levels table loses its channel entry and the curves table goes too, because the
         // backend would otherwise fall back to curves rendering.
         t.levels = LevelsTableV1{{1, 24}, &stub_levels_prepare, &stub_levels_render, nullptr, nullptr};
         t.curves.reset();
       },
       0, [&](const auto& b) { return error_of(b.render_levels(channel, layers_, {}, three_tables, 4, 4, destination_)); },
       "The compositor does not support channel-table rendering"},
      {"levels render missing", [](PluginTables& t) { t.levels.reset(); }, 0,
       [&](const auto& b) { return error_of(b.render_levels(table, layers_, {}, one_table, 4, 4, destination_)); },
       "The compositor does not support Levels rendering"},
      {"levels render with masks but no masked render", [](PluginTables& t) { t.compositor->render_masked = nullptr; },
       0, [&](const auto& b) { return error_of(b.render_levels(table, layers_, mask, one_table, 4, 4, destination_)); },
       "The compositor does not support the prepared plan capabilities"},
      {"levels render", keep, 3,
       [&](const auto& b) { return error_of(b.render_levels(table, layers_, {}, one_table, 4, 4, destination_)); },
       "Levels compositor execution failed: 3"},
      {"levels render, part of a table", keep, 0,
       [&](const auto& b) { return error_of(b.render_levels(table, layers_, {}, partial_table, 4, 4, destination_)); },
       "Levels tables must be whole 256-byte tables"},
      {"channel levels preparation", keep, 1,
       [&](const auto& b) {
         // The four specifications are valid, so the call passes the value check and reaches the
         // failing entry.
         return error_of(b.prepare_channel_levels(ChannelLevelsSpec{{0, 0}, levels, levels, levels, levels}));
       },
       "levels_channels_prepare: Native channel Levels preparation failed"},
      {"curves preparation", keep, 1, [&](const auto& b) { return error_of(b.prepare_curves(curve)); },
       "curves_prepare: Native Curves preparation failed"},
      {"levels preparation", keep, 1, [&](const auto& b) { return error_of(b.prepare_levels(levels)); },
       "levels_prepare: Native Levels preparation failed"},
      {"histogram plan", keep, 1,
       [&](const auto& b) { return error_of(b.sample_histogram_plan(plain, layers_, {}, {}, request_)); },
       "histogram_plan_sample: Native histogram plan sampling failed"},
      {"histogram plan, part of a table", keep, 0,
       [&](const auto& b) { return error_of(b.sample_histogram_plan(table, layers_, {}, partial_table, request_)); },
       "histogram_parameters: Invalid histogram plan bounds or loans"},
      {"HSL histogram bounds", keep, 0,
       [&](const auto& b) { return error_of(b.sample_hsl_histogram(plain, layers_, {}, {}, hsl, strided)); },
       "Invalid HSL histogram bounds or loans"},
      {"HSL histogram, part of a table", keep, 0,
       [&](const auto& b) { return error_of(b.sample_hsl_histogram(table, layers_, {}, partial_table, hsl, request_)); },
       "Invalid HSL histogram bounds or loans"},
      {"quantization histogram missing", [](PluginTables& t) { t.quantization.reset(); }, 0,
       [&](const auto& b) { return error_of(b.sample_quantization_histogram(posterize, layers_, {}, {}, {}, request_)); },
       "Native quantization histogram sampling is unavailable"},
      {"HSL histogram missing", [](PluginTables& t) { t.hsl.reset(); }, 0,
       [&](const auto& b) { return error_of(b.sample_hsl_histogram(plain, layers_, {}, {}, hsl, request_)); },
       "Native HSL histogram sampling is unavailable"},
      {"HSL histogram", keep, 1,
       [&](const auto& b) { return error_of(b.sample_hsl_histogram(plain, layers_, {}, {}, hsl, request_)); },
       "Native HSL histogram sampling failed"},
      {"mask effects reservation", keep, 5,
       [&](const auto& b) { return error_of(b.reserve_mask_effects(8, 8, 2)); }, "Mask effects reservation failed: 5"},
      {"mask effects", keep, 2,
       [&](const auto& b) {
         // Creation does not depend on the status, so the object is made and the failure comes
         // from the apply entry.
         return error_of(b.apply_mask_effects({0, 255, 0, 0}, MaskSource{nullptr, 0, 0, 255}, 1, 1, a8));
       },
       "Mask effects execution failed: 2"},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, so each case resets the record itself. The status is set
    // after the reset, which would otherwise clear it.
    calls = Calls{};
    calls.status = c.status;
    // Built anew for each case, so an entry removed by one case is back for the next.
    PluginTables tables = every_entry();
    c.change(tables);
    const NativeAdjustmentBackend backend(library_with(tables));
    EXPECT_EQ(c.run(backend), c.expected) << c.name;
  }
}

// The mask-effects object: a null from its creator is a plain failure and
// the next use tries again; a throw while the slot is held leaves it broken
// for good.
TEST_F(Backend, MaskEffectsCreationFailures) {
  {
    NativeAdjustmentBackend backend(library_with(every_entry()));
    calls.create_null = true;
    const auto refused = backend.reserve_mask_effects(8, 8, 2);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Compositor mask effect instance creation failed");
    // The library now answers normally; the same backend must try again, which makes two creations
    // in total.
    calls.create_null = false;
    EXPECT_TRUE(backend.reserve_mask_effects(8, 8, 2).ok());
    EXPECT_EQ(calls.created, 2);
  }
  // Clears the count of 2 from the first half, so the check for a single creation below starts
  // from zero.
  calls = Calls{};
  NativeAdjustmentBackend backend(library_with(every_entry()));
  // The throw must not leave reserve_mask_effects: it comes back as an error result.
  calls.create_throws = true;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto broken = backend.reserve_mask_effects(8, 8, 2);
    ASSERT_FALSE(broken.ok()) << attempt;
    EXPECT_EQ(broken.error(), "Mask effect instance is unavailable") << attempt;
    // From here on a creation would succeed. The second attempt must fail nevertheless, with the
    // same message, because the slot is already broken.
    calls.create_throws = false;
  }
  // One creation shows that the second attempt did not call the creator again, and no reservation
  // reached the library.
  EXPECT_EQ(calls.created, 1);
  EXPECT_EQ(calls.reserved, 0);
}

// Through the built library: headers are filled in by the backend, results
// come back, and the library's refusals become messages.
class BuiltLibrary : public ::testing::Test {
 protected:
  // Binds the library from the build directory. canonical() throws when the file does not exist; a
  // binding that fails is recorded with its message and gives null, which the test checks before
  // use.
  static std::shared_ptr<const PluginLibrary> bind() {
    const auto path = std::filesystem::path(TAVELU_BINARY_DIR) / "plugins" / "tavelu_compositing.so";
    auto bound = bind_plugin_library(std::filesystem::canonical(path).string(), "compositing");
    EXPECT_TRUE(bound.ok()) << (bound.ok() ? "" : bound.error());
    return bound.ok() ? bound.value() : nullptr;
  }
};

TEST_F(BuiltLibrary, RendersPreparesAndSamples) {
  const auto library = bind();
  ASSERT_NE(library, nullptr);
  NativeAdjustmentBackend backend(library);
  EXPECT_TRUE(backend.has_curves() && backend.has_levels() && backend.has_channel_levels() && backend.has_hsl() &&
              backend.has_quantization() && backend.has_histogram_plan() && backend.has_mask_effects() &&
              backend.has_mask_coverage() && backend.supports_backdrop_mixing() &&
              backend.supports_transparent_sources());
  // Opaque black under white at alpha 0x80: each channel becomes 255 * 128 / 255 = 128, so the
  // result is the opaque grey 0xFF808080.
  const std::vector<std::uint32_t> bottom(4, 0xFF000000u);
  const std::vector<std::uint32_t> top(4, 0x80FFFFFFu);
  const std::vector<CompositeLayer> layers{CompositeLayer{bottom.data(), 4, 255, 1, 0, 0},
                                           CompositeLayer{top.data(), 4, 255, 1, 0, 0}};
  std::vector<std::uint32_t> out(4);
  const RasterView destination{out.data(), 4, 2, 2, 2, 0, 0, 0};
  // With an empty step list the layers are composited in their given order.
  ASSERT_TRUE(backend.render_plain({}, layers, 2, 2, destination).ok());
  EXPECT_EQ(out, std::vector<std::uint32_t>(4, 0xFF808080u));
  // The width of 1 does not match the 2 by 2 destination. The library itself refuses with status
  // 1, and the backend puts that number in the message.
  const auto refused = backend.render_plain({}, layers, 1, 2, destination);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Compositor execution failed: 1");

  CurveSpec curve{};  // header left for the backend to fill
  curve.point_count = 2;
  // Input 64 maps to 0 and input 192 to 255, and the table must hit both points exactly.
  curve.points[0] = {64, 0};
  curve.points[1] = {192, 255};
  const auto table = backend.prepare_curves(curve);
  ASSERT_TRUE(table.ok()) << table.error();
  EXPECT_EQ((*table)[64], 0);
  EXPECT_EQ((*table)[192], 255);
  // The layer step names index 1, the white layer, so the black one takes no part. The table maps
  // 255 to 255 and leaves alpha alone, which gives 0x80FFFFFF again.
  const std::vector<CompositeStep> steps{CompositeStep{TAVELU_STEP_LAYER, 1, 0, 0, 0},
                                         CompositeStep{TAVELU_STEP_TABLE, 0, 0, 0, 1}};
  ASSERT_TRUE(backend.render_adjustments(steps, layers, {}, *table, {}, 2, 2, destination).ok());
  EXPECT_EQ(out, std::vector<std::uint32_t>(4, 0x80FFFFFFu));

  // Four white samples with three channels each put 4 * 3 = 12 in the last combined bin.
  const HistogramRequest request{{0, 0}, 2, 2, 2, 100};
  const auto counts = backend.sample_histogram_plan(steps, layers, {}, *table, request);
  ASSERT_TRUE(counts.ok()) << counts.error();
  EXPECT_EQ(counts->counted, 4u);
  EXPECT_EQ(counts->combined[255], 12u);

  const std::vector<std::uint8_t> plane{0, 255, 255, 0};
  std::vector<std::uint8_t> coverage(4);
  const RasterView a8{coverage.data(), 4, 2, 2, 2, 0, 0, 0};
  ASSERT_TRUE(backend.reserve_mask_effects(2, 2, 1).ok());
  // With 1 as the first parameter each coverage value turns into 255 minus itself: {0, 255, 255,
  // 0} becomes {255, 0, 0, 255}.
  ASSERT_TRUE(backend.apply_mask_effects({1, 255, 0, 0}, MaskSource{plane.data(), 4, 2, 0}, 2, 2, a8).ok());
  EXPECT_EQ(coverage, (std::vector<std::uint8_t>{255, 0, 0, 255}));
  // The same call with 200 as the second parameter is refused by the library, and its status 1
  // appears in the message.
  const auto bad = backend.apply_mask_effects({1, 200, 0, 0}, MaskSource{plane.data(), 4, 2, 0}, 2, 2, a8);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "Mask effects execution failed: 1");
}

}  // namespace
}  // namespace tavelu::plugins
