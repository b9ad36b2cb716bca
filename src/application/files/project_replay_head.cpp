/*
 * Turns the saved replay of an opened document into a recorder and leaves the document's content
 * alone. A fault in the archive is returned as damage within a successful result, while an
 * oversized or empty archive, a failed recorder or a differing head fails the call.
 */
#include "application/files/project_replay_head.h"

#include <utility>
#include <vector>

#include "application/files/project_format.h"
#include "application/replay/replay_archive.h"
#include "engine/project/saved_replay_head.h"

namespace tavelu::application {

Result<SavedReplay> verify_saved_replay_head(OpenedDocument& opened) {
  // Exchange leaves nullopt behind, where a plain move would leave an optional that still counts
  // as filled; a second call therefore finds no replay.
  std::optional<std::vector<std::uint8_t>> bytes = std::exchange(opened.saved_replay, std::nullopt);
  if (!bytes) return SavedReplay{};
  if (bytes->size() > kMaxProjectReplayBytes)
    return fail(new_action_error("replay_limit", "Oversized project replay"));
  LoadedArchive loaded = load_replay_archive_keeping_fault(*bytes);
  if (loaded.fault) {
    // No bytes is no damaged archive: no writer of projects leaves one.
    if (bytes->empty()) return fail(std::move(*loaded.fault));
    return SavedReplay{nullptr, std::move(*loaded.fault)};
  }
  auto& recorder = loaded.recorder;
  if (!recorder.ok()) return fail(std::move(recorder).error());
  if (!engine::document_matches_replay_head(opened.document, *(*recorder)->committed_state))
    return fail(new_action_error("replay_integrity", "Saved document does not match its replay head"));
  return SavedReplay{std::move(recorder).value(), std::nullopt};
}

}  // namespace tavelu::application
