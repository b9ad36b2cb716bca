#pragma once
// Pen samples against the session: every sample is validated and admitted, a
// down starts a contact in the tool library of its tool, later samples run
// through it, and every accepted sample is recorded (last pointer, revision,
// event log) and batched for the journal. Also the eyedropper, and the
// admissions of view mirroring and of moves while a contact is open.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/session/pointer.h"
#include "common/json/json.h"
#include "common/result.h"
#include "engine/edits/before_change.h"

namespace tavelu::application {

struct PaintingSession;

// `journal`: the sample is journalled by itself (set by every caller when no
// action runs or the contact is recorded: contact_end_is_journalled);
// `defer_end`: the desktop canvas hands the end of a recorded contact to the
// frame loop.
Status handle_pointer_event(PaintingSession& session, const Pointer& sample, bool journal, bool defer_end);

// Makes the selected tool's instance and gives it the brush's options ahead
// of the first down (at the start of a session and when a tool is chosen),
// so that down does neither while nothing has changed.
void prepare_selected_tool(PaintingSession& session);

// Whether a sample sent now is journalled by itself.
bool contact_end_is_journalled(const PaintingSession& session);

// Hands the batched samples to the journal as one stroke record, `final`
// when it ends the recorded contact; the failure text marks a failed one.
Status flush_pointer_sample_batch(PaintingSession& session, bool end_contact,
                                  const std::optional<std::string>& failure);
// The batched samples; the session keeps an empty batch of the usual capacity.
std::vector<Pointer> take_pointer_batch(PaintingSession& session);

// Ends an active contact with an up at its last sample and returns that
// sample; with no contact, flushes what a deferred end left batched.
Result<std::optional<Pointer>> finish_active_contact(PaintingSession& session, bool journal);
// The same, journalled by the usual rule, failures dropped.
void finish_active_contact_quietly(PaintingSession& session);
// That, for an edit to run once its checks have passed.
engine::BeforeChange finish_contact_before_change(PaintingSession& session);

// Mirroring is the desktop view's and waits for an idle contact.
Status mirror_canvas_view(const PaintingSession& session);

// The displayed composite's colour 0x00RRGGBB at a canvas point; none where
// it is transparent.
Result<std::optional<std::uint32_t>> sample_composite_color(PaintingSession& session, float x, float y);
// With a colour there it becomes the brush colour ("#RRGGBB").
Status pick_canvas_color(PaintingSession& session, float x, float y);

// Moves of several layers (their owner scope read first), and of rasters or
// masks (their target resolved first), wait for an idle contact.
Status check_multi_layer_move_admission(bool recording_open, bool contact_active, const json::Value& args);
Status check_raster_move_admission(const PaintingSession& session, const json::Value& args);

// The message of "unknown_tool" is the tool's name itself.
ActionError unknown_tool_error(std::string_view tool);
ActionError invalid_parameters_error(std::string message);
ActionError mask_painting_error(std::string message);
ActionError mask_renderer_error(std::string message);

}  // namespace tavelu::application
