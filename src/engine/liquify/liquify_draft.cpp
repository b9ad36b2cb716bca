/*
 * Keeps a warp draft beside a document: copies of the affected layers and linked masks are the
 * targets, a native field accumulates the pushes, and a flush resamples dirty rectangles from the
 * document's planes through the field into the targets. Opening builds field and targets and runs
 * the requested steps; afterwards steps and flushes alternate, and a preview needs the flush
 * first. The healthy flag is down while a step or flush is under way, so a failure midway blocks
 * further use. Stroke undo and redo move the field out as a job and take it back at the end.
 */
#include "engine/liquify/liquify_draft.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "common/parallel_work.h"
#include "engine/document/document.h"
#include "engine/transform/owner_affine.h"
#include "engine/transform/movement_checks.h"
#include "engine/transform/owner_lookup.h"

namespace tavelu::engine {
namespace {

constexpr const char* kLayerGone = kLiquifySourceLayerGone;
// Rectangles of fewer pixels than this are resampled in one piece.
constexpr uint64_t kLiquifyBandPixels = 65536;
constexpr uint32_t kLiquifyBandRows = 32;

// The target starts as a full copy of the source, so areas no push reaches already hold their
// final samples and a flush need only touch dirty rectangles.
Result<LiquifyTarget, std::string> build_liquify_target(const Document& document, uint64_t layer_id,
                                                        std::optional<uint64_t> mask_id) {
  const std::optional<uint64_t> raster = raster_index_of(document, layer_id);
  if (!raster) return fail(std::string(kLayerGone));
  LiquifyTarget target;
  target.layer_id = layer_id;
  try {
    target.pixels = document.layers.rasters[*raster].pixels;
  } catch (const std::bad_alloc&) {
    return fail(std::string("Cannot reserve Liquify owner output"));
  }
  if (!mask_id) return target;
  const MaskPlane* plane = find_mask_plane(document, *mask_id);
  if (plane == nullptr) return fail(std::string("Raster mask does not exist"));
  const auto* samples = std::get_if<MaskPlane::Explicit>(&plane->samples);
  if (samples != nullptr && samples->size() != document.pixel_count())
    return fail(std::string("Raster mask storage does not match the canvas"));
  target.mask_id = mask_id;
  try {
    if (samples != nullptr) {
      target.mask = *samples;
    } else {
      // A uniform mask is written out as one byte per pixel, so the target can be resampled in
      // part like an explicit one.
      target.mask.assign(document.pixel_count(), std::get<MaskPlane::Uniform>(plane->samples).value);
    }
  } catch (const std::bad_alloc&) {
    return fail(std::string("Cannot reserve Liquify raw mask output"));
  }
  return target;
}

// One rectangle of every target resampled through the field from the
// document's current planes.
Result<void, std::string> sample_liquify_region_native(const LiquifyDraft& draft, const Document& document,
                                                       const EditRegion& region) {
  const NativeLiquifyField& field = draft.field;
  const uint64_t width = document.width;
  const uint64_t height = document.height;
  const uint32_t sampling = draft.source.method == ResampleMethod::kNearest ? TAVELU_SAMPLING_NEAREST
                                                                            : TAVELU_SAMPLING_BILINEAR;
  // Index of the region's first pixel in the full plane: width 100 with a region at x 10, y 2
  // gives 210. The multiplication is done in 64 bits. Destination views start there but keep the
  // full canvas width as stride.
  const uint64_t offset = uint64_t{region.y} * width + region.x;
  for (const LiquifyTarget& target : draft.targets) {
    const std::optional<uint64_t> raster = raster_index_of(document, target.layer_id);
    if (!raster) return fail(std::string(kLayerGone));
    const std::vector<uint32_t>& plane = document.layers.rasters[*raster].pixels;
    // The native call works on raw pointers, so the region must lie inside the field and both
    // planes must have the canvas size before a view is built. The sums are widened to 64 bits so
    // that x + width cannot wrap past the test.
    const bool framed = region.width != 0 && region.height != 0 &&
                        uint64_t{region.x} + region.width <= field.width() &&
                        uint64_t{region.y} + region.height <= field.height() && plane.size() == width * height &&
                        target.pixels.size() == width * height;
    if (!framed) return fail(std::string("Invalid Liquify frame region"));
    // Samples are read from the document and written to the target, not resampled from the target
    // itself. Repeated flushes of one area therefore start from the source pixels and do not blur
    // the result step by step.
    const RasterView source{const_cast<uint32_t*>(plane.data()), plane.size(), static_cast<uint32_t>(width),
                            static_cast<uint32_t>(height), static_cast<uint32_t>(width), 0, 0, 0};
    RasterView destination{const_cast<uint32_t*>(target.pixels.data()) + offset, target.pixels.size() - offset,
                           region.width, region.height, static_cast<uint32_t>(width), region.x, region.y, 0};
    if (field.table().apply_rgba8(field.handle(), sampling, &source, &destination) != 0)
      return fail(std::string("Native Liquify region sampling failed"));
    if (!target.mask_id) continue;
    const MaskPlane* mask = find_mask_plane(document, *target.mask_id);
    if (mask == nullptr) return fail(std::string("Raster mask does not exist"));
    if (target.mask.size() != width * height) return fail(std::string("Invalid Liquify mask region"));
    // An explicit mask passes its samples; a uniform one passes only the fill value, so no
    // temporary plane has to be built.
    LiquifyA8Source from{};
    if (const auto* samples = std::get_if<MaskPlane::Explicit>(&mask->samples)) {
      if (samples->size() != width * height) return fail(std::string("Invalid Liquify mask source extent"));
      from = LiquifyA8Source{samples->data(), samples->size(), static_cast<uint32_t>(width), 0};
    } else {
      from.fill = std::get<MaskPlane::Uniform>(mask->samples).value;
    }
    RasterView to{const_cast<uint8_t*>(target.mask.data()) + offset, target.mask.size() - offset, region.width,
                  region.height, static_cast<uint32_t>(width), region.x, region.y, 0};
    if (field.table().apply_a8(field.handle(), sampling, &from, &to) != 0)
      return fail(std::string("Native Liquify mask region sampling failed"));
  }
  return {};
}

// Unused arm slots repeat the first arm, so the whole array holds real pushes: two arms a, b
// become a, b, a and so on, with count 2. The span must not be empty, since front() is read;
// apply_liquify_step refuses empty input before it gets here.
LiquifyStep step_of(std::span<const LiquifyPush> arms) {
  LiquifyStep step;
  step.arms.fill(arms.front());
  std::copy(arms.begin(), arms.end(), step.arms.begin());
  step.count = static_cast<uint32_t>(arms.size());
  return step;
}

}  // namespace

// Checks come before costly work: contact, request, then the native library, field, owners and
// targets. Any failure returns an error and the partly built draft is destroyed with its field.
Result<LiquifyDraft, std::string> open_liquify_draft(const PaintingKernels& kernels,
                                                     std::shared_ptr<const void> library,
                                                     const LiquifyContext& context, LiquifyRequest request) {
  if (context.contact_active) return fail(std::string(kLiquifyContactActive));
  const Document& document = context.document;
  auto admission = validate_liquify_request(kernels, document, context.revision, request);
  if (!admission.ok()) return fail(std::move(admission).error());
  LiquifyDraft draft;
  const std::vector<LiquifyStep> steps = std::move(request.steps);
  try {
    // Room for the full step limit is taken at once, so an allocation failure shows up when the
    // draft opens rather than in the middle of a stroke.
    draft.transcript.reserve(kLiquifyMaxSteps);
  } catch (const std::bad_alloc&) {
    return fail(std::string("Cannot reserve Liquify event transcript"));
  }
  if (!kernels.loaded || kernels.liquify == nullptr) return fail(std::string("Native Liquify is unavailable"));
  auto field = create_liquify_field(std::move(library), *kernels.liquify, document.width, document.height,
                                    request.spacing);
  if (!field.ok()) return fail(std::move(field).error());
  auto owners = prepare_owner_transform(document, admission->scope);
  if (!owners.ok()) return fail(std::move(owners).error());
  for (const OwnerLink& owner : *owners) {
    auto target = build_liquify_target(document, owner.layer_id,
                                       owner.has_linked_mask ? std::optional<uint64_t>(owner.mask_id) : std::nullopt);
    if (!target.ok()) return fail(std::move(target).error());
    draft.targets.push_back(std::move(target).value());
  }
  // Admission and owners are moved into the draft only here, because the owner lookup above still
  // needs the scope and the target loop still walks the owner list.
  draft.admission = std::move(admission).value();
  draft.source = LiquifySource{request.document_identity, request.document_revision, std::move(request.layer_ids),
                               request.spacing, request.method};
  draft.owners = std::move(owners).value();
  draft.canvas_width = document.width;
  draft.canvas_height = document.height;
  draft.field = std::move(field).value();
  draft.display_damage = DisplayDamage::single(DamageRect{0, 0, document.width, document.height});
  // Must be set before the loop: both the steps and the flush refuse a draft that is not healthy.
  draft.healthy = true;
  // The requested steps only change the field and collect dirty areas; one flush afterwards
  // resamples each touched area once instead of once per step.
  for (const LiquifyStep& step : steps) {
    auto applied = apply_liquify_step(draft, context, step.given());
    if (!applied.ok()) return fail(std::move(applied).error());
  }
  TAVELU_TRY(flush_liquify_dirty_regions(draft, context));
  return draft;
}

// A draft is tied to one document identity and revision. After any other revision its targets may
// no longer match the planes they were sampled from, so steps, flushes and previews are refused
// until recapture_liquify_sources records the new one.
Result<void, std::string> check_liquify_draft_usable(const LiquifyDraft& draft, const LiquifyContext& context) {
  if (!draft.healthy) return fail(std::string(kLiquifyDraftFailed));
  if (context.document.identity != draft.source.document_identity || context.revision != draft.source.document_revision)
    return fail(std::string("Liquify source changed; discard the stale draft"));
  if (context.contact_active) return fail(std::string(kLiquifyContactActive));
  return {};
}

// Returns true when the push altered the field. The targets are left alone; the altered area is
// added to pending and waits for flush_liquify_dirty_regions.
Result<bool, std::string> apply_liquify_step(LiquifyDraft& draft, const LiquifyContext& context,
                                             std::span<const LiquifyPush> arms) {
  TAVELU_TRY(check_liquify_draft_usable(draft, context));
  if (arms.empty() || arms.size() > 4 || draft.transcript.size() >= kLiquifyMaxSteps)
    return fail(std::string("Liquify contact exceeds the step/arm limit; apply or cancel"));
  // Input errors and failed growth of the transcript are dealt with while the draft is still
  // healthy, so the caller can go on using it after such an error.
  for (const LiquifyPush& arm : arms) TAVELU_TRY(validate_liquify_push(arm, draft.source.spacing));
  if (draft.transcript.size() == draft.transcript.capacity()) {
    try {
      draft.transcript.reserve(std::max<size_t>(4, 2 * draft.transcript.capacity()));
    } catch (const std::bad_alloc&) {
      return fail(std::string("Cannot reserve Liquify event step"));
    }
  }
  // From here the field may be half changed. An early return or an exception leaves the flag down,
  // and later calls are then refused.
  draft.healthy = false;
  auto report = push_liquify_step_native(draft.field, arms);
  if (!report.ok()) return fail(std::move(report).error());
  // A push that changed nothing is not recorded, so the transcript holds just the steps needed to
  // rebuild the field.
  const bool changed = report->count > 0;
  if (changed) {
    merge_liquify_dirty_set(draft.pending, report->changed());
    // The history is given the transcript size before the push, which is the index this step is
    // about to receive.
    if (draft.history) record_liquify_history_step(*draft.history, draft.transcript.size(), *report);
    draft.transcript.push_back(step_of(arms));
  }
  draft.healthy = true;
  return changed;
}

Result<void, std::string> flush_liquify_dirty_regions(LiquifyDraft& draft, const LiquifyContext& context) {
  TAVELU_TRY(check_liquify_draft_usable(draft, context));
  draft.healthy = false;
  const std::vector<EditRegion> rects = split_liquify_dirty_set(draft.pending);
  // Every pixel is resampled on its own, so bands of rows of the disjoint
  // rectangles run on the workers; the first failing band in order reports.
  std::vector<EditRegion> bands;
  for (const EditRegion& rect : rects) {
    // A 300 by 200 rectangle has 60000 pixels and stays in one piece. One of 400 by 200 has 80000
    // and is cut into six bands of 32 rows and a last one of 8.
    const uint32_t rows = uint64_t{rect.width} * rect.height < kLiquifyBandPixels ? rect.height : kLiquifyBandRows;
    for (uint32_t top = 0; top < rect.height; top += rows)
      bands.push_back(EditRegion{rect.x, rect.y + top, rect.width, std::min(rows, rect.height - top)});
  }
  // One slot per band, sized before the workers start: each worker writes only its own slot, so no
  // lock is needed, and reading the slots in order makes the reported error independent of timing.
  std::vector<std::optional<std::string>> faults(bands.size());
  run_in_parallel(bands.size(), [&](std::size_t index) {
    if (auto sampled = sample_liquify_region_native(draft, context.document, bands[index]); !sampled.ok())
      faults[index] = std::move(sampled).error();
  });
  for (std::optional<std::string>& fault : faults)
    if (fault) return fail(std::move(*fault));
  for (const EditRegion& rect : rects) {
    if (draft.history)
      add_display_damage_rect(draft.display_damage, DamageRect{rect.x, rect.y, uint64_t{rect.x} + rect.width,
                                                               uint64_t{rect.y} + rect.height});
  }
  // Pending is emptied only after every band has succeeded; a failed flush returns earlier with
  // the areas still listed and the draft unhealthy.
  draft.pending = LiquifyDirtySet{};
  draft.healthy = true;
  return {};
}

Result<OwnerPreviewImage, std::string> render_liquify_preview(const LiquifyDraft& draft, const LiquifyContext& context,
                                                              bool incremental, PreviewMaskEffectCache* cache) {
  TAVELU_TRY(check_liquify_draft_usable(draft, context));
  // With areas still pending the targets lag behind the field, and the preview would show a mix of
  // old and new samples.
  if (!draft.pending.empty()) return fail(std::string("Flush Liquify sampling before preview"));
  std::vector<PreviewRasterOverride> rasters;
  std::vector<PreviewMaskOverride> masks;
  for (const LiquifyTarget& target : draft.targets) {
    rasters.push_back(PreviewRasterOverride{target.layer_id, target.pixels});
    // The mask override is a span into the target's own buffer, so the targets must not be changed
    // or taken while the preview is rendering.
    if (target.mask_id)
      masks.push_back(PreviewMaskOverride{*target.mask_id, std::span<const uint8_t>(target.mask), 0});
  }
  return render_owner_preview(context.document, rasters, masks, true, nullptr,
                              incremental ? &draft.display_damage : nullptr, cache);
}

namespace {

// Order matters in this comparison. The mask id counts only when a mask is linked, so leftover ids
// on unlinked owners do not make two lists differ.
bool same_owner_list(const std::vector<OwnerLink>& a, const std::vector<OwnerLink>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const OwnerLink& x, const OwnerLink& y) {
    return x.layer_id == y.layer_id && x.has_linked_mask == y.has_linked_mask &&
           (!x.has_linked_mask || x.mask_id == y.mask_id);
  });
}

// The strokes in effect, when the history accounts for every step of the
// transcript; else nothing.
std::optional<LiquifyDirtySet> history_area(const LiquifyDraft& draft) {
  if (!draft.history) return std::nullopt;
  const LiquifyHistory& history = *draft.history;
  LiquifyDirtySet area;
  uint64_t next = 0;
  // Entries before the cursor are in effect, and they must cover the transcript without a gap.
  // Ranges 0 to 3 and 3 to 5 with a transcript of 5 steps give their joined area; with 6 steps one
  // is unaccounted for and the answer is nothing.
  for (uint64_t i = 0; i < history.cursor && i < history.entries.size(); ++i) {
    const LiquifyHistoryEntry& entry = history.entries[i];
    if (entry.first != next) return std::nullopt;
    merge_liquify_dirty_sets(area, entry.area);
    next = entry.end;
  }
  if (next != draft.transcript.size()) return std::nullopt;
  return area;
}

}  // namespace

Result<void, std::string> check_liquify_source_layers(const LiquifyDraft& draft, const LiquifyContext& context) {
  for (const uint64_t id : draft.source.layer_ids)
    if (!raster_index_of(context.document, id)) return fail(std::string(kLayerGone));
  return {};
}

// Rebuilds the targets from the document after its layers changed, keeping the field and so the
// strokes. Identity, canvas size and owner list must be the same as when the draft was opened; the
// revision may differ, which is what this call is for.
Result<void, std::string> recapture_liquify_sources(LiquifyDraft& draft, const LiquifyContext& context) {
  if (context.contact_active) return fail(std::string(kLiquifyContactActive));
  const Document& document = context.document;
  if (document.identity != draft.source.document_identity || draft.canvas_width != document.width ||
      draft.canvas_height != document.height)
    return fail(std::string("Liquify canvas size or document changed. Reopen Liquify."));
  if (!draft.field) return fail(std::string("Retry the preview before changing layers."));
  auto owners = prepare_owner_transform(document, draft.admission.scope);
  if (!owners.ok()) return fail(std::move(owners).error());
  if (!same_owner_list(*owners, draft.owners))
    return fail(std::string("Liquify captured owner scope changed; reopen the draft"));
  const uint64_t pixels = document.pixel_count();
  std::vector<uint64_t> rasters;
  // This pass only checks and notes the raster indices. Nothing is written until each target has
  // passed, so a refusal here leaves the old samples in place.
  for (const LiquifyTarget& target : draft.targets) {
    const std::optional<uint64_t> raster = raster_index_of(document, target.layer_id);
    if (!raster) return fail(std::string(kLayerGone));
    if (document.layers.rasters[*raster].pixels.size() != pixels || target.pixels.size() != pixels)
      return fail(std::string("Liquify canvas size or document changed. Reopen Liquify."));
    TAVELU_TRY(check_rasters_unlocked_for_transform(document, *raster, document.layers.rasters[*raster].pixels, true));
    if (target.mask_id) {
      const MaskPlane* plane = find_mask_plane(document, *target.mask_id);
      if (plane == nullptr) return fail(std::string("Raster mask does not exist"));
      const auto* samples = std::get_if<MaskPlane::Explicit>(&plane->samples);
      if ((samples != nullptr && samples->size() != pixels) || target.mask.size() != pixels)
        return fail(std::string("Raster mask storage does not match the canvas"));
    }
    rasters.push_back(*raster);
  }
  // rasters[i] belongs to targets[i], since both follow the same order. The sizes were checked
  // above, so the copies fit the existing buffers and need no new memory.
  for (std::size_t i = 0; i < draft.targets.size(); ++i) {
    LiquifyTarget& target = draft.targets[i];
    const std::vector<uint32_t>& plane = document.layers.rasters[rasters[i]].pixels;
    std::copy(plane.begin(), plane.end(), target.pixels.begin());
    if (!target.mask_id) continue;
    const MaskPlane& mask = *find_mask_plane(document, *target.mask_id);
    if (const auto* samples = std::get_if<MaskPlane::Explicit>(&mask.samples))
      std::copy(samples->begin(), samples->end(), target.mask.begin());
    else
      std::fill(target.mask.begin(), target.mask.end(), std::get<MaskPlane::Uniform>(mask.samples).value);
  }
  // The new revision must be stored before the flush below, which compares it with the context and
  // would otherwise report a stale draft.
  draft.source.document_revision = context.revision;
  draft.mask_effects.clear();
  // The fresh copies carry no warp yet. If the history accounts for the whole transcript,
  // resampling the stroke areas is enough; otherwise the full canvas is resampled.
  const std::optional<LiquifyDirtySet> area = history_area(draft);
  if (area) {
    draft.pending = *area;
  } else {
    draft.pending = LiquifyDirtySet{};
    const EditRegion whole{0, 0, static_cast<uint32_t>(document.width), static_cast<uint32_t>(document.height)};
    merge_liquify_dirty_set(draft.pending, std::span<const EditRegion>(&whole, 1));
  }
  TAVELU_TRY(flush_liquify_dirty_regions(draft, context));
  // Source pixels outside the strokes may have changed too, so the whole canvas is damaged, not
  // just the flushed rectangles.
  draft.display_damage = DisplayDamage::single(DamageRect{0, 0, document.width, document.height});
  return {};
}

// Takes the draft by value: on failure it is closed here, and the caller gets only the error back.
Result<LiquifyDraft, std::string> reserve_liquify_history(LiquifyDraft draft) {
  auto history = make_liquify_history();
  if (!history.ok()) {
    close_native_liquify_draft(draft);
    return fail(std::move(history).error());
  }
  draft.history = std::move(history).value();
  return draft;
}

// The flag goes down with the contents, so a closed draft is refused by check_liquify_draft_usable
// instead of being used without its field.
void close_native_liquify_draft(LiquifyDraft& draft) {
  draft.history.reset();
  draft.field.release();
  draft.targets.clear();
  draft.transcript.clear();
  draft.owners.clear();
  draft.mask_effects.clear();
  draft.pending = LiquifyDirtySet{};
  draft.healthy = false;
}

// Moves the buffers out rather than copying them and then drops the emptied targets, so a second
// call returns an empty list. Flush beforehand, because pending areas are not looked at here.
std::vector<OwnerSampleResult> take_liquify_outputs(LiquifyDraft& draft) {
  std::vector<OwnerSampleResult> outputs;
  outputs.reserve(draft.targets.size());
  for (LiquifyTarget& target : draft.targets) {
    OwnerSampleResult output{target.layer_id, std::move(target.pixels), std::nullopt};
    if (target.mask_id) output.mask = MaskOutput{*target.mask_id, MaskContent(std::move(target.mask))};
    outputs.push_back(std::move(output));
  }
  draft.targets.clear();
  return outputs;
}

bool liquify_replay_available(const LiquifyDraft& draft, const LiquifyContext& context,
                              LiquifyReplayDirection direction) {
  // A replay needs the field at home and nothing waiting to be flushed. While a job is out the
  // field has been moved away and the draft is unhealthy, so a second job cannot start.
  if (!draft.history || draft.history->replay || !draft.pending.empty() || !draft.field) return false;
  if (!check_liquify_draft_usable(draft, context).ok()) return false;
  const LiquifyHistory& history = *draft.history;
  if (direction == LiquifyReplayDirection::undo) return history.cursor > 0;
  if (history.cursor >= history.entries.size()) return false;
  const LiquifyHistoryEntry& entry = history.entries[history.cursor];
  // Redo takes its steps from the end of redo_steps, so that list must hold at least as many as
  // the entry spans.
  return entry.end - entry.first <= history.redo_steps.size();
}

Result<TakenReplay, std::string> take_liquify_replay_job(LiquifyDraft& draft, const LiquifyContext& context,
                                                         LiquifyReplayDirection direction) {
  if (!liquify_replay_available(draft, context, direction))
    return fail(std::string("No Liquify stroke can be replayed now"));
  const LiquifyHistory& history = *draft.history;
  TakenReplay taken;
  if (direction == LiquifyReplayDirection::undo) {
    // Undo hands over the steps that remain, those before the stroke. For a stroke spanning 3 to 5
    // the job gets steps 0, 1 and 2, and fresh is false.
    taken.entry = history.entries[history.cursor - 1];
    taken.job.steps.assign(draft.transcript.begin(),
                           draft.transcript.begin() + static_cast<std::ptrdiff_t>(taken.entry.first));
    taken.job.fresh = false;
  } else {
    taken.entry = history.entries[history.cursor];
    const uint64_t count = taken.entry.end - taken.entry.first;
    // redo_steps works as a stack of strokes. Undoing a stroke of 2 steps and then one of 3 leaves
    // the 3 at the end, so the next redo takes the last 3. The job gets only that stroke's steps,
    // with fresh set to true.
    taken.job.steps.assign(history.redo_steps.end() - static_cast<std::ptrdiff_t>(count), history.redo_steps.end());
    taken.job.fresh = true;
  }
  // The field leaves with the job. Steps, flushes and previews are refused until
  // finish_liquify_replay brings it back.
  taken.job.field = std::move(draft.field);
  draft.healthy = false;
  return taken;
}

Result<void, std::string> finish_liquify_replay(LiquifyDraft& draft, const LiquifyContext& context,
                                                LiquifyReplayDirection direction, const LiquifyHistoryEntry& entry,
                                                NativeLiquifyField field) {
  // The contact and revision checks are repeated here by hand, because check_liquify_draft_usable
  // would reject a draft that has been unhealthy since the job was taken.
  if (context.contact_active) return fail(std::string(kLiquifyContactActive));
  if (context.document.identity != draft.source.document_identity || context.revision != draft.source.document_revision)
    return fail(std::string("Liquify source changed; discard the stale draft"));
  auto owners = prepare_owner_transform(context.document, draft.admission.scope);
  if (!owners.ok()) return fail(std::move(owners).error());
  draft.field = std::move(field);
  draft.healthy = true;
  // Only the replayed stroke's area can look different, so it alone is resampled through the
  // returned field.
  draft.pending = entry.area;
  TAVELU_TRY(flush_liquify_dirty_regions(draft, context));
  // Transcript, redo steps and cursor move after the flush has succeeded, so a failed flush leaves
  // the bookkeeping as it was before the replay.
  LiquifyHistory& history = *draft.history;
  const auto count = static_cast<std::ptrdiff_t>(entry.end - entry.first);
  if (direction == LiquifyReplayDirection::undo) {
    // Undo moves the stroke's steps from the end of the transcript to the end of redo_steps in
    // unchanged order, and redo moves them back. Copying comes before erasing because the erased
    // range is the source.
    history.redo_steps.insert(history.redo_steps.end(), draft.transcript.end() - count, draft.transcript.end());
    draft.transcript.erase(draft.transcript.end() - count, draft.transcript.end());
    --history.cursor;
  } else {
    draft.transcript.insert(draft.transcript.end(), history.redo_steps.end() - count, history.redo_steps.end());
    history.redo_steps.erase(history.redo_steps.end() - count, history.redo_steps.end());
    ++history.cursor;
  }
  history.new_stroke = true;
  return {};
}

}  // namespace tavelu::engine
