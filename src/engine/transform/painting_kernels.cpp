/*
 * Calls the painting library's function tables to find content bounds and to resample layer
 * pixels, mask samples and selection coverage on the document's canvas. Each call first checks
 * that its table and function are present, wraps the borrowed planes in views, and turns a
 * non-zero status into an error message. Layer pixels are rendered in parallel bands with a
 * whole-plane call as fallback; masks, selections and transfers take a single call. The sampling
 * functions return new planes and leave the document unchanged, while transfer_pixels_native
 * writes into the caller's plane.
 */
#include "engine/transform/painting_kernels.h"

#include <algorithm>
#include <vector>

#include "common/parallel_work.h"

#include "engine/document/document.h"
#include "engine/document/spare_planes.h"
#include "engine/transform/kernel_views.h"
#include "engine/transform/owner_lookup.h"

namespace tavelu::engine {
namespace {

constexpr const char* kInvalidBounds = "Native transform returned invalid content bounds";

// The kernels' rectangle: all zero is no content; otherwise it must be a
// non-empty box inside the canvas.
Result<std::optional<SourceBounds>, std::string> bounds_of(const TrimRect& rect, const Document& document) {
  // No content is a successful answer, so an empty plane gives an empty optional rather than an
  // error.
  if (rect.x == 0 && rect.y == 0 && rect.width == 0 && rect.height == 0) return std::optional<SourceBounds>();
  // The sums are made in 64 bits and are exclusive ends. On a canvas 100 wide, x 80 with width 20
  // ends at 100 and is accepted; x 90 with width 20 ends at 110 and is refused.
  const uint64_t x1 = uint64_t{rect.x} + rect.width;
  const uint64_t y1 = uint64_t{rect.y} + rect.height;
  if (rect.width == 0 || rect.height == 0 || x1 > document.width || y1 > document.height)
    return fail(std::string(kInvalidBounds));
  return std::optional<SourceBounds>(SourceBounds{rect.x, rect.y, x1, y1});
}

// Rows of about this many pixels make one piece for the shared workers.
constexpr uint64_t kSampleBandPixels = 65536;

// The destination rendered in bands of whole rows side by side: every pixel
// is sampled on its own, so the bands give the plane one call would. A
// library that renders only whole planes refuses a band; then one call
// renders it all. `render` answers the kernel's status for a destination view.
template <class Render>
bool render_plane_in_bands(const Document& document, uint32_t* out, const Render& render) {
  const uint64_t width = document.width;
  const uint64_t height = document.height;
  // A canvas 4000 wide gets 65536 / 4000 = 16 rows a band, so 3000 rows make 188 bands, the last
  // with 8 rows. A canvas wider than 65536 would divide to zero, hence the floor of one row.
  const uint64_t rows = std::max<uint64_t>(1, kSampleBandPixels / std::max<uint64_t>(width, 1));
  const uint64_t bands = (height + rows - 1) / rows;
  if (bands > 1) {
    // One byte per band, so workers write separate memory locations without a lock. A vector<bool>
    // packs its flags into shared words and would make these writes race.
    std::vector<uint8_t> refused(bands, 0);
    run_in_parallel(bands, [&](std::size_t band) {
      const uint64_t top = band * rows;
      const uint64_t count = std::min(rows, height - top);
      // The data pointer starts at the band's first row, so `top` goes along in the view to tell
      // where on the canvas that row lies. Bands cover disjoint rows of `out`, so no two workers
      // write the same pixel.
      RasterView to{out + top * width, count * width, static_cast<uint32_t>(width), static_cast<uint32_t>(count),
                    static_cast<uint32_t>(width), 0, static_cast<uint32_t>(top), 0};
      refused[band] = render(to) != 0 ? 1 : 0;
    });
    // A single refused band sends the whole plane through one more call, which renders over what
    // the other bands wrote. A refusal is therefore not yet a failure; the status of that last
    // call decides.
    if (std::find(refused.begin(), refused.end(), 1) == refused.end()) return true;
  }
  RasterView to = pixel_view(out, width, height);
  return render(to) == 0;
}

// mode 1 weighs the source by the current selection; others pass none.
Result<MaskView, std::string> selection_view_for(const Document& document, uint32_t mode) {
  // An empty view stands for no weighting, so the callers can pass a mask argument to the kernel
  // in every mode.
  if (mode != 1) return MaskView{};
  if (!document.selection.current) return fail(std::string("Selected movement requires an active selection"));
  // The view borrows the document's coverage, so the selection must stay in place until the kernel
  // call has returned.
  return mask_view(document.selection.current->coverage.data(), document.width, document.height);
}

}  // namespace

// Lets a caller test for support before starting work. `loaded` is required even when both flags
// are false. Each table pointer is tested before its members, since a table may be null on a
// loaded library.
Result<void, std::string> require_painting_affine_sampling(const PaintingKernels& kernels, bool rgba, bool a8) {
  if (!kernels.loaded) return fail(std::string(kPaintingUnavailableMessage));
  if (rgba && (kernels.affine == nullptr || kernels.affine->affine_render == nullptr ||
               kernels.affine->affine_bounds == nullptr))
    return fail(std::string("Painting library does not support affine pixel sampling and bounds"));
  if (a8 && (kernels.a8_affine == nullptr || kernels.a8_affine->a8_content_bounds == nullptr))
    return fail(std::string("Painting library does not support raw A8 affine sampling and bounds"));
  return {};
}

// Has three outcomes: an error, an empty optional for a plane without content, or a box with
// exclusive ends. The plane need not belong to the document, but must have its pixel count,
// because the view takes its width and height from the document.
Result<std::optional<SourceBounds>, std::string> native_affine_content_bounds(const PaintingKernels& kernels,
                                                                              const Document& document,
                                                                              std::span<const uint32_t> plane) {
  if (!kernels.loaded || kernels.affine == nullptr || kernels.affine->affine_bounds == nullptr)
    return fail(std::string("Painting library does not support affine content bounds"));
  if (plane.size() != document.pixel_count()) return fail(std::string("Invalid affine source dimensions"));
  const RasterView view = pixel_view(plane.data(), document.width, document.height);
  TrimRect rect{};
  if (kernels.affine->affine_bounds(&view, &rect) != 0) return fail(std::string("Native transform bounds failed"));
  return bounds_of(rect, document);
}

// Resolves the id to an index into the raster list on each call, so the caller needs no index that
// could go stale when layers change.
Result<std::optional<SourceBounds>, std::string> layer_content_bounds(const PaintingKernels& kernels,
                                                                      const Document& document, uint64_t layer_id) {
  const std::optional<uint64_t> raster = raster_index_of(document, layer_id);
  if (!raster) return fail(std::string("Layer does not exist"));
  return native_affine_content_bounds(kernels, document, document.layers.rasters[*raster].pixels);
}

Result<std::optional<SourceBounds>, std::string> raw_mask_content_bounds(const PaintingKernels& kernels,
                                                                         const Document& document, uint64_t mask_id) {
  const MaskPlane* plane = find_mask_plane(document, mask_id);
  if (plane == nullptr) return fail(std::string("Raster mask does not exist"));
  if (!kernels.loaded) return fail(std::string(kPaintingUnavailableMessage));
  if (kernels.a8_affine == nullptr || kernels.a8_affine->a8_content_bounds == nullptr)
    return fail(std::string("Painting library does not support raw A8 content bounds"));
  // The source is built from the mask's stored plane, which may be a uniform value or explicit
  // samples; the document's width goes along because the plane is laid out on the canvas.
  const A8Source source = mask_source(*plane, document.width);
  TrimRect rect{};
  if (kernels.a8_affine->a8_content_bounds(&source, static_cast<uint32_t>(document.width),
                                           static_cast<uint32_t>(document.height), 255, &rect) != 0)
    return fail(std::string("Native raw A8 content bounds failed"));
  return bounds_of(rect, document);
}

// Samples into a fresh buffer of one byte per pixel, then picks the compact form of the result.
// The document's own mask stays as it was, and the caller receives the new content to use or drop.
Result<MaskContent, std::string> sample_mask_affine_native(const PaintingKernels& kernels, const Document& document,
                                                           uint64_t mask_id, const A8AffineSampling& sampling) {
  const MaskPlane* plane = find_mask_plane(document, mask_id);
  if (plane == nullptr) return fail(std::string("Raster mask does not exist"));
  if (!kernels.loaded || kernels.a8_affine == nullptr || kernels.a8_affine->a8_affine_sample == nullptr)
    return fail(std::string("Painting library does not support raw A8 affine sampling"));
  const A8Source source = mask_source(*plane, document.width);
  MaskPlane::Explicit samples(document.pixel_count(), 0);
  RasterView destination{samples.data(), samples.size(), static_cast<uint32_t>(document.width),
                         static_cast<uint32_t>(document.height), static_cast<uint32_t>(document.width), 0, 0, 0};
  const uint32_t status = kernels.a8_affine->a8_affine_sample(&sampling, &source, static_cast<uint32_t>(document.width),
                                                              static_cast<uint32_t>(document.height), &destination);
  if (status != 0) return fail("Native A8 affine sampling failed: " + std::to_string(status));
  const uint8_t first = samples.front();
  MaskContent content;
  // Equal samples collapse to one value whatever that value is: 7, 7, 7, 7 becomes Uniform{7},
  // while 7, 7, 8, 7 stays an explicit plane. `first` is a copy, so it does not depend on the
  // buffer.
  if (std::all_of(samples.begin(), samples.end(), [&](uint8_t value) { return value == first; })) {
    content.emplace<MaskPlane::Uniform>(MaskPlane::Uniform{first});
  } else {
    content.emplace<MaskPlane::Explicit>(std::move(samples));
  }
  return content;
}

Result<std::vector<uint32_t>, std::string> sample_affine_pixels(const PaintingKernels& kernels,
                                                                const Document& document,
                                                                const AffineTransform& params,
                                                                std::span<const uint32_t> source) {
  if (!kernels.loaded || kernels.affine == nullptr || kernels.affine->affine_render == nullptr)
    return fail(std::string("Painting library does not support affine sampling"));
  // The kernel reads `source` through a bare view with the document's size, so a shorter span
  // would be read past its end.
  if (source.size() != document.pixel_count()) return fail(std::string("Invalid affine source dimensions"));
  auto selection = selection_view_for(document, params.mode);
  if (!selection.ok()) return fail(std::move(selection).error());
  // The kernel writes every destination pixel; a kept plane needs no clearing first.
  std::vector<uint32_t> out = take_spare_plane(document.pixel_count());
  const RasterView from = pixel_view(source.data(), document.width, document.height);
  const MaskView& weights = *selection;
  // Several workers may run this at the same time. They share the parameters, source and weights
  // by reference and just read them; `to` is each band's own view.
  const auto render = [&](RasterView& to) { return kernels.affine->affine_render(&params, &from, &weights, &to); };
  if (!render_plane_in_bands(document, out.data(), render))
    return fail(std::string("Native affine pixel sampling failed"));
  return out;
}

Result<std::vector<uint32_t>, std::string> sample_transform_pixels(const PaintingKernels& kernels,
                                                                   const Document& document,
                                                                   const AffineTransform& params,
                                                                   const std::array<double, 3>& row,
                                                                   std::span<const uint32_t> source) {
  // With the row 0, 0, 1 the divisor is 0*x + 0*y + 1 = 1 at every point, so the map is affine and
  // the projective table is not needed. The comparison is exact: a row of 0.001, 0, 1 goes on to
  // the projective kernel, where x = 1000 gives a divisor of 2.
  if (row[0] == 0 && row[1] == 0 && row[2] == 1) return sample_affine_pixels(kernels, document, params, source);
  if (!kernels.loaded || kernels.projective == nullptr || kernels.projective->projective_render == nullptr)
    return fail(std::string("Painting library does not support projective sampling"));
  if (source.size() != document.pixel_count()) return fail(std::string("Invalid projective source dimensions"));
  auto selection = selection_view_for(document, params.mode);
  if (!selection.ok()) return fail(std::move(selection).error());
  // Nine coefficients, row by row: a, b, c, then d, e, f, then the perspective row.
  const ProjectiveTransform projective{params.mode, params.sampling,
                                       {params.a, params.b, params.c, params.d, params.e, params.f, row[0], row[1],
                                        row[2]}};
  // The kernel writes every destination pixel; a kept plane needs no clearing first.
  std::vector<uint32_t> out = take_spare_plane(document.pixel_count());
  const RasterView from = pixel_view(source.data(), document.width, document.height);
  const MaskView& weights = *selection;
  const auto render = [&](RasterView& to) {
    return kernels.projective->projective_render(&projective, &from, &weights, &to);
  };
  if (!render_plane_in_bands(document, out.data(), render))
    return fail(std::string("Native projective pixel sampling failed"));
  return out;
}

Result<SharedSelectionWire, std::string> sample_selection_transform(const PaintingKernels& kernels,
                                                                    const Document& document,
                                                                    const AffineTransform& params,
                                                                    const std::array<double, 3>& row) {
  // The selection is the source here and not a weight, so it is required whatever params.mode
  // says.
  if (!document.selection.current) return fail(std::string("Selection movement requires an active selection"));
  const MaskView source = mask_view(document.selection.current->coverage.data(), document.width, document.height);
  SelectionCoverage out(document.pixel_count(), 0);
  // Same test as for pixels, so a selection and the layer moved with it take the same kind of
  // kernel. Just the table for the chosen branch has to be present.
  if (row[0] == 0 && row[1] == 0 && row[2] == 1) {
    if (!kernels.loaded || kernels.affine == nullptr || kernels.affine->affine_sample_a8 == nullptr)
      return fail(std::string("Painting library does not support affine mask sampling"));
    if (kernels.affine->affine_sample_a8(&params, &source, out.data(), out.size()) != 0)
      return fail(std::string("Native affine mask sampling failed"));
  } else {
    if (!kernels.loaded || kernels.projective == nullptr || kernels.projective->projective_sample_a8 == nullptr)
      return fail(std::string("Painting library does not support projective mask sampling"));
    const ProjectiveTransform projective{params.mode, params.sampling,
                                         {params.a, params.b, params.c, params.d, params.e, params.f, row[0], row[1],
                                          row[2]}};
    if (kernels.projective->projective_sample_a8(&projective, &source, out.data(), out.size()) != 0)
      return fail(std::string("Native projective mask sampling failed"));
  }
  // The samples are moved into the encoder, so `out` must not be read after this.
  return encode_selection_wire(document.width, document.height, std::move(out));
}

// Source and destination carry their own sizes, which may differ. `selection` is a bare pointer
// and must cover source.width x source.height samples, since the mask view takes its size from the
// source.
Result<void, std::string> transfer_pixels_native(const PaintingKernels& kernels, const TransferOptions& options,
                                                 ConstPixelPlane source, const uint8_t* selection,
                                                 PixelPlane destination) {
  if (!kernels.loaded || kernels.selection == nullptr || kernels.selection->transfer_pixels == nullptr)
    return fail(std::string("Painting library does not support pixel transfer"));
  const RasterView from = pixel_view(source.pixels, source.width, source.height);
  const MaskView mask = mask_view(selection, source.width, source.height);
  // This view is over the caller's memory, so the kernel's writes land there directly. No copy of
  // the earlier pixels is kept here; a caller that needs them back must hold its own.
  RasterView to = pixel_view(destination.pixels, destination.width, destination.height);
  if (kernels.selection->transfer_pixels(&options, &from, &mask, &to) != 0)
    return fail(std::string("Native pixel transfer failed"));
  return {};
}

}  // namespace tavelu::engine
