#pragma once
// The replay operations that make pictures: a PNG of the state at an event,
// a folder of time-lapse frames with its manifest, and the live canvas as a
// PNG apart from the journal.

#include <cstdint>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/replay/replay_state.h"

namespace tavelu::application {

struct PaintingSession;

// The state's composite plane as PNG, with the density its document info gives.
Result<std::vector<std::uint8_t>> encode_replay_frame_png(const engine::replay::ReplayState& state);

Result<json::Value> replay_snapshot(PaintingSession& session, const json::Value& args);
Result<json::Value> replay_frames(PaintingSession& session, const json::Value& args);
Result<json::Value> replay_recover(PaintingSession& session, const json::Value& args);

}  // namespace tavelu::application
