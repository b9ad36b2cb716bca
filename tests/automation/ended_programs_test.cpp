// What a desktop program removes when it starts: the sockets and journals
// of programs that ended, and its session file when the program it names
// has ended and nothing answers on its socket.

#include "automation/ended_programs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ended_process.h"
#include "platform/journal_file.h"
#include "platform/local_socket.h"
#include "platform/process.h"
#include "scoped_environment.h"
#include "temp_folder.h"

namespace tavelu::automation {
namespace {

namespace fs = std::filesystem;

// Gives each test its own runtime and config folders, so that the sweep meets only files the test
// has made.
class EndedPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-ended");
    ASSERT_FALSE(folder_.empty());
    // The mode is set separately because create_directory applies the umask; a runtime directory
    // is meant to be open to its owner alone.
    fs::create_directory(folder_ / "run");
    ::chmod((folder_ / "run").c_str(), 0700);
    fs::create_directory(config());
    runtime_.emplace("XDG_RUNTIME_DIR", (folder_ / "run").string());
  }
  void TearDown() override {
    // The override ends before the folder it points to is deleted.
    runtime_.reset();
    fs::remove_all(folder_);
  }
  fs::path config() const { return folder_ / "config"; }
  fs::path session_file() const { return config() / "session.json"; }
  // The owner's process id is part of the name: process 7 gets tavelu-7-1-0.
  fs::path socket_of(std::uint32_t pid) const { return folder_ / "run" / ("tavelu-" + std::to_string(pid) + "-1-0"); }
  // The temporary stream closes at the end of its statement, so the file is complete before a
  // sweep reads it. A failed assertion leaves only this helper, not the calling test.
  void write_session(std::uint32_t pid, const fs::path& pipe) const {
    auto text = endpoint_text(Endpoint{1, pid, pipe.string()});
    ASSERT_TRUE(text.ok());
    std::ofstream(session_file()) << *text;
  }

  fs::path folder_;
  std::optional<ScopedEnvironment> runtime_;
};

TEST_F(EndedPrograms, TheSessionFileGoesOnlyWhenItsProgramHasEndedAndNobodyAnswers) {
  const std::uint32_t ended = ended_process_id();
  struct Case {
    const char* name;
    std::uint32_t pid;
    bool listening;
    bool removed;
  };
  // Removal needs both conditions. The second row has an ended process but a live socket, the
  // third a running process without any socket, and both keep the file.
  const Case cases[] = {
      {"ended, its socket gone", ended, false, true},
      {"ended, yet something answers on its socket", ended, true, false},
      {"this process", platform::current_process_id(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the if so that it goes on listening until the checks of this round are
    // done.
    std::optional<platform::LocalListener> listener;
    if (c.listening) {
      auto made = platform::LocalListener::create(socket_of(c.pid));
      ASSERT_TRUE(made.ok()) << made.error().text;
      listener.emplace(std::move(made).value());
    }
    write_session(c.pid, socket_of(c.pid));
    // Asked before the sweep, while the socket and session file are still as the case set them up.
    EXPECT_EQ(endpoint_program_has_ended(Endpoint{1, c.pid, socket_of(c.pid).string()}), c.removed);
    const EndedProgramFiles removed = remove_files_of_ended_programs(config());
    EXPECT_EQ(removed.session_files, c.removed ? 1u : 0u);
    EXPECT_EQ(fs::exists(session_file()), !c.removed);
    EXPECT_EQ(removed.any(), c.removed);
  }
  // Not a session file: left as it is.
  std::ofstream(session_file()) << "{\"version\":";
  // The text breaks off before any process id, so there is no program whose end could be
  // established.
  EXPECT_FALSE(remove_files_of_ended_programs(config()).any());
  EXPECT_TRUE(fs::exists(session_file()));
  // A link to the session file of an ended program is not ours to follow.
  fs::remove(session_file());
  write_session(ended, socket_of(ended));
  // The target describes an ended program that nobody answers for, just like the first case, so
  // the link is the only reason left to keep it.
  fs::rename(session_file(), folder_ / "elsewhere.json");
  fs::create_symlink(folder_ / "elsewhere.json", session_file());
  EXPECT_FALSE(remove_files_of_ended_programs(config()).any());
  EXPECT_TRUE(fs::exists(folder_ / "elsewhere.json"));
  // exists() follows links and would only report on the target; is_symlink looks at the link
  // itself.
  EXPECT_TRUE(fs::is_symlink(session_file()));
}

TEST_F(EndedPrograms, SocketsAndJournalsOfEndedProgramsAreCounted) {
  const std::uint32_t ended = ended_process_id();
  ASSERT_TRUE(left_socket(socket_of(ended)));
  auto journals = platform::private_journal_directory();
  ASSERT_TRUE(journals.ok());
  // The journal's name begins with the process id too. Its 2048 bytes are on disk once the
  // statement ends, which gives the byte count below a known value.
  std::ofstream(*journals / (std::to_string(ended) + "-1-0.journal")) << std::string(2048, 'r');
  write_session(ended, socket_of(ended));

  // One call handles all three kinds of file, and each is counted separately.
  const EndedProgramFiles removed = remove_files_of_ended_programs(config());
  EXPECT_EQ(removed.sockets.count, 1u);
  EXPECT_EQ(removed.journals.count, 1u);
  EXPECT_EQ(removed.journals.bytes, 2048u);
  EXPECT_EQ(removed.session_files, 1u);
  EXPECT_FALSE(fs::exists(socket_of(ended)));
  EXPECT_FALSE(fs::exists(session_file()));
}

}  // namespace
}  // namespace tavelu::automation
