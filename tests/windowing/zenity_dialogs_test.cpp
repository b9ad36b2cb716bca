#include "windowing/zenity_dialogs.h"

#include <gtest/gtest.h>

#include <set>

#include "windowing/scripted_dialogs.h"

namespace tavelu::windowing {
namespace {

using Args = std::vector<std::string>;

TEST(ZenityArguments, EachDialogAsAnArgumentVector) {
  struct Case {
    const char* name;
    Args argv;
    Args expected;
  };
  const Case cases[] = {
      {"open an image or project",
       zenity_file_dialog_arguments("/usr/bin/zenity", 4194311, open_image_or_project_dialog()),
       {"/usr/bin/zenity", "--file-selection", "--modal", "--attach=4194311",
        "--file-filter=TaVeLu / Images | *.tvl *.png *.jpg *.jpeg *.bmp", "--file-filter=TaVeLu project | *.tvl",
        "--file-filter=PNG image | *.png", "--file-filter=All files | *"}},
      {"export PNG: a save that confirms overwriting, with its default name",
       zenity_file_dialog_arguments("/usr/bin/zenity", std::nullopt, export_png_dialog()),
       {"/usr/bin/zenity", "--file-selection", "--save", "--confirm-overwrite", "--modal", "--filename=Untitled.png",
        "--file-filter=PNG image | *.png"}},
      {"save a replay",
       zenity_file_dialog_arguments("zenity", 7, save_replay_dialog()),
       {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--modal", "--attach=7",
        "--filename=Untitled.tvreplay", "--file-filter=TaVeLu replay | *.tvreplay", "--file-filter=All files | *"}},
      {"an open dialog ignores the default name",
       zenity_file_dialog_arguments("zenity", std::nullopt, brush_presets_dialog(false)),
       {"zenity", "--file-selection", "--modal", "--file-filter=TaVeLu brush presets | *.json",
        "--file-filter=All files | *"}},
      {"discard changes",
       zenity_question_arguments("/usr/bin/zenity", 9, confirmation_text(Confirmation::discard_changes)),
       {"/usr/bin/zenity", "--question", "--modal", "--attach=9", "--title=TaVeLu",
        "--text=Discard Unsaved Changes to This Artwork?", "--no-markup", "--default-cancel",
        "--icon-name=dialog-warning"}},
      {"clear the layer",
       zenity_question_arguments("/usr/bin/zenity", std::nullopt, confirmation_text(Confirmation::clear_layer)),
       {"/usr/bin/zenity", "--question", "--modal", "--title=TaVeLu",
        "--text=Clear the Current Layer? This Can Be Undone.", "--no-markup", "--default-cancel",
        "--icon-name=dialog-warning"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.argv, c.expected);
  }
}

TEST(ZenityArguments, TheDefaultExtensionGoesOnlyOnANameWithoutOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/p/picture", "/home/p/picture.png"},
      {"/home/p/picture.png", "/home/p/picture.png"},
      {"/home/p/picture.final.jpg", "/home/p/picture.final.jpg"},
      {"/home/p.d/picture", "/home/p.d/picture.png"},
      {"/home/p/.hidden", "/home/p/.hidden.png"},
  };
  for (const auto& [chosen, completed] : cases) {
    EXPECT_EQ(with_default_extension(chosen, "png"), std::filesystem::path(completed)) << chosen;
  }
  EXPECT_EQ(with_default_extension("/home/p/timelapse", ""), std::filesystem::path("/home/p/timelapse"));
}

// Zenity as a script of runs: each call takes the next answer and keeps its argument vector.
struct ScriptedZenity {
  std::vector<ZenityRun> answers;
  std::vector<Args> calls;
  ZenityRunner runner() {
    return [this](const Args& argv) {
      calls.push_back(argv);
      if (calls.size() > answers.size()) return ZenityRun{};
      return answers[calls.size() - 1];
    };
  }
};

ZenityDialogs dialogs_over(ScriptedZenity& zenity, std::set<std::string> existing = {}) {
  return ZenityDialogs(
      "/usr/bin/zenity", zenity.runner(), [](std::optional<WindowHandle> owner) -> NativeOwner {
        if (!owner) return std::nullopt;
        return *owner + 1000;
      },
      [existing](const std::filesystem::path& path) { return existing.contains(path.string()); });
}

TEST(ZenityDialogs, AnswersCancelsAndFailures) {
  struct Case {
    const char* name;
    FileDialogRequest request;
    std::vector<ZenityRun> runs;
    std::set<std::string> existing;
    FileDialogReply expected;
    std::size_t calls;
  };
  const FileDialogReply unavailable{std::nullopt, file_dialog_unavailable_text};
  const Case cases[] = {
      {"an opened path comes back unchanged", open_image_or_project_dialog(), {{0, "/tmp/a b/ü.tvl\n"}}, {},
       {std::filesystem::path("/tmp/a b/ü.tvl"), ""}, 1},
      {"cancel gives absent and no message", open_image_or_project_dialog(), {{1, ""}}, {}, {}, 1},
      {"a zenity that fails gives absent and says so", open_image_or_project_dialog(), {{255, ""}}, {}, unavailable, 1},
      {"a zenity that could not run gives absent and says so", export_png_dialog(), {{std::nullopt, ""}}, {},
       unavailable, 1},
      {"a saved name gets the default extension", export_png_dialog(), {{0, "/tmp/out\n"}}, {},
       {std::filesystem::path("/tmp/out.png"), ""}, 1},
      {"a completed name that exists is replaced when the user says Yes", export_png_dialog(),
       {{0, "/tmp/out\n"}, {0, ""}}, {"/tmp/out.png"}, {std::filesystem::path("/tmp/out.png"), ""}, 2},
      {"a No asks for the name again", export_png_dialog(), {{0, "/tmp/out\n"}, {1, ""}, {0, "/tmp/other.png\n"}},
       {"/tmp/out.png"}, {std::filesystem::path("/tmp/other.png"), ""}, 3},
      {"a replace question that cannot be shown is not a Yes", export_png_dialog(), {{0, "/tmp/out\n"}, {5, ""}},
       {"/tmp/out.png"}, {std::nullopt, confirmation_unavailable_text}, 2},
      {"a name zenity already confirmed is not asked about again", export_png_dialog(), {{0, "/tmp/out.png\n"}},
       {"/tmp/out.png"}, {std::filesystem::path("/tmp/out.png"), ""}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedZenity zenity{c.runs, {}};
    ZenityDialogs dialogs = dialogs_over(zenity, c.existing);
    EXPECT_EQ(dialogs.show_file_dialog(WindowHandle{4}, c.request), c.expected);
    ASSERT_EQ(zenity.calls.size(), c.calls);
    EXPECT_EQ(zenity.calls[0][0], "/usr/bin/zenity");
    EXPECT_NE(std::find(zenity.calls[0].begin(), zenity.calls[0].end(), "--attach=1004"), zenity.calls[0].end());
  }
}

TEST(ZenityDialogs, TheReplaceQuestionNamesTheCompletedPathAndTheNextDialogStartsThere) {
  ScriptedZenity zenity{{{0, "/tmp/out\n"}, {1, ""}, {1, ""}}, {}};
  ZenityDialogs dialogs = dialogs_over(zenity, {"/tmp/out.png"});
  EXPECT_EQ(dialogs.show_file_dialog(std::nullopt, export_png_dialog()), FileDialogReply{});
  ASSERT_EQ(zenity.calls.size(), 3u);
  EXPECT_EQ(zenity.calls[1][1], "--question");
  EXPECT_NE(std::find(zenity.calls[1].begin(), zenity.calls[1].end(),
                      "--text=/tmp/out.png already exists. Do you want to replace it?"),
            zenity.calls[1].end());
  EXPECT_NE(std::find(zenity.calls[2].begin(), zenity.calls[2].end(), "--filename=/tmp/out.png"),
            zenity.calls[2].end());
}

TEST(ZenityDialogs, ConfirmationsAnswerYesNoOrUnavailable) {
  const std::pair<ZenityRun, ConfirmationReply> cases[] = {
      {{0, ""}, {true, ""}},
      {{1, ""}, {false, ""}},
      {{5, ""}, {false, confirmation_unavailable_text}},
      {{std::nullopt, ""}, {false, confirmation_unavailable_text}},
  };
  for (const auto& [run, reply] : cases) {
    ScriptedZenity zenity{{run}, {}};
    ZenityDialogs dialogs = dialogs_over(zenity);
    EXPECT_EQ(dialogs.confirm_clear_layer(std::nullopt), reply);
  }
}

TEST(ScriptedDialogs, ScriptedAnswersInOrderThenUnavailable) {
  ScriptedDialogs dialogs;
  dialogs.answer_file(std::filesystem::path("/tmp/x y/Ünïcode name"));
  dialogs.answer_file(std::nullopt);
  dialogs.answer_confirmation(true);
  EXPECT_EQ(dialogs.show_file_dialog(3, export_png_dialog()).path, std::filesystem::path("/tmp/x y/Ünïcode name"));
  EXPECT_EQ(dialogs.show_file_dialog(3, export_png_dialog()), FileDialogReply{});
  EXPECT_EQ(dialogs.show_file_dialog(3, export_png_dialog()),
            (FileDialogReply{std::nullopt, file_dialog_unavailable_text}));
  EXPECT_EQ(dialogs.confirm_discard_changes(std::nullopt), (ConfirmationReply{true, ""}));
  EXPECT_EQ(dialogs.confirm_discard_changes(std::nullopt), (ConfirmationReply{false, confirmation_unavailable_text}));
  ASSERT_EQ(dialogs.asked().size(), 5u);
  EXPECT_EQ(std::get<ScriptedDialogs::AskedFile>(dialogs.asked()[0]).request, export_png_dialog());
  EXPECT_EQ(std::get<ScriptedDialogs::AskedConfirmation>(dialogs.asked()[4]).which, Confirmation::discard_changes);
}

TEST(SystemDialogs, ZenityFirstThenTheDoubleThenUnavailable) {
  ScriptedDialogs double_dialogs;
  double_dialogs.answer_file(std::filesystem::path("/tmp/scripted.png"));
  // No zenity: the double serves while it has answers.
  SystemDialogs without_zenity(nullptr, &double_dialogs);
  EXPECT_EQ(without_zenity.show_file_dialog(std::nullopt, export_png_dialog()).path,
            std::filesystem::path("/tmp/scripted.png"));
  EXPECT_EQ(without_zenity.show_file_dialog(std::nullopt, export_png_dialog()).unavailable,
            file_dialog_unavailable_text);
  SystemDialogs nothing(nullptr, nullptr);
  EXPECT_EQ(nothing.show_file_dialog(std::nullopt, export_png_dialog()),
            (FileDialogReply{std::nullopt, file_dialog_unavailable_text}));
  EXPECT_EQ(nothing.confirm_discard_changes(std::nullopt),
            (ConfirmationReply{false, confirmation_unavailable_text}));
  // A zenity that fails hands the question to the double; a cancel does not.
  ScriptedZenity failing{{{255, ""}, {1, ""}}, {}};
  ScriptedDialogs second;
  second.answer_file(std::filesystem::path("/tmp/second.png"));
  second.answer_file(std::filesystem::path("/tmp/never.png"));
  SystemDialogs with_zenity(std::make_unique<ZenityDialogs>(dialogs_over(failing)), &second);
  EXPECT_EQ(with_zenity.show_file_dialog(std::nullopt, export_png_dialog()).path,
            std::filesystem::path("/tmp/second.png"));
  EXPECT_EQ(with_zenity.show_file_dialog(std::nullopt, export_png_dialog()), FileDialogReply{});
}

}  // namespace
}  // namespace tavelu::windowing
