#include "automation/action_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "automation/endpoint_file.h"
#include "automation/fake_frame.h"
#include "automation/python_client.h"
#include "platform/process.h"
#include "temp_folder.h"

namespace tavelu::automation {
namespace {

namespace fs = std::filesystem;
using testing::FakeFrame;
using testing::PythonClient;
using testing::request_reply;

std::string error_reply(const std::string& code, const std::string& message) {
  return "{\"error\":{\"code\":\"" + code + "\",\"message\":\"" + message + "\"},\"ok\":false}\n";
}

// What the frame answers: a one-entry listing, {"id":3} for layer.add, and
// a revision conflict for anything else.
Answer frame_answer(const Request& request) {
  if (request.method == RequestMethod::actions) return Answer(json::Value::array({json::Value{{"id", "layer.add"}}}));
  if (request.action.action == "layer.add") return Answer(json::Value{{"id", 3}});
  return fail(new_action_error("revision_conflict", "Document revision changed"));
}

// The reading of a client's line "<word> <seconds>"; not a number when the
// line is another.
double stamp(const std::string& line, const std::string& word) {
  const bool stamped = line.starts_with(word + " ");
  EXPECT_TRUE(stamped) << "expected " << word << ", read: " << line;
  return stamped ? std::stod(line.substr(word.size() + 1)) : std::nan("");
}

std::string contents(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

class ActionServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-service");
    ASSERT_FALSE(folder_.empty());
    socket_ = folder_ / "tavelu-1-2-0";
    config_dir_ = folder_ / "config";
    frame_ = std::make_unique<FakeFrame>();
    frame_->set_answer(frame_answer);
  }
  void TearDown() override {
    service_.reset();
    frame_.reset();
    fs::remove_all(folder_);
  }

  ServiceTimings quick() const {
    ServiceTimings timings;
    timings.io_timeout = std::chrono::seconds(10);
    timings.request_timeout = std::chrono::seconds(10);
    timings.idle_timeout = std::chrono::seconds(2);
    timings.reachability_interval = std::chrono::milliseconds(50);
    return timings;
  }

  void start(ServiceTimings timings) {
    ActionServiceOptions options;
    options.config_dir = config_dir_;
    options.pipe_name = socket_;
    options.timings = timings;
    options.request_redraw = frame_->redraw();
    auto started = start_action_service(options);
    ASSERT_TRUE(started.ok()) << started.error().message;
    service_ = std::move(started).value();
    frame_->attach(service_->requests());
  }

  fs::path folder_;
  fs::path socket_;
  fs::path config_dir_;
  std::unique_ptr<FakeFrame> frame_;
  std::unique_ptr<ActionService> service_;
};

// One line in, the frame's answer or the pipe layer's own error out; the
// listener goes on to the next client after each.
TEST_F(ActionServiceTest, RequestLinesGetTheirReplies) {
  start(quick());
  const std::string exact = [] {
    std::string line = "{\"method\":\"actions\"}";
    line.resize(8'388'608 - 1, ' ');
    return line + "\n";
  }();
  struct Case {
    const char* name;
    std::string request;
    std::string reply;
    const char* mode = "exchange";
  };
  const Case cases[] = {
      {"listing", "{\"method\":\"actions\"}\n", "{\"data\":[{\"id\":\"layer.add\"}],\"ok\":true}\n"},
      {"dispatch", "{\"method\":\"dispatch\",\"action\":{\"action\":\"layer.add\",\"args\":{}}}\n",
       "{\"data\":{\"id\":3},\"ok\":true}\n"},
      {"action error", "[\"dispatch\",[\"layer.merge\",{},9]]\n",
       error_reply("revision_conflict", "Document revision changed")},
      {"last line without a line feed", "{\"method\":\"actions\"}", "{\"data\":[{\"id\":\"layer.add\"}],\"ok\":true}\n",
       "end-input"},
      {"no acknowledgement", "{\"method\":\"actions\"}\n", "{\"data\":[{\"id\":\"layer.add\"}],\"ok\":true}\n",
       "no-ack"},
      {"unknown method", "{\"method\":\"list\"}\n",
       error_reply("invalid_arguments", "unknown variant `list`, expected `actions` or `dispatch` at line 1 column 16")},
      {"missing action", "{\"method\":\"dispatch\"}\n", error_reply("invalid_arguments", "missing field `action`")},
      {"unknown member of the action", "{\"method\":\"dispatch\",\"action\":{\"action\":\"layer.add\",\"extra\":1}}\n",
       error_reply("invalid_arguments",
                   "unknown field `extra`, expected one of `action`, `args`, `expected_revision`")},
      {"repeated argument key",
       "{\"method\":\"dispatch\",\"action\":{\"action\":\"layer.add\",\"args\":{\"x\":1,\"x\":2}}}\n",
       error_reply("invalid_arguments", "duplicate field `x` at line 1 column 69")},
      {"repeated key of a listing's ignored member", "{\"method\":\"actions\",\"x\":{\"a\":1,\"a\":2}}\n",
       "{\"data\":[{\"id\":\"layer.add\"}],\"ok\":true}\n"},
      {"whitespace only", " \t\n", error_reply("invalid_arguments", "EOF while parsing a value at line 2 column 0")},
      {"empty", "", error_reply("ipc", "Empty request"), "end-input"},
      {"not UTF-8", "{\"method\":\"actions\",\"x\":\"\xff\"}\n",
       error_reply("io", "invalid UTF-8 sequence at byte 25")},
      {"deep nesting", std::string(1'000'000, '[') + "\n",
       error_reply("invalid_arguments", "invalid type: sequence, expected variant identifier at line 1 column 1")},
      {"8 MiB with its line feed", exact, "{\"data\":[{\"id\":\"layer.add\"}],\"ok\":true}\n"},
      {"one byte more", " " + exact, error_reply("io", "message exceeds 8 MB")},
  };
  for (const Case& c : cases) EXPECT_EQ(request_reply(socket_, c.request, c.mode), c.reply) << c.name;

  // Only the lines that read as requests reached the frame, as read.
  const auto seen = frame_->requests_seen();
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen[1].method, RequestMethod::dispatch);
  EXPECT_EQ(seen[1].action.action, "layer.add");
  EXPECT_EQ(seen[2].action.expected_revision, 9u);
}

TEST_F(ActionServiceTest, FrameThatDoesNotAnswer) {
  ServiceTimings timings = quick();
  timings.request_timeout = std::chrono::milliseconds(200);
  start(timings);
  const std::string request = "{\"method\":\"actions\"}\n";
  const std::string unknown = error_reply("timeout_unknown", "GUI request timed out; query state before retrying");
  frame_->set_behaviour(FakeFrame::Behaviour::hold);
  EXPECT_EQ(request_reply(socket_, request), unknown) << "no answer in time";
  frame_->set_behaviour(FakeFrame::Behaviour::drop_reply);
  EXPECT_EQ(request_reply(socket_, request), unknown) << "reply channel dropped unanswered";
  frame_.reset();
  EXPECT_EQ(request_reply(socket_, request), error_reply("closed", "GUI is closed")) << "frame gone";
}

// One client that connects and says nothing is dropped after the idle
// time-out, and the client queued behind it is served.
TEST_F(ActionServiceTest, SilentClientDoesNotLockOthersOut) {
  ServiceTimings timings = quick();
  timings.io_timeout = std::chrono::minutes(10);
  timings.idle_timeout = std::chrono::milliseconds(300);
  start(timings);
  PythonClient silent(socket_, "silent");
  silent.send("");
  ASSERT_EQ(silent.read_line(), "connected");
  EXPECT_EQ(request_reply(socket_, "{\"method\":\"actions\"}\n"), "{\"data\":[{\"id\":\"layer.add\"}],\"ok\":true}\n");
  EXPECT_EQ(silent.reply(), error_reply("io", "Pipe I/O timed out"));
}

// A client that fails to send its request is answered when its limit has
// passed and closed then: it holds the one-at-a-time service for that limit,
// not for a second one spent waiting for an acknowledgement (which a client
// that trickles bytes would keep going for another whole time-out). Every
// reading is a client's own monotonic clock: the failing one's from before
// it connected, once its reply was in and once the service had closed its
// end; the next one's once its reply was in.
TEST_F(ActionServiceTest, ClientThatFailsItsRequestHoldsOthersForOneLimit) {
  ServiceTimings timings = quick();
  timings.io_timeout = std::chrono::seconds(4);
  start(timings);
  const double idle = std::chrono::duration<double>(timings.idle_timeout).count();
  const double io = std::chrono::duration<double>(timings.io_timeout).count();
  struct Case {
    const char* name;
    const char* mode;
    std::string request;
    double limit;  // the one that ends the failing client's request
  };
  const Case cases[] = {
      {"connects and never sends a byte", "mute", "", idle},
      {"half a request, then silence", "mute", "{\"method\":", idle},
      // Each byte comes well within the idle limit; the line never ends.
      {"a byte at a time", "trickle", "", io},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PythonClient failing(socket_, c.mode);
    failing.send(c.request);
    const double connected = stamp(failing.read_line(), "connected");
    PythonClient next(socket_, "stamped");
    next.send("{\"method\":\"actions\"}\n");
    const double answered = stamp(next.read_line(), "answered");
    EXPECT_EQ(next.reply(), "{\"data\":[{\"id\":\"layer.add\"}],\"ok\":true}\n");
    const double replied = stamp(failing.read_line(), "replied");
    const double closed = stamp(failing.read_line(), "closed");
    EXPECT_EQ(failing.reply(), error_reply("io", "Pipe I/O timed out"));
    // The failing client was served first and had its whole limit ...
    EXPECT_GE(replied - connected, c.limit);
    EXPECT_GE(answered - connected, c.limit);
    // ... was closed with its reply, not a second limit later ...
    EXPECT_LT(closed - replied, c.limit / 2);
    // ... and the call behind it was answered well before twice the limit.
    EXPECT_LT(answered - connected, 1.5 * c.limit);
  }
}

TEST_F(ActionServiceTest, ClientOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "running a client under another uid needs root (setpriv)";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "/usr/bin/setpriv is missing";
  start(quick());
  // Only for this test may others reach the socket at all, so that the peer
  // check is what refuses them.
  ASSERT_EQ(::chmod(folder_.c_str(), 0711), 0);
  ASSERT_EQ(::chmod(socket_.c_str(), 0666), 0);
  PythonClient other(socket_, "exchange", 65534u);
  ASSERT_TRUE(other.started());
  other.send("{\"method\":\"actions\"}\n");
  EXPECT_EQ(other.reply(), "") << "closed unanswered";
  EXPECT_TRUE(frame_->requests_seen().empty());
  EXPECT_EQ(request_reply(socket_, "{\"method\":\"actions\"}\n"), "{\"data\":[{\"id\":\"layer.add\"}],\"ok\":true}\n");
}

TEST_F(ActionServiceTest, EndpointFileWhileServing) {
  start(quick());
  struct stat status {};
  ASSERT_EQ(::lstat(socket_.c_str(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  const fs::path endpoint = config_dir_ / "session.json";
  EXPECT_EQ(contents(endpoint), "{\n  \"version\": 1,\n  \"pid\": " + std::to_string(platform::current_process_id()) +
                                    ",\n  \"pipe\": \"" + socket_.string() + "\"\n}");
  EXPECT_FALSE(fs::exists(config_dir_ / "session.json.tmp"));
  service_->stop();
  EXPECT_FALSE(fs::exists(endpoint));
  EXPECT_FALSE(fs::exists(socket_));
}

TEST_F(ActionServiceTest, EndpointFileOfAnotherInstanceIsLeft) {
  start(quick());
  const fs::path endpoint = config_dir_ / "session.json";
  const std::string other = endpoint_text(Endpoint{1, 7, (folder_ / "tavelu-7-8-0").string()}).value();
  std::ofstream(endpoint, std::ios::binary | std::ios::trunc) << other;
  service_->stop();
  EXPECT_EQ(contents(endpoint), other);
}

TEST_F(ActionServiceTest, NameInUseFailsToStart) {
  start(quick());
  ActionServiceOptions options;
  options.pipe_name = socket_;
  options.timings = quick();
  auto second = start_action_service(options);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), new_action_error("ipc", "Address already in use (os error 98)"));
}

// A service whose socket has been taken away, and cannot be made again,
// withdraws its endpoint file and says why instead of advertising a socket
// nobody answers on.
TEST_F(ActionServiceTest, ServiceThatCannotGoOnWithdrawsItsEndpoint) {
  start(quick());
  ASSERT_TRUE(fs::exists(config_dir_ / "session.json"));
  ASSERT_TRUE(fs::remove(socket_));
  std::ofstream(socket_) << "not a socket";
  std::optional<ActionError> failure;
  for (int i = 0; i < 2000 && !failure; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    failure = service_->failure();
  }
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, new_action_error("ipc", "Address already in use (os error 98)"));
  EXPECT_FALSE(fs::exists(config_dir_ / "session.json"));
  EXPECT_EQ(contents(socket_), "not a socket");
}

// A socket file removed under a running service is made again.
TEST_F(ActionServiceTest, RemovedSocketIsMadeAgain) {
  start(quick());
  ASSERT_TRUE(fs::remove(socket_));
  for (int i = 0; i < 2000 && !fs::exists(socket_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(request_reply(socket_, "{\"method\":\"actions\"}\n"), "{\"data\":[{\"id\":\"layer.add\"}],\"ok\":true}\n");
  EXPECT_FALSE(service_->failure().has_value());
}

TEST_F(ActionServiceTest, StopEndsTheServiceWhileAClientWaits) {
  ServiceTimings timings = quick();
  timings.io_timeout = std::chrono::minutes(10);
  timings.idle_timeout = std::chrono::minutes(10);
  start(timings);
  PythonClient silent(socket_, "silent");
  silent.send("");
  ASSERT_EQ(silent.read_line(), "connected");
  // Stopping returns once the thread has seen the flag, in the middle of
  // the client's read.
  service_->stop();
  EXPECT_EQ(silent.reply(), "");
  EXPECT_FALSE(fs::exists(socket_));
}


// A service that had not started when the wait gave up is stopped and its
// thread joined before the start reports the time-out: its socket is gone
// and no endpoint file names it.
TEST_F(ActionServiceTest, AStartThatTimesOutLeavesNothingServing) {
  bool timed_out = false;
  for (int attempt = 0; attempt < 50 && !timed_out; ++attempt) {
    ActionServiceOptions options;
    options.config_dir = config_dir_;
    options.pipe_name = socket_;
    options.timings = quick();
    options.startup_wait = std::chrono::milliseconds(0);
    auto started = start_action_service(options);
    if (started.ok()) continue;  // the thread won the race; try again
    EXPECT_EQ(started.error(), new_action_error("ipc", "Local action service startup timed out"));
    timed_out = true;
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket_)));
    EXPECT_FALSE(fs::exists(config_dir_ / "session.json"));
  }
  EXPECT_TRUE(timed_out);
}

}  // namespace
}  // namespace tavelu::automation
