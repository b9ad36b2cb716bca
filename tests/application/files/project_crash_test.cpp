// A process saving a 16-layer project over and over is killed at random
// moments, 200 times: the project is always the one it replaced or the one
// being saved, byte for byte, and it opens.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <vector>

#include "application/files/project_reader.h"
#include "application/files/project_writer.h"
#include "engine/composition/derivation.h"
#include "engine/graph/default_graph.h"
#include "temp_folder.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kSide = 128;
constexpr std::uint64_t kLayers = 16;

// Generation g: every layer's pixels and the embedded bytes follow from g.
engine::Document generation_document(std::uint64_t g) {
  engine::Document document = engine::create_blank_document(kSide, kSide);
  document.layers.rasters.clear();
  for (std::uint64_t k = 0; k < kLayers; ++k) {
    engine::Raster raster;
    raster.pixels.resize(kSide * kSide);
    for (std::uint64_t p = 0; p < raster.pixels.size(); ++p)
      raster.pixels[p] = static_cast<std::uint32_t>((g * 2654435761u) ^ (k << 24) ^ p);
    document.layers.rasters.push_back(std::move(raster));
  }
  document.layers.records = engine::fresh_layer_records(kLayers);
  document.layers.next_layer_id = kLayers + 1;
  const std::vector<std::uint32_t> modes(kLayers, 0);
  document.compositing.graph = engine::default_linked_graph(modes);
  (void)engine::refresh_composition_state(document);
  return document;
}

Bytes generation_replay(std::uint64_t g) { return Bytes(4096 + g % 7, static_cast<std::uint8_t>(g)); }

Bytes file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool save_generation(const fs::path& target, std::uint64_t g) {
  engine::Document document = generation_document(g);
  return write_native_project(document, target, generation_replay(g)).ok();
}

// Saves generations from `first` on, announcing each on the pipe before it starts.
[[noreturn]] void keep_saving(const fs::path& target, std::uint64_t first, int announce) {
  for (std::uint64_t g = first;; ++g) {
    if (::write(announce, &g, sizeof g) != sizeof g || !save_generation(target, g)) ::_exit(2);
  }
}

TEST(ProjectCrashSafety, EveryKillLeavesTheOldOrTheNewProject) {
  const fs::path folder = make_temp_folder("tavelu-crash");
  ASSERT_FALSE(folder.empty());
  fs::create_directory(folder / "expected");
  const fs::path target = folder / "crash.tvl";

  // The bytes each generation saves, written apart from the one killed.
  std::map<std::uint64_t, Bytes> expected;
  const auto bytes_of = [&](std::uint64_t g) -> const Bytes& {
    auto found = expected.find(g);
    if (found == expected.end()) {
      const fs::path file = folder / "expected" / "g.tvl";
      EXPECT_TRUE(save_generation(file, g));
      found = expected.emplace(g, file_bytes(file)).first;
    }
    return found->second;
  };

  ASSERT_TRUE(save_generation(target, 0));
  Bytes current = file_bytes(target);
  // Kills land anywhere within about three saves.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(save_generation(folder / "expected" / "timing.tvl", 0));
  const auto save_time =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<long> delay(0, 3 * std::max<long>(save_time, 200));

  std::uint64_t next = 1;
  int completed_saves = 0;
  int killed_while_saving = 0;
  for (int kill = 0; kill < 200; ++kill) {
    int announce[2];
    ASSERT_EQ(::pipe(announce), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(announce[0]);
      keep_saving(target, next, announce[1]);
    }
    ::close(announce[1]);
    ::usleep(static_cast<useconds_t>(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process stopped by itself";

    std::uint64_t started = 0;
    std::uint64_t last = 0;
    bool any = false;
    while (::read(announce[0], &started, sizeof started) == sizeof started) {
      last = started;
      any = true;
    }
    ::close(announce[0]);

    SCOPED_TRACE("kill " + std::to_string(kill));
    const Bytes now = file_bytes(target);
    // The save in progress, or the one before it: the last that finished
    // in this process, or what the previous process left.
    const bool is_new = any && now == bytes_of(last);
    const bool is_old = any ? (last > next ? now == bytes_of(last - 1) : now == current) : now == current;
    ASSERT_TRUE(is_new || is_old) << "the project is neither the old nor the new one";
    ASSERT_TRUE(read_native_project(target).ok()) << "the project does not open";
    if (any) {
      if (!is_new) ++killed_while_saving;
      completed_saves += static_cast<int>(last - next) + (is_new ? 1 : 0);
      next = last + 1;
    }
    current = now;
    // Only the files of the last two generations are needed again.
    std::erase_if(expected, [&](const auto& entry) { return entry.first + 1 < next; });
  }
  // Kills fell both inside saves and after them.
  EXPECT_GT(completed_saves, 0);
  EXPECT_GT(killed_while_saving, 0);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tavelu::application
