/*
 * Runs real programs (sh, printf, sleep) and checks what the launcher reports about them.
 * run_program takes an argument list and gives back status and output together, while
 * ChildProcess::start gives a handle that the tests wait on, signal and read in turn. Two tests
 * put the shell in a process group of its own with a sleeper in the background. One of them reads
 * the sleeper's id from the captured output and polls the kernel until that process no longer
 * runs.
 */
#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <thread>

#include "ended_process.h"
#include "temp_folder.h"

namespace tavelu::platform {
namespace {

// Whether the process exists and has not ended (a zombie has ended).
bool running_process(pid_t pid) {
  // No state at all means the kernel knows no such process, so a collected process and a zombie
  // both give false.
  const std::optional<char> state = process_state(pid);
  return state && *state != 'Z';
}

TEST(ChildProcess, ArgumentsReachTheProgramAsWrittenNeverThroughAShell) {
  const std::filesystem::path folder = make_temp_folder("tavelu-child");
  ASSERT_FALSE(folder.empty());
  const std::string marker = (folder / "marker").string();
  // Each of these would run or expand something if a shell read it.
  const std::vector<std::string> texts = {"$(touch " + marker + ")", "`touch " + marker + "`", "a; touch " + marker,
                                          "*", "$HOME", "two  spaces", "quote\"s'", ""};
  // printf reuses its format for every further argument, so eight texts give eight bracketed lines
  // and the empty text shows up as "[]". The backslash and n travel as two characters, which
  // printf itself turns into a line end.
  std::vector<std::string> argv{"printf", "[%s]\\n"};
  argv.insert(argv.end(), texts.begin(), texts.end());
  const auto ran = run_program(argv);
  ASSERT_TRUE(ran.ok()) << ran.error().text;
  EXPECT_TRUE(ran->status.success());
  std::string expected;
  for (const std::string& text : texts) expected += "[" + text + "]\n";
  EXPECT_EQ(ran->output, expected);
  // Had a shell read one of the three touch texts, this file would now exist.
  EXPECT_FALSE(std::filesystem::exists(marker));
  std::filesystem::remove_all(folder);
}

TEST(ChildProcess, ExitCodesSignalsAndMissingPrograms) {
  const auto failed = run_program({"sh", "-c", "exit 5"});
  ASSERT_TRUE(failed.ok());
  EXPECT_TRUE(failed->status.exited);
  EXPECT_EQ(failed->status.code, 5);
  // $$ is the shell's own id, so the shell ends by the signal. With exited false, code holds the
  // signal number instead of an exit code.
  const auto killed = run_program({"sh", "-c", "kill -TERM $$"});
  ASSERT_TRUE(killed.ok());
  EXPECT_FALSE(killed->status.exited);
  EXPECT_EQ(killed->status.code, SIGTERM);
  EXPECT_FALSE(run_program({"tavelu-no-such-program"}).ok());
  EXPECT_FALSE(run_program({"/nonexistent/program"}).ok());
  EXPECT_FALSE(run_program({}).ok());
  EXPECT_EQ(find_program_on_path("tavelu-no-such-program"), std::nullopt);
  // A name with a slash is a path, not something to look up, so even a name beginning with "sh"
  // finds nothing.
  EXPECT_EQ(find_program_on_path("sh/x"), std::nullopt);
  ASSERT_TRUE(find_program_on_path("sh").has_value());
  EXPECT_TRUE(find_program_on_path("sh")->is_absolute());
}

TEST(ChildProcess, WhatALeaderLeavesInItsGroupEndsWithIt) {
  // The leader starts a sleeper in the background, names it and exits.
  auto child = ChildProcess::start({"sh", "-c", "sleep 30 & printf %s $!"},
                                   {.environment = {}, .capture_output = true, .log_file = std::nullopt,
                                    .own_process_group = true});
  ASSERT_TRUE(child.ok());
  std::string named;
  // The sleeper holds the pipe open: wait for the leader alone.
  const auto status = child->wait_for(std::chrono::seconds(10));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->success());
  named = child->output();
  ASSERT_FALSE(named.empty());
  // The shell printed $!, the id of its last background process, and nothing else, so the whole
  // output is one number.
  const pid_t sleeper = static_cast<pid_t>(std::stol(named));
  // Killed with the leader's end (not our child: it may linger unreaped, as a zombie).
  for (int i = 0; i < 200 && running_process(sleeper); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(running_process(sleeper));
}

TEST(ChildProcess, AGroupEndsWithItsLeaderAndEnvironmentIsAdded) {
  auto child = ChildProcess::start({"sh", "-c", "printf %s \"$TAVELU_PROBE\"; sleep 30 & wait"},
                                   {.environment = {{"TAVELU_PROBE", "given"}},
                                    .capture_output = true,
                                    .log_file = std::nullopt,
                                    .own_process_group = true});
  ASSERT_TRUE(child.ok());
  // The shell sits in its own wait for the 30 second sleeper, so 50 ms run out first; an empty
  // result means the time passed, not that the child failed.
  EXPECT_EQ(child->wait_for(std::chrono::milliseconds(50)), std::nullopt);
  EXPECT_TRUE(child->running());
  child->send_signal(SIGTERM);
  const ExitStatus status = child->wait();
  EXPECT_FALSE(status.exited);
  EXPECT_EQ(child->output(), "given");
}

}  // namespace
}  // namespace tavelu::platform
