// The native adjustment backend: its checks and messages against libraries
// with chosen tables (stub entries that record their calls), and its routes
// through the built compositing library.
#include <filesystem>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/native_adjustment_backend.h"
#include "plugins/plugin_library.h"

namespace tavelu::plugins {
namespace {

// What the stub entries saw; reset by every test.
struct Calls {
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
  std::uint32_t last_hsl_count = 99;
  bool corrupt_counts = false;
};
Calls calls;

std::uint32_t stub_render(const CompositeStep*, std::uint32_t, const CompositeLayer*, std::uint32_t, std::uint32_t,
                          std::uint32_t, const RasterView*) {
  ++calls.render;
  return 0;
}
std::uint32_t stub_render_masked(const CompositeStep*, std::uint32_t, const CompositeLayer*, std::uint32_t,
                                 const MaskSource*, std::uint32_t, std::uint32_t, std::uint32_t, const RasterView*) {
  ++calls.render_masked;
  return 0;
}
std::uint32_t stub_levels_render(const CompositeStep*, std::uint32_t, const CompositeLayer*, std::uint32_t,
                                 const MaskSource*, std::uint32_t, const std::uint8_t*, std::uint32_t, std::uint32_t,
                                 std::uint32_t, const RasterView*) {
  ++calls.levels_render;
  return 0;
}
std::uint32_t stub_curves_render(const CompositeStep*, std::uint32_t, const CompositeLayer*, std::uint32_t,
                                 const MaskSource*, std::uint32_t, const std::uint8_t*, std::uint32_t, std::uint32_t,
                                 std::uint32_t, const RasterView*) {
  ++calls.curves_render;
  return 0;
}
std::uint32_t stub_hsl_render(const CompositeStep*, std::uint32_t, const CompositeLayer*, std::uint32_t,
                              const MaskSource*, std::uint32_t, const std::uint8_t*, std::uint32_t,
                              const HslAdjustment*, std::uint32_t, std::uint32_t, std::uint32_t, const RasterView*) {
  ++calls.hsl_render;
  return 0;
}
std::uint32_t stub_quantization_render(const CompositeStep*, std::uint32_t, const CompositeLayer*, std::uint32_t,
                                       const MaskSource*, std::uint32_t, const std::uint8_t*, std::uint32_t,
                                       const HslAdjustment*, std::uint32_t, std::uint32_t, std::uint32_t,
                                       const RasterView*) {
  ++calls.quantization_render;
  return 0;
}
// Counts every sample of a whole small grid as grey 10.
std::uint32_t stub_hsl_histogram(const HistogramRequest* request, const CompositeStep*, std::uint32_t,
                                 const CompositeLayer*, std::uint32_t, const MaskSource*, std::uint32_t,
                                 const std::uint8_t*, std::uint32_t, const HslAdjustment*, std::uint32_t hsl_count,
                                 HistogramCounts* out) {
  ++calls.hsl_histogram;
  calls.last_hsl_count = hsl_count;
  out->columns = request->width;
  out->rows = request->height;
  out->planned = static_cast<std::uint64_t>(request->width) * request->height;
  out->counted = out->planned;
  out->red[10] = out->green[10] = out->blue[10] = out->planned;
  out->combined[10] = 3 * out->planned + (calls.corrupt_counts ? 1 : 0);
  return 0;
}
MaskEffects* stub_create() {
  ++calls.created;
  static int object = 0;
  return reinterpret_cast<MaskEffects*>(&object);
}
void stub_destroy(MaskEffects*) { ++calls.destroyed; }
std::uint32_t stub_apply(MaskEffects*, const MaskEffectParams*, const MaskSource*, std::uint32_t, std::uint32_t,
                         const RasterView*) {
  return 0;
}
std::uint32_t stub_reserve(MaskEffects*, std::uint32_t, std::uint32_t, std::uint32_t) {
  ++calls.reserved;
  return 0;
}

CompositorTableV1 full_compositor() {
  return CompositorTableV1{{1, 72}, &stub_render, 0xF, 0x3FFFFFF, &stub_render_masked, &stub_create, &stub_destroy,
                           &stub_apply, &stub_reserve};
}

std::shared_ptr<const PluginLibrary> library_with(PluginTables tables) {
  return std::make_shared<const PluginLibrary>(platform::DynamicLibrary{}, "stub", std::move(tables));
}

PluginTables compositor_only(CompositorTableV1 compositor) {
  PluginTables tables;
  tables.compositor = compositor;
  return tables;
}

class Backend : public ::testing::Test {
 protected:
  void SetUp() override { calls = Calls{}; }

  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(16, 0xFF808080u);
  std::vector<CompositeLayer> layers_{CompositeLayer{pixels_.data(), pixels_.size(), 255, 1, 0, 0}};
  std::vector<std::uint32_t> out_ = std::vector<std::uint32_t>(16);
  RasterView destination_{out_.data(), 16, 4, 4, 4, 0, 0, 0};
  HistogramRequest request_{{0, 0}, 4, 4, 4, 100};
};

TEST_F(Backend, BlendModeSupportStopsAt25WhateverTheMask) {
  auto tables = compositor_only(full_compositor());
  tables.compositor->blend_modes = ~std::uint64_t{0};
  NativeAdjustmentBackend backend(library_with(tables));
  EXPECT_TRUE(backend.supports_blend_mode(25));
  EXPECT_FALSE(backend.supports_blend_mode(26));
  EXPECT_FALSE(backend.supports_blend_mode(63));
}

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
  const std::vector<MaskSource> mask{MaskSource{nullptr, 0, 0, 255}};
  for (const Case& c : cases) {
    auto table = full_compositor();
    table.capabilities = c.capabilities;
    table.blend_modes = c.blend_modes;
    if (!c.masked) table.render_masked = nullptr;
    NativeAdjustmentBackend backend(library_with(compositor_only(table)));
    const auto result = backend.render_with_masks(c.steps, layers_, std::span(mask.data(), c.masks), 4, 4, destination_);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error(), c.expected) << c.name;
  }
  EXPECT_EQ(calls.render + calls.render_masked, 0);
  NativeAdjustmentBackend without(library_with(PluginTables{}));
  const auto missing = without.render_plain({}, layers_, 4, 4, destination_);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Missing compositor interface");
}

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
  tables.levels = LevelsTableV1{{1, 24}, nullptr, &stub_levels_render, nullptr, nullptr};
  tables.curves = CurvesTableV1{{1, 24}, nullptr, &stub_curves_render};
  NativeAdjustmentBackend backend(library_with(tables));
  const std::vector<std::uint8_t> lookup(768);
  const std::vector<CompositeStep> channel{CompositeStep{TAVELU_STEP_LAYER, 0, 0, 0, 0},
                                           CompositeStep{TAVELU_STEP_CHANNEL_TABLES, 0, 0, 0, 1}};
  ASSERT_TRUE(backend.render_levels(channel, layers_, {}, lookup, 4, 4, destination_).ok());
  EXPECT_EQ(calls.curves_render, 1);
  const std::vector<CompositeStep> single{CompositeStep{TAVELU_STEP_LAYER, 0, 0, 0, 0},
                                          CompositeStep{TAVELU_STEP_TABLE, 0, 0, 0, 1}};
  ASSERT_TRUE(backend.render_adjustments(single, layers_, {}, lookup, {}, 4, 4, destination_).ok());
  EXPECT_EQ(calls.levels_render, 1);
  const std::vector<std::uint8_t> too_many(256 * 65);
  const auto limit = backend.render_levels(single, layers_, {}, too_many, 4, 4, destination_);
  ASSERT_FALSE(limit.ok());
  EXPECT_EQ(limit.error(), "Levels table limit exceeded");
}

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
  with_quantization.quantization = QuantizationTableV1{{1, 24}, &stub_quantization_render, nullptr};
  NativeAdjustmentBackend quantizing(library_with(with_quantization));
  ASSERT_TRUE(quantizing.render_adjustments(posterize, layers_, {}, {}, {}, 4, 4, destination_).ok());
  EXPECT_EQ(calls.quantization_render, 1);
  const std::vector<HslAdjustment> record{HslAdjustment{10, 0, 0}};
  const std::vector<CompositeStep> plain{CompositeStep{TAVELU_STEP_LAYER, 0, 0, 0, 0}};
  ASSERT_TRUE(backend.render_adjustments(plain, layers_, {}, {}, record, 4, 4, destination_).ok());
  EXPECT_EQ(calls.hsl_render, 1);
  const std::vector<HslAdjustment> sixty_five(65, HslAdjustment{999, 0, 0});
  const auto limit = backend.render_hsl({}, {}, {}, {}, sixty_five, 0, 0, destination_);
  ASSERT_FALSE(limit.ok());
  EXPECT_EQ(limit.error(), "HSL parameter limit exceeded");
  const std::vector<HslAdjustment> hue{HslAdjustment{180.5, 0, 0}};
  const auto range = backend.render_hsl(plain, layers_, {}, {}, hue, 4, 4, destination_);
  ASSERT_FALSE(range.ok());
  EXPECT_EQ(range.error(), "HSL requires finite hue within 180 degrees and saturation/lightness within 100 percent");
  const auto bounds = backend.render_hsl(plain, layers_, {}, {}, record, 4097, 4, destination_);
  ASSERT_FALSE(bounds.ok());
  EXPECT_EQ(bounds.error(), "Invalid HSL plan bounds");
}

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
  strided.stride = 5;
  const auto bounds = plain.sample_histogram_plan(steps, layers_, {}, {}, strided);
  ASSERT_FALSE(bounds.ok());
  EXPECT_EQ(bounds.error(), "histogram_parameters: Invalid histogram plan bounds or loans");
}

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
  table.mask_effects_create = nullptr;
  NativeAdjustmentBackend without(library_with(compositor_only(table)));
  const auto result = without.reserve_mask_effects(1, 1, 0);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "The compositor does not support mask density and feather");
}

TEST_F(Backend, PreparationsCheckTheirValuesFirst) {
  NativeAdjustmentBackend backend(library_with(compositor_only(full_compositor())));
  CurveSpec curve{};
  curve.point_count = 1;
  EXPECT_EQ(backend.prepare_curves(curve).error(), "curves_parameters: Invalid Curves points or interpolation");
  curve.point_count = 2;
  curve.points[1] = {255, 255};
  EXPECT_EQ(backend.prepare_curves(curve).error(), "curves_unavailable: Native Curves preparation is unavailable");
  const LevelsSpec levels{{0, 0}, 10, 10, 0, 255, 1.0};
  EXPECT_EQ(backend.prepare_levels(levels).error(), "levels_parameters: Invalid Levels endpoints or gamma");
  const LevelsSpec good{{0, 0}, 0, 255, 0, 255, 1.0};
  EXPECT_EQ(backend.prepare_levels(good).error(), "levels_unavailable: Native Levels preparation is unavailable");
  const ChannelLevelsSpec channel{{0, 0}, good, good, levels, good};
  EXPECT_EQ(backend.prepare_channel_levels(channel).error(),
            "levels_parameters: Invalid channel Levels endpoints or gamma");
  const ChannelLevelsSpec all_good{{0, 0}, good, good, good, good};
  EXPECT_EQ(backend.prepare_channel_levels(all_good).error(),
            "levels_channels_unavailable: Native channel Levels preparation is unavailable");
}

// Through the built library: headers are filled in by the backend, results
// come back, and the library's refusals become messages.
class BuiltLibrary : public ::testing::Test {
 protected:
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
  const std::vector<std::uint32_t> bottom(4, 0xFF000000u);
  const std::vector<std::uint32_t> top(4, 0x80FFFFFFu);
  const std::vector<CompositeLayer> layers{CompositeLayer{bottom.data(), 4, 255, 1, 0, 0},
                                           CompositeLayer{top.data(), 4, 255, 1, 0, 0}};
  std::vector<std::uint32_t> out(4);
  const RasterView destination{out.data(), 4, 2, 2, 2, 0, 0, 0};
  ASSERT_TRUE(backend.render_plain({}, layers, 2, 2, destination).ok());
  EXPECT_EQ(out, std::vector<std::uint32_t>(4, 0xFF808080u));
  const auto refused = backend.render_plain({}, layers, 1, 2, destination);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Compositor execution failed: 1");

  CurveSpec curve{};  // header left for the backend to fill
  curve.point_count = 2;
  curve.points[0] = {64, 0};
  curve.points[1] = {192, 255};
  const auto table = backend.prepare_curves(curve);
  ASSERT_TRUE(table.ok()) << table.error();
  EXPECT_EQ((*table)[64], 0);
  EXPECT_EQ((*table)[192], 255);
  const std::vector<CompositeStep> steps{CompositeStep{TAVELU_STEP_LAYER, 1, 0, 0, 0},
                                         CompositeStep{TAVELU_STEP_TABLE, 0, 0, 0, 1}};
  ASSERT_TRUE(backend.render_adjustments(steps, layers, {}, *table, {}, 2, 2, destination).ok());
  EXPECT_EQ(out, std::vector<std::uint32_t>(4, 0x80FFFFFFu));

  const HistogramRequest request{{0, 0}, 2, 2, 2, 100};
  const auto counts = backend.sample_histogram_plan(steps, layers, {}, *table, request);
  ASSERT_TRUE(counts.ok()) << counts.error();
  EXPECT_EQ(counts->counted, 4u);
  EXPECT_EQ(counts->combined[255], 12u);

  const std::vector<std::uint8_t> plane{0, 255, 255, 0};
  std::vector<std::uint8_t> coverage(4);
  const RasterView a8{coverage.data(), 4, 2, 2, 2, 0, 0, 0};
  ASSERT_TRUE(backend.reserve_mask_effects(2, 2, 1).ok());
  ASSERT_TRUE(backend.apply_mask_effects({1, 255, 0, 0}, MaskSource{plane.data(), 4, 2, 0}, 2, 2, a8).ok());
  EXPECT_EQ(coverage, (std::vector<std::uint8_t>{255, 0, 0, 255}));
  const auto bad = backend.apply_mask_effects({1, 200, 0, 0}, MaskSource{plane.data(), 4, 2, 0}, 2, 2, a8);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "Mask effects execution failed: 1");
}

}  // namespace
}  // namespace tavelu::plugins
