/*
 * Turns SIGTERM and SIGINT into reads on a thread of its own, so the callback runs as ordinary
 * code and not inside a signal handler. Starting blocks the signals, opens a signalfd for them and
 * an eventfd for stopping, and then starts the thread, which polls both. The destructor writes to
 * the eventfd and joins before the descriptors are closed.
 */
#include "platform/termination_signals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/process.h"

namespace tavelu::platform {

namespace {

constexpr const char* signal_thread_name = "tavelu-signals";

std::string system_text(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error) + " (os error " + std::to_string(error) + ")";
}

sigset_t termination_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

struct TerminationSignals::State {
  int signals = -1;  // the signalfd of both signals
  int stop = -1;     // an eventfd the destructor writes
  std::thread thread;

  // The thread must be joined or detached before this runs: it polls these descriptors, and
  // destroying a std::thread that is still joinable ends the process.
  ~State() {
    if (stop >= 0) ::close(stop);
    if (signals >= 0) ::close(signals);
  }
};

namespace {

void take_signals(int signals, int stop, const std::function<void()>& on_signal) {
  name_current_thread(signal_thread_name);
  for (;;) {
    pollfd waits[2] = {{signals, POLLIN, 0}, {stop, POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Stop is tested first, so when both are ready the callback is not run again.
    if ((waits[1].revents & POLLIN) != 0) return;
    if ((waits[0].revents & POLLIN) == 0) continue;
    signalfd_siginfo info{};
    if (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info) && on_signal) on_signal();
  }
}

}  // namespace

Result<std::unique_ptr<TerminationSignals>, std::string> TerminationSignals::start(std::function<void()> on_signal) {
  const sigset_t set = termination_set();
  // Blocking comes before the signalfd, since a signal that is not blocked takes its usual action
  // instead of waiting to be read.
  if (const int error = ::pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0)
    return fail(system_text("The termination signals could not be blocked", error));
  auto state = std::make_unique<State>();
  state->signals = ::signalfd(-1, &set, SFD_CLOEXEC);
  // From here on, a failed return destroys `state`, which closes whichever descriptors were
  // opened.
  if (state->signals < 0) return fail(system_text("The termination signals could not be taken", errno));
  state->stop = ::eventfd(0, EFD_CLOEXEC);
  if (state->stop < 0) return fail(system_text("The termination signals could not be taken", errno));
  try {
    state->thread = std::thread(take_signals, state->signals, state->stop, std::move(on_signal));
  } catch (const std::system_error& error) {
    return fail(system_text("The termination signals could not be taken", error.code().value()));
  }
  return std::unique_ptr<TerminationSignals>(new TerminationSignals(std::move(state)));
}

TerminationSignals::TerminationSignals(std::unique_ptr<State> state) : state_(std::move(state)) {}

TerminationSignals::~TerminationSignals() {
  const std::uint64_t one = 1;
  if (::write(state_->stop, &one, sizeof one) < 0) {
    // Nothing can wake the thread: it is left to end with the process.
    state_->thread.detach();
    // Given up on purpose: destroying the state would close descriptors the detached thread is
    // still polling.
    state_.release();
    return;
  }
  state_->thread.join();
}

}  // namespace tavelu::platform
