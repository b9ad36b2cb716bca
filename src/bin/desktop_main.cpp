// The desktop program `tavelu`: the real window system, the main window,
// the App over them, and the frame loop until the window closes. SIGTERM
// and SIGINT close the window as a close without the unsaved-changes
// question would. A start failure or a preview that wrote no file ends with
// the message on standard error and status 1.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/utf8.h"
#include "configuration/config_directory.h"
#include "desktop/app/app.h"
#include "desktop/app/update.h"
#include "desktop/windows/native/native_windows.h"
#include "platform/process.h"
#include "platform/termination_signals.h"
#include "windowing/glfw_window_system.h"

namespace {

using namespace tavelu;

constexpr std::chrono::seconds writer_finish_limit{10};

int start_failure(const std::string& message) {
  std::fprintf(stderr, "TaVeLu Failed to Start: %s\n", message.c_str());
  return 1;
}

std::optional<std::filesystem::path> program_folder() {
  auto executable = platform::executable_path();
  if (!executable.ok() || !executable->has_parent_path()) return std::nullopt;
  return executable->parent_path();
}

// The writer is never joined, but the files of jobs it still holds are
// written before the process ends.
void let_capture_writer_finish(const std::shared_ptr<desktop::CaptureWriterShared>& writer) {
  if (writer == nullptr) return;
  {
    std::lock_guard lock(writer->receiver_mutex);
    if (writer->job_receiver.has_value()) return;  // never started
  }
  const auto deadline = std::chrono::steady_clock::now() + writer_finish_limit;
  while (writer->running.load() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  for (const std::string& argument : arguments) {
    if (!is_valid_utf8(argument)) return start_failure(std::string(non_utf8_argument_text));
  }
  // Taken before any other thread starts, so that none of them is ended by
  // the signals; a signal before the window loop runs is answered in its
  // first frame.
  std::atomic<bool> end_asked{false};
  std::atomic<ui::Waker*> signal_waker{nullptr};
  auto signals = platform::TerminationSignals::start([&end_asked, &signal_waker] {
    end_asked.store(true);
    if (ui::Waker* waker = signal_waker.load()) waker->wake();
  });
  std::unique_ptr<platform::TerminationSignals> signal_thread;
  if (signals.ok()) {
    signal_thread = std::move(signals).value();
  } else {
    std::fprintf(stderr, "%s\n", signals.error().c_str());
  }
  auto created = windowing::GlfwWindowSystem::create();
  if (!created.ok()) return start_failure(created.error());
  std::unique_ptr<windowing::GlfwWindowSystem> system = std::move(created).value();
  windowing::GlfwWindowSystem& windows = *system;
  signal_waker.store(&windows.waker());
  windowing::NativeWindow* main_window = windows.open_window(windowing::WindowOptions{.title = "TaVeLu"});
  if (main_window == nullptr) return start_failure("The main window could not be opened");
  const windowing::WindowHandle main_handle = main_window->handle();
  std::unique_ptr<windowing::DialogService> dialogs = windows.make_dialogs(nullptr);

  auto app = std::make_unique<desktop::App>(desktop::AppEnvironment{
      .windows = windows,
      .main_window = *main_window,
      .dialogs = *dialogs,
      .arguments = arguments,
      .program_folder = program_folder(),
      .default_config_dir = configuration::default_config_directory(),
      .capture_threads = desktop::system_capture_thread_starter(),
      .teardown_observer = {},
  });
  windows.run([&](windowing::NativeWindow& window, const ui::FrameInput& input) {
    if (window.handle() == main_handle) {
      if (end_asked.exchange(false)) desktop::close_without_question(*app);
      desktop::update(*app, window, input);
    } else {
      desktop::show_native_window_body(*app, window, input);
    }
  }, main_handle);
  desktop::on_exit(*app);
  const std::optional<std::string> failure = app->exit_failure;
  std::shared_ptr<desktop::CaptureWriterShared> writer =
      app->captures.writer ? app->captures.writer->shared : nullptr;
  app.reset();
  let_capture_writer_finish(writer);
  writer.reset();
  dialogs.reset();
  // No wake after this: the window system goes next.
  signal_thread.reset();
  system.reset();
  if (failure) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    return 1;
  }
  return 0;
}
