/*
 * Runs a program on its own Xvfb display and drives and inspects it with the X command line tools.
 * A shell script starts the server and the program and reports through files in the session's
 * folder; start polls these and builds the session from them. After that, run carries the queries
 * and input steps as short-lived tools that share the session's display and key, and the waiting
 * calls repeat such queries until a deadline. The last part makes test folders and decides when
 * they are removed.
 */
#include "support/xvfb_session.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace tavelu::test {

namespace {

// The pause between two looks at a file or a window, so that waiting does not keep a processor
// busy.
constexpr auto poll_interval = std::chrono::milliseconds(50);

// A file that is missing gives an empty string, which start takes as "not written yet".
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The number after `label` on its line of xwininfo's report.
std::optional<std::int32_t> field(const std::string& report, std::string_view label) {
  // The search is case-sensitive, so "Width:" does not match "Border width:". The stream then
  // skips the blanks and reads a sign if there is one, as for windows left of the screen.
  const std::size_t at = report.find(label);
  if (at == std::string::npos) return std::nullopt;
  std::istringstream rest(report.substr(at + label.size()));
  std::int32_t value = 0;
  if (!(rest >> value)) return std::nullopt;
  return value;
}

// The programs a test process starts keep their sockets and journals in a
// folder of this process alone: in a shared one a socket left by a killed
// program whose pid comes round again would pass for the new program's.
void use_own_runtime_folder() {
  // A static local's initializer runs once per process, even with several threads calling, so
  // later calls cost nothing and keep the same folder.
  static const bool done = [] {
    std::string name = (std::filesystem::temp_directory_path() / "tavelu-test-XXXXXX").string();
    // mkdtemp writes the chosen letters over the X's, so from here `name` is the real path. On
    // failure the environment stays as it was.
    if (::mkdtemp(name.data()) == nullptr) return false;
    ::setenv("XDG_RUNTIME_DIR", name.c_str(), 1);
    // atexit takes a plain function, which cannot capture, so the path lives in a static. Being
    // constructed before the handler is registered, it is destroyed only after the handler has
    // run.
    static const std::string kept = name;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(kept, ignored);
    });
    return true;
  }();
  (void)done;
}

}  // namespace

namespace {

// The session's shell: a key in the authority file that serves whatever
// display number the server takes; a server tried on one number after the
// other from `first` until one starts, holds the number's abstract socket
// and answers to that key (a server whose number another one holds ends
// at once, or would be reached through another's socket, so sessions side
// by side, of this file system or another, never share one), then the
// program on it; the server ends with the program. Arguments: the folder,
// the screen, the first number, the program's argv.
constexpr const char* session_script = R"sh(folder=$0
screen=$1
number=$2
shift 2
auth="$folder/xauthority"
: > "$auth"
# Any address, any display number (both empty), the session's own cookie.
echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $(mcookie)" | xauth -f "$auth" nmerge -
alive() {
  state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)
  [ -n "$state" ] && [ "$state" != Z ]
}
# Whether server $1 holds the abstract socket of display $2, which clients
# try before the socket file: else another server may take it later.
holds_abstract() {
  for inode in $(awk -v name="@/tmp/.X11-unix/X$2" '$NF == name { print $7 }' /proc/net/unix); do
    ls -l "/proc/$1/fd" 2>/dev/null | grep -q "socket:\[$inode\]" && return 0
  done
  return 1
}
tries=0
while :; do
  : > "$folder/display.number"
  # No reset when the last client goes: the check below is a client, and a
  # server resetting after it refuses the program's first connection.
  Xvfb ":$number" -displayfd 3 -auth "$auth" -screen 0 "$screen" -nolisten tcp -noreset \
    3>"$folder/display.number" 2>>"$folder/xvfb.log" &
  server=$!
  while [ ! -s "$folder/display.number" ] && alive $server; do sleep 0.05; done
  # Ours only if it answers to our key: a server of another file system
  # (its lock file out of sight) may hold the number's abstract socket,
  # which clients try first.
  if [ -s "$folder/display.number" ]; then
    holds_abstract $server $number && DISPLAY=":$number" XAUTHORITY="$auth" xwininfo -root >/dev/null 2>&1 && break
    kill $server
  fi
  wait $server
  tries=$((tries + 1))
  [ $tries -lt 100 ] || exit 97
  number=$((100 + (number + 1) % 800))
done
number=$(cat "$folder/display.number")
DISPLAY=":$number" XAUTHORITY="$auth" "$@" &
program=$!
printf '%s' $program > "$folder/display.pid"
printf ':%s' $number > "$folder/display"
wait $program
status=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
exit $status
)sh";

}  // namespace

Result<XvfbSession, std::string> XvfbSession::start(const std::vector<std::string>& argv,
                                                    const std::filesystem::path& folder,
                                                    windowing::ScreenSize screen) {
  use_own_runtime_folder();
  // The script writes this file last, as the sign that the program is running. One left from an
  // earlier session in the same folder would pass for that sign, so it goes before the start.
  const std::filesystem::path display_file = folder / "display";
  std::error_code ignored;
  std::filesystem::remove(display_file, ignored);
  std::filesystem::remove(folder / "display.number", ignored);
  // Sessions side by side start from different numbers, so that they
  // seldom try one twice.
  static std::atomic<unsigned> started{0};
  // Gives 100 to 899, the range the script wraps around in. For pid 1000, 37000 % 800 = 200, so
  // the first session tries 300 and the next 311. The counter is atomic, so sessions started from
  // several threads get different values.
  const unsigned first = 100 + (static_cast<unsigned>(::getpid()) * 37u + started++ * 11u) % 800u;
  // With `sh -c`, the words after the script become $0, $1 and $2: the folder, the screen such as
  // 1360x920x24, and the first number. After the script's shift, "$@" is the program's argv,
  // passed on without another round of quoting.
  std::vector<std::string> command{"/bin/sh", "-c", session_script, folder.string(),
                                   std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24",
                                   std::to_string(first)};
  command.insert(command.end(), argv.begin(), argv.end());
  auto child = platform::ChildProcess::start(
      command, {.environment = {}, .capture_output = false, .log_file = folder / "session.log", .own_process_group = true});
  if (!child) return fail("the session did not start: " + child.error().text);
  std::string display;
  std::optional<platform::ExitStatus> ended;
  eventually([&] {
    display = read_text(display_file);
    if (!display.empty()) return true;
    // Waiting on the child doubles as the pause between polls, and notices at once a script that
    // ends without ever writing the file.
    ended = child->wait_for(poll_interval);
    return ended.has_value();
  });
  // The script ends early with status 97 after 100 servers that did not serve; the server's own
  // messages are in xvfb.log, so both logs go into the error.
  if (ended)
    return fail("the session ended before the program started: " + read_text(folder / "session.log") +
                read_text(folder / "xvfb.log"));
  if (display.empty()) return fail(std::string("the virtual display did not come up"));
  // Complete by now, because the script writes display.pid before display. The order matters: stol
  // throws on an empty string.
  const std::string pid = read_text(folder / "display.pid");
  return XvfbSession(std::move(*child), folder, display, static_cast<pid_t>(std::stol(pid)));
}

XvfbSession::~XvfbSession() {
  if (child_.id() > 0 && child_.running()) {
    child_.send_signal(SIGTERM);
    // SIGTERM leaves five seconds for an orderly end; SIGKILL follows only when the wait brings no
    // exit status.
    if (!child_.wait_for(std::chrono::seconds(5))) child_.send_signal(SIGKILL);
  }
}

// A wait of zero only asks whether there is an exit status yet, without blocking.
bool XvfbSession::running() { return child_.running() && !child_.wait_for(std::chrono::milliseconds(0)); }

std::optional<platform::ExitStatus> XvfbSession::wait_for_exit(std::chrono::milliseconds limit) {
  return child_.wait_for(limit);
}

// The tools need both variables: the display number the script settled on, and the authority file
// whose cookie the server demands. Their messages go to tools.log, apart from the session's own
// log.
platform::ChildOptions XvfbSession::tool_options(bool capture_output) const {
  return {.environment = {{"DISPLAY", display_}, {"XAUTHORITY", (folder_ / "xauthority").string()}},
          .capture_output = capture_output,
          .log_file = folder_ / "tools.log",
          .own_process_group = false};
}

// Returns while the tool is still running, and the caller owns the process; run is the one to use
// for a tool's output or status.
Result<platform::ChildProcess, std::string> XvfbSession::start_tool(const std::vector<std::string>& argv) const {
  auto started = platform::ChildProcess::start(argv, tool_options(false));
  if (!started) return fail(argv.front() + " did not start: " + started.error().text);
  return std::move(started).value();
}

Result<std::string, std::string> XvfbSession::run(const std::vector<std::string>& argv) const {
  auto ran = platform::run_program(argv, tool_options(true));
  if (!ran) return fail(argv.front() + " did not run: " + ran.error().text);
  // Output counts only when the tool succeeded, so callers never parse the report of a failed
  // query.
  if (!ran->status.success()) return fail(argv.front() + " failed with status " + std::to_string(ran->status.code));
  return std::move(ran->output);
}

std::optional<std::uint64_t> XvfbSession::wait_for_window(std::string_view title,
                                                          std::chrono::milliseconds limit) const {
  // Built piece by piece: GCC 12 misreads the one-line concatenation.
  std::string quoted(1, '"');
  // With both quotes and the colon the whole title must match: "probe" finds neither "my probe"
  // nor "probe 2".
  quoted.append(title);
  quoted.append("\":");
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Looks once before checking the time, so even a limit of zero gets one try.
  do {
    const auto tree = run({"xwininfo", "-root", "-tree"});
    if (tree) {
      std::istringstream lines(*tree);
      std::string line;
      while (std::getline(lines, line)) {
        // "     0x400007 "TaVeLu probe": ()  1360x920+0+0  +0+0"
        const std::size_t name = line.find(quoted);
        if (name == std::string::npos) continue;
        // stoull skips the leading blanks, accepts the 0x in base 16 and stops at the blank after
        // the id: 0x400007 gives 4194311.
        const std::uint64_t id = std::stoull(line.substr(0, name), nullptr, 16);
        const auto shape = geometry(id);
        // A window is listed in the tree before it is mapped, so one not yet viewable is passed
        // over and looked at again in the next round.
        if (shape && shape->viewable) return id;
      }
    }
    std::this_thread::sleep_for(poll_interval);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

std::optional<XWindowGeometry> XvfbSession::geometry(std::uint64_t window) const {
  // The id goes out in decimal, which xwininfo accepts as well as hex. A window that is gone makes
  // the tool fail, and so gives nullopt.
  const auto report = run({"xwininfo", "-id", std::to_string(window)});
  if (!report) return std::nullopt;
  const auto x = field(*report, "Absolute upper-left X:");
  const auto y = field(*report, "Absolute upper-left Y:");
  const auto w = field(*report, "Width:");
  const auto h = field(*report, "Height:");
  // A report without one of the four numbers counts as no answer rather than as a zero.
  if (!x || !y || !w || !h) return std::nullopt;
  // X calls a window viewable only when it and all its ancestors are mapped.
  return XWindowGeometry{*x, *y, *w, *h, report->find("Map State: IsViewable") != std::string::npos};
}

std::optional<XWindowGeometry> XvfbSession::wait_for_geometry(
    std::uint64_t window, const std::function<bool(const XWindowGeometry&)>& accept,
    std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::optional<XWindowGeometry> last;
  do {
    last = geometry(window);
    if (last && accept(*last)) return last;
    std::this_thread::sleep_for(poll_interval);
  } while (std::chrono::steady_clock::now() < deadline);
  // On a timeout this is the last geometry seen, although `accept` refused it, so a caller must
  // check the result itself; nullopt means the last query failed.
  return last;
}

Result<std::string, std::string> XvfbSession::property(std::uint64_t window, std::string_view name) const {
  return run({"xprop", "-id", std::to_string(window), std::string(name)});
}

Result<void, std::string> XvfbSession::xdotool(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  auto ran = run(argv);
  if (!ran) return fail(std::move(ran).error());
  return {};
}

Result<void, std::string> XvfbSession::step(const std::vector<std::string>& arguments) const {
  // The lambda borrows `arguments`, so settle_ must call it before step returns. With settle_ set,
  // that function decides when the input is sent; without it, the input goes out directly.
  const Send send = [&] { return xdotool(arguments); };
  return settle_ ? settle_(arguments, send) : send();
}

Result<void, std::string> XvfbSession::drag(windowing::ScreenPoint from, windowing::ScreenPoint to, int steps) const {
  if (auto done = step({"mousemove", std::to_string(from.x), std::to_string(from.y)}); !done) return done;
  if (auto done = step({"mousedown", "1"}); !done) return done;
  // Multiplying before dividing keeps the whole-number steps even and ends exactly on `to`: from
  // 100 to 200 in 4 steps gives 125, 150, 175 and 200. With `steps` at 0 the button goes down and
  // up at `from`.
  for (int i = 1; i <= steps; ++i) {
    const auto x = from.x + (to.x - from.x) * i / steps;
    const auto y = from.y + (to.y - from.y) * i / steps;
    if (auto done = step({"mousemove", std::to_string(x), std::to_string(y)}); !done) return done;
  }
  return step({"mouseup", "1"});
}

Result<void, std::string> XvfbSession::click(windowing::ScreenPoint at, int button) const {
  // The move is a step of its own, so settle_ can let the program take in the pointer's new place
  // before the click.
  if (auto moved = step({"mousemove", std::to_string(at.x), std::to_string(at.y)}); !moved) return moved;
  return step({"click", std::to_string(button)});
}

Result<RgbaImage, std::string> XvfbSession::screenshot() const {
  const std::filesystem::path dump = folder_ / "screen.xwd";
  auto ran = run({"xwd", "-root", "-silent", "-out", dump.string()});
  if (!ran) return fail(std::move(ran).error());
  // read_text opens the file in binary mode, so the dump's bytes arrive unchanged.
  const std::string bytes = read_text(dump);
  std::error_code ignored;
  std::filesystem::remove(dump, ignored);
  // The span only borrows `bytes`; read_xwd copies the pixels into its own image before that
  // string is gone.
  return read_xwd(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

namespace {

// The folders the running test made: removed when it passes, kept (and
// named) when it fails or TAVELU_KEEP_TEST_FOLDERS is set.
class TestFolders final : public ::testing::EmptyTestEventListener {
 public:
  // Made on the first folder asked for, usually in the middle of a test; googletest still tells a
  // listener appended then about the end of that test.
  static TestFolders& instance() {
    static TestFolders* folders = [] {
      auto* made = new TestFolders;
      // The listener list owns it from here on.
      ::testing::UnitTest::GetInstance()->listeners().Append(made);
      return made;
    }();
    return *folders;
  }

  void add(std::filesystem::path folder) { folders_.push_back(std::move(folder)); }

  void OnTestEnd(const ::testing::TestInfo& test) override {
    const bool keep = test.result()->Failed() || std::getenv("TAVELU_KEEP_TEST_FOLDERS") != nullptr;
    for (const std::filesystem::path& folder : folders_) {
      if (keep) {
        std::fprintf(stderr, "the test's files: %s\n", folder.c_str());
      } else {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
      }
    }
    // Starts the next test with an empty list, so its outcome cannot decide over this test's
    // folders.
    folders_.clear();
  }

 private:
  std::vector<std::filesystem::path> folders_;
};

}  // namespace

std::filesystem::path desktop_test_folder(const std::filesystem::path& base, std::string_view name) {
  use_own_runtime_folder();
  std::error_code error;
  std::filesystem::create_directories(base, error);
  std::string pattern = (base / name).string() + "-XXXXXX";
  // An error from create_directories is not looked at above, because a missing base makes mkdtemp
  // fail here.
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "no folder " << pattern << ": " << std::strerror(errno);
    // This folder was not created by mkdtemp; the path only lets the caller go on after the
    // failure has been recorded.
    return base / name;
  }
  // googletest gives null when no test is running, and then no OnTestEnd would come to remove the
  // folder.
  if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
    TestFolders::instance().add(pattern);
  } else if (std::getenv("TAVELU_KEEP_TEST_FOLDERS") == nullptr) {
    // Outside a test (a benchmark): gone when the program ends.
    static std::vector<std::filesystem::path>* at_exit = [] {
      // Constructed before the handler is registered, so it still exists when the handler runs at
      // exit.
      static std::vector<std::filesystem::path> folders;
      std::atexit([] {
        for (const std::filesystem::path& folder : folders) {
          std::error_code ignored;
          std::filesystem::remove_all(folder, ignored);
        }
      });
      return &folders;
    }();
    at_exit->push_back(pattern);
  }
  return pattern;
}

}  // namespace tavelu::test
