#pragma once
// The language watcher: a thread named "tavelu-locales" that rescans the
// language files every 500 ms and hands each changed result to the GUI
// thread over a channel that holds one snapshot; while the GUI thread has
// not taken it, the newest result waits in the watcher. The GUI thread only
// ever takes snapshots without blocking; the watcher wakes it when one is
// there, so that an idle window need not look.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "common/channel.h"
#include "i18n/locale_files/catalog_source.h"
#include "i18n/locale_files/external_catalogs.h"

namespace tavelu::i18n {

inline constexpr std::chrono::milliseconds kLanguageRescanInterval{500};
inline constexpr const char* kLanguageWatcherThreadName = "tavelu-locales";

struct WatcherStop {};

// Called on the watcher's thread after each snapshot it sent.
using SnapshotWake = std::function<void()>;

// The thread's body: offers the pending snapshot (and wakes the receiver
// once it is sent), waits up to 500 ms for a stop, rescans. Ends on a stop
// message, when the stop sender or the snapshot receiver is gone.
void run_language_watcher(CatalogSourceList sources, std::optional<CatalogSnapshot> pending,
                          Sender<CatalogSnapshot> snapshots, Receiver<WatcherStop> stop, SnapshotWake wake = {});

// Start-up on the GUI thread: loads the sources once, installs the catalog
// as the calling thread's, hands that first snapshot to the channel (so its
// error lines reach the first frame) and starts the watcher. Dropping the
// watcher stops the thread and joins it (at once: the stop wakes its wait).
class LanguageWatcher {
 public:
  static LanguageWatcher start(CatalogSourceList sources, SnapshotWake wake = {});

  LanguageWatcher(LanguageWatcher&&) noexcept = default;
  LanguageWatcher& operator=(LanguageWatcher&&) noexcept;
  ~LanguageWatcher();

  // The newest snapshot waiting, if any, without blocking; older ones taken
  // in the same call are dropped.
  std::optional<CatalogSnapshot> take_newest_snapshot();
  // The catalog the start installed (also the first snapshot's).
  const SharedCatalog& initial_catalog() const { return initial_; }
  // Why no thread watches the files, when it could not be started: the
  // first snapshot still arrives, the files are not read again.
  const std::optional<std::string>& start_error() const { return start_error_; }

 private:
  LanguageWatcher(Receiver<CatalogSnapshot> snapshots, Sender<WatcherStop> stop, SharedCatalog initial)
      : snapshots_(std::move(snapshots)), stop_(std::move(stop)), initial_(std::move(initial)) {}
  void finish();

  std::optional<Receiver<CatalogSnapshot>> snapshots_;
  std::optional<Sender<WatcherStop>> stop_;
  std::thread thread_;
  SharedCatalog initial_;
  std::optional<std::string> start_error_;
};

}  // namespace tavelu::i18n
