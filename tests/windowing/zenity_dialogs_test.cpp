/*
 * Checks how file dialogs and confirmations are carried out through zenity, with fake runners
 * taking the place of the real program. The first tests compare plain results: argument vectors,
 * completed file names and the environment for a run. The later ones build ZenityDialogs over
 * ScriptedZenity, which replays queued results, or HeldZenity, which keeps a run open across
 * threads, and read back what the runner recorded. The last ones put ScriptedDialogs, a queue of
 * ready answers, behind zenity in SystemDialogs. In the scripted runs status 0 is a Yes or a
 * chosen path, 1 is a No or a cancel, and another status or none means the dialog was unavailable.
 */
#include "windowing/zenity_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "support/xvfb_session.h"
#include "windowing/scripted_dialogs.h"

namespace tavelu::windowing {
namespace {

using Args = std::vector<std::string>;

// Whole vectors are compared, so the order of the arguments counts as well as their presence. An
// owner of std::nullopt leaves out --attach, and only the save dialogs carry --save,
// --confirm-overwrite and --filename.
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
        "--icon-name=dialog-warning", "--ok-label=Yes", "--cancel-label=No"}},
      {"clear the layer",
       zenity_question_arguments("/usr/bin/zenity", std::nullopt, confirmation_text(Confirmation::clear_layer)),
       {"/usr/bin/zenity", "--question", "--modal", "--title=TaVeLu",
        "--text=Clear the Current Layer? This Can Be Undone.", "--no-markup", "--default-cancel",
        "--icon-name=dialog-warning", "--ok-label=Yes", "--cancel-label=No"}},
      {"the buttons in the interface's language, the caption as it is",
       zenity_question_arguments("/usr/bin/zenity", std::nullopt, "変更を破棄しますか？",
                                 DialogWords{.question = {}, .replace_existing = {}, .yes = "はい",
                                             .no = "いいえ", .language = "ja"}),
       {"/usr/bin/zenity", "--question", "--modal", "--title=TaVeLu",
        "--text=変更を破棄しますか？", "--no-markup", "--default-cancel",
        "--icon-name=dialog-warning", "--ok-label=はい", "--cancel-label=いいえ"}},
  };
  for (const Case& c : cases) {
    // Puts the case's name into a failure message; EXPECT_EQ then lets the remaining cases run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.argv, c.expected);
  }
}

// An extension already there is kept even when it is another one, so picture.final.jpg does not
// become a png. A dot in a directory name does not count, and neither does the leading dot of
// .hidden, which std::filesystem treats as part of the stem.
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
  // With an empty default extension the name stays as chosen, without a trailing dot.
  EXPECT_EQ(with_default_extension("/home/p/timelapse", ""), std::filesystem::path("/home/p/timelapse"));
}

// Zenity's environment: the interface's language always, and a locale that
// translates when this process has none.
TEST(ZenityEnvironment, TheLanguageAndALocaleThatTranslates) {
  using Variables = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    const char* language;
    Variables variables;
    Environment expected;
  };
  // The locale is taken from the first non-empty value of LC_ALL, LC_MESSAGES and LANG. With
  // LC_MESSAGES=POSIX and LANG=fr_FR.UTF-8 the result is POSIX, which does not translate, so
  // LC_ALL=C.UTF-8 is added; with LC_ALL empty, LANG decides and nothing is added. The language
  // tag also changes form, from zh-CN to zh_CN.
  const Case cases[] = {
      {"no locale at all", "ja", {}, {{"LANGUAGE", "ja"}, {"LC_ALL", "C.UTF-8"}}},
      {"a locale of its own is kept", "zh-CN", {{"LANG", "de_DE.UTF-8"}}, {{"LANGUAGE", "zh_CN"}}},
      {"the C locale translates nothing", "ko", {{"LANG", "C"}}, {{"LANGUAGE", "ko"}, {"LC_ALL", "C.UTF-8"}}},
      {"English over a German desktop", "en", {{"LC_ALL", "de_DE.UTF-8"}}, {{"LANGUAGE", "en"}}},
      {"messages come from LC_MESSAGES before LANG", "ja", {{"LC_MESSAGES", "POSIX"}, {"LANG", "fr_FR.UTF-8"}},
       {{"LANGUAGE", "ja"}, {"LC_ALL", "C.UTF-8"}}},
      {"an empty LC_ALL counts as none", "ja", {{"LC_ALL", ""}, {"LANG", "fr_FR.UTF-8"}}, {{"LANGUAGE", "ja"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Looks names up in the case's own map, so the locale of the machine running the test plays no
    // part. An absent name gives std::nullopt, while one set to nothing gives an empty string,
    // which is how the last case differs from an unset LC_ALL.
    const auto variable = [&](const char* name) -> std::optional<std::string> {
      const auto found = c.variables.find(name);
      return found == c.variables.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    EXPECT_EQ(zenity_environment(c.language, variable), c.expected);
  }
}

// Zenity as a script of runs: each call takes the next answer and keeps its argument vector.
struct ScriptedZenity {
  // The first call takes answers[0], the second answers[1], whether the run is a file dialog or a
  // question.
  std::vector<ZenityRun> answers;
  std::vector<Args> calls;
  std::vector<Environment> environments = {};
  // The returned runner holds a pointer to this object, so the object must stay in place and
  // outlive the dialogs built on it. Nothing here is locked: a test that starts a dialog on the
  // side must have its reply before it reads calls.
  ZenityRunner runner() {
    return [this](const ZenityCall& call, const std::atomic<bool>&) {
      calls.push_back(call.argv);
      environments.push_back(call.environment);
      // The call is already recorded here, so its size is the number of this call counted from
      // one. With one answer, the second call sees 2 > 1 and gets a default run instead of reading
      // past the end.
      if (calls.size() > answers.size()) return ZenityRun{};
      return answers[calls.size() - 1];
    };
  }
};

// Builds dialogs that touch neither windows nor the disk: a path exists when it is in the given
// set, which the lambda keeps as its own copy. The runner still points at zenity, so that must
// outlive the result.
ZenityDialogs dialogs_over(ScriptedZenity& zenity, std::set<std::string> existing = {}) {
  return ZenityDialogs(
      "/usr/bin/zenity", zenity.runner(), [](std::optional<WindowHandle> owner) -> NativeOwner {
        // No owner stays no owner. Otherwise 1000 is added, so that a test can tell the looked-up
        // native handle from the one it passed in.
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
  // Unavailable and cancelled both have no path; only the message tells them apart, and a cancel
  // leaves it empty.
  const FileDialogReply unavailable{std::nullopt, file_dialog_unavailable_text};
  // A typed /tmp/out becomes /tmp/out.png only after zenity has closed, so zenity's own overwrite
  // check never saw that name and a second run has to ask. Status 0 there accepts the path after 2
  // calls; status 1 opens the file dialog again, and /tmp/other.png is then taken on the 3rd. A
  // name returned with its extension was already confirmed by zenity, so one call is enough.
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
    // The exact count catches a question too many or too few. It is an ASSERT because calls[0] is
    // read next.
    ASSERT_EQ(zenity.calls.size(), c.calls);
    EXPECT_EQ(zenity.calls[0][0], "/usr/bin/zenity");
    // WindowHandle{4} passed through the owner lookup of dialogs_over gives 4 + 1000.
    EXPECT_NE(std::find(zenity.calls[0].begin(), zenity.calls[0].end(), "--attach=1004"), zenity.calls[0].end());
  }
}

// Three runs: the name /tmp/out, a No to replacing it, then a cancel of the reopened file dialog,
// which ends the whole request with an empty reply.
TEST(ZenityDialogs, TheReplaceQuestionNamesTheCompletedPathAndTheNextDialogStartsThere) {
  ScriptedZenity zenity{{{0, "/tmp/out\n"}, {1, ""}, {1, ""}}, {}};
  ZenityDialogs dialogs = dialogs_over(zenity, {"/tmp/out.png"});
  EXPECT_EQ(dialogs.show_file_dialog(std::nullopt, export_png_dialog()), FileDialogReply{});
  ASSERT_EQ(zenity.calls.size(), 3u);
  EXPECT_EQ(zenity.calls[1][1], "--question");
  EXPECT_NE(std::find(zenity.calls[1].begin(), zenity.calls[1].end(),
                      "--text=/tmp/out.png already exists. Do you want to replace it?"),
            zenity.calls[1].end());
  // The reopened dialog starts from the completed path, no longer from the default Untitled.png.
  EXPECT_NE(std::find(zenity.calls[2].begin(), zenity.calls[2].end(), "--filename=/tmp/out.png"),
            zenity.calls[2].end());
}

// Only status 0 is a Yes. A question that failed or never ran answers false, so the caller does
// not clear anything on it, and the message separates it from a real No.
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

// A zenity that runs until the test lets it end.
struct HeldZenity {
  // Guards the fields below, which the runner writes on the dialog's thread while the test's
  // thread reads them.
  std::mutex mutex;
  // Signalled both when the run starts and when the test releases it, so each waiter checks its
  // own flag.
  std::condition_variable changed;
  bool started = false;
  bool released = false;
  bool saw_stop = false;
  ZenityRun answer{0, ""};
  Environment environment;
  Args argv;
  // Records the call, announces the start, then blocks until release() or the stop flag. As with
  // ScriptedZenity, the runner points back at this object.
  ZenityRunner runner() {
    return [this](const ZenityCall& call, const std::atomic<bool>& stop) {
      // Held for the whole run except inside wait_for, which gives the mutex up while it sleeps;
      // that is when release() and wait_started() get their turn.
      std::unique_lock lock(mutex);
      started = true;
      argv = call.argv;
      environment = call.environment;
      changed.notify_all();
      // The stop is looked at the way the real runner does, between waits.
      while (!released && !stop.load()) changed.wait_for(lock, std::chrono::milliseconds(5));
      // Setting the stop flag does not signal the condition variable, so the loop notices it at
      // the next 5 ms timeout at the latest.
      saw_stop = stop.load();
      // Once released, the answer counts even if a stop has come in as well; a run ended by the
      // stop alone returns a default ZenityRun.
      return released ? answer : ZenityRun{};
    };
  }
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
  // Returns true at once when the run began before this call, since the flag is checked before
  // waiting, and false if test::patience runs out.
  bool wait_started() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, test::patience, [this] { return started; });
  }
};

// Counts wakes under a lock, because they can come from a dialog's thread while the test reads the
// count.
class SignalledWaker final : public ui::Waker {
 public:
  void wake() override {
    std::lock_guard lock(mutex_);
    ++wakes_;
    woken_.notify_all();
  }
  int wakes() {
    std::lock_guard lock(mutex_);
    return wakes_;
  }
  // The count never goes down, so a wake that came before this call is not missed.
  bool wait_for_wake() {
    std::unique_lock lock(mutex_);
    return woken_.wait_for(lock, test::patience, [this] { return wakes_ > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  int wakes_ = 0;
};

// A dialog started beside the frame: no answer while it is open, a wake
// once it has ended, the answer given once.
TEST(ZenityDialogs, AStartedDialogAnswersWhenItEndsAndWakesTheWindow) {
  // The runner and the dialogs point at zenity and waker, so both are declared first and destroyed
  // last.
  HeldZenity zenity;
  SignalledWaker waker;
  ZenityDialogs dialogs("/usr/bin/zenity", zenity.runner(), [](std::optional<WindowHandle>) -> NativeOwner { return 77; },
                        [](const std::filesystem::path&) { return false; }, &waker);
  std::unique_ptr<PendingDialog> pending = dialogs.start_confirmation(WindowHandle{1}, Confirmation::clear_layer, "ja");
  // Without this wait the empty poll below could pass merely because the run had not begun, and
  // argv might not be filled in yet.
  ASSERT_TRUE(zenity.wait_started());
  EXPECT_FALSE(pending->poll());
  EXPECT_EQ(waker.wakes(), 0);
  {
    // The scope must close before zenity.release(), which locks the same non-recursive mutex and
    // would otherwise deadlock.
    std::lock_guard lock(zenity.mutex);
    EXPECT_EQ(zenity.argv[1], "--question");
    EXPECT_NE(std::find(zenity.argv.begin(), zenity.argv.end(), "--attach=77"), zenity.argv.end());
    ASSERT_FALSE(zenity.environment.empty());
    EXPECT_EQ(zenity.environment[0], (std::pair<std::string, std::string>{"LANGUAGE", "ja"}));
  }
  zenity.release();
  // The single poll that follows has no retry, so this also checks that the answer is ready by the
  // time the wake arrives.
  ASSERT_TRUE(waker.wait_for_wake());
  const std::optional<DialogReply> reply = pending->poll();
  ASSERT_TRUE(reply);
  EXPECT_EQ(std::get<ConfirmationReply>(*reply), (ConfirmationReply{true, ""}));
  // The reply was handed over by the poll before, so a further one is empty.
  EXPECT_FALSE(pending->poll());
}

// Dropping an open dialog ends it (the real runner kills the program) and
// waits for its thread; nothing wakes the window afterwards.
TEST(ZenityDialogs, DroppingAnOpenDialogStopsIt) {
  HeldZenity zenity;
  SignalledWaker waker;
  ZenityDialogs dialogs("/usr/bin/zenity", zenity.runner(), [](std::optional<WindowHandle>) -> NativeOwner { return {}; },
                        [](const std::filesystem::path&) { return false; }, &waker);
  std::unique_ptr<PendingDialog> pending = dialogs.start_file_dialog(std::nullopt, export_png_dialog(), "en");
  // The run must be under way before the drop, or there would be no open dialog to see the stop.
  ASSERT_TRUE(zenity.wait_started());
  // Returns only after the dialog's thread has finished, so saw_stop can be checked right away
  // without waiting.
  pending.reset();
  std::lock_guard lock(zenity.mutex);
  EXPECT_TRUE(zenity.saw_stop);
  // Shows that the stop ended the run, not a release.
  EXPECT_FALSE(zenity.released);
}

// File answers and confirmations are queued separately, each in order. An empty queue replies
// unavailable, and for a confirmation that means false.
TEST(ScriptedDialogs, ScriptedAnswersInOrderThenUnavailable) {
  ScriptedDialogs dialogs;
  dialogs.answer_file(std::filesystem::path("/tmp/x y/Ünïcode name"));
  // A queued std::nullopt is a cancel, with no message, unlike having no answer left.
  dialogs.answer_file(std::nullopt);
  dialogs.answer_confirmation(true);
  EXPECT_EQ(dialogs.show_file_dialog(3, export_png_dialog()).path, std::filesystem::path("/tmp/x y/Ünïcode name"));
  EXPECT_EQ(dialogs.show_file_dialog(3, export_png_dialog()), FileDialogReply{});
  EXPECT_EQ(dialogs.show_file_dialog(3, export_png_dialog()),
            (FileDialogReply{std::nullopt, file_dialog_unavailable_text}));
  EXPECT_EQ(dialogs.confirm_discard_changes(std::nullopt), (ConfirmationReply{true, ""}));
  EXPECT_EQ(dialogs.confirm_discard_changes(std::nullopt), (ConfirmationReply{false, confirmation_unavailable_text}));
  // Three file dialogs and two confirmations, kept in the order asked. Those that found no answer
  // are recorded too, so index 4 is the second confirmation.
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
  // With neither zenity nor a double, the reply is still a proper unavailable one, for both kinds
  // of dialog.
  SystemDialogs nothing(nullptr, nullptr);
  EXPECT_EQ(nothing.show_file_dialog(std::nullopt, export_png_dialog()),
            (FileDialogReply{std::nullopt, file_dialog_unavailable_text}));
  EXPECT_EQ(nothing.confirm_discard_changes(std::nullopt),
            (ConfirmationReply{false, confirmation_unavailable_text}));
  // A zenity that fails hands the question to the double; a cancel does not.
  ScriptedZenity failing{{{255, ""}, {1, ""}}, {}};
  ScriptedDialogs second;
  second.answer_file(std::filesystem::path("/tmp/second.png"));
  // Must stay unused: if the cancel were passed on to the double, the second dialog would return
  // this path instead of an empty reply.
  second.answer_file(std::filesystem::path("/tmp/never.png"));
  SystemDialogs with_zenity(std::make_unique<ZenityDialogs>(dialogs_over(failing)), &second);
  EXPECT_EQ(with_zenity.show_file_dialog(std::nullopt, export_png_dialog()).path,
            std::filesystem::path("/tmp/second.png"));
  EXPECT_EQ(with_zenity.show_file_dialog(std::nullopt, export_png_dialog()), FileDialogReply{});
}

// Started beside the frame, the same order: a zenity that fails is followed
// by the double when its answer is taken; without zenity the double answers
// at once.
TEST(SystemDialogs, StartedDialogsFallBackToTheDoubleWhenTheirAnswerIsTaken) {
  // Polls until the reply arrives and keeps it from inside the condition, because a reply is given
  // only once and polling again afterwards would find nothing. If time runs out the result is
  // empty, which the caller asserts on.
  const auto taken = [](PendingDialog& pending) {
    std::optional<DialogReply> reply;
    (void)test::eventually([&] { return (reply = pending.poll()).has_value(); }, std::chrono::milliseconds(1));
    return reply;
  };
  ScriptedDialogs double_dialogs;
  double_dialogs.answer_confirmation(true);
  SystemDialogs without_zenity(nullptr, &double_dialogs);
  auto at_once = without_zenity.start_confirmation(std::nullopt, Confirmation::discard_changes, "en");
  // One poll without waiting is enough here; value() throws and fails the test if the reply is not
  // there yet.
  EXPECT_EQ(std::get<ConfirmationReply>(at_once->poll().value()), (ConfirmationReply{true, ""}));

  ScriptedZenity failing{{{255, ""}}, {}};
  ScriptedDialogs second;
  second.answer_file(std::filesystem::path("/tmp/second.png"));
  SystemDialogs with_zenity(std::make_unique<ZenityDialogs>(dialogs_over(failing)), &second);
  auto pending = with_zenity.start_file_dialog(std::nullopt, export_png_dialog(), "en");
  // Zenity's run ends with 255, and the reply taken here is the double's answer to the same
  // request.
  const std::optional<DialogReply> reply = taken(*pending);
  ASSERT_TRUE(reply);
  EXPECT_EQ(std::get<FileDialogReply>(*reply).path, std::filesystem::path("/tmp/second.png"));
  // Zenity was run once and not tried again before the double took over. The reply has been taken,
  // so the runner is done with calls.
  EXPECT_EQ(failing.calls.size(), 1u);
}

}  // namespace
}  // namespace tavelu::windowing
