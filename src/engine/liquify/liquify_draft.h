#pragma once
// An open Liquify session on the raster owners of the current document: the
// displacement field in the painting library, one output plane per owner
// raster and linked mask (copies when opened), the transcript of the steps
// that changed the field, the area not resampled yet, the damage of
// incremental previews and, on the desktop, the stroke history. The document
// is never touched while a draft is open; it stays valid only for the
// document identity and revision it was opened on.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/text_key.h"
#include "engine/damage/display_damage.h"
#include "engine/liquify/liquify_field.h"
#include "engine/liquify/liquify_history.h"
#include "engine/liquify/liquify_regions.h"
#include "engine/liquify/liquify_request.h"
#include "engine/transform/owner_movement.h"
#include "engine/transform/owner_preview.h"
#include "engine/transform/painting_kernels.h"

namespace tavelu::engine {

struct Document;

// What a draft is checked against each time: the document, the revision the
// session holds, and whether a pen contact is active.
struct LiquifyContext {
  const Document& document;
  uint64_t revision = 0;
  bool contact_active = false;
};

struct LiquifyTarget {
  uint64_t layer_id = 0;
  std::vector<uint32_t> pixels;  // width x height
  std::optional<uint64_t> mask_id;
  std::vector<uint8_t> mask;  // width x height when the owner has a mask
};

struct LiquifySource {
  uint64_t document_identity = 0;
  uint64_t document_revision = 0;
  std::vector<uint64_t> layer_ids;
  uint32_t spacing = kLiquifyDefaultSpacing;
  ResampleMethod method = ResampleMethod::kBilinear;
};

struct LiquifyDraft {
  LiquifyAdmission admission;
  LiquifySource source;
  // The canvas the owners were captured on.
  uint64_t canvas_width = 0;
  uint64_t canvas_height = 0;
  std::vector<LiquifyStep> transcript;
  std::vector<OwnerLink> owners;
  std::vector<LiquifyTarget> targets;
  NativeLiquifyField field;  // empty while a replay holds it
  LiquifyDirtySet pending;
  DisplayDamage display_damage;
  std::optional<LiquifyHistory> history;
  PreviewMaskEffectCache mask_effects;
  bool healthy = false;
};

inline constexpr const char* kLiquifyContactActive =
    "stroke_active: Finish the current contact before transforming raster owners";
inline constexpr const char* kLiquifyDraftFailed = "Liquify draft failed; discard it and reopen";
inline constexpr const char* kLiquifySourceLayerGone = tr_key("Liquify source layer disappeared");

// Admits the request, creates the field, copies every owner, applies the
// request's steps (those that change nothing are not kept) and flushes.
// `library` keeps the painting library loaded while the field lives.
Result<LiquifyDraft, std::string> open_liquify_draft(const PaintingKernels& kernels,
                                                     std::shared_ptr<const void> library,
                                                     const LiquifyContext& context, LiquifyRequest request);

Result<void, std::string> check_liquify_draft_usable(const LiquifyDraft& draft, const LiquifyContext& context);

// Every layer the draft was opened on is still in the document; a deleted
// one is named as such before any owner check speaks of raster ids.
Result<void, std::string> check_liquify_source_layers(const LiquifyDraft& draft, const LiquifyContext& context);

// Whether the step changed the field; a step that changed nothing is not kept.
Result<bool, std::string> apply_liquify_step(LiquifyDraft& draft, const LiquifyContext& context,
                                             std::span<const LiquifyPush> arms);

// Resamples the pending area once, in disjoint rectangles.
Result<void, std::string> flush_liquify_dirty_regions(LiquifyDraft& draft, const LiquifyContext& context);

// The document with the draft's outputs in place of its owners; with
// `incremental`, only the draft's display damage.
Result<OwnerPreviewImage, std::string> render_liquify_preview(const LiquifyDraft& draft, const LiquifyContext& context,
                                                              bool incremental, PreviewMaskEffectCache* cache);

// The draft moved to the context's revision of the same document: every
// owner's plane (and linked mask) copied again from the document, then the
// area of the strokes in effect resampled through the field (the whole
// canvas when the history does not account for every step). Checked before
// anything is copied: the same owners, their planes, masks and locks; a
// refusal leaves the draft as it was. Needs the field.
Result<void, std::string> recapture_liquify_sources(LiquifyDraft& draft, const LiquifyContext& context);

// The draft with an empty stroke history, or the message (the draft is
// closed then).
Result<LiquifyDraft, std::string> reserve_liquify_history(LiquifyDraft draft);

// Releases outputs, transcript, owners, field, history (a running replay is
// cancelled and let go) and the mask-effect cache.
void close_native_liquify_draft(LiquifyDraft& draft);

// The outputs as owner publication takes them, in owner order; the targets
// are handed over.
std::vector<OwnerSampleResult> take_liquify_outputs(LiquifyDraft& draft);

// The replay protocol's two ends around the thread. A job can be taken
// when no replay runs, nothing is pending, the draft is usable with its
// field, and a stroke is there in that direction; the field goes with the
// job. Finishing puts the returned field back, resamples the stroke's area
// and moves its steps between transcript and redo side.
bool liquify_replay_available(const LiquifyDraft& draft, const LiquifyContext& context,
                              LiquifyReplayDirection direction);
struct TakenReplay {
  LiquifyHistoryEntry entry;
  LiquifyReplayJob job;
};
Result<TakenReplay, std::string> take_liquify_replay_job(LiquifyDraft& draft, const LiquifyContext& context,
                                                         LiquifyReplayDirection direction);
Result<void, std::string> finish_liquify_replay(LiquifyDraft& draft, const LiquifyContext& context,
                                                LiquifyReplayDirection direction, const LiquifyHistoryEntry& entry,
                                                NativeLiquifyField field);

}  // namespace tavelu::engine
