// Whole frames of the App over the window system double: the automation
// requests a frame takes and what the status line shows after them, the
// language-pack status, the caption strip's window buttons, the theme laid
// on when the settings change, and the window state published.

#include "desktop/frame/frame_body.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "../app/app_fixture.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/docking/windows_state.h"
#include "desktop/frame/caption_layout.h"
#include "desktop/frame/look.h"

namespace tavelu::desktop {
namespace {

using automation::Answer;
using automation::QueuedRequest;
using automation::Request;
using automation::RequestMethod;

// What a test keeps of a request it has sent: the receiving end of the one-shot reply. The sending
// end travels inside the QueuedRequest, so the answer comes from whatever takes the request out of
// the channel.
struct Queued {
  OneShotReceiver<Answer> reply;
};

// Sends a canvas.info request with the given deadline. try_send does not wait for room, so a
// channel that is too small fails the expectation here instead of hanging the test. The check is
// an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
Queued queue(automation::RequestSender& sender, ui::Instant deadline) {
  auto [reply_sender, reply_receiver] = make_one_shot<Answer>();
  const Request info{RequestMethod::dispatch, Action{"canvas.info", json::Value::object(), {}}};
  EXPECT_EQ(sender.try_send(QueuedRequest{info, std::move(reply_sender), deadline}), SendStatus::sent);
  return Queued{std::move(reply_receiver)};
}

std::optional<Answer> answer_of(Queued& queued) {
  std::optional<Answer> answer;
  // The wait ends at the current instant, so this only polls: a reply already delivered is picked
  // up, otherwise the optional stays empty. Call it after take_automation_requests, never before.
  queued.reply.wait_until(std::chrono::steady_clock::now(), answer);
  return answer;
}

TEST(FrameRequests, SixtyFourAFrameThenTheRestAndTheStatusLine) {
  AppHarness harness("frame-requests");
  App& app = harness.start();
  // All 70 requests are queued before the first take, so the channel needs room for every one of
  // them at once.
  auto [sender, receiver] = make_channel<QueuedRequest>(automation::request_channel_capacity + 6);
  const ui::Instant now = app.clock().now();
  std::vector<Queued> queued;
  for (int i = 0; i < 70; ++i) queued.push_back(queue(sender, now + std::chrono::seconds(30)));

  // The status line is set to another text before each take, so finding "Ready to Paint"
  // afterwards proves that this take wrote it. The 70 requests split into 64 for the first take
  // and 6 for the second.
  app.status_text = "Exported";
  EXPECT_EQ(take_automation_requests(app, &receiver, contact_snapshot(app.session())), 64u);
  EXPECT_EQ(app.status_text, "Ready to Paint");
  app.status_text = "Exported";
  EXPECT_EQ(take_automation_requests(app, &receiver, contact_snapshot(app.session())), 6u);
  EXPECT_EQ(app.status_text, "Ready to Paint");
  // A frame that takes none leaves the status line alone.
  app.status_text = "Exported";
  // Two ways to take none: a channel already drained, and no receiver at all. Both return 0.
  EXPECT_EQ(take_automation_requests(app, &receiver, contact_snapshot(app.session())), 0u);
  EXPECT_EQ(take_automation_requests(app, nullptr, contact_snapshot(app.session())), 0u);
  EXPECT_EQ(app.status_text, "Exported");
  // Requests left over from the first take must be answered as well, so every reply is checked,
  // not just the first 64.
  for (Queued& one : queued) {
    const std::optional<Answer> answer = answer_of(one);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->ok());
  }
}

TEST(FrameRequests, ARequestPastItsDeadlineIsAnsweredExpired) {
  AppHarness harness("frame-expired");
  App& app = harness.start();
  auto [sender, receiver] = make_channel<QueuedRequest>(automation::request_channel_capacity);
  const ui::Instant now = app.clock().now();
  // Sent 31 seconds ago: its deadline passed a second ago.
  Queued late = queue(sender, now - std::chrono::seconds(1));
  // The edge of the rule: a deadline equal to the instant read from the app's clock above is still
  // expected to run.
  Queued on_time = queue(sender, now);
  // An expired request counts as taken and resets the status line like one that ran, hence 2 and
  // not 1.
  EXPECT_EQ(take_automation_requests(app, &receiver, contact_snapshot(app.session())), 2u);
  EXPECT_EQ(app.status_text, "Ready to Paint");
  const std::optional<Answer> expired = answer_of(late);
  ASSERT_TRUE(expired.has_value());
  // The sender of a late request gets an error as its answer, so it is not left waiting for a
  // reply.
  EXPECT_EQ(expired->error(), (ActionError{"expired", "Request expired before execution"}));
  const std::optional<Answer> ran = answer_of(on_time);
  ASSERT_TRUE(ran.has_value());
  EXPECT_TRUE(ran->ok());
}

TEST(FrameLanguage, TheLanguagePackStatus) {
  struct StatusCase {
    const char* status;
    std::vector<std::string> errors;
    const char* shown;
  };
  // With errors, the joined list replaces whatever status was there. Without errors, only a status
  // that starts with the prefix and its colon goes back to "Ready to Paint"; the fifth row lacks
  // the colon and is therefore kept, as is any unrelated message.
  const StatusCase cases[] = {
      {"Ready to Paint", {"zh-CN.json: bad", "ja.json: worse"}, "Language Pack Not Loaded: zh-CN.json: bad; ja.json: worse"},
      {"Language Pack Not Loaded: a; b", {}, "Ready to Paint"},
      {"Exported to a.png", {}, "Exported to a.png"},
      {"Language Pack Not Loaded:", {}, "Ready to Paint"},
      {"Language Pack Not Loaded", {}, "Language Pack Not Loaded"},
      {"Exported to a.png", {"a"}, "Language Pack Not Loaded: a"},
  };
  for (const StatusCase& c : cases) EXPECT_EQ(language_snapshot_status(c.status, c.errors), c.shown) << c.status;
}

// The middle of the window button at `index`, and an empty part of the strip.
ImVec2 button_centre(const App& app, std::size_t index) {
  // The layout is worked out again from the current settings, so the click follows the title
  // height and padding. With 32 and 6, button 0 spans 1228 to 1270 and 6 to 38, which puts its
  // centre at (1249, 22).
  const CaptionRect content = caption_content(1360, app.settings.ui.title_height, app.settings.ui.outer_padding);
  const CaptionRect button = caption_buttons(content)[index];
  return ImVec2((button.min_x + button.max_x) / 2, (button.min_y + button.max_y) / 2);
}

TEST(FrameCaption, DoubleClickMaximisesAndRestoresAndTheButtonsRunTheirActions) {
  AppHarness harness("frame-caption");
  App& app = harness.start();
  harness.frames(2);
  // Between the menu bar's area and the search box.
  const ImVec2 empty(410, 20);
  // Two clicks close together make one double-click. The first pass maximises the window and the
  // second starts from that state and restores it, so the order of the two values matters.
  for (const bool maximised_after : {true, false}) {
    harness.ui.click(empty);
    harness.frames(2);
    harness.ui.click(empty);
    harness.frames(3);
    EXPECT_EQ(harness.main_window().maximised(), maximised_after);
    // Past the double-click time before the next click.
    harness.frames(30);
  }
  harness.ui.click(button_centre(app, 1));
  harness.frames(3);
  EXPECT_TRUE(harness.main_window().maximised());
  // Without this pause the two clicks on the same button could be read as a double-click.
  harness.frames(30);
  harness.ui.click(button_centre(app, 1));
  harness.frames(3);
  EXPECT_FALSE(harness.main_window().maximised());
  harness.frames(30);
  harness.ui.click(button_centre(app, 0));
  harness.frames(3);
  EXPECT_TRUE(harness.main_window().minimised());
  harness.ui.click(button_centre(app, 2));
  harness.frames(3);
  // Either state passes, since the request may already have been carried through to a closed
  // window within the three frames.
  EXPECT_TRUE(harness.main_window().close_requested() || harness.main_window().closed());
}

// The close button with unsaved changes asks first: it never approves the
// close by itself, as the close request of automation does.
TEST(FrameCaption, TheCloseButtonLeavesUnsavedChangesToTheQuestion) {
  AppHarness harness("frame-caption-dirty");
  App& app = harness.start();
  harness.frames(2);
  ASSERT_TRUE(run_desktop_action(app, "layer.add", json::Value::object()));
  // Guards the premise: without unsaved changes the expectations below would not test the question
  // at all.
  ASSERT_TRUE(app.session().document.modified);
  harness.ui.click(button_centre(app, 2));
  harness.frames(3);
  EXPECT_FALSE(app.close.approved);
  EXPECT_FALSE(harness.main_window().closed());
}

TEST(FrameAppearance, AThemeChangeIsLaidOnInTheNextFrame) {
  AppHarness harness("frame-theme");
  App& app = harness.start();
  harness.frame();
  // ImGui's current context is global, so the harness's context is made current only for the read
  // and the previous one is put back. Adding 0.5 rounds each channel, as truncation could turn 36
  // into 35. Alpha is fixed at 255, so only the colour is compared.
  const auto window_fill = [&harness] {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(harness.ui.context());
    const ImVec4 c = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    ImGui::SetCurrentContext(previous);
    return ui::Rgba8{static_cast<std::uint8_t>(c.x * 255 + 0.5f), static_cast<std::uint8_t>(c.y * 255 + 0.5f),
                     static_cast<std::uint8_t>(c.z * 255 + 0.5f), 255};
  };
  EXPECT_EQ(window_fill(), ui::rgb(0x24222B));
  // Only the setting is written; the frame itself has to notice that it differs from the
  // appearance last applied.
  app.settings.ui.theme = "warm";
  harness.frame();
  EXPECT_EQ(window_fill(), ui::rgb(0xFDF9F4));
  EXPECT_EQ(app.applied_appearance.theme, "warm");
  EXPECT_FALSE(harness.main_window().frame_style().dark);
  // A COLORREF holds red in its low byte, so #E8DDD0 is compared as 0x00D0DDE8.
  EXPECT_EQ(harness.main_window().frame_style().border_colorref, windowing::colorref_from_rgb(0xE8DDD0));
  app.settings.ui.theme = "graphite";
  harness.frame();
  EXPECT_TRUE(harness.main_window().frame_style().dark);

  // An accent alone asks for no new fonts; a language does, for its script.
  const std::optional<ui::FontSources> fonts = app.frame.fonts.sources;
  ASSERT_TRUE(fonts.has_value());
  EXPECT_EQ(fonts->script, ui::CjkScript::simplified_chinese);
  app.settings.ui.accent = "#33AA77";
  harness.frame();
  EXPECT_EQ(app.frame.fonts.sources, fonts);
  EXPECT_EQ(app.frame.theme.palette.accent, ui::rgb(0x33AA77));
  // Cleared by hand, so that a true value below can only come from the language change.
  app.frame.language_fonts_changed = false;
  app.settings.ui.language = configuration::Language::ja;
  harness.frame();
  ASSERT_TRUE(app.frame.fonts.sources.has_value());
  EXPECT_EQ(app.frame.fonts.sources->script, ui::CjkScript::japanese);
  EXPECT_TRUE(app.frame.language_fonts_changed);
}

TEST(FrameDock, TheTabMenuLabelsFollowTheLanguageInTheSameFrame) {
  AppHarness harness("frame-dock-labels");
  App& app = harness.start();
  harness.frame();
  // A reference, not a copy: the checks after the second frame read the labels as they are then.
  const DockTabMenuTexts& labels = app.dock.layout.translations.tab_context_menu;
  EXPECT_EQ(labels.close_button, "Hide Window");
  EXPECT_EQ(labels.eject_button, "Float Window");
  // The expected texts come from the locale file itself, so rewording a translation there does not
  // break this test.
  std::ifstream file(std::filesystem::path(TAVELU_SOURCE_DIR) / "locales" / "zh-CN.json");
  const json::Value chinese = json::Value::parse(file);
  app.settings.ui.language = configuration::Language::zh_cn;
  harness.frame();
  EXPECT_EQ(labels.close_button, chinese["Hide Window"].get<std::string>());
  EXPECT_EQ(labels.eject_button, chinese["Float Window"].get<std::string>());
}

TEST(FrameWindowState, TheFirstFramePublishesAndFocusIsNoted) {
  AppHarness harness("frame-windows");
  App& app = harness.start();
  harness.frame();
  EXPECT_TRUE(app.session().state_entries.contains(std::string(windows_actual_state)));
  EXPECT_TRUE(app.session().state_entries.contains("workspaces.actual"));
  ASSERT_TRUE(app.session().desktop_diagnostics.has_value());
  EXPECT_EQ((*app.session().desktop_diagnostics)["framework_focused"], true);
  // The first frame reported the window as focused; one frame after losing focus the published
  // value must have changed.
  harness.ui.focus(false);
  harness.frame();
  EXPECT_EQ((*app.session().desktop_diagnostics)["framework_focused"], false);
}

// A theme chosen with no window moving: the next frame's diagnostics
// report it, as they report the blur and the opacity.
TEST(FrameWindowState, TheDiagnosticsFollowTheAppearanceWithoutAWindowChange) {
  AppHarness harness("frame-diagnostics-theme");
  App& app = harness.start();
  harness.frames(2);
  ASSERT_TRUE(app.session().desktop_diagnostics.has_value());
  ASSERT_EQ((*app.session().desktop_diagnostics)["appearance"]["theme"], "graphite");
  // The update names the settings file in the harness's own configuration folder.
  const std::string settings = (harness.config / "settings.json").string();
  struct Change {
    json::Value ui;
    const char* member;
    json::Value shown;
  };
  // The rows run in order on one App, so the opacity is changed while the light theme from the
  // first row is in place.
  const Change changes[] = {
      {json::Value{{"theme", "light"}}, "theme", "light"},
      {json::Value{{"surface_opacity", 0.75}}, "surface_opacity", 0.75},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.member);
    ASSERT_TRUE(run_desktop_action(app, "settings.update", json::Value{{"path", settings}, {"ui", change.ui}}));
    harness.frames(3);
    ASSERT_TRUE(app.session().desktop_diagnostics.has_value());
    EXPECT_EQ((*app.session().desktop_diagnostics)["appearance"][change.member], change.shown);
  }
}

}  // namespace
}  // namespace tavelu::desktop
