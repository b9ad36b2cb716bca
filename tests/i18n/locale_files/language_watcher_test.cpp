// The watcher thread: its first snapshot, edits and deletions picked up
// while it runs, the newest snapshot kept for a slow receiver, and its end
// when either party goes. Waits are bounded but generous: these tests check
// what arrives, not how fast (bench/i18n measures that).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "i18n/locale_files/language_watcher.h"
#include "i18n/thread_translation.h"
#include "temp_folder.h"

namespace tavelu::i18n {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(20);

class LanguageWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top = make_temp_folder("tavelu-watcher");
    ASSERT_FALSE(top.empty());
    root = top / "locales";
    fs::create_directories(root);
  }
  void TearDown() override {
    install_thread_translation_catalog(nullptr);
    fs::remove_all(top);
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(root / name, std::ios::binary) << text;
    fs::last_write_time(root / name, fs::file_time_type::clock::now() + std::chrono::seconds(++writes));
  }
  // The first snapshot that satisfies `wanted`, within the patience.
  template <typename Wanted>
  std::optional<CatalogSnapshot> wait_for(LanguageWatcher& watcher, Wanted wanted) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      if (auto snapshot = watcher.take_newest_snapshot(); snapshot && wanted(*snapshot)) return snapshot;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }

  fs::path top, root;
  int writes = 0;
};

TEST_F(LanguageWatcherTest, PicksUpEditsAndDeletions) {
  write("ja.json", R"({"Layers": "レイヤー"})");
  write("ko.json", R"({"Layers": "레이어",})");
  LanguageWatcher watcher = LanguageWatcher::start(build_catalog_sources({root}, {}));
  ASSERT_FALSE(watcher.start_error());
  // Installed on the starting thread at once.
  EXPECT_EQ(translate_text(Language::ja, "Layers"), "レイヤー");

  auto first = wait_for(watcher, [](const CatalogSnapshot&) { return true; });
  ASSERT_TRUE(first);
  EXPECT_EQ(first->catalog, watcher.initial_catalog());
  ASSERT_EQ(first->errors.size(), 1u);
  EXPECT_EQ(first->errors[0], (root / "ko.json").string() + std::string(": trailing comma at line 1 column 24"));

  write("ja.json", R"({"Layers": "レイヤ"})");
  auto edited = wait_for(watcher, [](const CatalogSnapshot& snapshot) {
    return lookup_catalog_text(*snapshot.catalog, Language::ja, "Layers") == "レイヤ";
  });
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->errors.size(), 1u);

  write("ko.json", R"({"Layers": "레이어"})");
  auto fixed = wait_for(watcher, [](const CatalogSnapshot& snapshot) { return snapshot.errors.empty(); });
  ASSERT_TRUE(fixed);
  EXPECT_EQ(lookup_catalog_text(*fixed->catalog, Language::ko, "Layers"), "레이어");

  fs::remove(root / "ja.json");
  auto deleted = wait_for(watcher, [](const CatalogSnapshot& snapshot) {
    return snapshot.catalog->map(Language::ja).empty();
  });
  ASSERT_TRUE(deleted);
  EXPECT_TRUE(deleted->errors.empty());
}

// The receiver is woken once a snapshot is in the channel, so a window that
// sleeps until it is woken finds the edit without looking in between.
TEST_F(LanguageWatcherTest, WakesTheReceiverOnceASnapshotIsThere) {
  std::mutex mutex;
  std::condition_variable woken;
  int wakes = 0;
  LanguageWatcher watcher = LanguageWatcher::start(build_catalog_sources({root}, {}), [&] {
    std::lock_guard lock(mutex);
    ++wakes;
    woken.notify_all();
  });
  ASSERT_FALSE(watcher.start_error());
  ASSERT_TRUE(watcher.take_newest_snapshot());  // the first one, queued by the start itself
  write("ja.json", R"({"Layers": "レイヤー"})");
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(woken.wait_for(lock, kPatience, [&] { return wakes > 0; }));
  }
  auto snapshot = watcher.take_newest_snapshot();
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(lookup_catalog_text(*snapshot->catalog, Language::ja, "Layers"), "レイヤー");
}

// A receiver that takes nothing gets the newest result, not the first.
TEST_F(LanguageWatcherTest, ASlowReceiverSeesTheNewestSnapshot) {
  auto [sender, receiver] = make_channel<CatalogSnapshot>(1);
  auto [stop, stop_receiver] = make_channel<WatcherStop>(1);
  CatalogSourceList sources = build_catalog_sources({root}, {});
  std::optional<CatalogSnapshot> initial = load_external_catalogs(sources);
  std::thread thread(run_language_watcher, std::move(sources), std::move(initial), std::move(sender),
                     std::move(stop_receiver), SnapshotWake{});
  for (const char* text : {R"({"Layers": "22"})", R"({"Layers": "333"})"}) {
    write("ja.json", text);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
  }
  // The first (empty) snapshot waits in the channel; the newest one after it.
  std::optional<CatalogSnapshot> taken;
  ASSERT_EQ(receiver.try_receive(taken), ReceiveStatus::received);
  EXPECT_TRUE(taken->catalog->map(Language::ja).empty());
  const auto deadline = Clock::now() + kPatience;
  std::optional<CatalogSnapshot> newest;
  while (Clock::now() < deadline) {
    if (receiver.try_receive(newest) == ReceiveStatus::received &&
        newest->catalog->map(Language::ja).at("Layers") == "333")
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->catalog->map(Language::ja).at("Layers"), "333");
  { auto gone = std::move(stop); }
  thread.join();
}

TEST_F(LanguageWatcherTest, EndsWhenEitherPartyGoes) {
  {
    LanguageWatcher watcher = LanguageWatcher::start(build_catalog_sources({root}, {}));
    ASSERT_FALSE(watcher.start_error());
    // Dropping the watcher stops and joins its thread.
  }
  auto [sender, receiver] = make_channel<CatalogSnapshot>(1);
  auto [stop, stop_receiver] = make_channel<WatcherStop>(1);
  CatalogSourceList sources = build_catalog_sources({root}, {});
  std::optional<CatalogSnapshot> initial = load_external_catalogs(sources);
  { auto gone = std::move(receiver); }
  // The receiver has gone: the first offer ends the thread.
  std::thread thread(run_language_watcher, std::move(sources), std::move(initial), std::move(sender),
                     std::move(stop_receiver), SnapshotWake{});
  thread.join();
  EXPECT_EQ(stop.try_send(WatcherStop{}), SendStatus::disconnected);
}

}  // namespace
}  // namespace tavelu::i18n
