/*
 * Wraps a real backend so that a chosen number of renders go through and the later ones return an
 * error. Capability queries, table preparation, histogram sampling and mask effects go straight to
 * the wrapped backend, while the render methods first pass one shared gate that counts down. The
 * counter is public, so whoever holds the wrapper can set it between renders. Until it runs out,
 * calls behave as they would on the inner backend, since arguments and results pass unchanged.
 */
#pragma once
// A compositor backend that forwards to another until a set number of
// renders have passed, then fails every render: how a test makes the
// display render after an edit fail.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/result.h"
#include "engine/native_backend.h"

namespace tavelu::application::testing {

// Errors of the inner backend come back as they are, so a test can meet a genuine error as well as
// the injected one. A method added here must choose its side: one that renders calls pass() before
// forwarding, one that only answers or prepares does not, or the count would no longer match the
// number of renders.
class FailingRenders final : public engine::NativeBackend {
 public:
  // The pointer must not be null, as the overrides dereference it without a check.
  explicit FailingRenders(std::shared_ptr<engine::NativeBackend> inner) : inner_(std::move(inner)) {}
  // Mutable because the render methods are const yet must count. With 2, the first two renders go
  // through and leave 0; the third and those after it fail until another value is set. Setting 0
  // fails the very next render.
  mutable int passes_left = -1;  // -1: never fail

  // Capability answers stay the inner backend's even once renders fail, so a caller sees the same
  // features as before and meets the failure in the render itself.
  bool has_histogram_plan() const override { return inner_->has_histogram_plan(); }
  Result<HistogramCounts, std::string> sample_histogram_plan(std::span<const CompositeStep> a,
                                                             std::span<const CompositeLayer> b,
                                                             std::span<const MaskSource> c, engine::LookupTables d,
                                                             const HistogramRequest& e) const override {
    // Sampling neither uses up a pass nor fails at 0, so histogram reads between renders do not
    // shift the point where the failure falls.
    return inner_->sample_histogram_plan(a, b, c, d, e);
  }
  bool has_quantization() const override { return inner_->has_quantization(); }
  Result<void, std::string> render_quantization(std::span<const CompositeStep> a, std::span<const CompositeLayer> b,
                                                std::span<const MaskSource> c, engine::LookupTables d,
                                                std::span<const HslAdjustment> e, std::uint32_t w, std::uint32_t h,
                                                const RasterView& f) const override {
    // The gate stands before the forward, so a refused render never reaches the inner backend and
    // nothing is written through the raster view.
    TAVELU_TRY(pass());
    return inner_->render_quantization(a, b, c, d, e, w, h, f);
  }
  Result<HistogramCounts, std::string> sample_quantization_histogram(std::span<const CompositeStep> a,
                                                                     std::span<const CompositeLayer> b,
                                                                     std::span<const MaskSource> c,
                                                                     engine::LookupTables d,
                                                                     std::span<const HslAdjustment> e,
                                                                     const HistogramRequest& f) const override {
    return inner_->sample_quantization_histogram(a, b, c, d, e, f);
  }
  bool has_hsl() const override { return inner_->has_hsl(); }
  Result<void, std::string> render_hsl(std::span<const CompositeStep> a, std::span<const CompositeLayer> b,
                                       std::span<const MaskSource> c, engine::LookupTables d,
                                       std::span<const HslAdjustment> e, std::uint32_t w, std::uint32_t h,
                                       const RasterView& f) const override {
    TAVELU_TRY(pass());
    return inner_->render_hsl(a, b, c, d, e, w, h, f);
  }
  Result<HistogramCounts, std::string> sample_hsl_histogram(std::span<const CompositeStep> a,
                                                            std::span<const CompositeLayer> b,
                                                            std::span<const MaskSource> c, engine::LookupTables d,
                                                            std::span<const HslAdjustment> e,
                                                            const HistogramRequest& f) const override {
    return inner_->sample_hsl_histogram(a, b, c, d, e, f);
  }
  bool has_channel_levels() const override { return inner_->has_channel_levels(); }
  // Table preparation succeeds or fails as the inner backend decides, whatever the count, so an
  // injected failure cannot surface before the render that uses the table.
  Result<std::array<std::uint8_t, 768>, std::string> prepare_channel_levels(const ChannelLevelsSpec& r) const override {
    return inner_->prepare_channel_levels(r);
  }
  bool has_curves() const override { return inner_->has_curves(); }
  Result<std::array<std::uint8_t, 256>, std::string> prepare_curves(const CurveSpec& r) const override {
    return inner_->prepare_curves(r);
  }
  bool has_levels() const override { return inner_->has_levels(); }
  Result<std::array<std::uint8_t, 256>, std::string> prepare_levels(const LevelsSpec& r) const override {
    return inner_->prepare_levels(r);
  }
  Result<void, std::string> render_adjustments(std::span<const CompositeStep> a, std::span<const CompositeLayer> b,
                                               std::span<const MaskSource> c, engine::LookupTables d,
                                               std::span<const HslAdjustment> e, std::uint32_t w, std::uint32_t h,
                                               const RasterView& f) const override {
    TAVELU_TRY(pass());
    return inner_->render_adjustments(a, b, c, d, e, w, h, f);
  }
  Result<void, std::string> render_levels(std::span<const CompositeStep> a, std::span<const CompositeLayer> b,
                                          std::span<const MaskSource> c, engine::LookupTables d, std::uint32_t w,
                                          std::uint32_t h, const RasterView& f) const override {
    TAVELU_TRY(pass());
    return inner_->render_levels(a, b, c, d, w, h, f);
  }
  bool has_mask_effects() const override { return inner_->has_mask_effects(); }
  Result<void, std::string> reserve_mask_effects(std::uint32_t w, std::uint32_t h, std::uint32_t r) const override {
    return inner_->reserve_mask_effects(w, h, r);
  }
  Result<void, std::string> apply_mask_effects(const MaskEffectParams& p, const MaskSource& m, std::uint32_t w,
                                               std::uint32_t h, const RasterView& d) const override {
    // Mask effects also take a raster view but are not counted: a render that needs them still
    // costs one pass, not one more for each effect.
    return inner_->apply_mask_effects(p, m, w, h, d);
  }
  bool has_mask_coverage() const override { return inner_->has_mask_coverage(); }
  bool supports_backdrop_mixing() const override { return inner_->supports_backdrop_mixing(); }
  bool supports_blend_mode(std::uint32_t mode) const override { return inner_->supports_blend_mode(mode); }
  bool supports_transparent_sources() const override { return inner_->supports_transparent_sources(); }
  Result<void, std::string> render_plain(std::span<const CompositeStep> a, std::span<const CompositeLayer> b,
                                         std::uint32_t w, std::uint32_t h, const RasterView& d) const override {
    // The render methods draw on the same count whichever one is called: one plain render and one
    // masked render together use up 2.
    TAVELU_TRY(pass());
    return inner_->render_plain(a, b, w, h, d);
  }
  Result<void, std::string> render_with_masks(std::span<const CompositeStep> a, std::span<const CompositeLayer> b,
                                              std::span<const MaskSource> c, std::uint32_t w, std::uint32_t h,
                                              const RasterView& d) const override {
    TAVELU_TRY(pass());
    return inner_->render_with_masks(a, b, c, w, h, d);
  }

 private:
  // The gate shared by the six render overrides. It returns success or the injected error and is
  // const only in signature, since it lowers the count.
  Result<void, std::string> pass() const {
    // Tested before the decrement, so 0 is a resting state: the count never slips from 0 to -1,
    // which would switch the failures off again.
    if (passes_left == 0) return fail(std::string("Compositor render failed for the test"));
    // Negative values are left alone, so -1 stays -1 however many renders run.
    if (passes_left > 0) --passes_left;
    return {};
  }
  // Shared ownership keeps the wrapped backend alive for as long as this wrapper exists.
  std::shared_ptr<engine::NativeBackend> inner_;
};

}  // namespace tavelu::application::testing
