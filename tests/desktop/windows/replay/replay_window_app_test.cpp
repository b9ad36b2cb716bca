// The replay window over a real desktop App and its live recording: the
// window without events, the preview texture, Verify, PNG frames, archive
// export and load, and a failing action shown in the window.

#include <gtest/gtest.h>

#include <filesystem>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <string>

#include "../../app/app_fixture.h"
#include "../../app/language_files.h"
#include "application/replay/replay_actions.h"
#include "application/replay/replay_recorder.h"
#include "application/session/executor.h"
#include "desktop/app/desktop_action.h"
#include "desktop/windows/replay/frame_windows.h"
#include "desktop/windows/replay/replay_window.h"
#include "i18n/text_format.h"
#include "i18n/labels.h"
#include "i18n/tr.h"
#include "support/frame_text.h"

#include <imgui_internal.h>

namespace tavelu::desktop {
namespace {

// Exercises the replay window against a running App: tests build up a recording with real actions,
// hand over the replay.open request and let frames run until the window has taken it and drawn.
// Results are read from app.replay_window, from the fake texture store, and from the text and
// vertices of the drawn frame. File choosers are scripted, so an answer has to be queued before
// the click that asks for it. Expected event counts come from the session's own replay status,
// which counts as 0 when it can't be read, so tests that subtract 1 from a count assert it first.
std::uint64_t live_events(App& app) {
  auto recorder = application::replay_status_message(app.session(), false);
  return recorder.ok() ? (*recorder)->events.size() : 0;
}

// An ASSERT in a void helper leaves only the helper, so a caller that depends on the events must
// still check that they exist.
void record_two_layers(AppHarness& harness) {
  ASSERT_TRUE(run_desktop_action(*harness.app, "layer.add", json::Value::object()));
  ASSERT_TRUE(run_desktop_action(*harness.app, "layer.add", json::Value::object()));
  harness.frames(2);
}

// Draws the replay window alone by calling show_replay_window directly, so no request is taken
// from the queue and the test sets open and reset itself.
void replay_frame(AppHarness& harness) {
  harness.ui.frame([&](const ui::FrameInput&) { show_replay_window(*harness.app); });
}

// A reset asks for the newest event, and with 0 events there is none: the index must stay 0
// instead of wrapping to 0 - 1. No preview key or texture may appear, and an absent recording is
// not reported as a message.
TEST(ReplayWindowApp, WithoutARecordingOnlyTheNoteShows) {
  AppHarness harness("replay-empty");
  App& app = harness.start();
  EXPECT_EQ(replay_source_facts(app, ReplaySource::current).events, 0u);
  app.replay_window.open = true;
  app.replay_window.reset = true;
  replay_frame(harness);
  EXPECT_EQ(app.replay_window.event_index, 0u);
  EXPECT_FALSE(app.replay_window.preview_key);
  EXPECT_FALSE(harness.windows.fake_textures().find(replay_preview_texture));
  EXPECT_EQ(app.replay_window.message, "");
}

// One frame has to do the whole chain: take the request, open the window, select the newest event
// and upload its preview.
TEST(ReplayWindowApp, TheOpenRequestShowsTheNewestEventsPreview) {
  AppHarness harness("replay-preview");
  App& app = harness.start();
  record_two_layers(harness);
  const std::uint64_t events = live_events(app);
  ASSERT_GT(events, 1u);
  // The action only leaves a request in ui_effects; the window opens when show_frame_windows takes
  // it.
  ASSERT_TRUE(application::execute_action(app.session(), Action{"replay.open", json::Value::object(), {}}, false).ok());
  harness.ui.frame([&](const ui::FrameInput&) { show_frame_windows(app, std::nullopt); });
  EXPECT_TRUE(app.replay_window.open);
  EXPECT_EQ(app.session().ui_effects.size(), 0u) << "the request is taken once";
  EXPECT_EQ(app.replay_window.event_index, events - 1);
  const auto texture = harness.windows.fake_textures().find(replay_preview_texture);
  ASSERT_TRUE(texture);
  // 1200 × 900 at 1024 ÷ 1200.
  ASSERT_EQ(app.session().document.width, 1200u);
  ASSERT_EQ(app.session().document.height, 900u);
  // The height follows the width's ratio: 900 × 1024 ÷ 1200 = 768 exactly, so no rounding enters.
  EXPECT_EQ(texture->width, 1024u);
  EXPECT_EQ(texture->height, 768u);
  ASSERT_TRUE(app.replay_window.preview_key);
  EXPECT_EQ(app.replay_window.preview_key->index, events - 1);
  EXPECT_EQ(app.replay_window.message, "") << app.replay_window.message;
}

// The foreign request is pushed first, so taking replay.open has to look past the front of the
// queue and leave the rest in place. No frame runs here, which is why reset is still set.
TEST(ReplayWindowApp, OtherFrontEndRequestsStayQueued) {
  AppHarness harness("replay-requests");
  App& app = harness.start();
  ASSERT_TRUE(app.session().ui_effects.push(json::Value{{"id", "layer.rename.focus"}}).ok());
  ASSERT_TRUE(app.session().ui_effects.push(json::Value{{"id", "replay.open"}}).ok());
  take_replay_open_requests(app);
  EXPECT_TRUE(app.replay_window.open);
  EXPECT_TRUE(app.replay_window.reset);
  ASSERT_EQ(app.session().ui_effects.size(), 1u);
  EXPECT_EQ(app.session().ui_effects.requests().front(), (json::Value{{"id", "layer.rename.focus"}}));
}

// Each button pressed as a user presses it, through whole frames, and each
// file chosen in a later frame, as the system's dialog answers: Verify's
// line, the PNG frames, the archive written and opened again, whose line
// "Archive verified" stays, in English and in Japanese.
TEST(ReplayWindowApp, VerifyFramesExportAndLoad) {
  for (const std::string code : {"en", "ja"}) {
    SCOPED_TRACE(code);
    AppHarness harness("replay-actions");
    harness.use_program_fonts();
    // The language is written to the config before start(), so the app comes up in it. For English
    // an empty dictionary is used, and the lookups then have to give back the English text itself.
    if (code != "en") write_interface_language(harness.config, code);
    const json::Value language = code == "en" ? json::Value::object() : language_file(code);
    const auto shown = [&](const std::string& english) { return translated_text(language, english); };
    App& app = harness.start();
    record_two_layers(harness);
    ReplayWindow& window = app.replay_window;
    ASSERT_TRUE(application::execute_action(app.session(), Action{"replay.open", json::Value::object(), {}}, false).ok());
    harness.frames(3);
    // Finds the button by its translated text in the last drawn frame, so the button must be on
    // screen by then. The ASSERT leaves only this lambda; the checks after each press catch a
    // button that was not found.
    const auto press = [&](const std::string& english) {
      const auto button = test::find_drawn_text(test::drawn_texts(harness.ui), shown(english));
      ASSERT_TRUE(button) << "no button " << english;
      harness.ui.click(button->centre());
      // Pressed, released, the dialog's answer taken, and drawn.
      harness.frames(4);
    };
    const auto drawn = [&](const std::string& text) {
      return test::find_drawn_text(test::drawn_texts(harness.ui), text).has_value();
    };

    press("Verify");
    // Asserted because the optional is dereferenced just below; the window's message is printed as
    // the likely reason.
    ASSERT_TRUE(window.result_line) << window.message;
    const std::string verified = i18n::format_text("{} \u00B7 SHA-256", {live_events(app)});
    EXPECT_EQ(*window.result_line, verified);
    EXPECT_TRUE(drawn(verified));

    // The answer is queued before the press, and the folder is one the test doesn't create.
    const std::filesystem::path frames = harness.folder / "timelapse";
    harness.dialogs.answer_file_later(frames);
    press("Export PNG Frames\u2026");
    std::size_t pngs = 0;
    // directory_iterator throws on a missing folder; with this check a failed export shows up as 0
    // PNG files instead.
    if (std::filesystem::is_directory(frames))
      for (const auto& entry : std::filesystem::directory_iterator(frames)) pngs += entry.path().extension() == ".png";
    EXPECT_GT(pngs, 0u);
    // The number in the message is held against the files counted on disk, not against another
    // figure from the program.
    EXPECT_EQ(window.message, i18n::format_text("{} PNG", {pngs}));
    const auto& asked = std::get<windowing::ScriptedDialogs::AskedFile>(harness.dialogs.asked().back());
    // Only the filter labels are translated before comparing; the other fields must match the
    // request in either language.
    windowing::FileDialogRequest frames_request = windowing::export_frames_dialog();
    for (windowing::FileFilter& filter : frames_request.filters) filter.label = shown(filter.label);
    EXPECT_EQ(asked.request, frames_request);

    const std::filesystem::path archive = harness.folder / "history.tvreplay";
    harness.dialogs.answer_file_later(archive);
    press("Export Archive\u2026");
    // The message is kept in English even when the interface is Japanese; translation happens when
    // it is drawn, as the check of the drawn "Archive verified" shows.
    EXPECT_EQ(window.message, "Replay archive exported");
    ASSERT_TRUE(std::filesystem::exists(archive));

    // The same path is answered again, so the load reads exactly what the export wrote.
    harness.dialogs.answer_file_later(archive);
    press("Open Replay\u2026");
    EXPECT_EQ(window.source, ReplaySource::loaded);
    const std::uint64_t loaded = replay_source_facts(app, ReplaySource::loaded).events;
    // Guards the unsigned loaded - 1 below from wrapping at 0.
    ASSERT_GT(loaded, 0u);
    EXPECT_EQ(window.event_index, loaded - 1) << "a load jumps to its newest event";
    EXPECT_FALSE(window.playing);
    EXPECT_EQ(window.result_line, std::optional<std::string>("Archive verified"));
    EXPECT_TRUE(drawn(shown("Archive verified")));
    // Each frame compares the source with the one before and drops the result line if it changed.
    // Further frames over an unchanged archive must therefore keep it.
    harness.frames(2);
    EXPECT_EQ(window.result_line, std::optional<std::string>("Archive verified")) << "the line outlived no change";

    // A cancelled chooser does nothing.
    window.message.clear();
    // The message was emptied first, so any text written by the cancelled export would show in the
    // check.
    harness.dialogs.answer_file_later(std::nullopt);
    press("Export Archive\u2026");
    EXPECT_EQ(window.message, "");
  }
}

// Half-transparent red on a transparent canvas: the preview's pixels are
// premultiplied, so they are drawn with their own blend over the grey
// behind them.
TEST(ReplayWindowApp, ThePreviewIsDrawnAsThePremultipliedPictureItIs) {
  AppHarness harness("replay-premultiplied");
  App& app = harness.start();
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", json::Value{{"width", 64}, {"height", 64}}));
  ASSERT_TRUE(run_desktop_action(app, "layer.fill_color", json::Value{{"color", "#FF000080"}}));
  harness.frames(2);
  ASSERT_TRUE(application::execute_action(app.session(), Action{"replay.open", json::Value::object(), {}}, false).ok());
  harness.frames(3);
  const auto texture = harness.windows.fake_textures().find(replay_preview_texture);
  ASSERT_TRUE(texture);
  // The texture has to be marked premultiplied, since that mark tells the drawing side which blend
  // to use.
  EXPECT_EQ(texture->options.alpha, ui::TextureAlpha::premultiplied);
  const auto drawn = test::drawn_texture_rect(harness.ui, ui::imgui_texture(texture->id));
  ASSERT_TRUE(drawn) << "the preview is not drawn";
  // Rasterises the frame with the fake textures' pixels, so the blend itself is tested and not
  // just the texture's options.
  const test::RgbaImage picture = harness.ui.picture(IM_COL32(0, 0, 0, 255), &harness.windows.fake_textures());
  // The middle of the drawn rectangle keeps the sample away from its edges.
  const auto x = static_cast<std::uint32_t>((drawn->first.x + drawn->second.x) / 2);
  const auto y = static_cast<std::uint32_t>((drawn->first.y + drawn->second.y) / 2);
  const std::uint32_t shown = picture.pixel(x, y);
  // Alpha 128: red premultiplied to (255 × 128 + 127) ÷ 255 = 128, plus the
  // grey 225 under it times (255 − 128) ÷ 255.
  const double under = 225.0 * 127 / 255;
  // The red channel is the top byte. Here under is about 112, so red should be about 240 and green
  // and blue about 112. Multiplying by alpha a second time would give red 128 × 128 ÷ 255 + 112,
  // about 176, far outside the tolerance of 2.
  EXPECT_NEAR(static_cast<double>((shown >> 24) & 0xFF), 128 + under, 2.0) << std::hex << shown;
  EXPECT_NEAR(static_cast<double>((shown >> 16) & 0xFF), under, 2.0) << std::hex << shown;
  EXPECT_NEAR(static_cast<double>((shown >> 8) & 0xFF), under, 2.0) << std::hex << shown;
}

// The chooser is cancelled on purpose: what counts is the request it was asked with, and that
// cancelling leaves no message.
TEST(ReplayWindowApp, OpenReplayProposesAnUntitledArchive) {
  AppHarness harness("replay-open-name");
  App& app = harness.start();
  record_two_layers(harness);
  ASSERT_TRUE(application::execute_action(app.session(), Action{"replay.open", json::Value::object(), {}}, false).ok());
  harness.frames(3);
  std::optional<test::DrawnText> button;
  // Matching by the start of the label leaves out its trailing ellipsis.
  for (const test::DrawnText& text : test::drawn_texts(harness.ui))
    if (text.text.starts_with("Open Replay")) button = text;
  ASSERT_TRUE(button) << "no Open Replay button";
  harness.dialogs.answer_file(std::nullopt);
  harness.ui.click(button->centre());
  harness.frames(3);
  // back() on an empty list is undefined, so a click that opened no chooser has to stop the test
  // here.
  ASSERT_FALSE(harness.dialogs.asked().empty());
  const auto& asked = std::get<windowing::ScriptedDialogs::AskedFile>(harness.dialogs.asked().back());
  EXPECT_FALSE(asked.request.save);
  EXPECT_EQ(asked.request.default_name, "Untitled.tvreplay");
  EXPECT_EQ(asked.request.default_extension, "tvreplay");
  EXPECT_EQ(asked.request.filters,
            (std::vector<windowing::FileFilter>{{"TaVeLu replay", "*.tvreplay"}, {"All files", "*.*"}}));
  EXPECT_EQ(app.replay_window.message, "") << "a cancelled chooser changes nothing";
}

// The window at its smallest (460 × 360, all a 500 × 420 screen leaves it),
// in each language: with two events the slider's grab is a small mark
// beside the event number, not half the track over it; a failed load's
// long message wraps inside the window instead of running out of it.
TEST(ReplayWindowApp, AtItsSmallestTheSliderShowsItsNumberAndTheMessageWraps) {
  for (const char* code : {"en", "ja", "ko", "zh-CN"}) {
    SCOPED_TRACE(code);
    const json::Value texts = language_file(code);
    AppHarness harness("replay-smallest", ImVec2(500, 420));
    App& app = start_in_language(harness, code);
    // Adds layers only until there are two events. The limit of four makes a recording that
    // doesn't grow fail the count below instead of looping forever.
    for (int i = 0; i < 4 && live_events(app) < 2; ++i)
      ASSERT_TRUE(run_desktop_action(app, "layer.add", json::Value::object()));
    harness.frames(2);
    ASSERT_EQ(live_events(app), 2u);
    ASSERT_TRUE(application::execute_action(app.session(), Action{"replay.open", json::Value::object(), {}}, false).ok());
    harness.frames(4);
    // The ImGui calls below work on the current context, so the harness's own must be made current
    // first.
    ImGui::SetCurrentContext(harness.ui.context());
    // ImGui hashes a name from "###" on, so this finds the window whatever its translated title
    // is. The pointer stays usable over later frames because ImGui keeps its windows with the
    // context.
    const ImGuiWindow* window = ImGui::FindWindowByName("###time-lapse-replay");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Size.x, 460);
    EXPECT_EQ(window->Size.y, 360);

    // The slider's frame lies left of its label; on it the number of the
    // newest event, 1, and the grab at its right end.
    std::vector<test::DrawnText> drawn = test::drawn_texts(harness.ui);
    const auto label = test::find_drawn_text(drawn, translated_text(texts, "Event"));
    ASSERT_TRUE(label.has_value());
    std::optional<test::DrawnText> number;
    // Other texts may also read "1"; the slider's is on the label's row, within 2 pixels, and ends
    // left of the label.
    for (const test::DrawnText& text : drawn)
      if (text.text == "1" && std::fabs(text.centre().y - label->centre().y) < 2 && text.max.x < label->min.x)
        number = text;
    ASSERT_TRUE(number.has_value());
    // The grab is a plain shape without text, so it is found by its colour among the window's
    // vertices near the label's row.
    const ImU32 grab = ImGui::GetColorU32(ImGuiCol_SliderGrab);
    // Starting from reversed extremes means that when no vertex matches, left stays greater than
    // right and the ASSERT_LT fails.
    float grab_left = FLT_MAX, grab_right = -FLT_MAX;
    for (const ImDrawVert& vertex : window->DrawList->VtxBuffer)
      if (vertex.col == grab && std::fabs(vertex.pos.y - label->centre().y) < 12) {
        grab_left = std::min(grab_left, vertex.pos.x);
        grab_right = std::max(grab_right, vertex.pos.x);
      }
    ASSERT_LT(grab_left, grab_right);
    // ImGui sizes an integer slider's grab as track ÷ (range + 1), which for events 0 to 1 is half
    // the track; the window must keep it below one control's height.
    EXPECT_LT(grab_right - grab_left, app.settings.ui.control_height);
    EXPECT_TRUE(grab_left > number->max.x || grab_right < number->min.x)
        << "grab " << grab_left << ".." << grab_right << ", number " << number->min.x << ".." << number->max.x;

    // A file that is no archive, opened through the window's button.
    const std::filesystem::path file = harness.folder / "not-an-archive.tvreplay";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // window reads it.
    std::ofstream(file) << "plain text, no replay archive";
    std::optional<test::DrawnText> open;
    // Six bytes are "Open R" in English and two whole characters in kana, hangul or Chinese
    // characters, which take three bytes each in UTF-8.
    for (const test::DrawnText& text : drawn)
      if (text.text.starts_with(translated_text(texts, "Open Replay\u2026").substr(0, 6))) open = text;
    ASSERT_TRUE(open.has_value());
    harness.dialogs.answer_file(file);
    harness.ui.click(open->centre());
    // Waits up to 20 frames for the failure to be reported, then runs three more so that the
    // message is laid out and drawn.
    for (int i = 0; i < 20 && app.replay_window.message.empty(); ++i) harness.frames(1);
    harness.frames(3);
    const std::string message = i18n::tr(app.replay_window.message).str();
    // Unwrapped, the text must be wider than the window, or the wrapping checks below would prove
    // nothing.
    ASSERT_GT(ImGui::CalcTextSize(message.c_str()).x, window->Size.x) << message;
    // Every line of it inside the window, and its last characters drawn.
    drawn = test::drawn_texts(harness.ui);
    bool end_drawn = false;
    // Four bytes may cut a UTF-8 character, which does no harm as ends_with compares bytes. The
    // width check above already rules out a message shorter than that.
    const std::string end = message.substr(message.size() - 4);
    for (const test::DrawnText& text : drawn) {
      // Text centred outside the window belongs to other parts of the app and is skipped.
      if (!window->Rect().Contains(text.centre())) continue;
      EXPECT_LE(text.max.x, window->InnerClipRect.Max.x + 0.5f) << text.text;
      end_drawn |= text.text.ends_with(end);
    }
    EXPECT_TRUE(end_drawn) << message;
  }
}

// Calls verify_replay without drawing a frame, with the loaded source chosen but nothing loaded.
// The failure must be written as "code: message" and must also remove the result line of an
// earlier success.
TEST(ReplayWindowApp, AFailingActionIsShownAsItsCodeAndMessage) {
  AppHarness harness("replay-failure");
  App& app = harness.start();
  ReplayWindow& window = app.replay_window;
  window.source = ReplaySource::loaded;
  window.result_line = "stale";
  verify_replay(app, window);
  EXPECT_TRUE(window.message.text().starts_with("replay_missing: No replay archive has been loaded")) << window.message;
  EXPECT_FALSE(window.result_line);
}

}  // namespace
}  // namespace tavelu::desktop
