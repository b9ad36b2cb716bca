#pragma once
// Pen samples against the session: a down starts a contact of the sample's
// tool on the active layer (or the mask paint target), later samples run
// through it, an up or cancel ends it and commits its history entry.
//
// The part of the painting session that the executor and the painting
// operations call. The tool libraries' contacts, the journal's sample
// batches and the deferred desktop end belong to the painting session
// proper; here a ContactRunner does the tool's work.

#include <optional>

#include "application/session/pointer.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// `journal`: the sample is journalled by itself (a top-level call or a
// recorded contact); `defer_end`: the desktop canvas defers a contact's end
// to the frame loop. Neither changes anything yet: there is no journal.
Status handle_pointer_event(PaintingSession& session, const Pointer& sample, bool journal, bool defer_end);

// Ends an active contact with an up at its last sample; the sample, or
// nothing when no contact was active.
Result<std::optional<Pointer>> finish_active_contact(PaintingSession& session, bool journal);
void finish_active_contact_quietly(PaintingSession& session);

// Mirroring is the desktop view's and waits for an idle contact.
Status mirror_canvas_view(const PaintingSession& session);

// Samples the displayed composite at a canvas point; with a colour there it
// becomes the brush colour ("#RRGGBB").
Status pick_canvas_color(PaintingSession& session, float x, float y);

}  // namespace tavelu::application
