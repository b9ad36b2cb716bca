/*
 * Carries screenshot jobs from the GUI thread to one background thread and their results back,
 * over two channels. A caller first reserves a place, which starts the thread on the first call,
 * and then submits the job with that reservation; the thread gives the place back when it takes
 * the job, encodes it, sends the result and wakes the GUI. The shared state holds the count of
 * places, the reason for a failed start and the GUI's waker, each under its own mutex, atomic or
 * once flag.
 */
#include "desktop/capture/capture_writer.h"

#include <limits>
#include <system_error>
#include <thread>
#include <utility>

#include "desktop/capture/capture_png.h"
#include "platform/process.h"

namespace tavelu::desktop {

namespace {

void lower_in_flight(CaptureWriterShared& shared) { shared.in_flight.fetch_sub(1, std::memory_order_acq_rel); }

// Takes the job receiver and starts the thread; on failure the writer is
// marked not running and the text kept as the reason.
void launch_capture_writer(const CaptureWriterHandle& handle) {
  CaptureWriterShared& shared = *handle.shared;
  std::optional<Receiver<CaptureJob>> receiver;
  {
    std::lock_guard lock(shared.receiver_mutex);
    receiver.swap(shared.job_receiver);
  }
  if (!receiver) {
    shared.start_failure = i18n::ComposedText(encoder_unavailable);
    shared.running.store(false);
    return;
  }
  // The body holds a result sender and the shared state but no job sender; capturing the whole
  // handle would keep the job channel open and the thread would not end. std::function needs a
  // copyable callable, so the receiver sits behind a shared_ptr.
  auto body = [jobs = std::make_shared<Receiver<CaptureJob>>(std::move(*receiver)), results = handle.results,
               state = handle.shared]() mutable {
    run_capture_writer(std::move(*jobs), std::move(results), std::move(state));
  };
  if (auto failed = shared.start_thread(capture_thread_name, std::move(body))) {
    i18n::ComposedText message = i18n::compose_text(encoder_could_not_start, {*failed});
    {
      std::lock_guard lock(shared.error_mutex);
      shared.start_error = message;
    }
    shared.running.store(false);
    shared.start_failure = std::move(message);
  }
}

}  // namespace

CaptureThreadStarter system_capture_thread_starter() {
  return [](std::string_view name, std::function<void()> body) -> std::optional<std::string> {
    try {
      // The name is copied because the view may be gone by the time the new thread reads it.
      // std::thread reports a failed start by throwing, which becomes the returned text.
      std::thread([name = std::string(name), body = std::move(body)] {
        platform::name_current_thread(name);
        body();
      }).detach();
    } catch (const std::system_error& error) {
      return error.code().message() + " (os error " + std::to_string(error.code().value()) + ")";
    }
    return std::nullopt;
  };
}

CaptureChannels make_capture_channels(CaptureThreadStarter starter) {
  auto [job_sender, job_receiver] = make_channel<CaptureJob>(capture_job_capacity);
  // In effect unbounded, so a finished capture is not lost to a full queue; results carry no
  // pixels.
  auto [result_sender, result_receiver] = make_channel<CaptureResult>(std::numeric_limits<std::size_t>::max());
  auto shared = std::make_shared<CaptureWriterShared>(std::move(job_receiver), std::move(starter));
  return CaptureChannels{CaptureWriterHandle{std::move(job_sender), std::move(result_sender), std::move(shared)},
                         std::move(result_receiver)};
}

// Clearing the flag first makes a second call, or the destructor after a call, do nothing. A
// moved-from reservation is already uncounted.
void CaptureReservation::give_back() {
  if (!counted_) return;
  counted_ = false;
  lower_in_flight(*handle_.shared);
}

CaptureSlot reserve_capture_slot(const CaptureWriterHandle& handle) {
  CaptureWriterShared& shared = *handle.shared;
  // Concurrent first callers wait here until the launch is over, which is why start_failure can be
  // read below without a lock.
  std::call_once(shared.start_once, [&] { launch_capture_writer(handle); });
  if (shared.start_failure) return *shared.start_failure;
  if (shared.running.load(std::memory_order_acquire)) {
    // A failed exchange reloads the count, so the limit is tested again before each try. If two
    // callers both see 1, one raises it to 2 and the other then finds the queue full.
    std::uint64_t now = shared.in_flight.load(std::memory_order_acquire);
    while (now < capture_job_capacity) {
      if (shared.in_flight.compare_exchange_weak(now, now + 1, std::memory_order_acq_rel))
        return CaptureReservation(handle);
    }
    return CaptureQueueFull{};
  }
  std::lock_guard lock(shared.error_mutex);
  return shared.start_error.value_or(i18n::ComposedText(encoder_unavailable));
}

std::optional<std::string> submit_capture_job(CaptureReservation reservation, CaptureJob job) {
  // The count drops only after a job has left the channel, so a counted reservation should find
  // room among the two. On failure the reservation's destructor gives the place back.
  switch (reservation.handle_.jobs.try_send(std::move(job))) {
    case SendStatus::sent:
      // The writer gives the place back when it takes the job.
      reservation.counted_ = false;
      return std::nullopt;
    case SendStatus::disconnected: return std::string(encoder_unavailable);
    case SendStatus::full: break;
  }
  return std::string(encoder_reservation_lost);
}

void run_capture_writer(Receiver<CaptureJob> jobs, Sender<CaptureResult> results,
                        std::shared_ptr<CaptureWriterShared> shared) {
  for (;;) {
    std::optional<CaptureJob> job;
    if (jobs.receive(job) != ReceiveStatus::received) break;
    // Lowered before the encoding, so two more jobs can wait while one is being written: up to
    // three images are held at once.
    lower_in_flight(*shared);
    CaptureOutcome outcome = encode_capture_png(*job);
    (void)results.try_send(CaptureResult{job->origin, job->destination, std::move(outcome), job->viewport, job->token});
    // Woken after the send, so the frame this asks for can find the result.
    wake_gui_for_capture(*shared);
  }
  shared->running.store(false, std::memory_order_release);
}

// The lock is held during the wake, so set_capture_waker cannot return while the old waker is
// still in use. Clear the waker before destroying it.
void wake_gui_for_capture(CaptureWriterShared& shared) {
  std::lock_guard lock(shared.gui_mutex);
  if (shared.gui_waker != nullptr) shared.gui_waker->wake();
}

void set_capture_waker(CaptureWriterShared& shared, ui::Waker* waker) {
  std::lock_guard lock(shared.gui_mutex);
  shared.gui_waker = waker;
}

void post_capture_result(const CaptureWriterHandle& handle, CaptureResult result) {
  Sender<CaptureResult> results = handle.results;
  (void)results.try_send(std::move(result));
  wake_gui_for_capture(*handle.shared);
}

}  // namespace tavelu::desktop
