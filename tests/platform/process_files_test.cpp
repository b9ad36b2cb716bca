// What a process leaves in its private runtime folder, and what a later one
// removes: only files of processes that have ended, of the kind asked for,
// of this user, no links, and nothing still holding them.

#include "platform/process_files.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ended_process.h"
#include "platform/journal_file.h"
#include "platform/local_socket.h"
#include "platform/process.h"
#include "scoped_environment.h"
#include "temp_folder.h"

namespace tavelu::platform {
namespace {

namespace fs = std::filesystem;

// A child that has exited and that nobody has collected yet.
class Zombie {
 public:
  // The child leaves by _exit at once, so the exit handlers and buffered output it inherited from
  // the test program do not run a second time.
  Zombie() : id_(::fork()) {
    if (id_ == 0) ::_exit(0);
    // It is a zombie once the kernel says so; until then it is running.
    while (process_state(id_) != 'Z') ::sched_yield();
  }
  // Collecting the child ends the zombie, and only then may the kernel give its id to another
  // process.
  ~Zombie() {
    int status = 0;
    ::waitpid(id_, &status, 0);
  }
  std::uint64_t id() const { return static_cast<std::uint64_t>(id_); }

 private:
  pid_t id_;
};

TEST(ProcessHasEnded, OnlyWhenNoProcessRunsUnderTheId) {
  // Kept alive through the whole loop, so its id cannot pass to a new process while the cases run.
  const Zombie zombie;
  struct Case {
    const char* name;
    std::uint64_t id;
    bool ended;
  };
  // Ended has to be certain, since files are removed on that answer, so an id that names no single
  // process counts as not ended. In a 32-bit process id, 1 << 40 would be cut to 0, and 0xFFFFFFFF
  // would become -1.
  const Case cases[] = {
      {"this process", current_process_id(), false},
      {"the first process", 1, false},
      {"a collected child", ended_process_id(), true},
      {"a child nobody collected", zombie.id(), true},
      // kill() would read these as process groups.
      {"zero", 0, false},
      {"beyond any process id", std::uint64_t{1} << 40, false},
      {"negative as a process id", 0xFFFFFFFFu, false},
  };
  for (const Case& c : cases) EXPECT_EQ(process_has_ended(c.id), c.ended) << c.name;
}

TEST(ProcessFileNames, CarryTheProcessIdAndNothingElseReadsAsOne) {
  // The two numbers follow the process id in order, so with no suffix the name ends in "-17-3".
  const std::string own = own_process_file_name("tavelu-", "", 17, 3);
  EXPECT_EQ(own, "tavelu-" + std::to_string(current_process_id()) + "-17-3");
  EXPECT_EQ(process_file_owner(own, "tavelu-", ""), current_process_id());
  struct Case {
    const char* name;
    std::string_view prefix;
    std::string_view suffix;
    std::optional<std::uint64_t> owner;
  };
  // A name counts only as prefix, three unsigned numbers joined by single dashes, and suffix, with
  // nothing before, between or after. The largest 64-bit value, 18446744073709551615, is still
  // read; one more overflows and gives no owner instead of wrapping round to 0.
  const Case cases[] = {
      {"42-1700000000000000000-0.journal", "", ".journal", 42},
      {"tavelu-42-1-2", "tavelu-", "", 42},
      {"18446744073709551615-1-2.journal", "", ".journal", UINT64_MAX},
      {"18446744073709551616-1-2.journal", "", ".journal", std::nullopt},
      {"42-1-2.journal.tmp", "", ".journal", std::nullopt},
      {"42-1.journal", "", ".journal", std::nullopt},
      {"42-1-2-3.journal", "", ".journal", std::nullopt},
      {"-42-1-2.journal", "", ".journal", std::nullopt},
      {"+42-1-2.journal", "", ".journal", std::nullopt},
      {"42--2.journal", "", ".journal", std::nullopt},
      {".journal", "", ".journal", std::nullopt},
      {"other-42-1-2", "tavelu-", "", std::nullopt},
      {"tavelu-42-1-2x", "tavelu-", "", std::nullopt},
      {"tavelu-", "tavelu-", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(process_file_owner(c.name, c.prefix, c.suffix), c.owner) << c.name;
}

// Gives each test an empty folder and helpers to fill it with names that carry a chosen process
// id. The tests put files that should go beside files that should stay, run the removal once, and
// then look at both.
class LeftFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-left-files");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override { fs::remove_all(folder_); }

  // For example, process 42 with prefix "tavelu-" and no suffix gives "tavelu-42-1-0", a name that
  // process_file_owner reads back as 42.
  static std::string name_of(std::uint64_t process, std::string_view prefix, std::string_view suffix) {
    return std::string(prefix) + std::to_string(process) + "-1-0" + std::string(suffix);
  }
  fs::path file(const std::string& name, std::size_t bytes) const {
    // The stream is a temporary that closes at the end of this statement, so all bytes are in the
    // file before its path is returned.
    std::ofstream(folder_ / name, std::ios::binary) << std::string(bytes, 'j');
    return folder_ / name;
  }
  bool present(const std::string& name) const {
    std::error_code ignored;
    // The status of the name itself is asked for, so a link counts as present even if its target
    // has gone. The error code keeps a missing name from throwing.
    return fs::symlink_status(folder_ / name, ignored).type() != fs::file_type::not_found;
  }

  fs::path folder_;
};

TEST_F(LeftFiles, JournalsOfEndedProcessesThatNobodyHolds) {
  const std::uint64_t ended = ended_process_id();
  const std::string gone = name_of(ended, "", ".journal");
  file(gone, 3000);
  // This process runs: its journal stays even without a lock.
  const std::string running = name_of(current_process_id(), "", ".journal");
  file(running, 10);
  // A journal whose lock is held, as a recorder of another process
  // namespace would hold it.
  const std::string held = std::to_string(ended) + "-2-0.journal";
  // created stays in scope, so the file is held during the first removal below. Its name carries
  // an ended id, which leaves the hold as the only thing that protects it.
  auto created = JournalFile::create_new(folder_ / held);
  ASSERT_TRUE(created.ok()) << created.error().text;
  // A link named as a journal, to a file that is no journal.
  const fs::path elsewhere = file("elsewhere", 5);
  const std::string link = std::to_string(ended) + "-3-0.journal";
  fs::create_symlink(elsewhere, folder_ / link);
  // The folder and the pipe have well-formed names with an ended id, so only their kind keeps
  // them. The name ending in "-6.journal" lacks the third number and so has no owner.
  const std::string directory = std::to_string(ended) + "-4-0.journal";
  fs::create_directory(folder_ / directory);
  const std::string pipe = std::to_string(ended) + "-5-0.journal";
  ASSERT_EQ(::mkfifo((folder_ / pipe).c_str(), 0600), 0);
  const std::string unnamed = std::to_string(ended) + "-6.journal";
  file(unnamed, 10);
  std::string foreign;
  // Only root can give a file away. For other users foreign stays empty, and the check for it
  // below is left out.
  if (::geteuid() == 0) {
    foreign = std::to_string(ended) + "-7-0.journal";
    ASSERT_EQ(::chown(file(foreign, 10).c_str(), 4242, 4242), 0);
  }

  // Of all these names only the first qualifies, so the count is 1 and the bytes are the 3000
  // written to it.
  const RemovedFiles removed = remove_files_of_ended_processes(folder_, "", ".journal", ProcessFileKind::journal);
  EXPECT_EQ(removed.count, 1u);
  EXPECT_EQ(removed.bytes, 3000u);
  EXPECT_FALSE(present(gone));
  for (const std::string& kept : {running, held, link, directory, pipe, unnamed, std::string("elsewhere")})
    EXPECT_TRUE(present(kept)) << kept;
  if (!foreign.empty()) {
    EXPECT_TRUE(present(foreign));
  }

  // Once its recorder lets it go, the held one goes too.
  created = JournalFile();
  // Assigning an empty JournalFile destroyed the old handle and with it the hold. The other files
  // are still there and are passed over a second time.
  EXPECT_EQ(remove_files_of_ended_processes(folder_, "", ".journal", ProcessFileKind::journal).count, 1u);
  EXPECT_FALSE(present(held));
}

TEST_F(LeftFiles, SocketsOfEndedProcessesThatNoListenerHolds) {
  const std::uint64_t ended = ended_process_id();
  const auto dead_socket = [&](const std::string& name) { EXPECT_TRUE(left_socket(folder_ / name)) << name; };
  const std::string gone = name_of(ended, "tavelu-", "");
  dead_socket(gone);
  const std::string running = name_of(current_process_id(), "tavelu-", "");
  dead_socket(running);
  // Listened on by a process this one cannot see ended or not.
  const std::string listened = "tavelu-" + std::to_string(ended) + "-2-0";
  // The name carries an ended id, yet somebody listens here. That alone must keep the file, as a
  // process in another namespace may have an id that looks ended from this one.
  auto listener = LocalListener::create(folder_ / listened);
  ASSERT_TRUE(listener.ok()) << listener.error().text;
  const std::string other = "tavelu-" + std::to_string(ended) + "-3-0";
  dead_socket(other);
  const std::string link = "tavelu-" + std::to_string(ended) + "-4-0";
  // The link and its target both carry ended ids. The target is removed under its own name, which
  // leaves the link dangling but present.
  fs::create_symlink(folder_ / other, folder_ / link);
  const std::string regular = "tavelu-" + std::to_string(ended) + "-5-0";
  file(regular, 10);

  // The two that go are gone and other; the plain file stays because a socket was asked for,
  // although its name fits.
  const RemovedFiles removed = remove_files_of_ended_processes(folder_, "tavelu-", "", ProcessFileKind::socket);
  // The link is no socket; the socket it points at goes by its own name.
  EXPECT_EQ(removed.count, 2u);
  EXPECT_FALSE(present(gone));
  EXPECT_FALSE(present(other));
  for (const std::string& kept : {running, listened, link, regular}) EXPECT_TRUE(present(kept)) << kept;
  EXPECT_TRUE(listener->reachable());
}

TEST_F(LeftFiles, AFileThatNamesAnEndedProcess) {
  // The caller decides what the text means: the removal hands over what the file holds and acts on
  // the answer.
  const auto says_ended = [](std::string_view text) { return text == "ended"; };
  struct Case {
    const char* name;
    std::string text;
    bool link;
    bool removed;
  };
  // The link case has the same text as the first one, so only being a link saves it. The last text
  // has 5 + 100 = 105 bytes against the limit of 64 passed below, and its file stays.
  const Case cases[] = {
      {"ended", "ended", false, true},
      {"running", "running", false, false},
      {"a link to an ended one", "ended", true, false},
      {"longer than the limit", "ended" + std::string(100, ' '), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = file("target", 0);
    // Opening the file again for writing empties it first, so it holds exactly the text of this
    // case.
    std::ofstream(target, std::ios::binary) << c.text;
    fs::path path = target;
    if (c.link) {
      path = folder_ / "link";
      fs::create_symlink(target, path);
    }
    EXPECT_EQ(remove_file_of_ended_process(path, 64, says_ended), c.removed);
    EXPECT_EQ(present(path.filename().string()), !c.removed);
    // The target may be gone only if it was itself the path asked for; behind a link it has to
    // survive in any case.
    EXPECT_EQ(present("target"), !c.removed || c.link);
    // Both names are used again in the next turn, and create_symlink fails if its name is taken.
    // Removing a name that is not there is no error.
    fs::remove(folder_ / "link");
    fs::remove(target);
  }
  EXPECT_FALSE(remove_file_of_ended_process(folder_ / "missing", 64, says_ended));
  if (::geteuid() == 0) {
    const fs::path foreign = file("foreign", 0);
    std::ofstream(foreign) << "ended";
    ASSERT_EQ(::chown(foreign.c_str(), 4242, 4242), 0);
    // The text says ended and the file is no link, so the foreign owner is the only reason to keep
    // it.
    EXPECT_FALSE(remove_file_of_ended_process(foreign, 64, says_ended));
    EXPECT_TRUE(present("foreign"));
  }
}

// The journals in this user's journal folder, named by the journal names.
TEST_F(LeftFiles, TheJournalFolderLosesOnlyTheJournalsOfEndedProcesses) {
  // The runtime folder needs mode 0700, because a folder open to other users is refused and no
  // journal folder would be found.
  fs::create_directory(folder_ / "run");
  ::chmod((folder_ / "run").c_str(), 0700);
  const ScopedEnvironment runtime("XDG_RUNTIME_DIR", (folder_ / "run").string());
  auto journals = private_journal_directory();
  ASSERT_TRUE(journals.ok()) << journals.error().text;
  const std::string own = new_journal_file_name(5, 0);
  // live keeps this journal open through the removal, as a running recorder would.
  auto live = JournalFile::create_new(*journals / own);
  ASSERT_TRUE(live.ok());
  const std::string left = std::to_string(ended_process_id()) + "-5-0.journal";
  std::ofstream(*journals / left) << "records";
  // Takes no folder and finds it through the same environment variable, so runtime has to be in
  // force still. The 7 bytes expected below are the length of "records".
  const RemovedFiles removed = remove_journals_of_ended_processes();
  EXPECT_EQ(removed.count, 1u);
  EXPECT_EQ(removed.bytes, 7u);
  EXPECT_TRUE(fs::exists(*journals / own));
  EXPECT_FALSE(fs::exists(*journals / left));
}

}  // namespace
}  // namespace tavelu::platform
