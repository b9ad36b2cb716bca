#pragma once
// The stroke history of a desktop Liquify draft: one entry per stroke (its
// area and its steps in the transcript), the steps of undone strokes, and
// the replay that rebuilds the field for an undo or redo on a thread of its
// own. The replay job owns the field and a copy of the steps while it runs;
// the only state it shares is the cancel flag. Who starts the thread (and
// names it) is the caller's; its body is run_liquify_worker.

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/result.h"
#include "engine/liquify/liquify_field.h"
#include "engine/liquify/liquify_regions.h"
#include "engine/liquify/liquify_request.h"

namespace tavelu::engine {

struct LiquifyHistoryEntry {
  LiquifyDirtySet area;  // per slot, the union of what the stroke's pushes reported
  uint64_t first = 0;    // transcript index of the first step
  uint64_t end = 0;      // one past the last
};

enum class LiquifyReplayDirection : uint8_t { undo, redo };

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

struct LiquifyReplayJob {
  std::vector<LiquifyStep> steps;
  NativeLiquifyField field;
  CancelFlag cancel;
  // true: replay on top of the field as it is; false: clear it first.
  bool fresh = false;
};

using LiquifyWorkerResult = Result<NativeLiquifyField, std::string>;

// The replay thread's body: the field with every step pushed again, or why
// it stopped (the field is destroyed first).
LiquifyWorkerResult run_liquify_worker(LiquifyReplayJob job);

// Replays let go while running, kept until they are joined: the owner of
// the painting library joins them before it unloads it, so no replay can
// still run inside the library then. A field one still returns is
// destroyed when it is joined. Finished ones are joined whenever another
// is kept.
class DroppedLiquifyReplays {
 public:
  DroppedLiquifyReplays() = default;
  DroppedLiquifyReplays(const DroppedLiquifyReplays&) = delete;
  DroppedLiquifyReplays& operator=(const DroppedLiquifyReplays&) = delete;
  ~DroppedLiquifyReplays();

  // The thread's cancel flag is raised already.
  void keep(std::thread thread, std::future<LiquifyWorkerResult> result);
  void join_all();
  std::size_t size() const;

 private:
  struct Kept {
    std::thread thread;
    std::future<LiquifyWorkerResult> result;
  };
  mutable std::mutex lock_;
  std::vector<Kept> kept_;
};
using DroppedReplayKeeper = std::shared_ptr<DroppedLiquifyReplays>;

// A replay in progress. Let go while running (destroyed or abandoned), it
// raises the cancel flag and hands the thread to its keeper; without one
// the thread is left to end by itself, and a field it still returns is
// destroyed with the result nobody reads.
class LiquifyReplay {
 public:
  LiquifyReplay(LiquifyHistoryEntry entry, LiquifyReplayDirection direction, CancelFlag cancel,
                std::future<LiquifyWorkerResult> result, std::thread thread, DroppedReplayKeeper keeper = nullptr);
  LiquifyReplay(LiquifyReplay&&) noexcept = default;
  LiquifyReplay& operator=(LiquifyReplay&& other) noexcept;
  LiquifyReplay(const LiquifyReplay&) = delete;
  LiquifyReplay& operator=(const LiquifyReplay&) = delete;
  ~LiquifyReplay();

  const LiquifyHistoryEntry& entry() const { return entry_; }
  LiquifyReplayDirection direction() const { return direction_; }
  // Whether the thread has handed its result over (never blocks).
  bool finished() const;
  // After finished(): joins the thread and takes its result.
  LiquifyWorkerResult take_result();
  void abandon();

 private:
  LiquifyHistoryEntry entry_;
  LiquifyReplayDirection direction_ = LiquifyReplayDirection::undo;
  CancelFlag cancel_;
  std::future<LiquifyWorkerResult> result_;
  std::thread thread_;
  DroppedReplayKeeper keeper_;
};

struct LiquifyHistory {
  std::vector<LiquifyHistoryEntry> entries;  // room for 8192
  uint64_t cursor = 0;                       // entries in effect
  std::vector<LiquifyStep> redo_steps;       // room for 8192
  // The next recorded step opens a new stroke.
  bool new_stroke = false;
  std::optional<LiquifyReplay> replay;
};

// Room for 8192 entries and redo steps; "Cannot reserve Liquify stroke history".
Result<LiquifyHistory, std::string> make_liquify_history();

// The step at `transcript_index` joins the current stroke, or opens a new
// one (dropping what could be redone) at the start or after new_stroke.
void record_liquify_history_step(LiquifyHistory& history, uint64_t transcript_index, const LiquifyPushReport& report);

}  // namespace tavelu::engine
