/*
 * Records strokes as ranges of transcript steps and rebuilds a field by pushing steps again on a
 * worker thread. The field travels into the worker with the job and comes back through the future,
 * so two threads do not use it at once. A LiquifyReplay holds the waiting end; abandoning it
 * raises the cancel flag and passes thread and future to the keeper, which joins them later.
 */
#include "engine/liquify/liquify_history.h"

#include <chrono>
#include <new>
#include <utility>

namespace tavelu::engine {

LiquifyWorkerResult run_liquify_worker(LiquifyReplayJob job) {
  // Every failing end destroys the field before the thread ends.
  const auto stop = [&](std::string message) -> LiquifyWorkerResult {
    job.field.release();
    return fail(std::move(message));
  };
  if (!job.fresh) {
    if (auto cleared = clear_liquify_field(job.field); !cleared.ok()) return stop(std::move(cleared).error());
  }
  for (const LiquifyStep& step : job.steps) {
    // Cancellation is noticed only between pushes, so a flag raised during the last push still
    // ends in a returned field.
    if (job.cancel && job.cancel->load(std::memory_order_acquire)) return stop("Liquify draft closed");
    auto report = push_liquify_step_native(job.field, step.given());
    if (!report.ok()) return stop(std::move(report).error());
    // Each transcript step changed the field when it was first applied.
    if (report->count == 0) return stop("Liquify history no longer matches the original draft");
  }
  // The explicit move is needed because a member of a parameter is not moved implicitly and the
  // field cannot be copied.
  return std::move(job.field);
}

DroppedLiquifyReplays::~DroppedLiquifyReplays() { join_all(); }

void DroppedLiquifyReplays::keep(std::thread thread, std::future<LiquifyWorkerResult> result) {
  std::vector<Kept> finished;
  {
    std::lock_guard hold(lock_);
    for (auto it = kept_.begin(); it != kept_.end();) {
      // An invalid future must not be waited on, so its entry counts as finished and is joined
      // with the others.
      if (it->result.valid() && it->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        ++it;
        continue;
      }
      finished.push_back(std::move(*it));
      it = kept_.erase(it);
    }
    kept_.push_back(Kept{std::move(thread), std::move(result)});
  }
  // Joining happens outside the lock so that other callers are not held up; a Kept destroyed with
  // a joinable thread would terminate the program.
  for (Kept& done : finished)
    if (done.thread.joinable()) done.thread.join();
}

void DroppedLiquifyReplays::join_all() {
  std::vector<Kept> all;
  {
    std::lock_guard hold(lock_);
    // Swapping the list out lets the joins block without the lock; size() already reads zero while
    // they run.
    all.swap(kept_);
  }
  for (Kept& kept : all)
    if (kept.thread.joinable()) kept.thread.join();
}

std::size_t DroppedLiquifyReplays::size() const {
  std::lock_guard hold(lock_);
  return kept_.size();
}

LiquifyReplay::LiquifyReplay(LiquifyHistoryEntry entry, LiquifyReplayDirection direction, CancelFlag cancel,
                             std::future<LiquifyWorkerResult> result, std::thread thread, DroppedReplayKeeper keeper)
    : entry_(entry),
      direction_(direction),
      cancel_(std::move(cancel)),
      result_(std::move(result)),
      thread_(std::move(thread)),
      keeper_(std::move(keeper)) {}

LiquifyReplay& LiquifyReplay::operator=(LiquifyReplay&& other) noexcept {
  if (this != &other) {
    // Assigning over a joinable std::thread terminates the program, so the running replay is let
    // go first, while its own flag and keeper are still here.
    abandon();
    entry_ = other.entry_;
    direction_ = other.direction_;
    cancel_ = std::move(other.cancel_);
    result_ = std::move(other.result_);
    thread_ = std::move(other.thread_);
    keeper_ = std::move(other.keeper_);
  }
  return *this;
}

LiquifyReplay::~LiquifyReplay() { abandon(); }

bool LiquifyReplay::finished() const {
  return result_.valid() && result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

LiquifyWorkerResult LiquifyReplay::take_result() {
  // get() blocks until a result exists and empties the future, so finished() is false afterwards
  // and a second take is not allowed.
  LiquifyWorkerResult result = result_.get();
  if (thread_.joinable()) thread_.join();
  return result;
}

void LiquifyReplay::abandon() {
  if (cancel_) cancel_->store(true, std::memory_order_release);
  if (thread_.joinable()) {
    if (keeper_) {
      keeper_->keep(std::move(thread_), std::move(result_));
    } else {
      thread_.detach();
    }
  }
  result_ = {};
}

Result<LiquifyHistory, std::string> make_liquify_history() {
  LiquifyHistory history;
  try {
    // Reserving up front means that recording up to kLiquifyMaxSteps entries does not reallocate
    // later.
    history.entries.reserve(kLiquifyMaxSteps);
    history.redo_steps.reserve(kLiquifyMaxSteps);
  } catch (const std::bad_alloc&) {
    return fail(std::string("Cannot reserve Liquify stroke history"));
  }
  return history;
}

void record_liquify_history_step(LiquifyHistory& history, uint64_t transcript_index, const LiquifyPushReport& report) {
  // With cursor 2 of 3 entries and new_stroke set, the third entry is dropped and a new one takes
  // its place. Without new_stroke the step extends the entry before the cursor, and the redo side
  // stays.
  if (history.cursor == 0 || history.new_stroke) {
    history.entries.resize(history.cursor);
    history.redo_steps.clear();
    history.entries.push_back(LiquifyHistoryEntry{LiquifyDirtySet{}, transcript_index, transcript_index});
    ++history.cursor;
    history.new_stroke = false;
  }
  LiquifyHistoryEntry& stroke = history.entries[history.cursor - 1];
  // The index is read only when a stroke opens, so call this once per kept step, in order: a
  // stroke opened at 10 has end 11, then 12 after its second step.
  ++stroke.end;
  merge_liquify_dirty_set(stroke.area, report.changed());
}

}  // namespace tavelu::engine
