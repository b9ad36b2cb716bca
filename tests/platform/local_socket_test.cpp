/*
 * Checks the private folder for sockets, and the listener and connections that use one. The folder
 * tests set up environment and folders, then compare either the folder found or the exact refusal.
 * The connection test makes a listener, connects a client in the same process, accepts it and
 * closes the client, to see what the server side is told. The last test covers the socket file
 * itself, which comes with its listener and goes with it.
 */
#include "platform/local_socket.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "scoped_environment.h"

namespace tavelu::platform {
namespace {

namespace fs = std::filesystem;

class LocalSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavelu-socket-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

// Without XDG_RUNTIME_DIR the folder is "TaVeLu" in the user's state
// folder, made with its parents; never a name in the shared temporary
// folder, which another user could make first. A refusal names the folder
// and says what to do.
TEST_F(LocalSocket, PrivateFolderIsCheckedBeforeUse) {
  const fs::path state = folder_ / "state";
  const fs::path own = state / "TaVeLu";
  const fs::path home = folder_ / "home";
  // A per-user name directly in the temporary folder. One case makes it open to everyone, to show
  // that it plays no part in the choice.
  const fs::path taken = folder_ / ("tavelu-" + std::to_string(::geteuid()));
  // An empty optional removes the variable for that case, which differs from setting it to a
  // relative path; both appear below. prepare runs before the environment is set and makes the
  // folders the case needs.
  struct Case {
    const char* name;
    std::optional<std::string> runtime;  // XDG_RUNTIME_DIR
    std::optional<std::string> state;    // XDG_STATE_HOME
    std::function<void()> prepare;
    std::string expected;  // the folder, or the error text
  };
  const Case cases[] = {
      {"made in the state folder", std::nullopt, state.string(), [] {}, own.string()},
      {"relative runtime folder ignored", "relative/run", state.string(), [] {}, own.string()},
      {"relative state folder ignored", std::nullopt, "relative/state", [] {},
       (home / ".local/state/TaVeLu").string()},
      {"the home folder's state folder", std::nullopt, std::nullopt, [] {}, (home / ".local/state/TaVeLu").string()},
      {"a folder another user made in the temporary folder is not used", std::nullopt, state.string(),
       [&] {
         fs::create_directory(taken);
         ::chmod(taken.c_str(), 0777);
       },
       own.string()},
      {"runtime folder", (folder_ / "run").string(), state.string(),
       [&] {
         fs::create_directory(folder_ / "run");
         ::chmod((folder_ / "run").c_str(), 0700);
       },
       (folder_ / "run").string()},
      {"runtime folder open to others", (folder_ / "run").string(), state.string(),
       [&] { fs::create_directory(folder_ / "run"); ::chmod((folder_ / "run").c_str(), 0755); },
       "Socket folder " + (folder_ / "run").string() + " is open to other users; run chmod 700 on it"},
      {"a missing runtime folder", (folder_ / "gone").string(), state.string(), [] {},
       "Socket folder " + (folder_ / "gone").string() + " cannot be opened: No such file or directory (os error 2)"},
      {"open to the group", std::nullopt, state.string(),
       [&] { fs::create_directories(own); ::chmod(own.c_str(), 0750); },
       "Socket folder " + own.string() + " is open to other users; run chmod 700 on it"},
      {"symbolic link", std::nullopt, state.string(),
       [&] {
         // The link's target is a proper folder with mode 0700, so the link itself is the only
         // reason left for refusing.
         fs::create_directories(state);
         fs::create_directory(folder_ / "elsewhere");
         ::chmod((folder_ / "elsewhere").c_str(), 0700);
         fs::create_directory_symlink(folder_ / "elsewhere", own);
       },
       "Socket folder " + own.string() + " is a symbolic link; remove the link, and a private folder is made there"},
      {"a file", std::nullopt, state.string(), [&] { fs::create_directories(state); std::ofstream(own) << "x"; },
       "Socket folder " + own.string() + " cannot be made: Not a directory (os error 20)"},
  };
  for (const Case& c : cases) {
    // Every folder an earlier case may have made goes first, so no case depends on the order of
    // the table. Names that do not exist are no error for remove_all.
    for (const fs::path& made : {state, home, taken, folder_ / "run", folder_ / "elsewhere"}) fs::remove_all(made);
    c.prepare();
    // These four last for one turn of the loop. HOME and TMPDIR are set as well, so the result
    // does not depend on the environment the tests were started in.
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtime);
    ScopedEnvironment state_home("XDG_STATE_HOME", c.state);
    ScopedEnvironment home_folder("HOME", home.string());
    ScopedEnvironment temp("TMPDIR", folder_.string());
    auto found = private_socket_directory();
    // One comparison serves both outcomes: a success shows its path and a refusal its text, so
    // neither can pass for the other.
    EXPECT_EQ(found.ok() ? found->string() : found.error().text, c.expected) << c.name;
  }
  // With the state folder gone, the next call has to make both levels, and the loop checks that
  // the parent is as private as the folder inside it.
  fs::remove_all(state);
  ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
  ScopedEnvironment state_home("XDG_STATE_HOME", state.string());
  ASSERT_TRUE(private_socket_directory().ok());
  for (const fs::path& made : {state, own}) {
    struct stat status {};
    ASSERT_EQ(::lstat(made.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u) << made << " made with mode 0700";
  }
}

TEST_F(LocalSocket, FolderOfAnotherUserIsRefused) {
  // Only a privileged process may give a folder away, so for other users this test is skipped and
  // not failed.
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const fs::path own = folder_ / "TaVeLu";
  fs::create_directory(own);
  ::chmod(own.c_str(), 0700);
  // The mode is already 0700, so the foreign owner is the only thing left to object to.
  ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
  ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
  ScopedEnvironment state("XDG_STATE_HOME", folder_.string());
  auto found = private_socket_directory();
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error().text,
            "Socket folder " + own.string() +
                " belongs to another user; remove it, or set XDG_RUNTIME_DIR to a folder of your own");
}

// A peer that has gone: reading says so, writing fails with an error
// instead of a SIGPIPE that would end this process.
TEST_F(LocalSocket, PeerThatHasGone) {
  auto listener = LocalListener::create(folder_ / "s");
  ASSERT_TRUE(listener.ok()) << listener.error().text;
  auto client = connect_local_socket(folder_ / "s");
  ASSERT_TRUE(client.ok()) << client.error().text;
  std::optional<LocalConnection> server;
  // Each turn waits at most 5 ms, about 5 seconds in all. Accepting when no client is there yet is
  // a success with an empty value, so the loop goes on instead of failing.
  for (int i = 0; i < 1000 && !server; ++i) {
    ASSERT_TRUE(listener->wait_for_client(std::chrono::milliseconds(5)).ok());
    auto accepted = listener->accept();
    ASSERT_TRUE(accepted.ok());
    // The first star opens the result, the second the optional within it; the connection is then
    // moved out, and server owns it.
    if (accepted->has_value()) server = std::move(**accepted);
  }
  ASSERT_TRUE(server.has_value());
  std::uint8_t buffer[16];
  auto nothing = server->read_some(buffer);
  ASSERT_TRUE(nothing.ok());
  // The client is connected but has sent nothing. That has to differ from closed, or a quiet
  // client would be taken for one that left.
  EXPECT_EQ(nothing->state, TransferState::would_block);
  client->close();
  auto end = server->read_some(buffer);
  ASSERT_TRUE(end.ok());
  EXPECT_EQ(end->state, TransferState::closed);
  const std::uint8_t reply[] = {'x', '\n'};
  auto written = server->write_some(reply);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().text, "Broken pipe (os error 32)");
}

TEST_F(LocalSocket, ListenerOwnsOnlyItsOwnFile) {
  const fs::path path = folder_ / "s";
  std::ofstream(folder_ / "taken") << "x";
  // Binding a socket never replaces what has the name, whatever its kind, so a plain file in the
  // way is enough for this error.
  auto taken = LocalListener::create(folder_ / "taken");
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error().text, "Address already in use (os error 98)");
  // Linux keeps a socket path in 108 bytes. The name alone has 120, so it cannot fit whatever the
  // folder is called.
  auto too_long = LocalListener::create(folder_ / std::string(120, 'n'));
  ASSERT_FALSE(too_long.ok());
  EXPECT_EQ(too_long.error().text, "File name too long (os error 36)");
  {
    auto listener = LocalListener::create(path);
    ASSERT_TRUE(listener.ok());
    struct stat status {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    // Only the owner may read and write the socket file, so other users cannot connect through it.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_TRUE(listener->reachable());
  }
  EXPECT_FALSE(fs::exists(path)) << "removed with its listener";
}

}  // namespace
}  // namespace tavelu::platform
