/*
 * Maps each adjustment kind to its texts and JSON arguments, and carries a draft from edited
 * values to a preview texture. A draft is pinned to one document identity, revision and layer, and
 * a mismatch in one of them makes it stale. Each frame's step compares `parameters` with
 * `last_seen`, waits for the quiet time counted from `changed_at`, then renders and uploads.
 * `requested` holds the values last tried, so one set is tried once, while `shown` holds the
 * values the preview stands for and is empty after a failure. The texture is registered under the
 * kind's window id, so upload and release have to see the same kind.
 */
#include "desktop/windows/color_drafts/color_draft.h"

#include <chrono>
#include <utility>

#include "common/text_key.h"

namespace tavelu::desktop {

namespace {

// The views refer to constant strings with static storage, so a KindTexts can be returned by value
// and its views kept.
struct KindTexts {
  std::string_view action;
  std::string_view title;
  std::string_view window_id;
  // On the status line when an open came for a document that changed.
  std::string_view reopen;
};

constexpr KindTexts hsl_texts{"layer.hue_saturation", tr_key("Hue/Saturation"), "hsl-color-draft-window",
                              tr_key("Document changed; reopen Hue/Saturation.")};
constexpr KindTexts tonal_texts{"layer.brightness_contrast", tr_key("Brightness/Contrast"),
                                "tonal-color-draft-window", tr_key("Document changed; reopen Brightness/Contrast.")};
constexpr KindTexts grayscale_texts{"layer.grayscale", tr_key("Grayscale"), "grayscale-color-draft-window",
                                    tr_key("Document changed; reopen Grayscale.")};
constexpr KindTexts posterize_texts{"layer.posterize", tr_key("Posterize"), "posterize-color-draft-window",
                                    tr_key("Document changed; reopen Posterize.")};
constexpr KindTexts threshold_texts{"layer.threshold", tr_key("Threshold"), "threshold-color-draft-window",
                                    tr_key("Document changed; reopen Threshold.")};

// Posterize and threshold share the quantization kind, so the `posterize` flag tells them apart
// after the switch.
KindTexts kind_texts(const DraftParameters& parameters) {
  switch (parameters.kind) {
    case AdjustmentPreviewKind::hsl:
      return hsl_texts;
    case AdjustmentPreviewKind::tonal:
      return tonal_texts;
    case AdjustmentPreviewKind::grayscale:
      return grayscale_texts;
    case AdjustmentPreviewKind::quantization:
      break;
  }
  return parameters.posterize ? posterize_texts : threshold_texts;
}

// Brings the texture in line with `pixels`. `shown` is set only at the end, once each step has
// succeeded; a failure on the way clears it and leaves its text in `error` for the dialog.
void upload(ColorDraft& draft, const std::vector<std::uint32_t>& pixels, const ColorDraftServices& services) {
  const std::string_view name = draft_window_id(draft.parameters);
  auto update = update_preview_display_image(draft.display_image, pixels, services.width, services.height,
                                            PreviewRect{0, 0, services.width, services.height});
  if (!update.ok()) {
    draft.shown.reset();
    draft.error = update.error();
    return;
  }
  // A missing texture forces a full creation even when the update is only partial, since there is
  // nothing to patch. The image then comes from the update if it carries one, else from the
  // draft's display image.
  if (update->kind == PreviewUpdateKind::full || !draft.texture) {
    // Uploading under the same name fills the texture that exists.
    const PreviewDisplayImage& image = update->image ? *update->image : *draft.display_image;
    auto created = create_preview_texture(services.textures, name, image);
    if (!created.ok()) {
      draft.texture.reset();
      draft.shown.reset();
      draft.error = created.error();
      return;
    }
    draft.texture = *created;
  } else if (update->kind == PreviewUpdateKind::partial) {
    // Only the changed region is sent, into the texture already registered under this name. An
    // update that is neither full nor partial uploads nothing and just falls through to mark the
    // values as shown.
    if (auto uploaded = upload_preview_texture_region(services.textures, name, *update); !uploaded.ok()) {
      draft.shown.reset();
      draft.error = uploaded.error();
      return;
    }
  }
  draft.shown = draft.parameters;
  draft.error.clear();
}

}  // namespace

// Compares only the fields of the active kind, so leftovers in another kind's fields never count
// as a change and never restart the wait.
bool draft_parameters_equal(const DraftParameters& a, const DraftParameters& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case AdjustmentPreviewKind::hsl:
      return a.hsl.hue == b.hsl.hue && a.hsl.saturation == b.hsl.saturation && a.hsl.lightness == b.hsl.lightness;
    case AdjustmentPreviewKind::tonal:
      return a.tonal.brightness == b.tonal.brightness && a.tonal.contrast == b.tonal.contrast;
    case AdjustmentPreviewKind::grayscale:
      return a.grayscale.amount == b.grayscale.amount;
    case AdjustmentPreviewKind::quantization:
      return a.posterize == b.posterize && a.quantization == b.quantization;
  }
  return false;
}

// Grayscale is neutral at strength 0, although the dialog's Reset puts it at 100. Posterize is
// neutral at 256 levels, while a threshold of 256 still gives false because `posterize` is off.
bool draft_parameters_identity(const DraftParameters& parameters) {
  switch (parameters.kind) {
    case AdjustmentPreviewKind::hsl:
      return parameters.hsl.hue == 0 && parameters.hsl.saturation == 0 && parameters.hsl.lightness == 0;
    case AdjustmentPreviewKind::tonal:
      return parameters.tonal.brightness == 0 && parameters.tonal.contrast == 0;
    case AdjustmentPreviewKind::grayscale:
      return parameters.grayscale.amount == 0;
    case AdjustmentPreviewKind::quantization:
      // A threshold always changes the picture.
      return parameters.posterize && parameters.quantization == 256;
  }
  return false;
}

std::string_view draft_action(const DraftParameters& parameters) { return kind_texts(parameters).action; }
std::string_view draft_title(const DraftParameters& parameters) { return kind_texts(parameters).title; }
std::string_view draft_window_id(const DraftParameters& parameters) { return kind_texts(parameters).window_id; }
std::string_view draft_reopen_message(const DraftParameters& parameters) { return kind_texts(parameters).reopen; }

// Looks the text up by action name, for callers that have no parameters: "layer.posterize" gives
// the Posterize text, an unlisted action an empty view.
std::string_view draft_reopen_message(std::string_view action) {
  for (const KindTexts& texts : {hsl_texts, tonal_texts, grayscale_texts, posterize_texts, threshold_texts})
    if (texts.action == action) return texts.reopen;
  return {};
}

json::Value draft_arguments(const DraftParameters& parameters) {
  switch (parameters.kind) {
    case AdjustmentPreviewKind::hsl:
      return application::hsl_to_json(parameters.hsl);
    case AdjustmentPreviewKind::tonal:
      return application::write_tonal_parameters(parameters.tonal);
    case AdjustmentPreviewKind::grayscale:
      return application::write_grayscale_parameters(parameters.grayscale);
    case AdjustmentPreviewKind::quantization:
      break;
  }
  return application::write_quantization_parameters(parameters.posterize, parameters.quantization);
}

// Gives nothing when the action and arguments name no preview kind. The readers below are
// dereferenced without a check, so they rely on adjustment_preview_kind returning a kind only for
// arguments that the matching reader accepts.
std::optional<DraftParameters> read_draft_parameters(std::string_view action, const json::Value& arguments) {
  const std::optional<AdjustmentPreviewKind> kind = adjustment_preview_kind(action, arguments);
  if (!kind) return std::nullopt;
  DraftParameters parameters;
  parameters.kind = *kind;
  switch (*kind) {
    case AdjustmentPreviewKind::hsl:
      parameters.hsl = *application::read_hsl_values(arguments);
      break;
    case AdjustmentPreviewKind::tonal:
      parameters.tonal = *application::read_tonal_parameters(arguments);
      break;
    case AdjustmentPreviewKind::grayscale:
      parameters.grayscale = *application::read_grayscale_parameters(arguments);
      break;
    case AdjustmentPreviewKind::quantization:
      // The kind alone does not say which of the two quantization actions was asked for, so the
      // action name decides, and the flag must be set before the reader uses it.
      parameters.posterize = action == "layer.posterize";
      parameters.quantization = *application::read_quantization_parameters(parameters.posterize, arguments);
      break;
  }
  return parameters;
}

ColorDraft make_color_draft(const DraftParameters& parameters, const DraftSource& source, ui::Instant now) {
  ColorDraft draft;
  draft.parameters = parameters;
  // Starting equal to `parameters` keeps the first frame from seeing a change, so the first wait
  // runs from `now`.
  draft.last_seen = parameters;
  draft.changed_at = now;
  draft.document_identity = source.document_identity;
  draft.document_revision = source.document_revision;
  // The 0 is only a filler for a missing layer; color_draft_stale tests the source's optional
  // itself, so such a draft is stale whatever the id.
  draft.layer_id = source.layer_id.value_or(0);
  draft.layer_label = source.layer_label;
  return draft;
}

bool color_draft_stale(const ColorDraft& draft, const DraftSource& source) {
  return draft.document_identity != source.document_identity ||
         draft.document_revision != source.document_revision || !source.layer_id ||
         *source.layer_id != draft.layer_id;
}

void advance_color_draft_preview(ColorDraft& draft, const DraftSource& source, const ColorDraftServices& services) {
  const ui::Instant now = services.clock.now();
  // Runs before the early returns, so an edit made while the preview is off, stale or busy still
  // restarts the wait and drops the old error.
  if (!draft_parameters_equal(draft.parameters, draft.last_seen)) {
    draft.last_seen = draft.parameters;
    draft.changed_at = now;
    draft.requested.reset();
    draft.error.clear();
  }
  if (!draft.preview_on || color_draft_stale(draft, source) || source.busy) return;
  // Also holds after a failed render: the same values are not tried again until they change or the
  // draft is refreshed or repinned.
  if (draft.requested && draft_parameters_equal(*draft.requested, draft.parameters)) return;
  const auto waited = now - draft.changed_at;
  if (waited < color_draft_quiet) {
    // Rounded up so that the repaint does not come before the wait is over: with 100.4 ms gone,
    // 49.6 ms remain and 50 ms are asked for.
    services.repaints.request_repaint_after(std::chrono::ceil<ui::Milliseconds>(color_draft_quiet - waited));
    return;
  }
  // Recorded before rendering, so that a failure is not repeated on every frame.
  draft.requested = draft.parameters;
  if (draft_parameters_identity(draft.parameters)) {
    // Neutral values count as shown without a texture, because the document already looks like the
    // result.
    draft.shown = draft.parameters;
    release_color_draft_texture(draft, services.textures);
    return;
  }
  auto pixels = services.render(draft);
  if (pixels.ok()) {
    upload(draft, *pixels, services);
  } else {
    // The old texture stays registered, but with `shown` empty nothing claims that it matches the
    // current values.
    draft.shown.reset();
    draft.error = pixels.error();
  }
  services.repaints.request_repaint();
}

void refresh_color_draft_preview(ColorDraft& draft, ui::Instant now) {
  draft.requested.reset();
  // Backdated by the full quiet time: at 1000 ms it becomes 850, so the next step finds 150 ms
  // waited, which is no longer below the limit.
  draft.changed_at = now - color_draft_quiet;
}

// Keeps the edited values and replaces what they are compared with. Unlike a refresh it sets
// `changed_at` to now, so the new preview comes only after the quiet time.
void repin_color_draft(ColorDraft& draft, const DraftSource& source, ui::TextureRegistry& textures, ui::Instant now) {
  draft.document_identity = source.document_identity;
  draft.document_revision = source.document_revision;
  draft.layer_id = source.layer_id.value_or(0);
  draft.layer_label = source.layer_label;
  draft.requested.reset();
  draft.shown.reset();
  release_color_draft_texture(draft, textures);
  draft.error.clear();
  draft.changed_at = now;
}

void release_color_draft_texture(ColorDraft& draft, ui::TextureRegistry& textures) {
  // The name is derived from the current parameters, so a texture has to be released before the
  // draft's kind or its `posterize` flag changes.
  if (draft.texture) textures.release(draft_window_id(draft.parameters));
  draft.texture.reset();
  // Dropped along with the texture, so a later upload does not work out a partial update against
  // an image that is no longer on display.
  draft.display_image.reset();
}

}  // namespace tavelu::desktop
