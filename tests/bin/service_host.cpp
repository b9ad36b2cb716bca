// A stand-in for the desktop program in the attach tests: the headless
// runtime of the console program behind the local action service. It
// takes the console's --plugins and --config-dir, writes "session.json" in
// the configuration folder, prints "ready" and answers requests until its
// standard input closes.

#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include "automation/action_service.h"
#include "automation/request_answering.h"
#include "bin/command_line.h"
#include "bin/headless_runtime.h"

int main(int argc, char** argv) {
  using namespace tavelu;
  const cli::CommandLine command_line = cli::CommandLine::from_main(argc, argv);
  auto runtime = cli::start_headless_runtime(cli::headless_paths(command_line), stderr);
  if (!runtime.ok()) {
    std::fprintf(stderr, "%s\n", runtime.error().c_str());
    return 1;
  }
  automation::ActionServiceOptions options;
  options.config_dir = std::string(command_line.option_value(cli::config_dir_option).value_or(""));
  auto service = automation::start_action_service(options);
  if (!service.ok()) {
    std::fprintf(stderr, "%s: %s\n", service.error().code.c_str(), service.error().message.c_str());
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    pollfd input{0, POLLIN, 0};
    if (::poll(&input, 1, 2) > 0) {
      char byte;
      if (::read(0, &byte, 1) <= 0) break;
    }
    automation::answer_queued_requests((*runtime)->session, (*service)->requests());
  }
  (*service)->stop();
  return 0;
}
