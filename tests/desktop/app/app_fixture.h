#pragma once
// A desktop App over the window system double: a main window, scripted
// dialogs, a configuration folder and a runtime folder (sockets, journals)
// of its own, and headless frames that run the update step the way the
// program's loop does.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/app/app.h"
#include "desktop/app/update.h"
#include "i18n/thread_translation.h"
#include "support/fake_window_system.h"
#include "support/headless_frames.h"
#include "scoped_environment.h"
#include "temp_folder.h"
#include "ui/fonts/font_set.h"
#include "ui/widgets/widget_style.h"
#include "windowing/glyph_baker.h"
#include "windowing/scripted_dialogs.h"

namespace tavelu::desktop {

struct AppHarness {
  // `display`: the main window's size in points (the program's default
  // window unless a test asks for another).
  explicit AppHarness(std::string_view name, ImVec2 display = ImVec2(1360, 920)) : ui(display) {
    folder = make_temp_folder(name);
    config = folder / "config";
    // What other programs of this user left there is not this test's.
    runtime_folder = folder / "run";
    std::filesystem::create_directory(runtime_folder);
    std::filesystem::permissions(runtime_folder, std::filesystem::perms::owner_all);
    runtime.emplace("XDG_RUNTIME_DIR", runtime_folder.string());
    main = windows.open_window(windowing::WindowOptions{.title = "TaVeLu"});
  }
  ~AppHarness() {
    app.reset();
    // The App sets the thread's language from its settings; the next test
    // on this thread starts in English.
    i18n::set_current_language(i18n::Language::en);
    // The widget style is the process's: it must not keep fonts of this
    // harness's atlas for the next one.
    if (windows.keep_font_edits) {
      // Characters its frames drew and no frame took are not the next one's.
      ui::forget_unbaked_glyphs();
      ui::WidgetStyle style = ui::widget_style();
      style.strong = style.monospace = style.icons = nullptr;
      ui::set_widget_style(style);
    }
    runtime.reset();
    std::filesystem::remove_all(folder);
  }
  AppHarness(const AppHarness&) = delete;
  AppHarness& operator=(const AppHarness&) = delete;

  AppEnvironment environment(std::vector<std::string> options) {
    std::vector<std::string> arguments{"tavelu", "--config-dir", config.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return AppEnvironment{.windows = windows,
                          .main_window = *main,
                          .dialogs = dialogs,
                          .arguments = std::move(arguments),
                          .program_folder = std::filesystem::path(TAVELU_BINARY_DIR "/bin"),
                          .default_config_dir = folder / "default-config",
                          .capture_threads = system_capture_thread_starter(),
                          .teardown_observer = {}};
  }
  App& start(std::vector<std::string> options = {}) {
    app = std::make_unique<App>(environment(std::move(options)));
    return *app;
  }
  App& start_with(AppEnvironment chosen) {
    app = std::make_unique<App>(std::move(chosen));
    return *app;
  }
  // Called before `start`: the fonts the App installs (the system's,
  // found through fontconfig) are built into the frames' atlas between
  // frames, as the program's window system does; without it the frames draw
  // with the toolkit's default font.
  void use_program_fonts() { windows.keep_font_edits = true; }
  void frame() {
    for (const auto& edit : windows.take_font_edits()) {
      if (edit.whole)
        ui.edit_fonts(edit.whole);
      else
        ui.patch_fonts(edit.patch);
    }
    ui.frame([this](const ui::FrameInput& input) { update(*app, *main, input); });
    // As the window system does: a frame drawn while the fonts wait to be
    // built again is not shown.
    last_frame_shown = !windows.whole_font_edit_pending();
    // The glyphs this frame asked for are done before the next frame (a
    // test that holds the baker sees frames while they wait).
    if (app && app->frame.fonts.baker) (void)app->frame.fonts.baker->wait_until_idle(std::chrono::seconds(30));
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  test::FakeWindow& main_window() { return *windows.fake(main->handle()); }
  test::FakeClock& clock() { return windows.fake_clock(); }

  std::filesystem::path folder;
  std::filesystem::path config;
  std::filesystem::path runtime_folder;
  std::optional<ScopedEnvironment> runtime;
  test::FakeWindowSystem windows;
  windowing::NativeWindow* main = nullptr;
  bool last_frame_shown = true;
  windowing::ScriptedDialogs dialogs;
  test::HeadlessUi ui;
  std::unique_ptr<App> app;
};

}  // namespace tavelu::desktop
