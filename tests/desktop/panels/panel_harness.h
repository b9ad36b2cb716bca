#pragma once
// A panel drawn in real toolkit frames over a real App: one borderless
// window at the origin without padding, so a test knows where the
// panel's first items sit, and the actions the session logged since a mark.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "application/session/session_event_log.h"
#include "desktop/app/app_fixture.h"

namespace tavelu::desktop {

struct PanelHarness {
  explicit PanelHarness(std::string_view name, ImVec2 window = ImVec2(272, 900)) : harness(name), size(window) {
    harness.start();
    mark();
  }
  // With the settings file `settings` (JSON text) in place before the App starts.
  PanelHarness(std::string_view name, ImVec2 window, std::string_view settings) : harness(name), size(window) {
    std::filesystem::create_directories(harness.config);
    std::ofstream(harness.config / "settings.json") << settings;
    harness.start();
    mark();
  }
  // With `prepare` run on the harness before the App starts (a plugin
  // folder filled, say); it gives the program's further options.
  PanelHarness(std::string_view name, ImVec2 window,
               const std::function<std::vector<std::string>(AppHarness&)>& prepare)
      : harness(name), size(window) {
    harness.start(prepare(harness));
    mark();
  }
  App& app() { return *harness.app; }
  // One frame of the panel in its window "panel", with the frame's events
  // where the frame body puts them for the panels.
  test::HeadlessUi::Body body(std::function<void(App&)> panel) {
    return [this, panel = std::move(panel)](const ui::FrameInput& input) {
      app().frame.input = &input;
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(size);
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
      ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      ImGui::PopStyleVar();
      panel(app());
      ImGui::End();
      app().frame.input = nullptr;
    };
  }
  void frame(const std::function<void(App&)>& panel) { harness.ui.frame(body(panel)); }
  void frames(int count, const std::function<void(App&)>& panel) {
    for (int i = 0; i < count; ++i) frame(panel);
  }
  void mark() { since = app().session().events.latest(); }
  // The actions logged after the mark, oldest first.
  std::vector<application::ActionEvent> sent() const {
    std::vector<application::ActionEvent> actions;
    for (const application::SessionEvent& event : harness.app->session().events.entries())
      if (event.sequence > since)
        if (const auto* action = std::get_if<application::ActionEvent>(&event.payload)) actions.push_back(*action);
    return actions;
  }

  AppHarness harness;
  ImVec2 size;
  std::uint64_t since = 0;
};

}  // namespace tavelu::desktop
