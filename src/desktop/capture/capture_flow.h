#pragma once
// The GUI thread's side of a main-window capture: matching a result to the
// capture that waits for it, the 30-second wait for a screenshot, the
// hand-over to the writer, and the report of the outcome (the status line,
// or the session's book for a requested capture).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "application/session/painting_session.h"
#include "common/text_key.h"
#include "desktop/capture/capture_records.h"
#include "desktop/capture/capture_writer.h"
#include "i18n/composed_text.h"
#include "ui/frame_clock.h"

namespace tavelu::desktop {

inline constexpr std::chrono::seconds capture_readback_timeout{30};
inline constexpr std::size_t workspace_capture_limit = 128;

inline constexpr std::string_view workspace_capture_timed_out =
    tr_key("Workspace capture timed out before readback");
inline constexpr std::string_view preview_capture_timed_out =
    tr_key("Preview capture timed out before readback");
inline constexpr std::string_view workspace_capture_queue_full = tr_key("Workspace capture queue is full");

// The same token, the same origin and the same destination.
bool capture_matches(const PendingCapture& capture, const CaptureResult& result);

// Not yet handed over and 30 whole seconds old.
bool capture_timed_out(const PendingCapture& capture, ui::Instant now);

// Hands a capture that holds its image to the writer. None while it must
// wait (no image, already handed over, two jobs in flight) and after a
// successful hand-over (the outcome then comes back as a result); a failed
// outcome when it cannot be handed over.
std::optional<CaptureOutcome> readback_pending_capture(PendingCapture& capture, const CaptureWriterHandle& writer);

// A requested capture finished in the session's book; an id no longer
// pending is dropped silently.
void complete_presentation_capture(application::PaintingSession& session, std::uint32_t request_id,
                                   const CaptureOutcome& outcome);

// The status line's text for a finished main-window capture: "Screenshot
// Saved: " and the path, or the failure's text.
i18n::ComposedText capture_status_text(const PendingCapture& capture, const CaptureOutcome& outcome);

}  // namespace tavelu::desktop
