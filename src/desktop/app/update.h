#pragma once
// The top of the frame loop, once per frame of the main window: finished
// screenshots collected and the captures that wait for one driven, a close
// request answered, the frame body run, the dock arrangement applied and
// saved once it has stopped changing, the title set, and the preview
// screenshot asked for in the eighth frame.

#include <chrono>
#include <cstdint>

#include "desktop/app/app.h"
#include "ui/input_events.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

inline constexpr std::uint32_t preview_frame = 8;
inline constexpr std::chrono::milliseconds capture_frame_interval{16};
// The quiet periods before a changed arrangement is applied and saved.
inline constexpr std::chrono::milliseconds document_quiet_period{250};
inline constexpr std::chrono::milliseconds layout_quiet_period{750};
inline constexpr std::chrono::milliseconds layout_recheck_delay{800};

inline constexpr std::string_view windows_capture_state = "windows.capture";
inline constexpr std::string_view windows_result_state = "windows.result";

// `window` is the main window, whose toolkit context is current.
void update(App& app, windowing::NativeWindow& window, const ui::FrameInput& input);

// "windows.actual" and the window diagnostics from the layout and this
// frame's bars.
void publish_windows(App& app);

// The close that was held back for the question, once the frame body runs
// the queued command: asked when there are unsaved changes (beside the
// frame; in the window itself when no dialog program can ask); on yes (or
// without changes) the close goes ahead with the layout saved.
void confirm_close(App& app);

// A close that asks nothing (a yes to the question, application.close, an
// end asked for by a signal): approved, the layout saved, the window asked
// to close.
void close_without_question(App& app);

}  // namespace tavelu::desktop
