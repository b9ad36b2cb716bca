#pragma once
// One frame of the desktop, its steps in their fixed order, each a function
// of its own: the replay pump, the brush and view pushes, at most 64
// automation requests, language and appearance, the desktop requests,
// shortcuts and queued commands, the canvas lock, the caption strip, the
// dock area, the window state, and the end of the frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/queued_request.h"
#include "common/text_key.h"
#include "desktop/pen/pen_queue.h"
#include "desktop/canvas/canvas_idle.h"
#include "desktop/frame/modal_states.h"
#include "i18n/composed_text.h"
#include "ui/frame_clock.h"
#include "ui/input_events.h"
#include "ui/theme/palette.h"

namespace tavelu::windowing {
class NativeWindow;
}

namespace tavelu::desktop {

struct App;

inline constexpr const char* ready_status = tr_key("Ready to Paint");
inline constexpr std::string_view language_pack_status = "Language Pack Not Loaded:";
// The toolkit window that holds the caption strip and the dock area; every
// other window of the main window's toolkit is a menu, popup or dialog.
inline constexpr const char* main_frame_window_name = "##desktop-frame";

// The values of one frame.
struct FrameValues {
  ui::Instant start;
  std::uint64_t tool_inputs_at_start = 0;
  std::optional<ContactSnapshot> gesture;
  std::size_t requests_handled = 0;
  bool backdrop_changed = false;
  ui::ThemePalette palette;
};

void show_desktop_frame(App& app, windowing::NativeWindow& window, const ui::FrameInput& input);

// The steps, in their order.
FrameValues start_frame(App& app);
void pump_replay(App& app, const FrameValues& frame);
void publish_workspace_state(App& app);
void push_interface_copies(App& app);
// At most 64 requests from the local action service (none without it).
std::size_t take_automation_requests(App& app, automation::RequestReceiver* requests,
                                     const std::optional<ContactSnapshot>& before);
void set_frame_language(App& app);
void take_language_snapshot(App& app, windowing::NativeWindow& window);
void apply_appearance(App& app, windowing::NativeWindow& window);
bool negotiate_window_backdrop(App& app);
void drain_pen_samples(App& app);
// One drain of the window that shows the canvas into the session's ink
// statistics: its latency, samples and largest batch when it had contact
// samples, and in any case its discarded and missing-history counts.
void count_pen_drain(App& app, const PenDrainStats& batch);
void update_canvas_lock(App& app);
void draw_window(App& app, windowing::NativeWindow& window, FrameValues& frame);
void publish_window_diagnostics_once(App& app, const FrameValues& frame);
void finish_frame(App& app, const ui::FrameInput& input, const FrameValues& frame);

// The status after a language snapshot: its errors joined, or "Ready to
// Paint" in place of an earlier language-pack message, or `status`.
i18n::ComposedText language_snapshot_status(const i18n::ComposedText& status, const std::vector<std::string>& errors);

}  // namespace tavelu::desktop
