#pragma once
// Runs a plain Python client of the action service in its own process, so
// the tests talk to the service exactly as an outside program does. The
// client reads its request bytes from standard input, then connects; it
// prints lines of its own ("connected") and last the reply it read, in hex.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace tavelu::automation::testing {

// Modes: "exchange" (send, read the reply, acknowledge), "no-ack" (send,
// read the reply, close), "end-input" (send, close the sending side, read),
// "silent" (connect, say "connected", send nothing, read what comes),
// "mute" (send, then never write again: after the reply it waits for the
// service to close), "trickle" (send, then one space every 0.2 s while
// nothing comes, through the reply, until the service closes), "stamped"
// (as exchange, saying "answered" once the reply is in). The clock readings
// are the monotonic clock's: "mute" and "trickle" say "connected" with the
// reading from before they connected, then "replied" once the reply is in
// and "closed" once the service has closed its end.
inline constexpr const char* python_client_script = R"PY(
import select, socket, sys, time
path, mode = sys.argv[1], sys.argv[2]
payload = sys.stdin.buffer.read()
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.settimeout(20)
before = time.monotonic()
s.connect(path)
if mode == "silent":
    print("connected", flush=True)
else:
    if mode in ("mute", "trickle"):
        print("connected %.6f" % before, flush=True)
    s.sendall(payload)
if mode == "end-input":
    s.shutdown(socket.SHUT_WR)

def stamp(word):
    print("%s %.6f" % (word, time.monotonic()), flush=True)

def rest():
    data = b""
    try:
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    except OSError:
        pass
    return data

reply = b""
if mode == "trickle":
    replied = False
    while True:
        if select.select([s], [], [], 0.2)[0]:
            try:
                chunk = s.recv(65536)
            except OSError:
                chunk = b""
            if not chunk:
                break
            reply += chunk
        else:
            try:
                s.sendall(b" ")
            except OSError:
                reply += rest()
                break
        if not replied and reply.endswith(b"\n"):
            replied = True
            stamp("replied")
    if not replied:
        stamp("replied")
    stamp("closed")
else:
    try:
        while not reply.endswith(b"\n"):
            chunk = s.recv(65536)
            if not chunk:
                break
            reply += chunk
    except ConnectionResetError:
        pass
    except socket.timeout:
        print("no reply in 20 s", flush=True)
if mode == "stamped":
    stamp("answered")
if mode in ("exchange", "silent", "stamped"):
    try:
        s.sendall(b"ack\n")
    except OSError:
        pass
if mode == "mute":
    stamp("replied")
    rest()
    stamp("closed")
s.close()
print(reply.hex(), flush=True)
)PY";

inline std::string from_hex(const std::string& hex) {
  auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
  return bytes;
}

class PythonClient {
 public:
  // `as_uid`: run under that user and group (through setpriv; needs root).
  PythonClient(const std::filesystem::path& socket, const std::string& mode, std::optional<unsigned> as_uid = {}) {
    std::vector<std::string> args;
    if (as_uid) {
      const std::string id = std::to_string(*as_uid);
      args = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
    }
    for (const char* arg : {"/usr/bin/python3", "-c", python_client_script}) args.emplace_back(arg);
    args.push_back(socket.string());
    args.push_back(mode);
    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // Another user may not be able to enter the test's folder.
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    input_ = input[1];
    output_ = output[0];
  }
  PythonClient(const PythonClient&) = delete;
  PythonClient& operator=(const PythonClient&) = delete;
  ~PythonClient() {
    close_input();
    if (output_ >= 0) ::close(output_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0; }

  // The request bytes; the client connects once they are all written.
  void send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = ::write(input_, bytes.data() + done, bytes.size() - done);
      if (count <= 0) break;
      done += static_cast<std::size_t>(count);
    }
    close_input();
  }

  // One line the client printed, without its line feed (empty at its end).
  std::string read_line() {
    std::string line;
    char c;
    while (::read(output_, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }

  // The reply the client read: the last line it prints.
  std::string reply() {
    close_input();
    std::string line = read_line();
    std::string next;
    while (!(next = read_line()).empty()) line = next;
    if (pid_ > 0) {
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    return line.find(' ') == std::string::npos ? from_hex(line) : line;
  }

 private:
  void close_input() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

// Sends `request` in `mode` and returns the reply the client read.
inline std::string request_reply(const std::filesystem::path& socket, const std::string& request,
                            const std::string& mode = "exchange") {
  PythonClient client(socket, mode);
  client.send(request);
  return client.reply();
}

}  // namespace tavelu::automation::testing
