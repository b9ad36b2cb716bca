/*
 * Rebuilds the Liquify field for an undone or redone stroke on a worker thread, so the calling
 * frame need not wait for it. start_liquify_replay takes a job out of the draft, moves it into the
 * thread and leaves a replay in draft.history that holds the cancel flag, the future and the
 * thread. poll_liquify_replay looks at that replay on later calls and hands the finished field
 * back to the draft.
 */
#include "application/liquify/liquify_replay.h"

#include <atomic>
#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "application/liquify/liquify_actions.h"
#include "application/session/painting_session.h"
#include "platform/process.h"

namespace tavelu::application {

bool start_liquify_replay(const PaintingSession& session, engine::LiquifyDraft& draft,
                          engine::LiquifyReplayDirection direction) {
  auto taken = engine::take_liquify_replay_job(draft, liquify_context(session), direction);
  if (!taken.ok()) return false;
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  // The job and the replay record share this one flag, so the draft's side can still reach the
  // worker after the job has moved away.
  taken->job.cancel = cancel;
  std::promise<engine::LiquifyWorkerResult> promise;
  std::future<engine::LiquifyWorkerResult> result = promise.get_future();
  std::thread thread;
  try {
    thread = std::thread([job = std::move(taken->job), promise = std::move(promise)]() mutable {
      platform::name_current_thread(liquify_replay_thread_name);
      promise.set_value(engine::run_liquify_worker(std::move(job)));
    });
  } catch (const std::system_error&) {
    // The field went with the job: the draft stays failed until it is closed.
    return false;
  }
  draft.history->replay.emplace(taken->entry, direction, std::move(cancel), std::move(result), std::move(thread),
                                 session.dropped_liquify_replays);
  return true;
}

Result<LiquifyReplayState> poll_liquify_replay(const PaintingSession& session, engine::LiquifyDraft& draft) {
  if (!draft.history || !draft.history->replay) return LiquifyReplayState::idle;
  const engine::LiquifyContext context = liquify_context(session);
  if (context.document.identity != draft.source.document_identity ||
      context.revision != draft.source.document_revision) {
    draft.history->replay.reset();
    return LiquifyReplayState::abandoned;
  }
  engine::LiquifyReplay& replay = *draft.history->replay;
  // A finished result stays unclaimed while a contact is active, and the answer is still running.
  if (!replay.finished() || context.contact_active) return LiquifyReplayState::running;
  // Entry and direction are copied out because the reset below destroys the replay they come from;
  // the result has to be taken before it too.
  const engine::LiquifyHistoryEntry entry = replay.entry();
  const engine::LiquifyReplayDirection direction = replay.direction();
  engine::LiquifyWorkerResult field = replay.take_result();
  draft.history->replay.reset();
  if (!field.ok()) return fail(make_action_error("liquify", std::move(field).error()));
  auto finished = engine::finish_liquify_replay(draft, context, direction, entry, std::move(field).value());
  if (!finished.ok()) return fail(make_action_error("liquify", std::move(finished).error()));
  return LiquifyReplayState::applied;
}

}  // namespace tavelu::application
