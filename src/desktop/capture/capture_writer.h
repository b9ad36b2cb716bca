#pragma once
// The screenshot writer: a thread of its own ("tavelu-capture"), started by
// the first reservation, that encodes each job as PNG and writes it beside
// its destination. At most two jobs are reserved or queued at a time, so
// full-size images cannot pile up; a capture that finds no place waits on
// the GUI thread for a later frame. The thread is never joined: it ends
// when the job channel has no sender left, after the jobs still queued.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/channel.h"
#include "common/text_key.h"
#include "desktop/capture/capture_records.h"
#include "ui/frame_clock.h"

namespace tavelu::desktop {

inline constexpr std::size_t capture_job_capacity = 2;
inline constexpr std::string_view capture_thread_name = "tavelu-capture";

// Filled with the system's text.
inline constexpr const char* encoder_could_not_start = tr_key("Screenshot encoder could not start: {}");
inline constexpr std::string_view encoder_unavailable = tr_key("Screenshot encoder is unavailable");
inline constexpr std::string_view encoder_reservation_lost =
    tr_key("Screenshot encoder queue reservation was lost");

// Starts `body` on a new thread named `name` (and lets it go); the system's
// text when no thread could be made. Tests replace it.
using CaptureThreadStarter = std::function<std::optional<std::string>(std::string_view name, std::function<void()> body)>;
CaptureThreadStarter system_capture_thread_starter();

struct CaptureWriterShared {
  explicit CaptureWriterShared(Receiver<CaptureJob> jobs, CaptureThreadStarter starter)
      : job_receiver(std::move(jobs)), start_thread(std::move(starter)) {}

  // Set once, by the first reservation: none when the thread started, else why not.
  std::once_flag start_once;
  std::optional<i18n::ComposedText> start_failure;
  // Why the writer is not running.
  std::mutex error_mutex;
  std::optional<i18n::ComposedText> start_error;
  // Through which the writer asks the GUI for a frame; emptied at teardown.
  std::mutex gui_mutex;
  ui::Waker* gui_waker = nullptr;
  // Jobs reserved or queued but not yet taken by the writer: at most two.
  std::atomic<std::uint64_t> in_flight{0};
  // Held until the thread starts and takes it.
  std::mutex receiver_mutex;
  std::optional<Receiver<CaptureJob>> job_receiver;
  std::atomic<bool> running{true};
  CaptureThreadStarter start_thread;
};

// The GUI side's handle: both senders and the shared state; copies share them.
struct CaptureWriterHandle {
  Sender<CaptureJob> jobs;
  Sender<CaptureResult> results;
  std::shared_ptr<CaptureWriterShared> shared;
};

// What the application holds: the handle and the one receiver of results.
struct CaptureChannels {
  CaptureWriterHandle writer;
  Receiver<CaptureResult> results;
};

// Idle: no thread until the first reservation.
CaptureChannels make_capture_channels(CaptureThreadStarter starter = system_capture_thread_starter());

// A place among the two; given back when dropped unsent.
class CaptureReservation {
 public:
  explicit CaptureReservation(const CaptureWriterHandle& handle) : handle_(handle) {}
  CaptureReservation(CaptureReservation&& other) noexcept
      : handle_(std::move(other.handle_)), counted_(std::exchange(other.counted_, false)) {}
  CaptureReservation(const CaptureReservation&) = delete;
  CaptureReservation& operator=(const CaptureReservation&) = delete;
  CaptureReservation& operator=(CaptureReservation&&) = delete;
  ~CaptureReservation() { give_back(); }

  void give_back();

 private:
  friend std::optional<std::string> submit_capture_job(CaptureReservation reservation, CaptureJob job);
  CaptureWriterHandle handle_;
  bool counted_ = true;
};

struct CaptureQueueFull {};
using CaptureSlot = std::variant<CaptureReservation, CaptureQueueFull, i18n::ComposedText>;

// Starts the writer on first use; then a place when fewer than two jobs are
// in flight, "queue full" when two are, or why the writer cannot take one.
CaptureSlot reserve_capture_slot(const CaptureWriterHandle& handle);

// Queues the job without waiting; nothing, or the failure text (the job is
// then dropped and its place given back).
std::optional<std::string> submit_capture_job(CaptureReservation reservation, CaptureJob job);

// The thread's body: each job encoded, its result sent (dropped when the
// GUI side is gone) and the GUI woken, until no sender is left.
void run_capture_writer(Receiver<CaptureJob> jobs, Sender<CaptureResult> results,
                        std::shared_ptr<CaptureWriterShared> shared);

// Asks the GUI for a frame, through the waker when one is set.
void wake_gui_for_capture(CaptureWriterShared& shared);

// The GUI's waker for this frame; none detaches the writer from the GUI.
void set_capture_waker(CaptureWriterShared& shared, ui::Waker* waker);

// A result sent from the GUI thread (a failure found before any job), and
// the GUI woken to collect it.
void post_capture_result(const CaptureWriterHandle& handle, CaptureResult result);

}  // namespace tavelu::desktop
