#pragma once
// The committed position of a recorder at one moment, from which a
// recording can continue: its committed state (a shared reference), offset,
// head hash and number of committed events. Taking one never changes the
// recorder; rewinding puts a recorder back to one.

#include <cstdint>

#include "engine/replay/journal_constants.h"
#include "engine/replay/replay_state.h"

namespace tavelu::application {

struct JournalBase {
  engine::replay::SharedReplayState state;
  std::uint64_t offset = 0;
  engine::replay::Digest head_hash{};
  std::uint64_t events = 0;
};

}  // namespace tavelu::application
