// SIGTERM and SIGINT reach the program's own handler instead of ending it:
// each is sent to a process of its own (a death test), which reports with
// its exit code that the handler ran and that it is still alive.
#include "platform/termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace tavelu::platform {
namespace {

constexpr int handled = 7;

[[noreturn]] void send_and_wait(int signal) {
  std::mutex mutex;
  std::condition_variable taken;
  int count = 0;
  auto started = TerminationSignals::start([&] {
    std::lock_guard lock(mutex);
    ++count;
    taken.notify_all();
  });
  if (!started.ok()) std::_Exit(2);
  ::kill(::getpid(), signal);
  ::kill(::getpid(), signal);
  std::unique_lock lock(mutex);
  const bool answered = taken.wait_for(lock, std::chrono::seconds(30), [&] { return count >= 1; });
  lock.unlock();
  started.value().reset();
  std::_Exit(answered ? handled : 3);
}

TEST(TerminationSignals, EachIsTakenByTheHandlerAndTheProcessLivesOn) {
  const std::string style = ::testing::FLAGS_gtest_death_test_style;
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(send_and_wait(signal), ::testing::ExitedWithCode(handled), "");
  }
  ::testing::FLAGS_gtest_death_test_style = style;
}

}  // namespace
}  // namespace tavelu::platform
