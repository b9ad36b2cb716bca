// Attach mode: the session file's checks, the exchange with the service
// (request line, reply line, acknowledgement), the errors of a service that
// is not there or does not answer, and a call that edits the document of
// a runtime in another process.

#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli_fixture.h"
#include "ended_process.h"
#include "service_host_process.h"
#include "common/json/json.h"
#include "platform/local_socket.h"

namespace tavelu::cli::testing {
namespace {

using Clock = std::chrono::steady_clock;

std::string session_text(const fs::path& pipe, int version = 1) {
  return "{\"version\":" + std::to_string(version) + ",\"pid\":1,\"pipe\":\"" + pipe.string() + "\"}";
}

class AttachTest : public CliTest {
 protected:
  fs::path socket() const { return path("tavelu-test-socket"); }
  // A session file naming `socket()`, where nothing listens unless the test starts it.
  std::string session_file(const std::string& text) const {
    write_file(path("session.json"), text);
    return path("session.json").string();
  }
  std::string session_file() const { return session_file(session_text(socket())); }
};

TEST_F(AttachTest, SessionFileAndCommandFaults) {
  struct Case {
    std::string name;
    std::string file;  // empty: no session file
    std::vector<std::string> arguments;
    std::string err;
  };
  const std::string valid = session_text(socket());
  const std::vector<Case> cases = {
      {"no file", "", {"call", "layer.add", "{}"}, "io: No such file or directory (os error 2)\n"},
      {"too large", valid + std::string(16385 - valid.size(), ' '), {"actions"}, "ipc: Session file is too large\n"},
      {"version 2", session_text(socket(), 2), {"actions"}, "ipc: Invalid TaVeLu session file\n"},
      {"other product", session_text(path("other-socket")), {"actions"}, "ipc: Invalid TaVeLu session file\n"},
      {"not JSON", "{\"version\":1,", {"actions"}, "invalid_arguments: EOF while parsing a value at line 1 column 13\n"},
      {"run", valid, {"run", "script.jsonl"}, "Attach mode supports mcp/actions/call\n"},
      {"unknown command", valid, {"frobnicate"}, "Attach mode supports mcp/actions/call\n"},
      // Without arguments the call takes "{}", never the options after it.
      {"arguments left out", valid, {"call", "layer.add"}, "io: No such file or directory (os error 2)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path("session.json"));
    if (!c.file.empty()) session_file(c.file);
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--attach", path("session.json").string(), "--plugins", plugins().string()});
    const CliRun run = cli(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    // Attached, nothing of the headless runtime is built.
    EXPECT_FALSE(fs::exists(plugins()));
  }
}

TEST_F(AttachTest, SessionFileOfExactlyTheLimitIsRead) {
  const std::string valid = session_text(socket());
  const std::string file = session_file(valid + std::string(16384 - valid.size(), '\n'));
  // Read and checked; what fails is the call, on the bad arguments.
  const CliRun run = cli({"call", "layer.add", "{", "--attach", file});
  EXPECT_EQ(run.err, "EOF while parsing an object at line 1 column 1\n");
}

// A session file that is not a regular file is refused at once: a named
// pipe without a writer would hold the program in its open, a device would
// be read up to the size limit.
TEST_F(AttachTest, SessionFileThatIsNoRegularFileIsRefusedAtOnce) {
  fs::create_directories(path("folder"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {path("fifo").string(), "io: Session file is not a regular file\n"},
      {"/dev/zero", "io: Session file is not a regular file\n"},
      {path("folder").string(), "io: Is a directory (os error 21)\n"},
  };
  for (const auto& [file, err] : cases) {
    SCOPED_TRACE(file);
    const CliRun run = cli({"call", "canvas.state", "{}", "--attach", file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, err);
  }
}

// A service of the test's own: it takes one connection, reads the request
// line, answers `reply` (nothing at all when empty), reads the
// acknowledgement, and keeps what it read.
class FakeService {
 public:
  FakeService(const fs::path& socket, std::string reply) {
    auto listener = platform::LocalListener::create(socket);
    if (!listener.ok()) return;
    listener_ = std::move(listener).value();
    thread_ = std::thread([this, reply = std::move(reply)] { serve(reply); });
  }
  ~FakeService() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // What the client sent: its request line and acknowledgement.
  std::string received() {
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  void serve(const std::string& reply) {
    std::optional<platform::LocalConnection> client;
    while (!stop_ && !client) {
      auto waiting = listener_.wait_for_client(std::chrono::milliseconds(10));
      if (waiting.ok() && *waiting) {
        auto accepted = listener_.accept();
        if (accepted.ok()) client = std::move(accepted).value();
      }
    }
    if (!client) return;
    read_line(*client);
    if (reply.empty()) return;
    std::size_t sent = 0;
    while (sent < reply.size()) {
      auto wrote = client->write_some({reinterpret_cast<const std::uint8_t*>(reply.data()) + sent, reply.size() - sent});
      if (!wrote.ok()) return;
      sent += wrote->bytes;
      if (wrote->bytes == 0) (void)client->wait_writable(std::chrono::milliseconds(10));
    }
    read_line(*client);
  }
  void read_line(platform::LocalConnection& client) {
    const auto give_up = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < give_up) {
      std::uint8_t byte = 0;
      auto read = client.read_some({&byte, 1});
      if (!read.ok() || read->state == platform::TransferState::closed) return;
      if (read->state == platform::TransferState::would_block) {
        (void)client.wait_readable(std::chrono::milliseconds(10));
        continue;
      }
      received_ += static_cast<char>(byte);
      if (byte == '\n') return;
    }
  }

  platform::LocalListener listener_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::string received_;
};

TEST_F(AttachTest, OneRequestLineOneReplyLineThenTheAcknowledgement) {
  struct Case {
    std::string name;
    std::vector<std::string> arguments;
    std::string reply;
    std::string request;
    int status;
    std::string out;
    std::string err;  // empty: only the start "invalid_arguments: " is known
  };
  const std::string dispatch = R"({"method":"dispatch","action":{"action":"layer.add","args":{"a":[],"b":1}}})";
  const std::vector<Case> cases = {
      {"result", {"call", "layer.add", R"({"b":1, "a":[]})"}, R"({"data":{"result":{"id":2},"revision":1},"ok":true})" "\n",
       dispatch, 0, R"({"result":{"id":2},"revision":1})" "\n", ""},
      {"no data", {"call", "layer.add", R"({"b":1,"a":[]})"}, "{\"ok\":true}\n", dispatch, 0, "null\n", ""},
      {"listing", {"actions"}, R"({"data":[{"id":"a.b"}],"ok":true})" "\n", R"({"method":"actions"})", 0,
       R"([{"id":"a.b"}])" "\n", ""},
      {"failure", {"call", "layer.add", R"({"b":1,"a":[]})"},
       R"({"error":{"code":"revision_conflict","message":"Current revision is 4"},"ok":false})" "\n", dispatch, 1, "",
       "revision_conflict: Current revision is 4\n"},
      {"pipeline failed", {"call", "layer.add", R"({"b":1,"a":[]})"},
       R"({"data":{"result":{"ok":false,"completed":1},"revision":3},"ok":true})" "\n", dispatch, 1,
       R"({"result":{"completed":1,"ok":false},"revision":3})" "\n",
       "pipeline_failed: inspect the structured result for completed steps\n"},
      {"ok as text", {"call", "layer.add", R"({"b":1,"a":[]})"}, "{\"ok\":\"true\"}\n", dispatch, 1, "", ""},
      {"reply not JSON", {"call", "layer.add", R"({"b":1,"a":[]})"}, "{\"ok\":tru}\n", dispatch, 1, "",
       "invalid_arguments: expected ident at line 1 column 10\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(socket());
    FakeService service(socket(), c.reply);
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--attach", session_file()});
    const CliRun run = cli(arguments);
    EXPECT_EQ(service.received(), c.request + "\nack\n");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    if (c.err.empty() && c.status != 0)
      EXPECT_EQ(run.err.rfind("invalid_arguments: ", 0), 0u) << run.err;
    else
      EXPECT_EQ(run.err, c.err);
  }
}

TEST_F(AttachTest, AServiceThatClosesWithoutAReply) {
  FakeService service(socket(), "");
  const CliRun run = cli({"actions", "--attach", session_file()});
  EXPECT_EQ(service.received(), "{\"method\":\"actions\"}\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ipc: GUI did not return a result\n");
}

// Nobody answers: connecting is tried for 3 seconds, then the system's error.
TEST_F(AttachTest, NoServiceBehindTheSessionFile) {
  // A socket file that no listener holds any more, as a crashed program leaves it.
  const fs::path dead = path("tavelu-dead");
  ASSERT_TRUE(left_socket(dead));

  struct Case {
    std::string name;
    fs::path pipe;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"stale session file", path("tavelu-gone"), "io: No such file or directory (os error 2)\n"},
      {"dead socket", dead, "io: Connection refused (os error 111)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto started = Clock::now();
    const CliRun run = cli({"call", "canvas.state", "{}", "--attach", session_file(session_text(c.pipe))});
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(2900));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

// A session file whose program has ended, as a killed program leaves it:
// said at once, whether its socket file stayed or not.
TEST_F(AttachTest, ASessionFileOfAnEndedProgramSaysItIsNotRunning) {
  const std::uint32_t child = ended_process_id();
  const fs::path dead = path("tavelu-dead");
  ASSERT_TRUE(left_socket(dead));
  const std::string said =
      "io: The desktop program is not running: process " + std::to_string(child) + " of the session file has ended\n";
  for (const fs::path& pipe : {dead, path("tavelu-gone")}) {
    const std::string text = "{\"version\":1,\"pid\":" + std::to_string(child) + ",\"pipe\":\"" + pipe.string() + "\"}";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"call", "canvas.state"}, std::vector<std::string>{"actions"}}) {
      SCOPED_TRACE(pipe.string() + " " + arguments[0]);
      std::vector<std::string> attached = arguments;
      attached.insert(attached.end(), {"--attach", session_file(text)});
      const CliRun run = cli(attached);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, said);
    }
  }
}

TEST_F(AttachTest, CallsEditTheDocumentOfTheRunningProgram) {
  ServiceHost host(plugins(), config(), config_home());
  ASSERT_TRUE(host.ready());
  const std::string session = (config() / "session.json").string();

  const CliRun created = cli({"call", "canvas.new", R"({"width":64,"height":48})", "--attach", session});
  ASSERT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(created.err, "");
  auto result = json::parse(created.out);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value()["result"]["width"], 64);

  const CliRun state = cli({"call", "canvas.state", "{}", "--attach", session});
  ASSERT_EQ(state.status, 0) << state.err;
  auto read = json::parse(state.out);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value()["result"]["width"], 64);
  EXPECT_EQ(read.value()["result"]["height"], 48);
  EXPECT_EQ(read.value()["revision"], result.value()["revision"]);
  // The arguments left out, as the usage text shows: "{}", not the option.
  const CliRun bare = cli({"call", "canvas.state", "--attach", session});
  EXPECT_EQ(bare.status, 0) << bare.err;
  EXPECT_EQ(bare.out, state.out);

  // Attached, the listing is one compact line.
  const CliRun listed = cli({"actions", "--attach", session});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(lines_of(listed.out).size(), 1u);
  EXPECT_NE(listed.out.find(R"("id":"canvas.state")"), std::string::npos);

  const CliRun refused = cli({"call", "no.such", "{}", "--attach", session});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "unknown_action: no.such\n");
}

}  // namespace
}  // namespace tavelu::cli::testing
