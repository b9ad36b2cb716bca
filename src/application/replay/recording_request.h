#pragma once
// What the journal takes from the live session for one entry: the recording
// snapshot (the session's metadata) and the recorder's request, which takes
// the document's change sets and replay damage with it, so that every change
// is offered to exactly one entry.

#include <optional>
#include <string>

#include "application/replay/replay_recorder.h"
#include "common/result.h"
#include "engine/masks/mask_plane.h"
#include "engine/replay/journal_recorder.h"

namespace tavelu::application {

struct PaintingSession;

engine::Metadata capture_recording_snapshot(const PaintingSession& session);
// Whether the snapshot taken now would equal `recorded` member for member,
// told without taking it.
bool recording_snapshot_equals(const PaintingSession& session, const engine::Metadata& recorded);

enum class RecordingMode { synchronous, background };

// Checks the snapshot against the document and the recorder, renders the
// composite (deferred for a plain document in the background), and offers
// every tile of the change sets (all of them for a replacing entry) whole.
Result<engine::replay::EntryRequest> prepare_recording_request(const ReplayRecorder& recorder, PaintingSession& session,
                                                               engine::Metadata snapshot, engine::replay::Source source,
                                                               bool success, std::optional<std::string> error,
                                                               RecordingMode mode);

std::vector<std::uint32_t> copy_rgba_tile(const std::vector<std::uint32_t>& pixels, std::uint64_t width,
                                          std::uint64_t height, std::uint64_t tile);
std::vector<std::uint8_t> copy_a8_tile(const engine::MaskPlane& plane, std::uint64_t width, std::uint64_t height,
                                       std::uint64_t tile);

}  // namespace tavelu::application
