/*
 * Declares the backend that the engine calls through the NativeBackend interface. Its has_ and
 * supports_ queries read the library's tables anew on each call, and the operations ask them
 * again, so a caller may query first to pick a route but does not have to. Levels and Curves work
 * in two stages: a prepare method turns parameters into lookup tables, and a render method takes
 * such tables as a loan beside the steps. Except for mask effects, the class keeps no state
 * between calls.
 */
#pragma once
// The document code's one way into the compositing library: requests are
// checked against what the library declared, record headers are filled in,
// the library is called, what comes back is checked, and every failure
// becomes an error text ("code: message" where a code exists).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/result.h"
#include "engine/native_backend.h"
#include "plugins/plugin_library.h"
#include "tavelu/compositing.h"

namespace tavelu::plugins {

// NativeBackend over the bound compositing library. Holds the library, so
// the module stays mapped while the backend lives; the mask-effects object
// is the library's, created here on first use under its lock.
class NativeAdjustmentBackend final : public engine::NativeBackend {
 public:
  // Needs a library that is not null; it is shared, not copied.
  explicit NativeAdjustmentBackend(std::shared_ptr<const PluginLibrary> library);

  bool has_histogram_sampling() const override;
  bool has_histogram_compute() const override;
  // Counts an existing pixel buffer, whose rows may be wider than the image. The header of request
  // need not be filled in.
  Result<HistogramCounts, std::string> compute_histogram(std::span<const std::uint32_t> pixels,
                                                         const HistogramRequest& request) const override;
  bool has_histogram_plan() const override;
  // Samples the composited result of a plan instead of a finished buffer. The stride of request
  // must equal its width.
  Result<HistogramCounts, std::string> sample_histogram_plan(std::span<const CompositeStep> steps,
                                                             std::span<const CompositeLayer> layers,
                                                             std::span<const MaskSource> masks,
                                                             engine::LookupTables tables,
                                                             const HistogramRequest& request) const override;
  bool has_quantization() const override;
  // Same behaviour as render_hsl, under the name that callers with threshold or posterize steps
  // use.
  Result<void, std::string> render_quantization(std::span<const CompositeStep> steps,
                                                std::span<const CompositeLayer> layers,
                                                std::span<const MaskSource> masks, engine::LookupTables tables,
                                                std::span<const HslAdjustment> hsl, std::uint32_t canvas_width,
                                                std::uint32_t canvas_height,
                                                const RasterView& destination) const override;
  Result<HistogramCounts, std::string> sample_quantization_histogram(std::span<const CompositeStep> steps,
                                                                     std::span<const CompositeLayer> layers,
                                                                     std::span<const MaskSource> masks,
                                                                     engine::LookupTables tables,
                                                                     std::span<const HslAdjustment> hsl,
                                                                     const HistogramRequest& request) const override;
  bool has_hsl() const override;
  // Accepts plans with or without HSL records and draws quantizing steps through the quantization
  // entry.
  Result<void, std::string> render_hsl(std::span<const CompositeStep> steps, std::span<const CompositeLayer> layers,
                                       std::span<const MaskSource> masks, engine::LookupTables tables,
                                       std::span<const HslAdjustment> hsl, std::uint32_t canvas_width,
                                       std::uint32_t canvas_height, const RasterView& destination) const override;
  // The histogram counterpart of render_hsl. It also serves sample_histogram_plan when the direct
  // plan entry is absent.
  Result<HistogramCounts, std::string> sample_hsl_histogram(std::span<const CompositeStep> steps,
                                                            std::span<const CompositeLayer> layers,
                                                            std::span<const MaskSource> masks,
                                                            engine::LookupTables tables,
                                                            std::span<const HslAdjustment> hsl,
                                                            const HistogramRequest& request) const override;
  bool has_channel_levels() const override;
  // Returns three 256-byte tables in one array, made from the master, red, green and blue records
  // together.
  Result<std::array<std::uint8_t, 768>, std::string> prepare_channel_levels(
      const ChannelLevelsSpec& request) const override;
  bool has_curves() const override;
  // Needs at least two points with strictly rising inputs, and inputs and outputs of at most 255.
  Result<std::array<std::uint8_t, 256>, std::string> prepare_curves(const CurveSpec& request) const override;
  bool has_levels() const override;
  Result<std::array<std::uint8_t, 256>, std::string> prepare_levels(const LevelsSpec& request) const override;
  // The general entry for adjustment plans: it goes to render_hsl for quantizing steps or HSL
  // records and to render_levels for the rest.
  Result<void, std::string> render_adjustments(std::span<const CompositeStep> steps,
                                               std::span<const CompositeLayer> layers,
                                               std::span<const MaskSource> masks, engine::LookupTables tables,
                                               std::span<const HslAdjustment> hsl, std::uint32_t canvas_width,
                                               std::uint32_t canvas_height,
                                               const RasterView& destination) const override;
  // Without tables and table steps this is the same as render_with_masks, so callers need not
  // separate the two cases.
  Result<void, std::string> render_levels(std::span<const CompositeStep> steps, std::span<const CompositeLayer> layers,
                                          std::span<const MaskSource> masks, engine::LookupTables tables,
                                          std::uint32_t canvas_width, std::uint32_t canvas_height,
                                          const RasterView& destination) const override;
  bool has_mask_effects() const override;
  // Sizes the shared mask-effects object. The object belongs to the library, so backends over the
  // same library share both it and its reservation.
  Result<void, std::string> reserve_mask_effects(std::uint32_t width, std::uint32_t height,
                                                 std::uint32_t radius) const override;
  Result<void, std::string> apply_mask_effects(const MaskEffectParams& params, const MaskSource& mask,
                                               std::uint32_t canvas_width, std::uint32_t canvas_height,
                                               const RasterView& destination) const override;
  bool has_mask_coverage() const override;
  bool supports_backdrop_mixing() const override;
  // Any number may be passed; modes outside the known range answer false.
  bool supports_blend_mode(std::uint32_t mode) const override;
  bool supports_transparent_sources() const override;
  // Takes no masks. Plans that may contain them go through render_with_masks, which comes here
  // when there are none.
  Result<void, std::string> render_plain(std::span<const CompositeStep> steps, std::span<const CompositeLayer> layers,
                                         std::uint32_t canvas_width, std::uint32_t canvas_height,
                                         const RasterView& destination) const override;
  Result<void, std::string> render_with_masks(std::span<const CompositeStep> steps,
                                              std::span<const CompositeLayer> layers,
                                              std::span<const MaskSource> masks, std::uint32_t canvas_width,
                                              std::uint32_t canvas_height,
                                              const RasterView& destination) const override;

  // Returns a reference to the member; a caller that may outlive the backend must copy the shared
  // pointer.
  const std::shared_ptr<const PluginLibrary>& library() const { return library_; }

 private:
  // Defined in the source file, where its two callers are; use from another source file would not
  // find the definition.
  template <typename Call>
  Result<void, std::string> with_mask_effects(Call&& call) const;
  // Returns the counts unchanged if they agree with the request, and otherwise a histogram_result
  // error.
  Result<HistogramCounts, std::string> checked_counts(const HistogramCounts& counts,
                                                      const HistogramRequest& request) const;

  // Keeps the function tables valid, and with them the entry pointers that each method reads from
  // them.
  std::shared_ptr<const PluginLibrary> library_;
};

}  // namespace tavelu::plugins
