#pragma once
// The canvas at rest and after an action that ran behind its back: the
// snapshot of the session's contact taken before an action, the test that
// keeps or forgets the canvas gestures after it, and the two idle tests the
// frame and the update step ask.

#include <cstdint>
#include <optional>

namespace tavelu::application {
struct PaintingSession;
}

namespace tavelu::desktop {

struct App;
struct CanvasInputState;
struct CanvasCancelStates;

// What the session holds of a pen contact before an action: none when it
// has neither an active contact nor a contact start snapshot; else the
// document identity and the revision the start snapshot was taken at.
struct ContactSnapshot {
  std::uint64_t document_identity = 0;
  std::optional<std::uint64_t> start_revision;
  bool operator==(const ContactSnapshot&) const = default;
};

std::optional<ContactSnapshot> contact_snapshot(const application::PaintingSession& session);

// The gestures survive an action unless there was a contact before it and
// afterwards there is none, the document is another, or the start snapshot
// came, went or was taken again.
constexpr bool canvas_gestures_kept(const std::optional<ContactSnapshot>& before,
                                    const std::optional<ContactSnapshot>& after) {
  return !before || before == after;
}

// Forgets the canvas gestures (the session is not touched) when the action
// since `before` changed the contact under them.
void reset_canvas_gestures_on_change(CanvasInputState& input, const application::PaintingSession& session,
                                     const std::optional<ContactSnapshot>& before);
void reset_canvas_gestures_on_change(App& app, const std::optional<ContactSnapshot>& before);

// The frame's idle test: no session contact nor its recording, and the
// canvas holds nothing of one (stroke, contact, pointer and pen flags
// clear; its first cancellable gesture absent or asked to end).
bool canvas_idle(const application::PaintingSession& session, const CanvasInputState& input,
                 const CanvasCancelStates& cancel);
bool canvas_idle(const App& app);

// The update step's test before it applies and saves the arrangement: the
// frame's, and no selection, movement, gradient or brush-adjust drag runs.
bool canvas_at_rest(const App& app);

}  // namespace tavelu::desktop
