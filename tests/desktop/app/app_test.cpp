// The App's construction (defaults, the status line of what went wrong,
// the settings file kept when it does not load, what ended programs left
// behind, the preview options, the action service and its endpoint file),
// its teardown order, the title and the close of a window with unsaved
// changes.

#include "desktop/app/app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "application/session/executor.h"
#include "automation/endpoint_file.h"
#include "ended_process.h"
#include "configuration/settings_recovery.h"
#include "desktop/app/window_title.h"
#include "desktop/workspace/workspace_file.h"
#include "i18n/thread_translation.h"
#include "i18n/translation_catalog.h"

namespace tavelu::desktop {
namespace {

namespace fs = std::filesystem;

// A missing or unreadable file gives an empty string instead of an error, so comparing the result
// with a non-empty expected text also fails when the file is not there. Binary mode keeps the
// bytes as they stand on disk.
std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// For actions a test needs to succeed. ASSERT_TRUE returns from this helper only, so after a
// failure the calling test is marked failed but runs on. A test that expects a refusal calls
// execute_action itself.
void run(App& app, const std::string& action, json::Value args = json::Value::object()) {
  auto result = application::execute_action(app.session(), Action{action, std::move(args), std::nullopt}, false);
  ASSERT_TRUE(result.ok()) << action << ": " << result.error().message;
}

TEST(AppStart, WithNothingOnDiskTheWindowOpensReadyWithItsService) {
  AppHarness harness("app-start");
  App& app = harness.start();
  EXPECT_EQ(app.status_text, "Ready · Start drawing");
  EXPECT_EQ(app.session().client_name, "desktop");
  EXPECT_EQ(app.locations.settings_file, harness.config / "settings.json");
  EXPECT_EQ(app.locations.plugin_dir, fs::path(TAVELU_BINARY_DIR "/bin") / "plugins");
  EXPECT_FALSE(app.runtime->registry.actions.empty());
  EXPECT_FALSE(app.dock.baseline.empty());
  // The watched snapshot starts equal to the baseline, so a start alone does not count as a change
  // of the dock.
  EXPECT_EQ(app.layout_watch.dock_snapshot, app.dock.baseline);
  // The workspace file's brush values are the brush's.
  EXPECT_FLOAT_EQ(app.session().parameters.stabilizer, 0.35f);
  EXPECT_FLOAT_EQ(app.brush_mirror.minimum_radius, 0.08f);
  // The service runs and the endpoint file names its socket.
  ASSERT_NE(app.action_service, nullptr);
  auto endpoint = automation::read_endpoint_file(harness.config / "session.json");
  ASSERT_TRUE(endpoint.ok()) << endpoint.error().message;
  EXPECT_EQ(endpoint->pipe, app.action_service->pipe_name().string());
  EXPECT_TRUE(fs::exists(app.action_service->pipe_name()));
  // Releasing the App runs its teardown, which takes the endpoint file away. The harness and its
  // folders outlive the App, so the path can still be checked.
  harness.app.reset();
  EXPECT_FALSE(fs::exists(harness.config / "session.json"));
}

// What a killed program left: its journal, its socket and the session file
// naming that socket go, and the status line says so; what a running
// program holds stays.
TEST(AppStart, WhatEndedProgramsLeftIsRemovedAndNamed) {
  AppHarness harness("app-ended");
  const std::uint32_t ended = ended_process_id();
  const fs::path journals = harness.runtime_folder / "TaVeLu-replay";
  fs::create_directory(journals);
  // fs::permissions replaces the whole mode by default, so group and others are left with no
  // access to the folder.
  fs::permissions(journals, fs::perms::owner_all);
  const fs::path journal = journals / (std::to_string(ended) + "-1-0.journal");
  // 3 * 1048576 + 20000 is 3165728 bytes, about 3.02 MiB, which the status line rounds to "3.0
  // MiB". The temporary stream closes at the end of the statement, so the whole file is on disk
  // before the App starts.
  std::ofstream(journal, std::ios::binary) << std::string(3 * 1048576 + 20000, 'r');
  // This test's own process id is certainly running, so this journal has to stay and is left out
  // of the count, which remains 1.
  const fs::path running = journals / (std::to_string(::getpid()) + "-1-0.journal");
  std::ofstream(running) << "records";
  const fs::path socket = harness.runtime_folder / ("tavelu-" + std::to_string(ended) + "-1-0");
  ASSERT_TRUE(left_socket(socket));
  fs::create_directories(harness.config);
  // The endpoint carries the ended process's id and the path of the socket made above, so the
  // session file and the socket belong to the same ended program.
  std::ofstream(harness.config / "session.json")
      << *automation::endpoint_text(automation::Endpoint{1, ended, socket.string()});

  // The removal is part of the start, so all the leftovers have to be in place before this call.
  App& app = harness.start();
  EXPECT_EQ(app.status_text, "Removed What Ended Programs Left: Replay Journals 1 (3.0 MiB), Sockets 1, Session Files 1");
  EXPECT_FALSE(fs::exists(journal));
  EXPECT_FALSE(fs::exists(socket));
  EXPECT_TRUE(fs::exists(running));
  // The session file now names this program's own service.
  auto endpoint = automation::read_endpoint_file(harness.config / "session.json");
  ASSERT_TRUE(endpoint.ok()) << endpoint.error().message;
  // The old session file was counted as removed, yet a file of that name exists again, because the
  // new service writes its own. The process id tells the two apart.
  EXPECT_EQ(endpoint->pid, static_cast<std::uint32_t>(::getpid()));

  // A problem of the start keeps the status line; the files go all the same.
  AppHarness troubled("app-ended-troubled");
  // A second harness has its own runtime folder, so the same ended id can be used again without
  // meeting the first App's files.
  ASSERT_TRUE(left_socket(troubled.runtime_folder / ("tavelu-" + std::to_string(ended) + "-2-0")));
  fs::create_directories(troubled.config);
  std::ofstream(troubled.config / "settings.json") << "{\"version\":";
  // The message reads troubled.app only when the check fails, and by then start() has already run
  // as part of the condition.
  EXPECT_TRUE(troubled.start().status_text.text().starts_with("Settings Not Loaded: ")) << troubled.app->status_text;
  EXPECT_FALSE(fs::exists(troubled.runtime_folder / ("tavelu-" + std::to_string(ended) + "-2-0")));
}

TEST(AppStart, ProblemsBecomeTheStatusLine) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string settings;  // settings.json's text, when there is one
    std::string status_begins;
  };
  // This harness never starts an App. It only provides a folder for the plain file that the case
  // table names, and it outlives the harness of each case.
  AppHarness scratch("app-status");
  const fs::path not_a_folder = scratch.folder / "plugins-file";
  std::ofstream(not_a_folder) << "x";
  const Case cases[] = {
      {"invalid settings", {}, "{\"version\":", "Settings Not Loaded: "},
      {"plugins naming a file", {"--plugins", not_a_folder.string()}, "",
       "Plugin Directory Unavailable; Using Built-in Manifests: "},
  };
  for (const Case& c : cases) {
    AppHarness harness("app-status-case");
    // An empty text means no settings file at all, which is a different start from one that finds
    // an empty file.
    if (!c.settings.empty()) {
      fs::create_directories(harness.config);
      std::ofstream(harness.config / "settings.json") << c.settings;
    }
    App& app = harness.start(c.options);
    EXPECT_TRUE(app.status_text.text().starts_with(c.status_begins)) << c.name << ": " << app.status_text;
    // The window opens all the same, on a working session.
    run(app, "layer.add");
  }
}

// A plugin package whose Japanese file is reached through a link out of
// the package, beside the packages the program ships: the plugin loads with
// its action, the file is not read, and the status line names it.
TEST(AppStart, APluginsLanguageFileLinkedOutOfItsPackageIsRefusedAlone) {
  AppHarness harness("app-plugin-locale");
  const fs::path plugins = harness.folder / "plugins";
  // This start runs before the linked package exists. Its App is released so that the second
  // start, with the same folder, reads the new manifest from the beginning.
  harness.start({"--plugins", plugins.string()});
  harness.app.reset();
  const fs::path outside = harness.folder / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "ja.json") << R"({"Read": "読む"})";
  fs::create_directories(plugins / "linked");
  // The manifest's "locales/ja.json" looks like a path inside the package, but through this link
  // it leads to outside/ja.json. Only resolving the link shows that it leaves the package.
  fs::create_directory_symlink(outside, plugins / "linked" / "locales");
  std::ofstream(plugins / "linked" / "manifest.json")
      << R"({"api_version":1,"id":"linked","name":"Linked","locales":{"ja":"locales/ja.json"},
             "actions":[{"id":"linked.read","title":"Read","operation":"state"}]})";

  App& app = harness.start({"--plugins", plugins.string()});
  harness.frames(3);
  const fs::path file = plugins / "linked" / "locales" / "ja.json";
  EXPECT_EQ(app.status_text,
            "Language Pack Not Loaded: " + file.string() + ": Plugin locale file escapes its package directory");
  const auto report = application::execute_action(app.session(), Action{"plugins.list", json::Value::object(), {}}, false);
  ASSERT_TRUE(report.ok()) << report.error().message;
  // Stays null when no package has the id "linked", so the is_object check below separates a
  // missing package from one with the wrong status.
  json::Value linked;
  for (const json::Value& plugin : (*report)["result"]["packages"])
    if (plugin.value("id", "") == "linked") linked = plugin;
  ASSERT_TRUE(linked.is_object()) << (*report)["result"].dump();
  EXPECT_EQ(linked["status"], "loaded") << linked.dump();
  EXPECT_TRUE(app.runtime->registry.actions.contains("linked.read"));
  // Being listed is not enough: the action must also run although the package's language file was
  // refused.
  run(app, "linked.read");
  // A text without a translation comes back as its own key. Getting the key here shows that the
  // Japanese word from the linked file did not reach the catalog.
  EXPECT_EQ(i18n::lookup_catalog_text(i18n::thread_translation_catalog(), i18n::Language::ja, "@plugin/linked/Read"),
            "@plugin/linked/Read");
}

TEST(AppStart, AWorkspaceFileThatDoesNotLoadHasTheLastWord) {
  AppHarness harness("app-status-order");
  fs::create_directories(harness.config);
  // Both files are broken, so the start has two problems to tell of. The status line holds one
  // text, and the workspace file's message is the one that remains.
  std::ofstream(harness.config / "settings.json") << "{\"version\":";
  std::ofstream(harness.config / "workspace.json") << "{ not json";
  App& app = harness.start();
  EXPECT_TRUE(app.status_text.text().starts_with("Workspace File Not Loaded: ")) << app.status_text;
}

TEST(AppStart, ASettingsFileThatDoesNotLoadIsKeptBeforeAnySaveReplacesIt) {
  AppHarness harness("app-broken-settings");
  fs::create_directories(harness.config);
  const fs::path settings = harness.config / "settings.json";
  // Two braces open and one closes, so the text fails as JSON, whatever the theme value would
  // mean.
  const std::string broken = "{\"version\": 1, \"ui\": {\"theme\": 7}";
  std::ofstream(settings) << broken;
  App& app = harness.start();
  EXPECT_TRUE(app.status_text.text().starts_with("Settings Not Loaded: ")) << app.status_text;
  // Searched for rather than compared whole, because the load error with its own wording stands
  // before this part of the message.
  EXPECT_NE(app.status_text.text().find("File Kept as " + (harness.config / "settings.json.broken").string()),
            std::string::npos)
      << app.status_text;
  EXPECT_EQ(file_text(harness.config / "settings.json.broken"), broken);

  // The first save replaces settings.json; the kept file stays as it was.
  auto document = json::parse("{\"version\": 1}");
  ASSERT_TRUE(document.ok());
  run(app, "settings.update", json::Value{{"path", settings.string()}, {"document", *document}});
  // The broken text would not load, so a successful load shows that the save really replaced the
  // file.
  EXPECT_TRUE(configuration::load_settings_file(settings).ok());
  EXPECT_EQ(file_text(harness.config / "settings.json.broken"), broken);
}

TEST(AppStart, AKeptFileIsNeverOverwritten) {
  AppHarness harness("app-broken-twice");
  fs::create_directories(harness.config);
  std::ofstream(harness.config / "settings.json") << "[1, 2";
  // The name the broken file would be kept under is already taken, by a file with different
  // contents, so an overwrite would show.
  std::ofstream(harness.config / "settings.json.broken") << "an older one";
  App& app = harness.start();
  EXPECT_NE(app.status_text.text().find("File Not Kept: Another file already has that name"), std::string::npos)
      << app.status_text;
  EXPECT_EQ(file_text(harness.config / "settings.json.broken"), "an older one");
  // Not kept, so no save may replace it.
  auto document = json::parse("{\"version\": 1}");
  // Called directly because run() would fail the test on the refusal that is expected here.
  auto refused = application::execute_action(
      app.session(),
      Action{"settings.update",
             json::Value{{"path", (harness.config / "settings.json").string()}, {"document", *document}}, std::nullopt},
      false);
  EXPECT_FALSE(refused.ok());
  // With no kept copy, settings.json is the only place where the user's text exists, so the
  // refused save must leave it byte for byte.
  EXPECT_EQ(file_text(harness.config / "settings.json"), "[1, 2");
}

TEST(AppStart, PreviewOptions) {
  {
    AppHarness harness("app-preview");
    App& app = harness.start({"--preview", (harness.folder / "out.png").string(), "--preview-bindings"});
    EXPECT_TRUE(app.captures.preview.has_value());
    EXPECT_EQ(app.captures.preview->destination, harness.folder / "out.png");
    // A preview runs without the action service, and so no endpoint file is written either.
    EXPECT_EQ(app.action_service, nullptr);
    EXPECT_FALSE(fs::exists(harness.config / "session.json"));
    EXPECT_TRUE(app.settings_window.open);
    EXPECT_EQ(app.settings_window.page, keyboard_shortcuts_page);
  }
  {
    AppHarness harness("app-preview-settings");
    // An option that takes a value needs an argument after it. Here --preview has none, so the App
    // starts as an ordinary window, while --preview-settings takes effect by itself.
    App& app = harness.start({"--preview-settings", "--preview"});
    // --preview standing last is absent: the service starts.
    EXPECT_FALSE(app.captures.preview.has_value());
    EXPECT_NE(app.action_service, nullptr);
    EXPECT_TRUE(app.settings_window.open);
    EXPECT_EQ(app.settings_window.page, 0);
  }
}

TEST(AppStart, ConfigDirStandingLastIsIgnored) {
  AppHarness harness("app-config-last");
  AppEnvironment environment = harness.environment({});
  // Replaces the whole argument list, program name first, so that --config-dir is last and has no
  // folder after it. The configuration then falls back to the environment's default folder.
  environment.arguments = {"tavelu", "--preview", (harness.folder / "p.png").string(), "--config-dir"};
  App& app = harness.start_with(std::move(environment));
  EXPECT_EQ(app.locations.config_dir, harness.folder / "default-config");
}

TEST(AppTeardown, PartsAreReleasedInTheirOrder) {
  AppHarness harness("app-teardown");
  std::vector<std::string> steps;
  // Captured by reference and filled in once start_with returns. The observer follows it only
  // during teardown, so the null value is not used.
  App* app = nullptr;
  AppEnvironment environment = harness.environment({});
  const fs::path endpoint = harness.config / "session.json";
  // The observer is called as a step begins, before its work is done: at "stop action service" the
  // endpoint file still exists, and at the next step checked it is gone.
  environment.teardown_observer = [&](std::string_view step) {
    steps.emplace_back(step);
    // What each step finds: the writer already detached before the service
    // stops, the endpoint gone before the session goes.
    if (step == "stop action service") {
      // The lambda returns void, so a failed ASSERT leaves only the lambda, and the teardown goes
      // on to its remaining steps.
      ASSERT_FALSE(app->captures.writer.has_value());
      EXPECT_TRUE(fs::exists(endpoint));
    }
    if (step == "stop language watcher") {
      EXPECT_FALSE(fs::exists(endpoint));
    }
    // The runtime is still there when this step begins and is null by "release workspace state",
    // which places its release between the two.
    if (step == "release session") {
      EXPECT_FALSE(app->locale_watcher.has_value());
      EXPECT_NE(app->runtime, nullptr);
    }
    if (step == "release workspace state") {
      EXPECT_EQ(app->runtime, nullptr);
    }
  };
  app = &harness.start_with(std::move(environment));
  harness.frame();
  // Without this check, the file's absence during teardown would prove nothing, since it might
  // never have been written.
  ASSERT_TRUE(fs::exists(endpoint));
  // Released by hand while steps, app and endpoint are alive. They are declared after the harness
  // and so destroyed before it; leaving the release to the harness would have the observer use
  // dead variables.
  harness.app.reset();
  // Comparing the whole lists catches a step that is missing, repeated or out of order.
  EXPECT_EQ(steps, std::vector<std::string>(std::begin(teardown_steps), std::end(teardown_steps)));
}

TEST(WindowTitle, TheDocumentsNameAndItsUnsavedChanges) {
  EXPECT_EQ(window_title_text(std::nullopt, false), "Untitled — TaVeLu");
  EXPECT_EQ(window_title_text(std::nullopt, true), "* Untitled — TaVeLu");
  // Only the file name with its extension is shown, not the folder. The star stands in front of
  // the name when there are unsaved changes.
  EXPECT_EQ(window_title_text(fs::path("/art/Sunset.tvl"), true), "* Sunset.tvl — TaVeLu");
  EXPECT_EQ(window_title_text(fs::path("/art/Sunset.tvl"), false), "Sunset.tvl — TaVeLu");
  // The byte 0xFF cannot occur in UTF-8. The title replaces it with U+FFFD, whose bytes are EF BF
  // BD, so that the text stays valid.
  EXPECT_EQ(window_title_text(fs::path(std::string("/art/bad\xff.tvl")), false), "bad\xEF\xBF\xBD.tvl — TaVeLu");
}

TEST(AppFrames, TheTitleFollowsTheDocument) {
  AppHarness harness("app-title");
  App& app = harness.start();
  harness.frame();
  EXPECT_EQ(harness.main_window().title(), "Untitled — TaVeLu");
  run(app, "layer.add");
  // The title is brought up to date by a frame, not by the action that changed the document.
  harness.frame();
  EXPECT_EQ(harness.main_window().title(), "* Untitled — TaVeLu");
}

TEST(AppFrames, AClosingWindowWithUnsavedChangesAsksFirst) {
  AppHarness harness("app-close");
  App& app = harness.start();
  harness.frame();
  run(app, "layer.add");
  // No: the window stays and asks again at the next close.
  harness.dialogs.answer_confirmation(false);
  harness.main_window().request_close();
  harness.frame();
  EXPECT_FALSE(harness.main_window().closed());
  // The refused request must be cleared, or the next frame would take it for a new one and ask
  // again.
  EXPECT_FALSE(harness.main_window().close_requested());
  EXPECT_EQ(harness.dialogs.asked().size(), 1u);
  EXPECT_TRUE(app.commands.queued.empty());
  // No dialog program to ask with: the window asks itself; Enter answers
  // its default, No, and nothing closes.
  harness.main_window().request_close();
  harness.frame();
  EXPECT_FALSE(harness.main_window().closed());
  ASSERT_TRUE(app.dialog.open.has_value());
  EXPECT_TRUE(app.dialog.open->question.has_value());
  harness.ui.tap(ui::Key::Enter);
  harness.frames(2);
  EXPECT_FALSE(app.dialog.open.has_value());
  // One more frame after the answer shows that no delayed close follows.
  harness.frame();
  EXPECT_FALSE(harness.main_window().closed());
  EXPECT_FALSE(app.close.approved);
  // Yes: the layout is saved and the window closes in the next frame.
  harness.dialogs.answer_confirmation(true);
  harness.main_window().request_close();
  harness.frame();
  EXPECT_TRUE(app.close.approved);
  EXPECT_TRUE(fs::exists(harness.config / "workspace.json"));
  harness.frame();
  EXPECT_TRUE(harness.main_window().closed());
  // Three requests, three questions: the second counts too, although no dialog answered it and the
  // window had to ask for itself.
  EXPECT_EQ(harness.dialogs.asked().size(), 3u);
}

TEST(AppFrames, AWindowWithoutChangesClosesAndWritesItsWorkspaceFiles) {
  AppHarness harness("app-close-clean");
  App& app = harness.start();
  harness.frame();
  run(app, "brush.set", json::Value{{"stabilizer", 0.5}});
  // Brings the brush mirror up to the session's changed value before the close. 0.5 differs from
  // the starting 0.35, so finding it in the file shows that the change was written and not the
  // default.
  sync_brush_mirror(app);
  harness.main_window().request_close();
  harness.frame();
  // With no question to ask, the window closes in the same frame; after an approved question it
  // takes one more. A brush setting does not count as an unsaved change of the document.
  EXPECT_TRUE(harness.main_window().closed());
  EXPECT_TRUE(harness.dialogs.asked().empty());
  EXPECT_TRUE(fs::exists(harness.config / "workspace.json"));
  EXPECT_FLOAT_EQ(read_workspace_file(harness.config / "TaVeLu.workspace.ini").stabilizer, 0.5f);
}

TEST(AppExit, TheExitHookWritesBothWorkspaceFiles) {
  AppHarness harness("app-exit");
  App& app = harness.start({"--preview", (harness.folder / "never.png").string()});
  // Clearing the preview makes the hook see an App without one. No frame is drawn and no close is
  // requested, so the hook is tested apart from the closing path.
  app.captures.preview.reset();
  on_exit(app);
  EXPECT_TRUE(fs::exists(harness.config / "TaVeLu.workspace.ini"));
  EXPECT_TRUE(fs::exists(harness.config / "workspace.json"));
}

}  // namespace
}  // namespace tavelu::desktop
