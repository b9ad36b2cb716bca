#pragma once
// The colour draft window in the frame: opened for a launch whose values
// read as one of the five colour adjustments, its preview stepped every
// frame, Apply run through the executor with the pinned revision, and
// closed by Apply, Cancel, its close box or Escape.

#include <cstdint>
#include <optional>
#include <string_view>

#include "desktop/windows/color_drafts/color_draft.h"

namespace tavelu::desktop {

struct App;

DraftSource color_draft_source(const App& app);

// Replaces any action window; false when the launch is no colour draft.
bool open_color_draft_window(App& app, const ActionFormLaunch& launch);
// A colour dialog request that matched the document: the apply action's
// values, pinned to the document as it is now.
bool open_color_draft_values(App& app, std::string_view action, const json::Value& values);
// Also drops the request's draft state that holds the canvas.
void close_color_draft_window(App& app);

// Runs the open draft's action; closes the window when it succeeds.
void apply_color_draft(App& app);

// The frame's step; `escape` is whether this frame's Escape press belongs
// to the window.
void show_color_draft_window(App& app, bool escape);

// The preview the canvas shows instead of the document's.
std::optional<std::uint64_t> color_draft_canvas_texture(const App& app);

}  // namespace tavelu::desktop
