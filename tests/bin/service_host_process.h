#pragma once
// The service of a runtime in another process, as a desktop program runs
// it: the tests' service host over the given plugin and configuration
// folders, which writes "session.json" in the configuration folder and
// serves until this object goes.

#include <unistd.h>

#include <string>

#include "cli_process.h"

namespace tavelu::cli::testing {

class ServiceHost {
 public:
  ServiceHost(const fs::path& plugins, const fs::path& config, const fs::path& config_home) {
    child_ = start_child(TAVELU_SERVICE_HOST,
                         {"--plugins", plugins.string(), "--config-dir", config.string()}, config_home);
    std::string line;
    char byte = 0;
    while (child_.pid > 0 && ::read(child_.out, &byte, 1) == 1 && byte != '\n') line += byte;
    ready_ = line == "ready";
  }
  ~ServiceHost() {
    ::close(child_.in);
    if (child_.pid > 0) wait_child(child_.pid);
    ::close(child_.out);
    ::close(child_.err);
  }
  bool ready() const { return ready_; }

 private:
  Child child_;
  bool ready_ = false;
};

}  // namespace tavelu::cli::testing
