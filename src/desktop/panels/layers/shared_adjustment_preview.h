#pragma once
// The draft of an adjustment controller being inspected and the picture of
// the whole document with that draft applied, rendered on the GUI thread
// after 150 ms without further edits. The inspector's preview section
// drives the record; the canvas shows its texture in place of the
// document's while it matches the draft. One controller's preview exists at
// a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "desktop/windows/canvas_dialogs/preview_display_image.h"
#include "engine/groups/group_tree.h"
#include "ui/frame_clock.h"
#include "ui/texture_registry.h"

namespace tavelu::desktop {

struct App;

// "adjustment-draft": the controller as it was when the edit began (base),
// the edited copy, the last failed Apply's text and the revision the draft
// was made against.
struct AdjustmentDraft {
  engine::Adjustment base;
  engine::Adjustment draft;
  std::string error;
  std::uint64_t revision = 0;
};

inline constexpr std::string_view shared_preview_texture_name = "shared-adjustment-preview";
inline constexpr ui::Milliseconds shared_preview_quiet{150};

struct SharedAdjustmentPreview {
  engine::Adjustment request;
  std::optional<ui::TextureInfo> texture;
  std::string error;
  ui::Instant requested_at{};
  std::uint64_t revision = 0;
  SharedPreviewImage display_image;
  bool rendered = false;
};

// Every field but the name; amounts equal only when neither is NaN.
bool shared_adjustment_preview_request_equal(const engine::Adjustment& a, const engine::Adjustment& b);

// What one frame of the preview needs besides the record.
struct PreviewServices {
  const ui::Clock& clock;
  ui::TextureRegistry& textures;
  ui::RepaintRequests& repaints;
  // The document with the draft applied, document-sized, or the refusal.
  std::function<Result<std::vector<std::uint32_t>, std::string>(const engine::Adjustment& draft)> render;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Steps the record for `draft` made against `revision`: a new record (or
// one for another request or revision, keeping its texture and display
// image) waits; once 150 ms have passed since it was requested it renders
// and uploads, else a frame is asked for when the wait ends.
SharedAdjustmentPreview advance_shared_adjustment_preview(std::optional<SharedAdjustmentPreview> cached,
                                                          const engine::Adjustment& draft, std::uint64_t revision,
                                                          const PreviewServices& services);

// "Retry Preview": renders on the next frame.
void retry_shared_adjustment_preview(SharedAdjustmentPreview& record, const PreviewServices& services);

// The per-document records in the toolkit's memory.
std::uint32_t adjustment_draft_id(std::uint64_t document_identity, std::uint64_t controller_id);
std::uint32_t shared_preview_id(std::uint64_t document_identity, std::uint64_t controller_id);
std::optional<SharedAdjustmentPreview> read_shared_adjustment_preview(std::uint32_t widget_id);
// Moves the record out of memory, so that its display image is no longer
// shared with the stored copy.
std::optional<SharedAdjustmentPreview> take_shared_adjustment_preview(std::uint32_t widget_id);
void store_shared_adjustment_preview(std::uint32_t widget_id, SharedAdjustmentPreview record);
void remove_shared_adjustment_preview(std::uint32_t widget_id);

// The preview section of the adjustment inspector: the switch, the record,
// and its error with "Retry Preview". `allowed`: the draft is fresh, valid
// and no pen contact is open.
void show_shared_adjustment_preview_section(App& app, const AdjustmentDraft& draft, bool allowed);

// The texture the canvas shows instead of the document's, when the active
// controller's draft is current, differs from its base and its preview is
// rendered without error.
std::optional<ui::TextureInfo> canvas_shared_preview_texture(const App& app);

}  // namespace tavelu::desktop
