/*
 * Runs the file rescans on their own thread and passes changed catalogs to the GUI thread.
 * Start-up does the first load itself, so the interface has a catalog before the thread exists;
 * after that the thread owns the source list, and the two sides talk through one channel for
 * snapshots and one for stopping. Dropping the stop sender ends the thread, and its owner then
 * joins it.
 */
#include "i18n/locale_files/language_watcher.h"

#include <cstddef>
#include <limits>
#include <system_error>
#include <utility>

#include "i18n/thread_translation.h"
#include "platform/process.h"

namespace tavelu::i18n {

void run_language_watcher(CatalogSourceList sources, std::optional<CatalogSnapshot> pending,
                          Sender<CatalogSnapshot> snapshots, Receiver<WatcherStop> stop, SnapshotWake wake) {
  for (;;) {
    if (pending) {
      switch (snapshots.try_send(std::move(*pending))) {
        case SendStatus::sent:
          pending.reset();
          // Runs on this thread, so it must not wait for the GUI thread, which may be joining this
          // one.
          if (wake) wake();
          break;
        case SendStatus::full: break;
        case SendStatus::disconnected: return;
      }
    }
    std::optional<WatcherStop> message;
    // Empty means the interval passed; a message and a lost sender both end the thread.
    if (stop.receive_until(std::chrono::steady_clock::now() + kLanguageRescanInterval, message) !=
        ReceiveStatus::empty)
      return;
    // A newer snapshot replaces one still pending, which loses no texts because each holds the
    // whole catalog.
    if (auto snapshot = load_external_catalogs(sources)) pending = std::move(snapshot);
  }
}

LanguageWatcher LanguageWatcher::start(CatalogSourceList sources, SnapshotWake wake) {
  std::optional<CatalogSnapshot> first = load_external_catalogs(sources);
  // Copied here because `first` is moved into the channel below.
  SharedCatalog catalog = first ? first->catalog : english_only_catalog();
  install_thread_translation_catalog(catalog);
  auto [snapshot_sender, snapshot_receiver] = make_channel<CatalogSnapshot>(1);
  auto [stop_sender, stop_receiver] = make_channel<WatcherStop>(std::numeric_limits<std::size_t>::max());
  // The first snapshot waits in the channel for the first frame, whether or
  // not a thread comes to watch the files.
  if (first) (void)snapshot_sender.try_send(std::move(*first));
  LanguageWatcher watcher(std::move(snapshot_receiver), std::move(stop_sender), std::move(catalog));
  try {
    watcher.thread_ = std::thread([sources = std::move(sources), sender = std::move(snapshot_sender),
                                   receiver = std::move(stop_receiver), wake = std::move(wake)]() mutable {
      platform::name_current_thread(kLanguageWatcherThreadName);
      run_language_watcher(std::move(sources), std::nullopt, std::move(sender), std::move(receiver),
                           std::move(wake));
    });
  } catch (const std::system_error& error) {
    watcher.start_error_ = IoError::from_error_code(error.code()).text;
  }
  return watcher;
}

// The old thread is joined first, as assigning over a joinable std::thread terminates the program.
LanguageWatcher& LanguageWatcher::operator=(LanguageWatcher&& other) noexcept {
  if (this != &other) {
    finish();
    snapshots_ = std::move(other.snapshots_);
    stop_ = std::move(other.stop_);
    thread_ = std::move(other.thread_);
    initial_ = std::move(other.initial_);
    start_error_ = std::move(other.start_error_);
  }
  return *this;
}

LanguageWatcher::~LanguageWatcher() { finish(); }

// The stop sender goes first; joining before that would wait on a thread that keeps rescanning. A
// watcher that was moved from or never got a thread has nothing to join.
void LanguageWatcher::finish() {
  stop_.reset();
  if (thread_.joinable()) thread_.join();
  snapshots_.reset();
}

std::optional<CatalogSnapshot> LanguageWatcher::take_newest_snapshot() {
  std::optional<CatalogSnapshot> newest;
  if (!snapshots_) return newest;
  for (;;) {
    std::optional<CatalogSnapshot> item;
    if (snapshots_->try_receive(item) != ReceiveStatus::received) break;
    newest = std::move(item);
  }
  return newest;
}

}  // namespace tavelu::i18n
