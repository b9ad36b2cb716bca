#pragma once
// The capture requests: `screenshot` (the main window, through the
// workspace capture queue) and `window.capture` (the floating window of one
// panel, queued per window, 128 over all of them), and the read-back that
// hands a floating window's framebuffer to the writer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "common/text_key.h"
#include "desktop/capture/capture_records.h"
#include "desktop/capture/capture_writer.h"

namespace tavelu::windowing {
class NativeWindow;
struct Readback;
}  // namespace tavelu::windowing

namespace tavelu::desktop {

struct App;

inline constexpr std::size_t window_capture_limit = 128;

inline constexpr std::string_view float_before_capturing = tr_key("Float the window before capturing it");
inline constexpr std::string_view window_capture_queue_full = tr_key("Screenshot presentation queue is full");
inline constexpr std::string_view floating_window_gone =
    tr_key("The floating viewport closed or docked before screenshot readback");
inline constexpr std::string_view floating_capture_timed_out =
    tr_key("Timed out waiting for the floating viewport screenshot");

// The toolkit id of the floating window of surface `surface` (1 and up),
// made from "tavelu-plugin-viewport" and the index.
std::uint64_t floating_viewport_id(std::size_t surface);

void queue_workspace_screenshot(App& app, const json::Value& request);
void queue_window_capture(App& app, const json::Value& request);

enum class ReadbackStep : std::uint8_t { taken_already, waiting, handed_over, failed };

// A floating window's framebuffer of `width` × `height` pixels, read by
// `read_pixels` (RGBA8, rows top down) only once a place with the writer
// is held and the size is in range. The first party to set the capture's
// hand-over flag owns its outcome: a failure is posted as a result.
ReadbackStep read_back_floating_window(const PendingCapture& capture, const CaptureWriterHandle& writer,
                                       std::uint32_t width, std::uint32_t height,
                                       const std::function<std::vector<std::uint8_t>()>& read_pixels);

// A floating window's capture failed by whoever sets its flag first; false
// when it was taken already.
bool fail_floating_capture(const PendingCapture& capture, const CaptureWriterHandle& writer, std::string_view message);

// Once a frame, before the frame body: the front capture of each floating
// window asked for, handed over from this frame's images, or failed when its
// window is gone or 30 seconds passed.
void drive_floating_captures(App& app, windowing::NativeWindow& main, std::vector<windowing::Readback>& readbacks);

}  // namespace tavelu::desktop
