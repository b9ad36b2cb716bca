#include "application/files/project_replay_head.h"

#include <optional>
#include <utility>
#include <vector>

#include "application/files/project_format.h"
#include "application/replay/replay_archive.h"
#include "engine/project/saved_replay_head.h"

namespace tavelu::application {

Result<std::unique_ptr<ReplayRecorder>> verify_saved_replay_head(OpenedDocument& opened) {
  std::optional<std::vector<std::uint8_t>> bytes = std::exchange(opened.saved_replay, std::nullopt);
  if (!bytes) return std::unique_ptr<ReplayRecorder>();
  if (bytes->size() > kMaxProjectReplayBytes)
    return fail(new_action_error("replay_limit", "Oversized project replay"));
  auto recorder = load_replay_archive(*bytes);
  if (!recorder.ok()) return fail(std::move(recorder).error());
  if (!engine::document_matches_replay_head(opened.document, *(*recorder)->committed_state))
    return fail(new_action_error("replay_integrity", "Saved document does not match its replay head"));
  return std::move(recorder).value();
}

}  // namespace tavelu::application
