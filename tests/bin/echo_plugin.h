#pragma once
// The echo plugin installed as a package of the test's plugin folder: its
// one native action "echo.answer" answers the arguments it was given.

#include <filesystem>
#include <string>

#include "cli_process.h"

namespace tavelu::cli::testing {

inline void install_echo_plugin(const fs::path& plugins) {
  const fs::path package = plugins / "echo";
  fs::create_directories(package);
  fs::copy_file(TAVELU_ECHO_PLUGIN, package / fs::path(TAVELU_ECHO_PLUGIN).filename());
  write_file(package / "manifest.json",
             R"({"api_version":1,"id":"echo","name":"Echo","library":")" +
                 fs::path(TAVELU_ECHO_PLUGIN).filename().string() +
                 R"(","actions":[{"id":"echo.answer","title":"Answer","native":"answer"}]})");
}

}  // namespace tavelu::cli::testing
