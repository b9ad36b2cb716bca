#pragma once
// A snapshot of the session taken before a step that must be undone as a
// whole when it fails or reports "ok": false: the session's own state (tool,
// brush, view, queue, files, state entries) and, for native steps and atomic
// requests, the document with its history and revision. Built-in
// handlers leave the document as they found it when they fail, so they are
// spared a copy of every layer for each view or brush change.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "application/session/presentation_queue.h"
#include "common/json/json.h"
#include "engine/brush/brush_parameters.h"
#include "engine/document/document.h"
#include "engine/view/view.h"

namespace tavelu::application {

struct PaintingSession;

struct SessionSnapshot {
  std::optional<engine::Document> document;
  std::uint64_t revision = 0;
  std::string selected_tool;
  engine::ToolKind tool_kind = engine::ToolKind::brush;
  engine::Parameters parameters;
  engine::View view;
  PresentationQueue presentation;
  std::map<std::string, json::Value, std::less<>> state_entries;
  std::optional<std::filesystem::path> file_path;
  std::optional<std::filesystem::path> source_file_path;
  std::uint64_t journal_entries = 0;
  // The document was copied without its planes (layer pixels, mask samples,
  // display composite): restoring keeps the live ones.
  bool planes_live = false;
};

// With the document, every pixel is copied; history sides are shared until
// either copy changes them. Atomic groups (pipelines and workflow runs with
// "atomic": true) restore through these two functions; they are the one
// place to move onto the replay journal's committed state when it lands.
SessionSnapshot capture_atomic_snapshot(const PaintingSession& session, bool with_document);
// The same with the document for a contact's rollback, but without its
// planes: a contact that fails rolls its pixels back through its own undo
// capture (the tiles it touched), so no plane is copied at its first sample.
SessionSnapshot capture_contact_snapshot(PaintingSession& session);
// Puts a copy back: a step whose journal entry then fails restores it again.
void restore_committed_session_state(const SessionSnapshot& snapshot, PaintingSession& session);

}  // namespace tavelu::application
