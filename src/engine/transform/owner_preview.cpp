/*
 * Renders how the document would look with some raster planes and mask coverages replaced, leaving
 * the document itself unchanged. render_owner_preview first runs the cost estimate, which also
 * validates the document, then checks the overrides, settles which rectangles to draw, prepares
 * one coverage source per mask and composites. Drawing uses the native backend when a composition
 * is given or the document has compositing features, and otherwise a direct composite without
 * masks. Sources and layers hold bare pointers into the document, the overrides and the private
 * effect planes, so these must stay in place until compositing ends. An optional cache carries
 * effect planes between renders.
 */
#include "engine/transform/owner_preview.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <variant>

#include "common/parallel_work.h"

#include "engine/composition/composition_state.h"
#include "engine/composition/state_validation.h"
#include "engine/document/composition.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/masks/mask_state.h"
#include "engine/native_backend.h"
#include "engine/render/compositor_program.h"
#include "engine/render/direct_composite.h"
#include "engine/render/mask_render_storage.h"
#include "engine/transform/movement_checks.h"
#include "engine/transform/owner_lookup.h"

namespace tavelu::engine {
namespace {

constexpr const char* kMemoryLimit =
    "Transform preview exceeds its separate composite or mask-effect memory limit; disable Preview to apply";

template <typename T>
const T* find_by_id(std::span<const T> overrides, uint64_t id, uint64_t T::*key) {
  for (const T& entry : overrides)
    if (entry.*key == id) return &entry;
  return nullptr;
}

const PreviewRasterOverride* raster_override(std::span<const PreviewRasterOverride> rasters, uint64_t id) {
  return find_by_id(rasters, id, &PreviewRasterOverride::layer_id);
}

const PreviewMaskOverride* mask_override(std::span<const PreviewMaskOverride> masks, uint64_t id) {
  return find_by_id(masks, id, &PreviewMaskOverride::mask_id);
}

bool contains(std::span<const uint64_t> ids, uint64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool all_unique(std::span<const uint64_t> ids) {
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (std::find(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(i), ids[i]) != ids.begin() + static_cast<std::ptrdiff_t>(i))
      return false;
  return true;
}

// Density 0 and disabled masks reveal everything; neither needs coverage.
bool mask_counts(const MaskMetadata& mask) { return mask.enabled && mask.density != 0; }

// Every step's value at a pixel depends on that pixel only.
bool steps_are_per_pixel(const std::vector<GraphStep>& steps) {
  return std::all_of(steps.begin(), steps.end(), [](const GraphStep& step) {
    // This relies on the order of the StepOp values: an op up to posterize counts as per pixel and
    // a later one does not, with filter decided by its third field as well.
    return step.op <= static_cast<uint32_t>(StepOp::posterize) &&
           (step.op != static_cast<uint32_t>(StepOp::filter) || step.third < 5);
  });
}

// Picks the rectangles to draw. The whole canvas is used when no regions are given, or when a step
// may read other pixels and a change could show outside its region.
Result<DisplayDamage, std::string> render_regions(const Document& document, std::span<const PreviewMaskOverride> masks,
                                                  const std::vector<GraphStep>& steps, const DisplayDamage* regions) {
  const DamageRect whole{0, 0, document.width, document.height};
  if (regions == nullptr || regions->count == 0 || !steps_are_per_pixel(steps)) return DisplayDamage::single(whole);
  uint64_t margin = 0;
  // Feathering spreads a change beyond the changed samples, so the widest radius among the
  // overridden masks sets the margin. Other masks add nothing, as the preview does not replace
  // their samples.
  for (const MaskMetadata& mask : document.masks.state.items)
    if (mask_counts(mask) && mask_override(masks, mask.id) != nullptr)
      margin = std::max<uint64_t>(margin, mask.feather_radius_px);
  DisplayDamage set;
  for (const DamageRect& rect : *regions) {
    // Empty rectangles and those reaching past the canvas are refused, not clipped; preview_bands
    // later divides by the width and needs it above zero.
    if (!(rect.x0 < rect.x1 && rect.x1 <= document.width && rect.y0 < rect.y1 && rect.y1 <= document.height))
      return fail(std::string("Invalid owner preview region"));
    // The growth is clipped to the canvas, and the left and top are compared first because the
    // coordinates are unsigned. With a margin of 8, columns 5 to 20 become 0 to 28 if the canvas
    // is that wide.
    const DamageRect grown{rect.x0 > margin ? rect.x0 - margin : 0, rect.y0 > margin ? rect.y0 - margin : 0,
                           std::min(document.width, rect.x1 + margin), std::min(document.height, rect.y1 + margin)};
    add_display_damage_rect(set, grown);
  }
  // Merging comes after growth because grown neighbours can overlap: 0 to 10 and 12 to 20 with a
  // margin of 2 become 0 to 12 and 10 to 22.
  coalesce_display_damage(set);
  return set;
}

// Step 6: the cache entries a render may reuse; the rest are dropped.
std::vector<PreviewMaskEffectEntry> kept_cache_entries(const Document& document,
                                                       std::span<const PreviewMaskOverride> masks,
                                                       PreviewMaskEffectCache& cache) {
  std::vector<PreviewMaskEffectEntry> kept;
  for (PreviewMaskEffectEntry& entry : cache) {
    const PreviewMaskOverride* override = mask_override(masks, entry.mask_id);
    const std::optional<uint64_t> index = mask_metadata_index(document, entry.mask_id);
    // An entry is of use only while its mask is still overridden by a full plane; a uniform
    // override keeps none.
    if (override == nullptr || !override->plane || !index) continue;
    const MaskMetadata& mask = document.masks.state.items[*index];
    // The plane is reused outside the redrawn rectangles, so the settings behind it have to match.
    // The mask samples are not compared: the regions passed to the render must cover whatever
    // changed in them.
    const bool same = entry.document_identity == document.identity && entry.width == document.width &&
                      entry.height == document.height && mask_counts(mask) && mask.density == entry.density &&
                      mask.feather_radius_px == entry.feather_radius_px && mask_has_effects(mask);
    if (same) kept.push_back(std::move(entry));
  }
  // The usable entries now live in kept, and the cache is refilled only at the end of
  // render_owner_preview, so a render that fails in between leaves it empty and not with
  // half-refreshed planes.
  cache.clear();
  return kept;
}

// The coverages of one render: what the compositor reads per mask, and the
// private planes that back some of them.
struct PrivateEffects {
  // Held by pointer so the coverage stays in place while the list of effects grows; sources point
  // into it.
  std::unique_ptr<PreparedMaskEffects> effects;
  // Set for the planes of overridden masks, which a cache keeps.
  std::optional<PreviewMaskEffectEntry> cached;
};
struct PreviewCoverage {
  std::vector<MaskSource> sources;
  std::vector<PrivateEffects> private_effects;
};

MaskSource source_of(const PreparedMaskEffects& effects, uint64_t width) {
  // A null data pointer marks a uniform source, whose value is the last field; otherwise the plane
  // is described with the canvas width.
  if (const auto* value = std::get_if<uint8_t>(&effects.coverage)) return MaskSource{nullptr, 0, 0, *value};
  const auto& plane = std::get<std::vector<uint8_t>>(effects.coverage);
  return MaskSource{plane.data(), plane.size(), static_cast<uint32_t>(width), 0};
}

// Builds the sources in mask order. An overridden mask reads its override, another uses coverage
// the document already has ready or else its raw samples, and effects go into private planes where
// needed. Entries taken from kept are removed from it.
Result<PreviewCoverage, std::string> preview_coverage(const Document& document,
                                                      std::span<const PreviewMaskOverride> masks,
                                                      const DisplayDamage& damage,
                                                      std::vector<PreviewMaskEffectEntry>& kept, bool caching) {
  PreviewCoverage out;
  const auto& items = document.masks.state.items;
  for (uint64_t i = 0; i < items.size(); ++i) {
    const MaskMetadata& mask = items[i];
    if (!mask_counts(mask)) {
      // A source is added even for a mask that does not count, so that later masks keep their
      // index.
      out.sources.push_back(MaskSource{nullptr, 0, 0, 255});
      continue;
    }
    const PreviewMaskOverride* override = mask_override(masks, mask.id);
    MaskSource source{};
    if (override != nullptr) {
      source = override->plane ? MaskSource{override->plane->data(), override->plane->size(),
                                            static_cast<uint32_t>(document.width), 0}
                               : MaskSource{nullptr, 0, 0, override->uniform};
    } else if (auto prepared = effective_mask_coverage(document, i); prepared.ok()) {
      // Ready coverage is passed on without applying effects again. The override is tested first,
      // since this coverage belongs to the document's own samples.
      out.sources.push_back(prepared.value());
      continue;
    } else {
      source = raw_mask_source(document.masks.planes[i], document.width);
    }
    // A uniform 255 reveals everything, so it needs neither the backend nor a private plane.
    const bool uniform_full = source.data == nullptr && source.fill == 255;
    if (!mask_has_effects(mask) || uniform_full) {
      out.sources.push_back(source);
      continue;
    }
    const NativeBackend* backend = document.compositing.backend.get();
    if (backend == nullptr) return fail(std::string(kCompositorNotLoadedMessage));
    auto effects = std::make_unique<PreparedMaskEffects>();
    // A fresh plane has to be computed over the whole canvas. Only one taken from the cache may
    // limit the work to the damage, because the rest of it still holds the earlier result.
    DisplayDamage refresh = DisplayDamage::single({0, 0, document.width, document.height});
    const auto reused = std::find_if(kept.begin(), kept.end(), [&](const PreviewMaskEffectEntry& entry) {
      return entry.mask_id == mask.id;
    });
    if (override != nullptr && reused != kept.end()) {
      effects->coverage = std::move(reused->coverage);
      // The emptied entry is taken out so that the cache does not end up with two entries for this
      // mask when the new one is added.
      kept.erase(reused);
      refresh = damage;
    } else if (source.data != nullptr) {
      try {
        effects->coverage = std::vector<uint8_t>(document.pixel_count(), 0);
      } catch (const std::bad_alloc&) {
        return fail(std::string("Cannot reserve preview mask effects"));
      }
    } else {
      effects->coverage = uint8_t{0};
    }
    TAVELU_TRY(apply_mask_effects_region(*backend, source, mask.feather_radius_px, mask.density, document.width,
                                         document.height, *effects, refresh));
    out.sources.push_back(source_of(*effects, document.width));
    PrivateEffects kept_effects{std::move(effects), std::nullopt};
    // The coverage in the entry stays empty for now: the compositor still has to read the plane
    // through sources, and render_owner_preview moves it in afterwards.
    if (caching && override != nullptr && std::holds_alternative<std::vector<uint8_t>>(kept_effects.effects->coverage))
      kept_effects.cached = PreviewMaskEffectEntry{document.width, document.height, document.identity, mask.id,
                                                   mask.feather_radius_px, mask.density, {}};
    out.private_effects.push_back(std::move(kept_effects));
  }
  return out;
}

// A piece of the render: some rows of one rectangle and where they go.
struct PreviewBand {
  DamageRect rect;
  // First pixel of the piece. Its rows follow each other without gaps, so the row stride is the
  // width of rect.
  uint32_t* out = nullptr;
};

// Rows of about this many pixels make one piece for the shared workers;
// smaller images gain less from them than handing them out costs.
constexpr uint64_t kPreviewBandPixels = 65536;

// The pieces are cut from the rectangles alone, and each pixel depends on
// nothing outside its own, so the image is the same however many threads
// share them.
std::vector<PreviewBand> preview_bands(const DisplayDamage& damage, uint32_t* out) {
  std::vector<PreviewBand> bands;
  for (const DamageRect& rect : damage) {
    const uint64_t width = rect.x1 - rect.x0;
    // A width of 1000 gives 65536 / 1000 = 65 rows, so a rectangle 100 rows high is cut into 65
    // and 35. A width above 65536 gives 0, which is raised to 1 so that the loop advances.
    const uint64_t rows = std::max<uint64_t>(1, kPreviewBandPixels / width);
    for (uint64_t top = rect.y0; top < rect.y1; top += rows) {
      const uint64_t bottom = std::min(rect.y1, top + rows);
      bands.push_back({DamageRect{rect.x0, top, rect.x1, bottom}, out + (top - rect.y0) * width});
    }
    // The rectangles are packed one after another in the order of damage, and a reader of the
    // image has to walk them the same way.
    out += rect.area();
  }
  return bands;
}

void composite_cpu(const Document& document, std::span<const PreviewRasterOverride> rasters,
                   const DisplayDamage& damage, uint32_t* out) {
  std::vector<DirectLayer> layers;
  for (uint64_t i = 0; i < document.layers.rasters.size(); ++i) {
    const Raster& raster = document.layers.rasters[i];
    if (!raster.visible || raster.opacity == 0) continue;
    // The override is looked up by the document index i, because skipped layers make the two lists
    // differ in length.
    const PreviewRasterOverride* override = raster_override(rasters, document.layers.records[i].id);
    layers.push_back({override != nullptr ? override->pixels.data() : raster.pixels.data(), raster.opacity});
  }
  const std::vector<PreviewBand> bands = preview_bands(damage, out);
  // The pieces write separate stretches of out and only read the layers, so the workers need no
  // lock.
  run_in_parallel(bands.size(), [&](std::size_t index) {
    const PreviewBand& band = bands[index];
    composite_direct_into(layers, document.width, band.rect, band.out, band.rect.x1 - band.rect.x0);
  });
}

Result<void, std::string> composite_native(const Document& document, std::span<const PreviewRasterOverride> rasters,
                                           const std::vector<MaskSource>& masks, const CompositionState* composition,
                                           const DisplayDamage& damage, uint32_t* out) {
  const NativeBackend* backend = document.compositing.backend.get();
  if (backend == nullptr) return fail(std::string(kCompositorNotLoadedMessage));
  // A given composition takes the place of the installed one for this render only; the document
  // keeps its own.
  const CompositionState& state = composition != nullptr ? *composition : document.compositing.installed;
  std::vector<CompositeLayer> layers = compositor_layers(document, state.layer_has_mask);
  for (uint64_t i = 0; i < layers.size(); ++i) {
    // layers[i] is matched with record i, so compositor_layers has to return its layers in record
    // order. Pixels and length are replaced together.
    if (const PreviewRasterOverride* override = raster_override(rasters, document.layers.records[i].id)) {
      layers[i].pixels = override->pixels.data();
      layers[i].len = override->pixels.size();
    }
  }
  const CompositorProgram program =
      compositor_program(state, composition != nullptr || document_renders_steps(document));
  const std::vector<PreviewBand> bands = preview_bands(damage, out);
  // Each piece has its own slot, and the first fault in piece order is returned, so the reported
  // error does not depend on which thread finished first.
  std::vector<std::optional<std::string>> faults(bands.size());
  run_in_parallel(bands.size(), [&](std::size_t index) {
    const PreviewBand& band = bands[index];
    // Cleared where the compositor is about to write, while in cache: a
    // pixel it leaves shows nothing of an earlier image.
    std::fill(band.out, band.out + band.rect.area(), 0u);
    auto rendered = render_compositor_region(*backend, program, layers, masks, document.width, document.height,
                                             band.rect, band.out, band.rect.x1 - band.rect.x0);
    if (!rendered.ok()) faults[index] = std::move(rendered).error();
  });
  for (std::optional<std::string>& fault : faults)
    if (fault) return fail(std::move(*fault));
  return {};
}

}  // namespace

// Checks what a render relies on and returns its memory cost without rendering. Masks named in
// mask_ids are costed as overridden.
Result<OwnerPreviewCost, std::string> estimate_owner_preview_cost(const Document& document,
                                                                  std::span<const uint64_t> mask_ids) {
  const uint64_t width = document.width;
  const uint64_t height = document.height;
  const uint64_t layers = document.layers.rasters.size();
  const uint64_t mask_count = document.masks.state.items.size();
  // The side and layer limits are tested before the product, so width * height * layers is formed
  // only from values already in range.
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide || layers < 1 || layers > kMaxRasterLayers ||
      width * height * layers > kPixelBudget || mask_count > kMaxRasterMasks)
    return fail(std::string(kCanvasGeometryMessage));
  if (width * height * mask_count > kMaskSampleBudget)
    return fail(std::string("Raster masks exceed the logical byte-plane budget"));
  const uint64_t pixels = width * height;
  // Rendering reads these planes by canvas position, so a raster of any other size has to be
  // stopped here.
  const bool storage_matches =
      document.display.composite.size() == pixels &&
      std::all_of(document.layers.rasters.begin(), document.layers.rasters.end(),
                  [&](const Raster& raster) { return raster.pixels.size() == pixels; });
  if (!storage_matches) return fail(std::string("Owner preview source storage does not match the canvas"));
  {
    // The braces release the snapshot as soon as the two checks have read it.
    const Composition snapshot = snapshot_document_state(document);
    TAVELU_TRY(validate_composition_metadata(snapshot));
    TAVELU_TRY(validate_layer_selection(snapshot, document.layers.active));
  }
  TAVELU_TRY(validate_selection_size(document.selection.current, document.selection.previous, width, height));
  TAVELU_TRY(validate_mask_state(document));
  TAVELU_TRY(check_render_prerequisites(document));
  // The count is tested before all_unique, which compares each id with all earlier ones.
  bool ids_valid = mask_ids.size() <= kMaxRasterMasks && all_unique(mask_ids);
  for (const uint64_t id : mask_ids) ids_valid = ids_valid && mask_metadata_index(document, id).has_value();
  if (!ids_valid) return fail(std::string("Owner preview requires unique existing raster mask IDs"));

  uint64_t effect_bytes = 0;
  const auto& items = document.masks.state.items;
  for (uint64_t i = 0; i < items.size(); ++i) {
    const MaskMetadata& mask = items[i];
    if (!mask_counts(mask) || !mask_has_effects(mask)) continue;
    uint64_t cost = 0;
    // Only the id is known here, so an overridden mask is charged a full plane even if its
    // override turns out to be uniform.
    if (contains(mask_ids, mask.id)) {
      cost = pixels;
    } else if (effective_mask_coverage(document, i).ok()) {
      cost = 0;
    } else if (const auto* uniform = std::get_if<MaskPlane::Uniform>(&document.masks.planes[i].samples)) {
      // A uniform mask needs one byte, or none at 255, where preview_coverage skips the effects.
      cost = uniform->value != 255 ? 1 : 0;
    } else {
      cost = pixels;
    }
    if (__builtin_add_overflow(effect_bytes, cost, &effect_bytes))
      return fail(std::string("Owner preview effect cost overflow"));
  }
  if (pixels > kPreviewCompositePixels || effect_bytes > kPreviewEffectBytes) return fail(std::string(kMemoryLimit));
  // Four bytes per composite pixel plus the effect bytes: a 100 x 50 canvas with one overridden
  // feathered mask costs 20000 + 5000 = 25000.
  return OwnerPreviewCost{pixels * 4, effect_bytes, pixels * 4 + effect_bytes};
}

// A null regions draws the whole canvas and a null cache turns reuse off. The returned pixels
// cover only image.damage, which can be larger than the regions asked for.
Result<OwnerPreviewImage, std::string> render_owner_preview(const Document& document,
                                                            std::span<const PreviewRasterOverride> rasters,
                                                            std::span<const PreviewMaskOverride> masks, bool geometry,
                                                            const CompositionState* composition,
                                                            const DisplayDamage* regions,
                                                            PreviewMaskEffectCache* cache) {
  std::vector<uint64_t> mask_ids;
  for (const PreviewMaskOverride& mask : masks) mask_ids.push_back(mask.mask_id);
  // Runs before any plane is allocated and also refuses duplicate or unknown mask ids, so only the
  // raster ids are left to check below.
  auto cost = estimate_owner_preview_cost(document, mask_ids);
  if (!cost.ok()) return fail(std::move(cost).error());
  std::vector<uint64_t> raster_ids;
  for (const PreviewRasterOverride& raster : rasters) raster_ids.push_back(raster.layer_id);
  if (raster_ids.size() > kMaxRasterLayers || !all_unique(raster_ids))
    return fail(std::string("Owner preview requires unique raster IDs"));
  for (const PreviewRasterOverride& raster : rasters) {
    const std::optional<uint64_t> index = raster_index_of(document, raster.layer_id);
    if (!index) return fail(std::string("Owner preview layer does not exist"));
    TAVELU_TRY(check_rasters_unlocked_for_transform(document, *index, raster.pixels, geometry));
  }
  // preview_coverage hands these planes on as canvas-sized, so a different sample count must be
  // refused before that.
  for (const PreviewMaskOverride& mask : masks)
    if (mask.plane && mask.plane->size() != document.pixel_count())
      return fail(std::string("Owner preview mask storage does not match the canvas"));
  // The steps come from the composition being previewed if there is one, so the choice between
  // regions and whole canvas fits the graph that is drawn.
  const std::vector<GraphStep>& steps =
      composition != nullptr ? composition->compiled_graph : document.compositing.installed.compiled_graph;
  auto damage = render_regions(document, masks, steps, regions);
  if (!damage.ok()) return fail(std::move(damage).error());

  std::vector<PreviewMaskEffectEntry> kept;
  if (cache != nullptr) kept = kept_cache_entries(document, masks, *cache);
  auto coverage = preview_coverage(document, masks, *damage, kept, cache != nullptr);
  if (!coverage.ok()) return fail(std::move(coverage).error());

  uint64_t area = 0;
  for (const DamageRect& rect : *damage) area += rect.area();
  // The sum of the rectangle areas is also the number of pixels allocated for the image.
  if (area < 1 || area > document.pixel_count())
    return fail(std::string("Owner preview regions exceed the composite budget"));
  OwnerPreviewImage image;
  const bool native = composition != nullptr || document_has_compositing_features(document);
  try {
    // The processor's composite writes every pixel; the compositor's clears its bands.
    image.pixels = take_spare_plane(area);
  } catch (const std::bad_alloc&) {
    return fail(std::string("Cannot reserve owner preview pixels"));
  }
  image.damage = *damage;
  if (native) {
    TAVELU_TRY(composite_native(document, rasters, coverage->sources, composition, *damage, image.pixels.data()));
  } else {
    composite_cpu(document, rasters, *damage, image.pixels.data());
  }
  if (cache != nullptr) {
    *cache = std::move(kept);
    // Runs only after compositing succeeded, when sources are no longer read and the planes can be
    // moved out. Uniform effects have no cached entry, so std::get finds a vector for those that
    // do.
    for (PrivateEffects& made : coverage->private_effects) {
      if (!made.cached) continue;
      made.cached->coverage = std::move(std::get<std::vector<uint8_t>>(made.effects->coverage));
      cache->push_back(std::move(*made.cached));
    }
  }
  return image;
}

}  // namespace tavelu::engine
