#pragma once
// The "source" member of a journal entry: written compact with "kind" first
// and every member in its order, read strictly (the kind anywhere, unknown,
// repeated or missing members refused), and named for the event index.

#include <string>

#include "common/json/emitter.h"
#include "common/json/text_reader.h"
#include "engine/forms/journal_sink.h"
#include "engine/replay/journal_event.h"

namespace tavelu::engine::replay {

// The member "source" with its object, into an open entry object.
bool write_journal_source_field(json::TextEmitter<JournalSink>& entry, const Source& source);

// The source value the reader stands at; the fault is left in the reader.
bool read_journal_source(json::TextReader& reader, Source& out);

// "Initial snapshot", the action id, "Stroke" / "Stroke segment", "State
// checkpoint" or "Rejected input".
std::string event_label(const Source& source);

}  // namespace tavelu::engine::replay
