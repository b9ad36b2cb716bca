/*
 * Abstract boundary between the document code and a compositing library. A caller describes a
 * composite as spans of steps, layers and mask sources, with lookup tables and HSL records beside
 * them, and an implementation renders it into a RasterView or counts it into a histogram. The bool
 * queries let a caller pick a path or refuse before it builds a request, while the operations
 * report failure as a string in their Result. Spans own nothing, so the arrays behind them must
 * stay alive and unchanged until the call returns.
 */
#pragma once
// The compositor backend as the document code sees it. The plugin host
// installs an implementation over the bound compositing library; a document
// without one lacks every capability.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"
#include "tavelu/compositing.h"

namespace tavelu::engine {

// The refusals of a document that needs more of the compositor than is loaded.
inline constexpr const char* kCompositorNotLoadedMessage = "Compositor library is not loaded";
// Refusal that goes with supports_transparent_sources().
inline constexpr const char* kGroupsNeedTransparentSourcesMessage =
    "Groups require a compositor library with transparent-source support";
// Refusal that goes with has_mask_coverage().
inline constexpr const char* kMasksNeedCoverageMessage =
    "Raster masks require a compositor library with mask coverage support";

// Byte tables of 256 entries each, back to back.
using LookupTables = std::span<const std::uint8_t>;

// The compositor operations the document, mask and adjustment code call.
// Every operation runs on the caller's thread and writes only into the
// buffers it is given, and only after the library succeeded.
struct NativeBackend {
  // Virtual so that deleting an implementation through a NativeBackend pointer runs its own
  // destructor.
  virtual ~NativeBackend() = default;

  // A histogram plan entry or a histogram compute entry.
  virtual bool has_histogram_sampling() const = 0;
  // The narrower query. A true has_histogram_sampling() does not tell which of the two entries is
  // there, so ask this one or has_histogram_plan() before relying on a particular call.
  virtual bool has_histogram_compute() const = 0;
  // Counts one plane of pixel words (stride = request width) on the sample
  // grid; failures are "histogram_sample: ..." or "histogram_result: ...".
  virtual Result<HistogramCounts, std::string> compute_histogram(std::span<const std::uint32_t> pixels,
                                                                 const HistogramRequest& request) const = 0;
  virtual bool has_histogram_plan() const = 0;
  // Counts the composite that the steps, layers and masks describe, so the caller need not flatten
  // it first as compute_histogram requires. There is no parameter for HSL records; a composite
  // that has them goes through sample_hsl_histogram or sample_quantization_histogram.
  virtual Result<HistogramCounts, std::string> sample_histogram_plan(std::span<const CompositeStep> steps,
                                                                     std::span<const CompositeLayer> layers,
                                                                     std::span<const MaskSource> masks,
                                                                     LookupTables tables,
                                                                     const HistogramRequest& request) const = 0;
  virtual bool has_quantization() const = 0;
  // render_quantization, render_hsl and render_adjustments have the same parameter list, so the
  // compiler cannot catch a call to the wrong one. The same goes for canvas width and height,
  // which are neighbours of one type.
  virtual Result<void, std::string> render_quantization(std::span<const CompositeStep> steps,
                                                        std::span<const CompositeLayer> layers,
                                                        std::span<const MaskSource> masks, LookupTables tables,
                                                        std::span<const HslAdjustment> hsl,
                                                        std::uint32_t canvas_width, std::uint32_t canvas_height,
                                                        const RasterView& destination) const = 0;
  virtual Result<HistogramCounts, std::string> sample_quantization_histogram(
      std::span<const CompositeStep> steps, std::span<const CompositeLayer> layers, std::span<const MaskSource> masks,
      LookupTables tables, std::span<const HslAdjustment> hsl, const HistogramRequest& request) const = 0;
  virtual bool has_hsl() const = 0;
  // The canvas size and the destination's size are separate: the destination carries its own
  // width, height, stride and origin, so a part of the canvas can be rendered into a smaller
  // buffer.
  virtual Result<void, std::string> render_hsl(std::span<const CompositeStep> steps,
                                               std::span<const CompositeLayer> layers,
                                               std::span<const MaskSource> masks, LookupTables tables,
                                               std::span<const HslAdjustment> hsl, std::uint32_t canvas_width,
                                               std::uint32_t canvas_height, const RasterView& destination) const = 0;
  virtual Result<HistogramCounts, std::string> sample_hsl_histogram(std::span<const CompositeStep> steps,
                                                                    std::span<const CompositeLayer> layers,
                                                                    std::span<const MaskSource> masks,
                                                                    LookupTables tables,
                                                                    std::span<const HslAdjustment> hsl,
                                                                    const HistogramRequest& request) const = 0;
  virtual bool has_channel_levels() const = 0;
  // Returns 768 bytes, the length of three 256-entry tables, where prepare_curves and
  // prepare_levels return one. The array comes back by value, so a LookupTables span made over it
  // is valid only while the caller keeps that array.
  virtual Result<std::array<std::uint8_t, 768>, std::string> prepare_channel_levels(
      const ChannelLevelsSpec& request) const = 0;
  virtual bool has_curves() const = 0;
  virtual Result<std::array<std::uint8_t, 256>, std::string> prepare_curves(const CurveSpec& request) const = 0;
  virtual bool has_levels() const = 0;
  virtual Result<std::array<std::uint8_t, 256>, std::string> prepare_levels(const LevelsSpec& request) const = 0;
  // The call behind render_compositor_region. That function passes empty steps for a program built
  // without them, and empty tables and HSL records when the state has no adjustment plans, so an
  // implementation has to accept empty spans here.
  virtual Result<void, std::string> render_adjustments(std::span<const CompositeStep> steps,
                                                       std::span<const CompositeLayer> layers,
                                                       std::span<const MaskSource> masks, LookupTables tables,
                                                       std::span<const HslAdjustment> hsl,
                                                       std::uint32_t canvas_width, std::uint32_t canvas_height,
                                                       const RasterView& destination) const = 0;
  // Takes finished tables, not a LevelsSpec, and has no HSL parameter; otherwise its inputs are
  // those of render_adjustments.
  virtual Result<void, std::string> render_levels(std::span<const CompositeStep> steps,
                                                  std::span<const CompositeLayer> layers,
                                                  std::span<const MaskSource> masks, LookupTables tables,
                                                  std::uint32_t canvas_width, std::uint32_t canvas_height,
                                                  const RasterView& destination) const = 0;
  virtual bool has_mask_effects() const = 0;
  // Takes sizes only, so it can run, and fail, before a mask or a destination buffer exists.
  virtual Result<void, std::string> reserve_mask_effects(std::uint32_t width, std::uint32_t height,
                                                         std::uint32_t radius) const = 0;
  // destination elements are A8 bytes.
  virtual Result<void, std::string> apply_mask_effects(const MaskEffectParams& params, const MaskSource& mask,
                                                       std::uint32_t canvas_width, std::uint32_t canvas_height,
                                                       const RasterView& destination) const = 0;
  virtual bool has_mask_coverage() const = 0;
  virtual bool supports_backdrop_mixing() const = 0;
  // Answers for one mode value at a time, so a stack with several blend modes needs one query for
  // each distinct mode.
  virtual bool supports_blend_mode(std::uint32_t mode) const = 0;
  virtual bool supports_transparent_sources() const = 0;
  // Has no parameter for masks, tables or HSL records, so a composite that depends on them needs
  // one of the wider calls.
  virtual Result<void, std::string> render_plain(std::span<const CompositeStep> steps,
                                                 std::span<const CompositeLayer> layers, std::uint32_t canvas_width,
                                                 std::uint32_t canvas_height, const RasterView& destination) const = 0;
  // Adds masks to the inputs of render_plain, but still no tables or HSL records.
  virtual Result<void, std::string> render_with_masks(std::span<const CompositeStep> steps,
                                                      std::span<const CompositeLayer> layers,
                                                      std::span<const MaskSource> masks, std::uint32_t canvas_width,
                                                      std::uint32_t canvas_height,
                                                      const RasterView& destination) const = 0;
};

}  // namespace tavelu::engine
