// A writer killed at any moment of a save leaves the old or the new file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "configuration/settings.h"
#include "configuration/temp_folder.h"

namespace tavelu::configuration {
namespace {

using SettingsSaveKill = TempFolder;

// Each round forks a writer that saves in an endless loop, kills it after a random pause and reads
// the file. Whatever the moment, the content must equal one complete version.
TEST_F(SettingsSaveKill, KilledWriterLeavesAWrittenVersion) {
  const auto path = at("settings.json");
  // Versions of different lengths, so a torn file could not pass for one of them.
  std::vector<std::string> versions;
  for (std::uint32_t i = 0; i < 6; ++i) {
    Settings settings = default_settings(path);
    settings.movement.step = i + 1;
    // Padding grows by 50000 bytes per version, from 0 to 250000, each with its own letter from a
    // to f.
    settings.root["padding"] = std::string(i * 50000, static_cast<char>('a' + i));
    auto text = settings_to_json_text(settings);
    ASSERT_TRUE(text) << text.error();
    versions.push_back(std::move(text).value());
  }
  // The file exists before the first round, so a writer killed before its first replace still
  // leaves a known version.
  ASSERT_TRUE(write_json_file_atomically(path, versions[0]));

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 4000);
  for (int round = 0; round < 200; ++round) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      // The start moves with the round: round 7 begins with version 1. The child leaves only
      // through _exit, which skips the test program's own cleanup.
      for (std::size_t i = static_cast<std::size_t>(round);; ++i)
        if (!write_json_file_atomically(path, versions[i % versions.size()])) ::_exit(1);
    }
    ::usleep(static_cast<useconds_t>(delay_us(random)));
    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    // A writer that hit an error would have exited with 1. This also catches a temporary file from
    // an earlier kill blocking the next writer.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, seed " << seed;

    // Reading waits until waitpid has collected the writer, so nothing changes the file meanwhile.
    const std::string now = contents(path);
    ASSERT_NE(std::find(versions.begin(), versions.end(), now), versions.end())
        << "round " << round << ", seed " << seed << ": a file of " << now.size() << " bytes";
    auto settings = parse_settings_json(now, path);
    ASSERT_TRUE(settings) << settings.error();
  }
}

}  // namespace
}  // namespace tavelu::configuration
