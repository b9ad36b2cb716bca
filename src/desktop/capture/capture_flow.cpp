/*
 * Carries a screenshot from its request to the writer and turns the outcome into a record or a
 * status text. A pending capture waits until it has an image, then readback_pending_capture
 * reserves a place with the writer, claims the capture through its handed_over flag and submits
 * the job. That flag separates the two ways a wait can end: once it is set, the timeout no longer
 * applies.
 */
#include "desktop/capture/capture_flow.h"

#include <atomic>
#include <variant>

#include "application/session/capture_requests.h"
#include "common/text_key.h"

namespace tavelu::desktop {

namespace {

std::atomic<CaptureToken> tokens_made{0};

}  // namespace

// The first token is 1, since fetch_add returns the old value. Relaxed order is enough because
// only uniqueness matters.
CaptureToken new_capture_token() { return tokens_made.fetch_add(1, std::memory_order_relaxed) + 1; }

PendingCapture new_pending_capture(CaptureOrigin origin, std::filesystem::path destination, ui::Instant created) {
  PendingCapture capture;
  capture.origin = origin;
  capture.destination = std::move(destination);
  capture.created = created;
  return capture;
}

bool capture_matches(const PendingCapture& capture, const CaptureResult& result) {
  // Paths compare component by component.
  return capture.token == result.token && capture.origin == result.origin &&
         capture.destination == result.destination;
}

bool capture_timed_out(const PendingCapture& capture, ui::Instant now) {
  return !capture.handed_over->load(std::memory_order_acquire) && now - capture.created >= capture_readback_timeout;
}

// None covers three cases: nothing to hand over, a full queue, and a job submitted. An outcome is
// returned only on failure.
std::optional<CaptureOutcome> readback_pending_capture(PendingCapture& capture, const CaptureWriterHandle& writer) {
  if (capture.image == nullptr || capture.handed_over->load(std::memory_order_acquire)) return std::nullopt;
  // Reserved before the flag is claimed, so a full queue leaves the capture untouched for another
  // try.
  CaptureSlot slot = reserve_capture_slot(writer);
  if (auto* failure = std::get_if<i18n::ComposedText>(&slot)) return CaptureOutcome::failed(std::move(*failure));
  if (std::holds_alternative<CaptureQueueFull>(slot)) return std::nullopt;
  CaptureReservation& reservation = std::get<CaptureReservation>(slot);
  bool expected = false;
  // Only one caller can turn the flag from false to true; one that loses returns its reservation,
  // which would otherwise stay taken.
  if (!capture.handed_over->compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
    reservation.give_back();
    return std::nullopt;
  }
  CaptureJob job{capture.origin, capture.destination, main_viewport_id, std::move(capture.image), capture.token};
  // Leaves no image behind, so another call stops at the first test.
  capture.image.reset();
  if (auto failed = submit_capture_job(std::move(reservation), std::move(job)))
    return CaptureOutcome::failed(std::move(*failed));
  return std::nullopt;
}

void complete_presentation_capture(application::PaintingSession& session, std::uint32_t request_id,
                                   const CaptureOutcome& outcome) {
  // The session's record is for programs: the English text.
  std::optional<std::string> failure;
  if (outcome.failure) failure = outcome.failure->text();
  // Converts between two types of the same name: the desktop's outcome holds a composed text, the
  // application's a plain string.
  application::finish_capture_request(session.captures, request_id,
                                      application::CaptureOutcome{outcome.width, outcome.height, std::move(failure)});
}

i18n::ComposedText capture_status_text(const PendingCapture& capture, const CaptureOutcome& outcome) {
  if (outcome.failure) return *outcome.failure;
  return i18n::compose_text("Screenshot Saved: {}", {capture.destination.string()});
}

}  // namespace tavelu::desktop
