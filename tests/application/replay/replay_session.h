#pragma once
// A session recording into its own live journal, with a few entries of
// each kind, and the byte-level helpers the replay tests build archives
// with: an archive split into its records and framed again (chain values
// and footer as the format lays them down), and a journal's file read whole.

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "application/replay/live_journal.h"
#include "application/replay/replay_archive.h"
#include "application/session/painting_contact.h"
#include "engine/replay/journal_hashes.h"
#include "application/session_fixture.h"
#include "temp_folder.h"

namespace tavelu::application::testing {

namespace fs = std::filesystem;

inline Pointer sample(PointerPhase phase, float x, float y) {
  Pointer pointer;
  pointer.phase = phase;
  pointer.x = x;
  pointer.y = y;
  return pointer;
}

struct RecordedSession {
  SessionFixture fixture;
  LiveReplayJournal journal;

  explicit RecordedSession(std::uint64_t width = 100, std::uint64_t height = 70,
                           std::string_view client = headless_client)
      : fixture(width, height, client) {
    for (const auto& [id, operation] :
         {std::pair{"replay.status", Operation::replay_status}, {"replay.events", Operation::replay_events},
          {"replay.verify", Operation::replay_verify}, {"replay.load", Operation::replay_load},
          {"replay.seek", Operation::replay_seek}, {"replay.open", Operation::replay_open},
          {"replay.export", Operation::replay_export}, {"replay.snapshot", Operation::replay_snapshot},
          {"replay.frames", Operation::replay_frames}, {"replay.recover_png", Operation::replay_recover}})
      fixture.registry.add_builtin(id, operation);
    fixture.session.journal = &journal;
  }

  PaintingSession& session() { return fixture.session; }

  // A stroke across the canvas at height y, journalled as the console does.
  void stroke(float y) {
    ASSERT_TRUE(handle_pointer_event(session(), sample(PointerPhase::down, 5, y), true, false).ok());
    for (float x = 10; x < 95; x += 7)
      ASSERT_TRUE(handle_pointer_event(session(), sample(PointerPhase::move, x, y), true, false).ok());
    ASSERT_TRUE(handle_pointer_event(session(), sample(PointerPhase::up, 95, y), true, false).ok());
  }

  void record_a_few() {
    stroke(10);
    ASSERT_TRUE(fixture.run("view.set", json::Value{{"zoom", 2.0}}).ok());
    stroke(40);
    ASSERT_TRUE(fixture.run("brush.set", json::Value{{"radius", 9.0}}).ok());
    stroke(65);
  }

  ReplayRecorder& recorder() { return *journal.live_recording(); }

  std::vector<std::uint8_t> sealed() {
    auto bytes = seal_journal_archive(recorder());
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? std::move(bytes).value() : std::vector<std::uint8_t>();
  }
};

// A fresh folder for one test, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() : root_(make_temp_folder("tavelu-replay-test")) {}
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

inline std::vector<std::uint8_t> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::uint64_t read_le(const std::vector<std::uint8_t>& bytes, std::size_t at, unsigned width) {
  std::uint64_t value = 0;
  for (unsigned k = 0; k < width; ++k) value |= std::uint64_t{bytes[at + k]} << (8 * k);
  return value;
}

inline void put_le(std::vector<std::uint8_t>& out, std::uint64_t value, unsigned width) {
  for (unsigned k = 0; k < width; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

// The payloads of an archive's (or a journal's) records, in order.
inline std::vector<std::vector<std::uint8_t>> archive_payloads(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::vector<std::uint8_t>> payloads;
  std::size_t at = 8;
  while (at + 4 <= bytes.size()) {
    const std::size_t length = read_le(bytes, at, 4);
    if (length == 0 || at + 36 + length > bytes.size()) break;
    payloads.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at + 36),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + 36 + length));
    at += 36 + length;
  }
  return payloads;
}

// An archive of these payloads: each record's chain value from its
// predecessor's, then the footer with their count and the last value.
inline std::vector<std::uint8_t> frame_archive(const std::vector<std::vector<std::uint8_t>>& payloads,
                                               std::string_view magic = "TVRPLY02") {
  std::vector<std::uint8_t> out(magic.begin(), magic.end());
  engine::replay::Digest chain = engine::replay::kChainInitialValue;
  for (const auto& payload : payloads) {
    chain = engine::replay::journal_chain_hash(chain, payload);
    put_le(out, payload.size(), 4);
    out.insert(out.end(), chain.begin(), chain.end());
    out.insert(out.end(), payload.begin(), payload.end());
  }
  put_le(out, 0, 4);
  put_le(out, payloads.size(), 8);
  out.insert(out.end(), chain.begin(), chain.end());
  return out;
}

// A file whose writes stop at `limit` bytes for the time of a scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit lowered = previous_;
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit previous_{};
  sighandler_t previous_handler_ = SIG_DFL;
};

}  // namespace tavelu::application::testing
