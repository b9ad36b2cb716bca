#pragma once
// The "Multi-layer Liquify" window of the frame: the brush settings, the
// stroke history (undo and redo replayed on the "liquify-history" thread),
// the preview "liquify-preview" refreshed from the draft's changed
// rectangles, the source taken again after the artwork changed, the layer
// chooser, and Apply as one canvas.liquify of every recorded step.

#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"
#include "ui/frame_clock.h"

namespace tavelu::application {
struct PaintingSession;
}

namespace tavelu::desktop {

struct App;
struct LiquifyDialogState;

inline constexpr const char* liquify_preview_texture = "liquify-preview";

// Three times the last refresh's cost, within 16..100 ms.
ui::Milliseconds liquify_refresh_interval(ui::Milliseconds last_duration);

// The draft was opened for the live document and revision.
bool liquify_state_current(const LiquifyDialogState& state, const application::PaintingSession& session);

// The draft's document and canvas size are the live ones (the revision may
// have moved on).
bool liquify_source_same(const LiquifyDialogState& state, const application::PaintingSession& session);

// The canvas takes strokes and shows the brush circle.
bool liquify_canvas_ready(const LiquifyDialogState& state, const application::PaintingSession& session);

// What the controls say about the draft's source, the first that applies.
enum class LiquifyNotice : std::uint8_t { none, source_changed, artwork_changed, limit_reached, large_jump };
LiquifyNotice liquify_notice(const LiquifyDialogState& state, const application::PaintingSession& session);

// One throttled refresh of the preview texture from the draft; a draft
// without its field (a replay that failed or was let go) is opened again in
// place with its steps first.
void refresh_liquify_preview(App& app, LiquifyDialogState& state);

// "Refresh Preview Source": the draft taken to the current revision of its
// document with its strokes and history kept, from the artwork as it is
// now. A refusal leaves the draft as it was.
Result<void, std::string> refresh_liquify_source(App& app, LiquifyDialogState& state);

// The draft moved to other layers with its strokes and history kept; the
// document is not touched. A refusal leaves the draft as it was.
Result<void, std::string> retarget_liquify_layers(App& app, LiquifyDialogState& state,
                                                  std::vector<std::uint64_t> layer_ids);

// Every stroke dropped: a fresh draft on the same layers. A refusal leaves
// the draft as it was.
Result<void, std::string> reset_liquify_draft(App& app, LiquifyDialogState& state);

// One frame: the replay polled, the window, then its requests.
void run_liquify_window(App& app);

}  // namespace tavelu::desktop
