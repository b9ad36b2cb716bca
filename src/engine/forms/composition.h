#pragma once
// JSON forms of the two top records: the Composition (a project's
// composition block; unknown keys skipped) and the Metadata around it (a
// journal entry's snapshot and the state hash text; unknown keys refused).
// Their compact text is the project, hash and journal text byte for byte.

#include "engine/document/composition.h"
#include "engine/document/state_metadata.h"
#include "engine/forms/forms.h"

namespace tavelu::engine {

TAVELU_FORM_OPERATIONS(Composition);
TAVELU_FORM_OPERATIONS(Metadata);

// The member "metadata" with the Metadata object, into an open journal entry
// object; the first refused write ends it (Replay entry exceeds the encoding
// limit, or a path that is not UTF-8).
bool write_journal_metadata_field(json::TextEmitter<JournalSink>& entry, const Metadata& metadata);

}  // namespace tavelu::engine
