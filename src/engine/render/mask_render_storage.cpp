/*
 * Keeps, for each raster mask, the coverage the compositor reads once density and feather are
 * applied. prepare_mask_render_storage matches the render entries to the masks, lets update_entry
 * choose the form of each coverage and note what is stale, then runs the backend's effects over
 * the stale rectangles. effective_mask_coverage afterwards hands out a view of the raw samples,
 * the prepared plane or a constant. materialize_uniform_mask_plane makes a uniform mask writable
 * ahead of an edit, because new planes are refused while one is open. Items, planes and entries
 * are matched by index, so their order must agree.
 */
#include "engine/render/mask_render_storage.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/detail/invariant.h"
#include "engine/document/document.h"
#include "engine/native_backend.h"

namespace tavelu::engine {
namespace {

constexpr const char* kIdentitiesDiffer = "Raster mask metadata and raw plane identities differ";
constexpr const char* kEffectsUnsupported = "Raster mask density and feather require compositor mask effects support";
constexpr const char* kPrepareBeforeContact = "Prepare raster mask effects before starting the contact";

using Coverage = decltype(PreparedMaskEffects::coverage);

bool coverage_available(const Coverage& coverage) {
  return !std::holds_alternative<PreparedMaskEffects::Unavailable>(coverage);
}

// False for a constant as well as for a plane sized for other canvas dimensions, so either leads
// to a new allocation.
bool holds_plane_of(const Coverage& coverage, uint64_t pixels) {
  const auto* plane = std::get_if<std::vector<uint8_t>>(&coverage);
  return plane != nullptr && plane->size() == pixels;
}

// Indexes the items by plane position, so the caller must have checked that both lists have the
// same length and identities.
bool entries_up_to_date(const Document& document) {
  const auto& masks = document.masks;
  if (masks.render_entries.size() != masks.planes.size()) return false;
  for (uint64_t i = 0; i < masks.planes.size(); ++i) {
    const MaskRenderEntry& entry = masks.render_entries[i];
    const MaskMetadata& item = masks.state.items[i];
    const MaskPlane& plane = masks.planes[i];
    if (entry.mask_id != plane.id || !entry.prepared || entry.effect_refresh.count != 0) return false;
    const PreparedMaskEffects& prepared = *entry.prepared;
    if (prepared.width != document.width || prepared.height != document.height || prepared.density != item.density ||
        prepared.feather_radius != item.feather_radius_px) {
      return false;
    }
    // With effects, the coverage must exist and reflect the plane's current revision. Without them
    // the raw samples are read directly, so the revision does not matter, but a leftover coverage
    // still has to be dropped.
    const bool fresh = mask_has_effects(item)
                           ? coverage_available(prepared.coverage) && prepared.revision == plane.revision
                           : !coverage_available(prepared.coverage);
    if (!fresh) return false;
  }
  return true;
}

bool entries_in_mask_order(const Document& document) {
  const auto& masks = document.masks;
  if (masks.render_entries.size() != masks.planes.size()) return false;
  for (uint64_t i = 0; i < masks.planes.size(); ++i) {
    if (masks.render_entries[i].mask_id != masks.planes[i].id) return false;
  }
  return true;
}

// One entry per mask in plane order, keeping the entries that exist.
void rebuild_entries(Document& document) {
  std::vector<MaskRenderEntry> old = std::move(document.masks.render_entries);
  std::vector<MaskRenderEntry> rebuilt;
  rebuilt.reserve(document.masks.planes.size());
  for (const MaskPlane& plane : document.masks.planes) {
    auto found = std::find_if(old.begin(), old.end(), [&](const MaskRenderEntry& e) { return e.mask_id == plane.id; });
    if (found != old.end()) {
      rebuilt.push_back(std::move(*found));
      // The last entry fills the hole.
      if (found != old.end() - 1) *found = std::move(old.back());
      old.pop_back();
    } else {
      MaskRenderEntry entry;
      entry.mask_id = plane.id;
      rebuilt.push_back(std::move(entry));
    }
  }
  document.masks.render_entries = std::move(rebuilt);
}

// Whether bringing the entry up to date would allocate a coverage plane.
bool needs_new_plane(const Document& document, const MaskRenderEntry& entry, const MaskMetadata& item,
                     const MaskPlane& plane) {
  // These cases need at most one constant byte: density 0 covers everything, a mask without
  // effects is read raw, and a uniform plane has a single value. This must stay in step with the
  // choices in update_entry.
  if (item.density == 0 || !mask_has_effects(item) || plane.is_uniform()) return false;
  return !entry.prepared || !holds_plane_of(entry.prepared->coverage, document.pixel_count());
}

// Chooses the form of the coverage and marks what has to be recomputed, but computes no effects
// itself; the second loop of prepare_mask_render_storage does that.
void update_entry(const Document& document, MaskRenderEntry& entry, const MaskMetadata& item, const MaskPlane& plane) {
  if (!entry.prepared) entry.prepared = std::make_shared<PreparedMaskEffects>();
  PreparedMaskEffects& prepared = *entry.prepared;
  const DamageRect whole{0, 0, document.width, document.height};
  // Compared before the new values are stored at the end of the function, otherwise a change of
  // size, density or radius would go unnoticed.
  const bool changed = prepared.width != document.width || prepared.height != document.height ||
                       prepared.density != item.density || prepared.feather_radius != item.feather_radius_px;
  const auto* uniform = std::get_if<MaskPlane::Uniform>(&plane.samples);
  // Density 0, and any effect on a uniform 255, cover everything: a fixed
  // constant that no effects pass needs to compute.
  const bool covers_all = item.density == 0 || (mask_has_effects(item) && uniform != nullptr && uniform->value == 255);
  const bool computed = mask_has_effects(item) && !covers_all;
  if (covers_all) {
    prepared.coverage = uint8_t{255};
    entry.effect_refresh.clear();
    prepared.revision = plane.revision;
  } else if (!computed) {
    prepared.coverage = PreparedMaskEffects::Unavailable{};
    entry.effect_refresh.clear();
    prepared.revision = plane.revision;
  } else if (uniform != nullptr) {
    if (!std::holds_alternative<uint8_t>(prepared.coverage)) {
      // The 0 is a placeholder; the whole-canvas refresh makes the effects pass replace it before
      // it can be read.
      prepared.coverage = uint8_t{0};
      entry.effect_refresh = DisplayDamage::single(whole);
    }
  } else if (!holds_plane_of(prepared.coverage, document.pixel_count())) {
    prepared.coverage = std::vector<uint8_t>(document.pixel_count(), 0);
    entry.effect_refresh = DisplayDamage::single(whole);
  }
  if (computed) {
    // New settings affect every pixel, so they replace even a partial refresh list.
    if (changed) {
      entry.effect_refresh = DisplayDamage::single(whole);
    } else if (prepared.revision != plane.revision && entry.effect_refresh.count == 0) {
      entry.effect_refresh = DisplayDamage::single(whole);
    }
  }
  // For computed coverage the revision is left alone here. It is set only after the effects
  // succeed, and until then the non-empty refresh list marks the entry as stale.
  prepared.width = document.width;
  prepared.height = document.height;
  prepared.density = item.density;
  prepared.feather_radius = item.feather_radius_px;
}

// A rectangle grown by `radius` on every side, within the canvas.
DamageRect grown_in_canvas(const DamageRect& rect, uint64_t radius, uint64_t width, uint64_t height) {
  // The coordinates are unsigned, so the comparison keeps the subtraction from wrapping: x 10..20
  // grown by 16 on a canvas 100 wide gives 0..36.
  return {rect.x0 > radius ? rect.x0 - radius : 0, rect.y0 > radius ? rect.y0 - radius : 0,
          std::min(width, rect.x1 + radius), std::min(height, rect.y1 + radius)};
}

}  // namespace

// A uniform plane becomes a null pointer with its value as the constant. An explicit one is a view
// into the plane's own samples, valid only until they are reallocated.
MaskSource raw_mask_source(const MaskPlane& plane, uint64_t width) {
  if (const auto* uniform = std::get_if<MaskPlane::Uniform>(&plane.samples)) {
    return MaskSource{nullptr, 0, 0, uniform->value};
  }
  const auto& samples = std::get<MaskPlane::Explicit>(plane.samples);
  return MaskSource{samples.data(), samples.size(), static_cast<uint32_t>(width), 0};
}

Result<void, std::string> prepare_mask_render_storage(Document& document) {
  auto& masks = document.masks;
  if (masks.planes.size() != masks.state.items.size()) return fail(std::string(kIdentitiesDiffer));
  for (uint64_t i = 0; i < masks.planes.size(); ++i) {
    if (masks.state.items[i].id != masks.planes[i].id) return fail(std::string(kIdentitiesDiffer));
  }
  if (masks.planes.empty()) {
    masks.render_entries.clear();
    return {};
  }
  const NativeBackend* backend = document.compositing.backend.get();
  if (backend == nullptr || !backend->has_mask_coverage()) return fail(std::string(kMasksNeedCoverageMessage));
  const bool any_effects = std::any_of(masks.state.items.begin(), masks.state.items.end(), mask_has_effects);
  if (any_effects && !backend->has_mask_effects()) return fail(std::string(kEffectsUnsupported));
  // The usual case leaves here without touching an entry, even while an edit is open.
  if (entries_up_to_date(document)) return {};

  const bool open_edit = document.history.pending.has_value();
  const bool in_order = entries_in_mask_order(document);
  // Also guards the check below, which indexes the entries by plane position.
  if (!in_order && open_edit) return fail(std::string(kPrepareBeforeContact));
  if (open_edit) {
    // Checked before anything changes, so a refusal leaves every entry as it was.
    for (uint64_t i = 0; i < masks.planes.size(); ++i) {
      if (needs_new_plane(document, masks.render_entries[i], masks.state.items[i], masks.planes[i])) {
        return fail(std::string(kPrepareBeforeContact));
      }
    }
  }
  if (!in_order) rebuild_entries(document);
  for (uint64_t i = 0; i < masks.planes.size(); ++i) {
    update_entry(document, masks.render_entries[i], masks.state.items[i], masks.planes[i]);
  }
  for (uint64_t i = 0; i < masks.planes.size(); ++i) {
    MaskRenderEntry& entry = masks.render_entries[i];
    // update_entry cleared the list of entries that need no effects pass, so those are skipped
    // here.
    if (entry.effect_refresh.count == 0 || !coverage_available(entry.prepared->coverage)) continue;
    const MaskMetadata& item = masks.state.items[i];
    // On failure this entry and the later ones keep their refresh lists, so the next call tries
    // them again.
    TAVELU_TRY(apply_mask_effects_region(*backend, raw_mask_source(masks.planes[i], document.width),
                                         item.feather_radius_px, item.density, document.width, document.height,
                                         *entry.prepared, entry.effect_refresh));
    entry.prepared->revision = masks.planes[i].revision;
    entry.effect_refresh.clear();
  }
  return {};
}

Result<MaskSource, std::string> effective_mask_coverage(const Document& document, uint64_t mask_index) {
  const auto& masks = document.masks;
  detail::require(mask_index < masks.state.items.size() && mask_index < masks.planes.size(),
                  "assertion failed: the mask exists");
  const MaskMetadata& item = masks.state.items[mask_index];
  // A disabled mask reads as full coverage and so hides nothing.
  if (!item.enabled) return MaskSource{nullptr, 0, 0, 255};
  const MaskPlane& plane = masks.planes[mask_index];
  if (!mask_has_effects(item)) return raw_mask_source(plane, document.width);
  const MaskRenderEntry* entry =
      mask_index < masks.render_entries.size() ? &masks.render_entries[mask_index] : nullptr;
  // Rectangles still waiting for a refresh mean the stored coverage is out of date in places, so
  // it is refused rather than shown.
  if (entry == nullptr || entry->mask_id != plane.id || !entry->prepared || entry->effect_refresh.count != 0) {
    return fail(std::string("Raster mask effects have not been prepared"));
  }
  const Coverage& coverage = entry->prepared->coverage;
  if (const auto* constant = std::get_if<uint8_t>(&coverage)) return MaskSource{nullptr, 0, 0, *constant};
  if (const auto* samples = std::get_if<std::vector<uint8_t>>(&coverage)) {
    return MaskSource{samples->data(), samples->size(), static_cast<uint32_t>(document.width), 0};
  }
  return fail(std::string("Raster mask effective coverage is unavailable"));
}

Result<void, std::string> apply_mask_effects_region(const NativeBackend& compositor, const MaskSource& source,
                                                    uint16_t feather_radius, uint8_t density, uint64_t width,
                                                    uint64_t height, PreparedMaskEffects& entry,
                                                    DisplayDamage& refresh) {
  if (refresh.count == 0) return {};
  if (refresh.count >= 2) {
    uint64_t area_sum = 0;
    DamageRect grown_bounds = grown_in_canvas(refresh.rects[0], feather_radius, width, height);
    DamageRect bounds = refresh.rects[0];
    for (const DamageRect& rect : refresh) {
      const DamageRect grown = grown_in_canvas(rect, feather_radius, width, height);
      if (!grown.empty()) area_sum += grown.area();
      grown_bounds = union_of(grown_bounds, grown);
      bounds = union_of(bounds, rect);
    }
    const uint64_t bounds_area = grown_bounds.empty() ? 0 : grown_bounds.area();
    // Each extra rectangle is charged 256 pixels. With radius 0, two 10 x 10 squares 10 apart in a
    // row cost 200 + 256 = 456 against bounds of 300, so they merge; at opposite corners of a 100
    // x 100 canvas the bounds are 10000 and they stay apart. Growth serves only the estimate: the
    // merged rectangle is the ungrown bounds.
    if (area_sum + 256 * (refresh.count - 1) >= bounds_area) refresh = DisplayDamage::single(bounds);
  }
  const MaskEffectParams params{0, density, feather_radius, 0};
  const auto canvas_width = static_cast<uint32_t>(width);
  const auto canvas_height = static_cast<uint32_t>(height);
  for (const DamageRect& rect : refresh) {
    RasterView destination{};
    if (auto* constant = std::get_if<uint8_t>(&entry.coverage)) {
      // A constant is written as an image of one pixel, whatever the rectangle's size.
      destination = RasterView{constant, 1, 1, 1, 1, 0, 0, 0};
    } else {
      // Throws if the coverage is Unavailable, so callers must have given it a form first.
      auto& plane = std::get<std::vector<uint8_t>>(entry.coverage);
      // Regions come from leases and damage inside the canvas; clip anyway.
      const DamageRect clipped{rect.x0, rect.y0, std::min(rect.x1, width), std::min(rect.y1, height)};
      if (clipped.empty()) continue;
      const uint64_t w = clipped.x1 - clipped.x0;
      const uint64_t h = clipped.y1 - clipped.y0;
      // The length ends at the last pixel of the last row: 10 x 3 on a canvas 100 wide spans 210
      // bytes. A full final stride could run past the plane, and a height of 0 would wrap, hence
      // the skip above.
      destination = RasterView{plane.data() + clipped.y0 * width + clipped.x0, (h - 1) * width + w,
                               static_cast<uint32_t>(w), static_cast<uint32_t>(h), canvas_width,
                               static_cast<uint32_t>(clipped.x0), static_cast<uint32_t>(clipped.y0), 0};
    }
    TAVELU_TRY(compositor.apply_mask_effects(params, source, canvas_width, canvas_height, destination));
  }
  return {};
}

Result<void, std::string> materialize_uniform_mask_plane(Document& document, uint64_t mask_index) {
  auto& masks = document.masks;
  detail::require(mask_index < masks.state.items.size() && mask_index < masks.planes.size(),
                  "assertion failed: the mask exists");
  const MaskMetadata& item = masks.state.items[mask_index];
  // Comes before the uniform check because an explicit plane needs the reservation too. At density
  // 0 the feather is never computed.
  if (item.feather_radius_px > 0 && item.density > 0) {
    if (!document.compositing.backend) return fail(std::string(kCompositorNotLoadedMessage));
    TAVELU_TRY(document.compositing.backend->reserve_mask_effects(static_cast<uint32_t>(document.width),
                                                                  static_cast<uint32_t>(document.height),
                                                                  item.feather_radius_px));
  }
  MaskPlane& plane = masks.planes[mask_index];
  if (!plane.is_uniform()) return {};
  // In these cases the effective coverage is either the constant 255 or the raw plane itself, so
  // there is no computed byte to expand.
  const bool coverage_is_raw = item.density == 0 || (item.density == 255 && item.feather_radius_px == 0);
  std::shared_ptr<PreparedMaskEffects> prepared;
  if (!coverage_is_raw) {
    const MaskRenderEntry* entry =
        mask_index < masks.render_entries.size() ? &masks.render_entries[mask_index] : nullptr;
    if (entry == nullptr || entry->mask_id != plane.id || !entry->prepared ||
        !std::holds_alternative<uint8_t>(entry->prepared->coverage)) {
      // Refused before make_explicit, so a failure leaves the mask uniform.
      return fail(std::string("Uniform mask effective coverage has not been prepared"));
    }
    prepared = entry->prepared;
  }
  plane.make_explicit(document.pixel_count());
  // Both must become explicit together. Were the coverage left as one byte, needs_new_plane would
  // hold and preparing would be refused once the edit is open.
  if (prepared) prepared->coverage = std::vector<uint8_t>(document.pixel_count(), std::get<uint8_t>(prepared->coverage));
  return {};
}

}  // namespace tavelu::engine
