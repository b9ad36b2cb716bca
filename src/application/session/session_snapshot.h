#pragma once
// A snapshot of the session taken before work that must be undone as a
// whole when it fails: the session's own state (tool, brush, view, queue,
// files, state entries, the session clipboard, the last sample) and, as far
// as the work can touch it, the document with its history and revision. The document is held
// whole (every pixel copied), or without its planes (layer pixels, mask
// samples, display composite), which then come back from the replay
// journal's committed state, or stay as they are when a failed contact has
// taken its pixels back already. Built-in handlers leave the document as
// they found it when they fail, so they are spared a copy of every layer
// for each view or brush change.
//
// The painting session's desktop operation (a contact, or a tool change,
// whose journal records are not all written yet) is such a snapshot with
// the journal base its recording continues from.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "application/replay/journal_base.h"
#include "application/session/pointer.h"
#include "application/session/presentation_queue.h"
#include "common/json/json.h"
#include "engine/brush/brush_parameters.h"
#include "engine/clipboard/session_clipboard.h"
#include "engine/document/document.h"
#include "engine/view/view.h"

namespace tavelu::application {

struct PaintingSession;

struct SessionSnapshot {
  std::optional<engine::Document> document;
  // Set when the document was copied without its planes and they come back
  // from this state, the journal's copy of the document at that moment.
  engine::replay::SharedReplayState committed;
  // The document was copied without its planes and restoring keeps the
  // live ones.
  bool planes_live = false;
  // Where the recording of a desktop operation continues from.
  std::optional<JournalBase> journal_base;

  std::uint64_t revision = 0;
  std::string selected_tool;
  engine::ToolKind tool_kind = engine::ToolKind::brush;
  engine::Parameters parameters;
  engine::View view;
  json::Value ui;
  PresentationQueue presentation;
  engine::SharedSessionClipboard clipboard;
  std::map<std::string, json::Value, std::less<>> state_entries;
  std::optional<std::filesystem::path> file_path;
  std::optional<std::filesystem::path> source_file_path;
  std::optional<Pointer> last_pointer;
  bool pen_seen = false;
};

// With the document, every pixel is copied; history sides are shared until
// either copy changes them. Atomic groups (pipelines and workflow runs with
// "atomic": true) take this one when nothing records their steps (or the
// writer still holds work); otherwise the committed snapshot below.
SessionSnapshot capture_atomic_snapshot(const PaintingSession& session, bool with_document);
// Both taken in place into `slot` (whatever it held goes first): a snapshot
// moves at a cost, as its queue allocates.
// The document without its planes, which come back from `committed`: the
// live planes must equal its planes now (the journal has just recorded
// them).
void capture_committed_snapshot(std::optional<SessionSnapshot>& slot, PaintingSession& session,
                                engine::replay::SharedReplayState committed);
// The document without its planes for a contact's rollback when nothing is
// recorded: a contact that fails rolls its pixels back through its own undo
// capture (the tiles it touched), so no plane is copied at its first sample.
void capture_contact_snapshot(std::optional<SessionSnapshot>& slot, PaintingSession& session);

// Puts the snapshot back: the document (a copy, or its planes from the
// committed state, the whole canvas then marked changed and damaged so the
// next journal entry offers every tile again), the session's own state,
// the last sample and the presentation queue. The tool contact is released,
// batched samples are dropped, the contact flags cleared and the released
// desktop operations dropped. A step whose journal entry then fails
// restores it again.
void restore_committed_session_state(const SessionSnapshot& snapshot, PaintingSession& session);

}  // namespace tavelu::application
