#pragma once
// A colour adjustment tried out before it changes the document: its values,
// the document state and layer it previews, and the preview texture that
// follows the values once they have been still for 150 ms. No window here,
// so the rules run without one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/adjustments/color_preview_requests.h"
#include "common/json/json.h"
#include "common/result.h"
#include "desktop/actions/action_launch.h"
#include "desktop/windows/canvas_dialogs/preview_display_image.h"
#include "engine/graph/hsl.h"
#include "ui/frame_clock.h"
#include "ui/texture_registry.h"

namespace tavelu::desktop {

inline constexpr ui::Milliseconds color_draft_quiet{150};

struct DraftParameters {
  AdjustmentPreviewKind kind = AdjustmentPreviewKind::hsl;
  engine::Hsl hsl;
  application::TonalParameters tonal;
  application::GrayscaleParameters grayscale;
  // Of quantization: the level (threshold) or the levels (posterize).
  std::uint32_t quantization = 128;
  bool posterize = false;
};

// Only the values of the kind count; floats as numbers.
bool draft_parameters_equal(const DraftParameters& a, const DraftParameters& b);
// Values that change nothing: no preview is computed for them.
bool draft_parameters_identity(const DraftParameters& parameters);
std::string_view draft_action(const DraftParameters& parameters);
std::string_view draft_title(const DraftParameters& parameters);
std::string_view draft_window_id(const DraftParameters& parameters);
// The status text of an open refused because the document changed; by
// the kind's apply action too (empty for another action).
std::string_view draft_reopen_message(const DraftParameters& parameters);
std::string_view draft_reopen_message(std::string_view action);
json::Value draft_arguments(const DraftParameters& parameters);
// The values of one of the five actions' arguments, when they read.
std::optional<DraftParameters> read_draft_parameters(std::string_view action, const json::Value& arguments);

struct ColorDraft {
  std::optional<ui::TextureInfo> texture;
  SharedPreviewImage display_image;
  std::string layer_label;
  std::string error;
  DraftParameters parameters;
  DraftParameters last_seen;
  std::optional<DraftParameters> requested;
  std::optional<DraftParameters> shown;
  ui::Instant changed_at{};
  std::uint64_t document_identity = 0;
  std::uint64_t document_revision = 0;
  std::uint64_t layer_id = 0;
  bool preview_on = true;
  // The value area's height last frame and the window's width: a change of
  // the height fits the window to its contents again.
  float values_height = 0;
  float window_width = 0;
  bool refit = false;
};

// What the document is now, as the draft compares it.
struct DraftSource {
  std::uint64_t document_identity = 0;
  std::uint64_t document_revision = 0;
  // Absent without an active layer: every draft is then stale.
  std::optional<std::uint64_t> layer_id;
  std::string layer_label;
  // A pen contact or a contact recording.
  bool busy = false;
};

ColorDraft make_color_draft(const DraftParameters& parameters, const DraftSource& source, ui::Instant now);
bool color_draft_stale(const ColorDraft& draft, const DraftSource& source);

struct ColorDraftServices {
  const ui::Clock& clock;
  ui::TextureRegistry& textures;
  ui::RepaintRequests& repaints;
  // The document-sized preview (alpha in the top byte) or the error's text.
  std::function<Result<std::vector<std::uint32_t>, std::string>(const ColorDraft& draft)> render;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// One frame's preview step: change detection, then a request once the
// values have been still for 150 ms (a repaint is asked for when the wait
// ends); identity values release the texture instead.
void advance_color_draft_preview(ColorDraft& draft, const DraftSource& source, const ColorDraftServices& services);

// "Refresh Preview": the next frame requests at once.
void refresh_color_draft_preview(ColorDraft& draft, ui::Instant now);
// "Refresh Preview Source": pinned again to the document as it is now.
void repin_color_draft(ColorDraft& draft, const DraftSource& source, ui::TextureRegistry& textures, ui::Instant now);
// Frees the texture; on every close.
void release_color_draft_texture(ColorDraft& draft, ui::TextureRegistry& textures);

}  // namespace tavelu::desktop
