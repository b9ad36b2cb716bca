// The dialog open beside the frame, in whole frames: a system dialog holds
// the window (no shortcuts, the canvas locked, no second dialog) while the
// frames go on, and its answer acts once, in the frame it is taken; without
// a dialog program the window asks the question itself and is answered by
// keys and the pointer as a message box is.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "../app/language_files.h"
#include "application/session/executor.h"
#include "desktop/dialogs/open_dialog.h"
#include "desktop/requests/desktop_command_value.h"
#include "support/frame_text.h"
#include "support/item_walk.h"
#include "windowing/scripted_dialogs.h"

namespace tavelu::desktop {
namespace {

void run(App& app, const std::string& action) {
  auto result = application::execute_action(app.session(), Action{action, json::Value::object(), std::nullopt}, false);
  ASSERT_TRUE(result.ok()) << action << ": " << result.error().message;
}

// Dialogs that stay open until the test answers them.
class HeldDialogs final : public windowing::DialogService {
 public:
  struct Held final : windowing::PendingDialog {
    explicit Held(std::optional<windowing::DialogReply>& reply) : reply_(reply) {}
    std::optional<windowing::DialogReply> poll() override { return std::exchange(reply_, std::nullopt); }
    std::optional<windowing::DialogReply>& reply_;
  };

  windowing::FileDialogReply show_file_dialog(std::optional<windowing::WindowHandle>,
                                              const windowing::FileDialogRequest&) override {
    return {};
  }
  windowing::ConfirmationReply confirm(std::optional<windowing::WindowHandle>, windowing::Confirmation) override {
    return {};
  }
  std::unique_ptr<windowing::PendingDialog> start_file_dialog(std::optional<windowing::WindowHandle>,
                                                              const windowing::FileDialogRequest& request,
                                                              std::string_view language) override {
    files.push_back(request);
    languages.emplace_back(language);
    return std::make_unique<Held>(reply);
  }
  std::unique_ptr<windowing::PendingDialog> start_confirmation(std::optional<windowing::WindowHandle>,
                                                               windowing::Confirmation which,
                                                               std::string_view language) override {
    confirmations.push_back(which);
    languages.emplace_back(language);
    return std::make_unique<Held>(reply);
  }

  std::optional<windowing::DialogReply> reply;
  std::vector<windowing::FileDialogRequest> files;
  std::vector<windowing::Confirmation> confirmations;
  std::vector<std::string> languages;
};

TEST(OpenDialog, ASystemDialogHoldsTheWindowUntilItsAnswerIsTaken) {
  AppHarness harness("dialog-held");
  HeldDialogs held;
  AppEnvironment environment = harness.environment({});
  App& app = harness.start_with(AppEnvironment{.windows = environment.windows,
                                               .main_window = environment.main_window,
                                               .dialogs = held,
                                               .arguments = environment.arguments,
                                               .program_folder = environment.program_folder,
                                               .default_config_dir = environment.default_config_dir,
                                               .capture_threads = environment.capture_threads,
                                               .teardown_observer = {}});
  harness.frame();
  // Two changes: one undone below leaves the other unsaved.
  run(app, "layer.add");
  run(app, "layer.add");
  const std::uint64_t revision = app.session().revision;
  harness.main_window().request_close();
  harness.frames(2);
  ASSERT_EQ(held.confirmations, std::vector<windowing::Confirmation>{windowing::Confirmation::discard_changes});
  EXPECT_EQ(held.languages.back(), "en");

  // Open: frames go on, the canvas is held, shortcuts do nothing and no
  // second dialog starts.
  harness.ui.tap(ui::Key::Z, ui::Modifiers{.ctrl = true});
  harness.ui.tap(ui::Key::O, ui::Modifiers{.ctrl = true});
  harness.frames(4);
  EXPECT_TRUE(dialog_open(app));
  EXPECT_TRUE(app.frame.lock.locked);
  EXPECT_FALSE(app.frame.lock.passthrough);
  EXPECT_EQ(app.session().revision, revision) << "Ctrl+Z undid while the dialog was open";
  EXPECT_TRUE(held.files.empty());
  EXPECT_EQ(held.confirmations.size(), 1u);
  EXPECT_FALSE(harness.main_window().closed());

  EXPECT_EQ(test::open_popups(harness.ui).size(), 1u) << "nothing holds the window";

  // No: nothing holds the window any more; its shortcuts work again.
  held.reply = windowing::ConfirmationReply{.yes = false, .unavailable = {}};
  harness.frames(2);
  EXPECT_FALSE(dialog_open(app));
  EXPECT_TRUE(test::open_popups(harness.ui).empty());
  EXPECT_FALSE(app.frame.lock.locked);
  EXPECT_FALSE(harness.main_window().closed());
  harness.ui.tap(ui::Key::Z, ui::Modifiers{.ctrl = true});
  harness.frames(3);
  EXPECT_NE(app.session().revision, revision) << "Ctrl+Z did nothing after the dialog";

  // Asked again and answered Yes: the close goes ahead once.
  harness.main_window().request_close();
  harness.frames(2);
  ASSERT_EQ(held.confirmations.size(), 2u);
  held.reply = windowing::ConfirmationReply{.yes = true, .unavailable = {}};
  harness.frames(2);
  EXPECT_TRUE(app.close.approved);
  EXPECT_TRUE(harness.main_window().closed());
  EXPECT_EQ(held.confirmations.size(), 2u);
}

// The file dialogs a user opens, in each language: the filters' labels are
// words of the interface, translated; their patterns, the proposed name and
// the extension are not.
TEST(OpenDialog, TheFiltersAreNamedInTheInterfacesLanguage) {
  using Filters = std::vector<windowing::FileFilter>;
  for (const char* code : {"zh-CN", "ja", "ko"}) {
    SCOPED_TRACE(code);
    AppHarness harness("dialog-filters");
    App& app = start_in_language(harness, code);
    const json::Value language = language_file(code);
    const auto label = [&](const char* english) {
      const std::string shown = translated_text(language, english);
      EXPECT_NE(shown, english);
      return shown;
    };
    const auto last_asked = [&]() -> windowing::FileDialogRequest {
      if (harness.dialogs.asked().empty()) return {};
      const auto* file = std::get_if<windowing::ScriptedDialogs::AskedFile>(&harness.dialogs.asked().back());
      return file != nullptr ? file->request : windowing::FileDialogRequest{};
    };

    harness.dialogs.answer_file(std::nullopt);
    harness.ui.tap(ui::Key::O, ui::Modifiers{.ctrl = true});
    harness.frames(3);
    EXPECT_EQ(last_asked(), (windowing::FileDialogRequest{.save = false,
                                                          .default_name = {},
                                                          .filters = Filters{{label("TaVeLu / Images"),
                                                                              "*.tvl;*.png;*.jpg;*.jpeg;*.bmp"},
                                                                             {label("TaVeLu project"), "*.tvl"},
                                                                             {label("PNG image"), "*.png"},
                                                                             {label("All files"), "*.*"}},
                                                          .default_extension = "tvl"}));

    harness.dialogs.answer_file(std::nullopt);
    harness.ui.tap(ui::Key::S, ui::Modifiers{.ctrl = true, .shift = true});
    harness.frames(3);
    EXPECT_EQ(last_asked(), (windowing::FileDialogRequest{.save = true,
                                                          .default_name = "Untitled.tvl",
                                                          .filters = Filters{{label("TaVeLu project"), "*.tvl"}},
                                                          .default_extension = "tvl"}));

    // The replay window's Open Replay…, clicked.
    run(app, "replay.open");
    harness.frames(3);
    const std::optional<test::DrawnText> button =
        test::find_drawn_text(test::drawn_texts(harness.ui), translated_text(language, "Open Replay\u2026"));
    ASSERT_TRUE(button);
    harness.dialogs.answer_file(std::nullopt);
    harness.ui.click(button->centre());
    harness.frames(3);
    EXPECT_EQ(last_asked(),
              (windowing::FileDialogRequest{.save = false,
                                            .default_name = "Untitled.tvreplay",
                                            .filters = Filters{{label("TaVeLu replay"), "*.tvreplay"},
                                                               {label("All files"), "*.*"}},
                                            .default_extension = "tvreplay"}));
    EXPECT_EQ(harness.dialogs.asked().size(), 3u);
  }
}

// The window's own question, as the keys of a message box answer it: Y is
// Yes; N, Escape and Enter on the default (No) are No; Tab and the arrows
// move to Yes.
TEST(OpenDialog, WithoutADialogProgramTheWindowAsksAndKeysAnswer) {
  struct Case {
    const char* name;
    std::vector<ui::Key> keys;
    bool closes;
  };
  const Case cases[] = {
      {"Y", {ui::Key::Y}, true},
      {"N", {ui::Key::N}, false},
      {"Escape", {ui::Key::Escape}, false},
      {"Enter answers the default", {ui::Key::Enter}, false},
      {"Tab, then Enter", {ui::Key::Tab, ui::Key::Enter}, true},
      {"Right, then Space", {ui::Key::ArrowRight, ui::Key::Space}, true},
      {"Tab twice comes back to No", {ui::Key::Tab, ui::Key::Tab, ui::Key::Enter}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness("dialog-question-keys");
    App& app = harness.start();
    harness.frame();
    run(app, "layer.add");
    harness.main_window().request_close();
    harness.frames(2);
    ASSERT_TRUE(app.dialog.open.has_value());
    ASSERT_TRUE(app.dialog.open->question.has_value());
    EXPECT_EQ(test::open_popups(harness.ui).size(), 1u);
    for (const ui::Key key : c.keys) {
      harness.ui.tap(key);
      harness.frames(2);
    }
    harness.frames(2);
    EXPECT_FALSE(app.dialog.open.has_value());
    EXPECT_EQ(harness.main_window().closed(), c.closes);
    EXPECT_TRUE(test::open_popups(harness.ui).empty());
  }
}

// The pointer answers too: Yes clears the layer the question was about.
TEST(OpenDialog, TheWindowsQuestionIsAnsweredByItsButtons) {
  AppHarness harness("dialog-question-click");
  App& app = harness.start();
  harness.frame();
  auto painted = application::execute_action(
      app.session(),
      Action{"canvas.stroke", json::parse(R"({"points":[{"x":8,"y":6},{"x":300,"y":200}]})").value(), std::nullopt},
      false);
  ASSERT_TRUE(painted.ok()) << painted.error().message;
  const std::uint64_t revision = app.session().revision;
  // Clear Current Layer…, as the Layers panel's button queues it.
  app.commands.queued.push_back(ui_command(43));
  harness.frames(2);
  ASSERT_TRUE(app.dialog.open && app.dialog.open->question);
  const std::vector<ImGuiWindow*> popups = test::open_popups(harness.ui);
  ASSERT_EQ(popups.size(), 1u);
  const ImGuiWindow* popup = popups.front();
  const ImGuiID yes = test::item_id(popup, "Yes");
  // Along the bottom row of the question, until the pointer is over Yes.
  std::optional<ImVec2> over;
  const float row = popup->Pos.y + popup->Size.y - popup->WindowPadding.y - app.settings.ui.control_height / 2;
  for (float x = popup->Pos.x; x < popup->Pos.x + popup->Size.x && !over; x += 4) {
    harness.ui.move_pointer(ImVec2(x, row));
    harness.frame();
    if (test::hovered_item(harness.ui) == yes) over = ImVec2(x, row);
  }
  ASSERT_TRUE(over) << "no Yes button in the question's bottom row";
  harness.ui.click(*over);
  harness.frames(3);
  EXPECT_FALSE(app.dialog.open.has_value());
  EXPECT_GT(app.session().revision, revision) << "the layer was not cleared: " << app.status_text;
}

}  // namespace
}  // namespace tavelu::desktop
