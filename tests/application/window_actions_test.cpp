// Window, workspace and capture requests, headless and on the desktop: their
// refusals, the states they record, the requests they queue, the capture
// book's identities and limits, and the window state with the drawing
// performance report.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "workbench_fixture.h"

namespace tavelu::application {
namespace {

using testing::error_of;
using testing::WorkbenchFixture;

// The smallest window.command arguments; tests that need a target add that member to the returned
// object before sending it.
json::Value command(const char* panel, const char* operation) {
  return json::Value{{"panel", panel}, {"operation", operation}};
}

// One action under two clients. Headless answers at once with the request echoed and records why
// nothing happened, leaving the presentation queue empty; the desktop puts the request in that
// queue and records it as queued.
TEST(WindowCommand, HeadlessRecordsDesktopQueues) {
  WorkbenchFixture headless;
  const json::Value args = command("layers.panel", "float");
  EXPECT_EQ(headless.ok("window.command", args),
            (json::Value{{"queued", false}, {"applied", false}, {"runtime", "headless"}, {"request", args}}));
  EXPECT_EQ(headless.session.state_entries["windows.request"], args);
  EXPECT_EQ(headless.session.state_entries["windows.result"],
            (json::Value{{"status", "presentation_unavailable"}, {"request", args}}));
  EXPECT_EQ(headless.session.presentation.size(), 0u);

  WorkbenchFixture desktop(desktop_client);
  json::Value tab = command("layers.panel", "tab");
  tab["target"] = "brush.panel";
  EXPECT_EQ(desktop.ok("window.command", tab)["queued"], true);
  // The fixture is new, so the front of the queue is the request just sent. It carries the
  // arguments whole, with the target added to them.
  EXPECT_EQ(desktop.session.presentation.requests().front(), (json::Value{{"id", "window.command"}, {"value", tab}}));
  EXPECT_EQ(desktop.session.state_entries["windows.result"]["status"], "queued");
}

// Runs seven bad requests under both clients, which makes fourteen sessions. A refusal has to come
// before anything is recorded or queued, and it is the same with or without a desktop.
TEST(WindowRequests, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    const char* action;
    json::Value args;
    const char* code;
    const char* message;
  };
  // Both the panel and the target are known here, so the one thing wrong is that they are the
  // same. The refusal names that panel.
  json::Value self_target = command("layers.panel", "tab");
  self_target["target"] = "layers.panel";
  // The panel is known and the target is not. window.command answers this with
  // invalid_window_target, while window.drop answers an unknown target with unknown_window, the
  // code it also uses for an unknown panel.
  json::Value unknown_target = command("layers.panel", "dock_left");
  unknown_target["target"] = "nowhere";
  const std::vector<Case> cases = {
      {"unknown panel", "window.command", command("nowhere", "show"), "unknown_window", "nowhere"},
      {"target is the panel", "window.command", self_target, "invalid_window_target", "layers.panel"},
      {"unknown target", "window.command", unknown_target, "invalid_window_target", "nowhere"},
      {"tab without a target", "window.command", command("layers.panel", "tab"), "invalid_window_target",
       "Tab grouping requires a target window"},
      {"drop of an unknown panel", "window.drop", {{"panel", "nowhere"}, {"x", 0}, {"y", 0}}, "unknown_window",
       "nowhere"},
      {"drop on an unknown target", "window.drop", {{"panel", "layers.panel"}, {"target", "x"}, {"x", 0}, {"y", 0}},
       "unknown_window", "x"},
      {"capture of an unknown panel", "window.capture", {{"panel", "nowhere"}, {"path", "/tmp/x.png"}},
       "unknown_window", "nowhere"},
  };
  for (const Case& c : cases) {
    for (std::string_view client : {headless_client, desktop_client}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::string(client));
      // A new session for each pair of case and client: the checks below for empty state entries
      // and an empty queue mean something only if no earlier request has touched them.
      WorkbenchFixture f(client);
      const ActionError error = f.refusal(c.action, c.args);
      EXPECT_EQ(error.code, c.code);
      EXPECT_EQ(error.message, c.message);
      EXPECT_TRUE(f.session.state_entries.empty());
      EXPECT_EQ(f.session.presentation.size(), 0u);
    }
  }
  // A drop may target its own panel.
  WorkbenchFixture f(desktop_client);
  // The target that window.command refuses for a tab is accepted for a drop, and so is a negative
  // coordinate.
  EXPECT_EQ(f.ok("window.drop", {{"panel", "layers.panel"}, {"target", "layers.panel"}, {"x", 5}, {"y", -5}})["queued"],
            true);
}

// Showing, hiding, focusing, maximising or floating a panel, a drop, the
// caption's window buttons, any presentation request and a capture change
// nothing of the document: the revision a client read still holds for its
// next edit. An edit still raises it.
TEST(WorkbenchRevision, PresentationKeepsTheRevisionAndAnEditRaisesIt) {
  struct Case {
    const char* action;
    json::Value args;
  };
  const std::vector<Case> presentation = {
      {"window.command", command("layers.panel", "hide")},
      {"window.command", command("layers.panel", "show")},
      {"window.command", command("layers.panel", "focus")},
      {"window.command", command("brush.panel", "maximize")},
      {"window.command", command("brush.panel", "restore")},
      {"window.command", {{"panel", "brush.panel"}, {"operation", "float"}, {"scope", "tabs"}}},
      {"window.drop", {{"panel", "brush.panel"}, {"x", 40}, {"y", 30}}},
      {"workspace.layout.apply", {{"layout", json::Value::object()}}},
      {"ui.dispatch", {{"id", "command"}, {"value", "TogglePanels"}}},
      {"ui.dispatch", {{"id", "application.window"}, {"value", "maximize"}}},
      {"ui.dispatch", {{"id", "settings.search"}, {"value", "opacity"}}},
      {"ui.dispatch", {{"id", "fill.behind"}, {"value", true}}},
      {"application.restore", json::Value::object()},
      {"ui.capture", {{"path", "/nonexistent/shot.png"}}},
      {"window.capture", {{"panel", "brush.panel"}, {"path", "/nonexistent/brush.png"}}},
      {"view.set", {{"zoom", 2}}},
      {"view.mirror", json::Value::object()},
  };
  for (const Case& c : presentation) {
    SCOPED_TRACE(std::string(c.action) + " " + c.args.dump());
    WorkbenchFixture f(desktop_client);
    // Gives the application.restore case a macro to run: its single step is a ui.dispatch, so the
    // rule is also tried on an action reached through a macro. It is registered in every pass,
    // though one case uses it.
    f.registry.add_macro("application.restore",
                         {Action{"ui.dispatch", {{"id", "application.window"}, {"value", "restore"}}, {}}});
    // An edit before the reading, so the revision kept below is one that an edit has already
    // raised and not just the value a new session starts with.
    ASSERT_TRUE(f.run("layer.add", json::Value::object()).ok());
    const std::uint64_t read_at = f.session.revision;
    const auto answer = f.run(c.action, c.args);
    ASSERT_TRUE(answer.ok()) << error_of(answer).code << ": " << error_of(answer).message;
    // The revision is compared twice, in the answer the client receives and in the session itself,
    // since the next edit depends on the two agreeing.
    EXPECT_EQ((*answer)["revision"], read_at);
    EXPECT_EQ(f.session.revision, read_at);
    // The edit names the revision read before the presentation action. It is accepted because that
    // action left the revision alone, and it then raises it by exactly one.
    EXPECT_TRUE(f.run("layer.add", json::Value::object(), read_at).ok());
    EXPECT_EQ(f.session.revision, read_at + 1);
  }
}

// The limit is counted on the layout's compact text and is inclusive: 1048576 bytes, which is 1024
// times 1024, pass and one byte more is refused.
TEST(WindowLayout, OneMegabyteOfCompactText) {
  // {"k":"..."} is 8 bytes around the string.
  const auto layout_of = [](std::size_t bytes) { return json::Value{{"k", std::string(bytes - 8, 'a')}}; };
  WorkbenchFixture f(desktop_client);
  // The desktop applies its own layout after every arrangement change: no
  // client's read, and no open draft, goes stale by it.
  const std::uint64_t read_at = f.session.revision;
  EXPECT_EQ(f.ok("workspace.layout.apply", {{"layout", layout_of(1048576)}})["queued"], true);
  EXPECT_EQ(f.session.revision, read_at);
  EXPECT_EQ(f.session.presentation.requests().back()["id"], "window.layout");
  // The state entry notes the operation alone; the layout, which may be a megabyte long, is not
  // copied into it.
  EXPECT_EQ(f.session.state_entries["windows.request"], (json::Value{{"operation", "layout"}}));
  const ActionError over = f.refusal("workspace.layout.apply", {{"layout", layout_of(1048577)}});
  EXPECT_EQ(over.code, "layout_limit");
  EXPECT_EQ(over.message, "Window layout exceeds 1 MB");
  // Still the one accepted layout: the refused one neither joined the queue nor pushed the first
  // out.
  EXPECT_EQ(f.session.presentation.size(), 1u);
}

TEST(NamedWorkspaces, NamesContactAndRuntime) {
  struct Case {
    std::string name;
    bool valid;
  };
  std::string sixty_four;
  // Three bytes make one character here, so this name is 64 characters long and valid at three
  // times 64 bytes: the limit counts characters. One more letter makes 65 and is refused.
  for (int i = 0; i < 64; ++i) sixty_four += "\xE5\xB7\xA5";  // 192 bytes
  // Some literals are split in two because a hex escape takes every hex digit that follows it. The
  // letters a and b are such digits, and without the split they would become part of the escape.
  const std::vector<Case> cases = {
      {"Painting", true}, {sixty_four, true}, {sixty_four + "a", false}, {" a", false},
      {"a ", false},      {"a\tb", false},    {"a\xC2\x85" "b", false},    {"\xE3\x80\x80" "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkbenchFixture f(desktop_client);
    const json::Value args{{"name", c.name}};
    // Valid names are tried on save and invalid ones on delete, so the name rule is seen at work
    // in both operations.
    if (c.valid) {
      EXPECT_EQ(f.ok("workspace.layout.save", args), (json::Value{{"queued", true}, {"applied", false}, {"runtime", "desktop"}}));
      EXPECT_EQ(f.session.presentation.requests().front(),
                (json::Value{{"id", "workspace.named"}, {"operation", "save"}, {"value", args}}));
      EXPECT_EQ(f.session.state_entries["workspaces.result"],
                (json::Value{{"status", "queued"}, {"operation", "save"}, {"name", c.name}}));
    } else {
      const ActionError error = f.refusal("workspace.layout.delete", args);
      EXPECT_EQ(error.code, "invalid_workspace_name");
      EXPECT_EQ(error.message, "Use 1-64 characters without surrounding whitespace or control characters");
    }
  }
  WorkbenchFixture headless;
  EXPECT_EQ(headless.ok("workspace.layout.save", {{"name", "A"}}),
            (json::Value{{"queued", false}, {"applied", false}, {"status", "presentation_unavailable"},
                         {"runtime", "headless"}}));
  // Headless, the answer alone says that presentation is unavailable. No result entry is left,
  // which is why the list below reports null for the last result.
  EXPECT_FALSE(headless.session.state_entries.contains("workspaces.result"));
  EXPECT_EQ(headless.ok("workspace.layout.list"),
            (json::Value{{"runtime", "headless"}, {"available", false}, {"actual", nullptr}, {"last_result", nullptr}}));
}

TEST(NamedWorkspaces, SwitchingWaitsForTheContact) {
  for (std::string_view client : {headless_client, desktop_client}) {
    SCOPED_TRACE(std::string(client));
    WorkbenchFixture f(client, 64, 48, false);
    // The pointer goes down and no up follows, so the contact stays open for the rest of the pass.
    ASSERT_TRUE(f.run("canvas.pointer", {{"phase", "down"}, {"x", 5}, {"y", 5}}).ok());
    const ActionError error = f.refusal("workspace.layout.switch", {{"name", "A"}});
    EXPECT_EQ(error.code, "stroke_active");
    EXPECT_EQ(error.message, "Finish the current contact before switching workspace layouts");
    // An open contact holds back the switch but not the other operations on named layouts: a
    // delete still goes through. The headless client refuses the switch too, although it has no
    // layout to change.
    EXPECT_TRUE(f.run("workspace.layout.delete", {{"name", "A"}}).ok());
  }
}

TEST(CaptureBook, IdentitiesCountUpAndRefusalsUseNone) {
  const std::filesystem::path folder = make_temp_folder("tavelu-captures");
  ASSERT_FALSE(folder.empty());
  const std::string png = (folder / "old.png").string();
  // The PNG signature with filler after it, enough for old.png to count as an image to replace
  // further down. The temporary stream closes at the end of the statement, so the bytes are in the
  // file before a capture looks at it.
  std::ofstream(png) << "\x89PNG\r\n\x1a\n....";
  const std::string text = (folder / "notes.txt").string();
  std::ofstream(text) << "keep me";
  const std::string link = (folder / "link.png").string();
  // The link leads to the very file that is accepted by its own name, so what gets this path
  // refused is the link and not what it points to.
  std::filesystem::create_symlink(png, link);

  WorkbenchFixture f(desktop_client);
  const auto capture = [&](const std::string& path) {
    return f.run("window.capture", {{"panel", "layers.panel"}, {"path", path}});
  };
  // Takes identity 1 and stays pending until it is finished near the end of the test.
  ASSERT_TRUE(capture((folder / "a.png").string()).ok());
  struct Refused {
    std::string path;
    const char* message;
  };
  const std::vector<Refused> refused = {
      {std::string(32769, 'p'), "Capture paths must contain 1 to 32768 UTF-8 bytes"},
      {text, "Capture paths must name a new file or a PNG image to replace"},
      {folder.string(), "Capture paths must name a new file or a PNG image to replace"},
      {link, "Capture paths must not name a symbolic link"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.message);
    const auto result = capture(r.path);
    ASSERT_FALSE(result.ok());
    // A refusal that comes back through run carries the count of completed steps after its own
    // message. The count is 0 because the single step is the one that failed.
    EXPECT_EQ(result.error().message,
              std::string(r.message) + " (0 steps completed; sequential actions do not roll back previous steps)");
  }
  // Identity 2 follows 1 directly, although four requests were refused in between.
  const auto second = capture(png);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value()["result"],
            (json::Value{{"queued", true}, {"applied", false}, {"runtime", "desktop"}, {"request_id", 2}}));
  EXPECT_EQ(f.session.presentation.requests().back(),
            (json::Value{{"id", "window.capture"},
                         {"value", {{"panel", "layers.panel"}, {"path", png}, {"request_id", 2}}}}));
  std::string exact(32768, 'p');
  // Swaps the first letters for the folder and a slash of the same length, so the path names a
  // place in an existing folder and is still exactly 32768 bytes, the longest allowed.
  exact.replace(0, folder.string().size() + 1, folder.string() + "/");
  EXPECT_TRUE(queue_capture_request(f.session.captures, std::nullopt, exact).ok());
  std::string multibyte;
  // 10923 characters of three bytes make 32769 bytes, one over the limit: unlike workspace names,
  // paths are measured in bytes.
  for (int i = 0; i < 10923; ++i) multibyte += "\xE2\x82\xAC";
  EXPECT_FALSE(queue_capture_request(f.session.captures, std::nullopt, multibyte).ok());

  // The book refuses the 129th waiting request, whatever the frame drained.
  while (f.session.captures.pending.size() < 128) {
    // Emptying the presentation queue does not shorten the book. A request handed to the frame
    // stays pending until it is finished, so the count climbs from 3 to 128 all the same.
    f.session.presentation.take_all();
    ASSERT_TRUE(capture((folder / "b.png").string()).ok());
  }
  f.session.presentation.take_all();
  const auto full = capture((folder / "b.png").string());
  ASSERT_FALSE(full.ok());
  EXPECT_EQ(full.error().code, "capture_queue_full");
  const std::uint64_t issued = f.session.captures.last_request_id;
  // Finishing request 1 frees one place. The next capture gets a new identity, 129 after 128, and
  // does not take over the freed 1.
  finish_capture_request(f.session.captures, 1, CaptureOutcome{10, 20, std::nullopt});
  EXPECT_TRUE(capture((folder / "b.png").string()).ok());
  EXPECT_EQ(f.session.captures.last_request_id, issued + 1);

  WorkbenchFixture headless;
  EXPECT_EQ(headless.ok("window.capture", {{"panel", "layers.panel"}, {"path", png}}),
            (json::Value{{"queued", false}, {"applied", false}, {"runtime", "headless"}}));
  // Identities start at 1, so 0 shows that the headless capture was answered without entering the
  // book.
  EXPECT_EQ(headless.session.captures.last_request_id, 0u);
  std::filesystem::remove_all(folder);
}

TEST(CaptureBook, FinishedRequestsKeepTheLatest128) {
  CaptureRequests book;
  for (int n = 0; n < 129; ++n) {
    auto id = queue_capture_request(book, std::string_view("layers.panel"), "/tmp/c.png");
    // The first 128 requests must be accepted and only the last may fail. The size check after the
    // loop settles that it did, since a 129th accepted request would leave 129 pending.
    ASSERT_TRUE(id.ok() || n == 128);
    if (!id.ok()) break;
  }
  ASSERT_EQ(book.pending.size(), 128u);
  // An error text of 5000 bytes is kept cut to its first 4096, which bounds what the book holds.
  finish_capture_request(book, 5, CaptureOutcome{0, 0, std::string(5000, 'e')});
  EXPECT_EQ(book.recent.back().error, std::string(4096, 'e'));
  // One side of zero is enough: an outcome without an error but with a width of 0 is recorded as a
  // failure.
  finish_capture_request(book, 6, CaptureOutcome{0, 7, std::nullopt});
  EXPECT_EQ(book.recent.back().error, "Capture produced an empty image");
  // Finishes the others by rising identity, so the order in the book is 5, 6, 1, 2, 3, 4, 7 and on
  // to 128. That is 128 entries, and the next one to finish pushes out the front.
  for (std::uint32_t id = 1; id <= 128; ++id)
    if (id != 5 && id != 6) finish_capture_request(book, id, CaptureOutcome{4, 3, std::nullopt});
  // A request without a panel is a capture of the whole workspace, which the report below gives as
  // its target.
  ASSERT_TRUE(queue_capture_request(book, std::nullopt, "/tmp/d.png").ok());
  finish_capture_request(book, 129, CaptureOutcome{2, 2, std::nullopt});
  EXPECT_EQ(book.recent.size(), 128u);
  EXPECT_EQ(book.recent.front().request_id, 6u);  // 5 finished first and was dropped
  const json::Value report = capture_requests_to_json(book);
  EXPECT_EQ(report["pending"], json::Value::array());
  EXPECT_EQ(report["last"], (json::Value{{"request_id", 129}, {"target", "workspace"}, {"path", "/tmp/d.png"},
                                         {"status", "saved"}, {"width", 2}, {"height", 2}}));

  // Puts the counter at the highest 32-bit number. Nothing is pending by now, so the refusal comes
  // from the identities and not from a full queue, and the counter does not wrap round to numbers
  // already given out.
  book.last_request_id = std::numeric_limits<std::uint32_t>::max();
  const auto exhausted = queue_capture_request(book, std::nullopt, "/tmp/e.png");
  ASSERT_FALSE(exhausted.ok());
  EXPECT_EQ(exhausted.error(), new_action_error("capture_id_limit",
                                                "Capture request identities are exhausted for this session"));
}

// Covers the window state of a new headless session, where captures are empty and counters zero,
// then what fills last_capture and how a timing counter adds up.
TEST(WindowState, ReportsPanelsCapturesAndDrawingCounters) {
  WorkbenchFixture f;
  const json::Value state = f.ok("window.list");
  EXPECT_EQ(f.ok("workbench.diagnostics"), state);
  EXPECT_EQ(state["runtime"], "headless");
  EXPECT_EQ(state["panels"].size(), 2u);
  EXPECT_EQ(state["panels"][0]["id"], "brush.panel");
  EXPECT_EQ(state["last_capture"], nullptr);
  EXPECT_EQ(state["capture_requests"],
            (json::Value{{"pending", json::Value::array()}, {"recent", json::Value::array()}, {"last", nullptr}}));
  EXPECT_EQ(state["diagnostics_available"], false);
  const json::Value zero{{"count", 0}, {"total_us", 0}, {"max_us", 0}, {"over_8ms", 0}};
  const json::Value& report = state["drawing_performance"];
  EXPECT_EQ(report["scope"], "Cumulative Session wall time, not end-to-end tablet latency");
  for (const char* key : {"tool_input", "tool_down", "input_ui", "replay_flush", "replay_worker", "replay_wait"})
    EXPECT_EQ(report[key], zero) << key;
  EXPECT_EQ(report["ink"]["queue"], zero);
  EXPECT_EQ(report["display"]["regions"], 0);

  // The state outside the book stands in until a request finishes.
  f.session.state_entries["windows.capture"] = "outside";
  // The book has no finished request, so last_capture falls back to the state entry. With neither
  // present it was null above.
  EXPECT_EQ(f.ok("window.list")["last_capture"], "outside");

  InputTiming& timing = f.session.drawing_performance.input_ui;
  // The samples 7999 and 8000 lie on either side of the threshold: over_8ms ends at 1, so a sample
  // of exactly 8000 microseconds counts.
  timing.add(7999);
  timing.add(8000);
  // Set by hand to one below the maximum so that adding 5 would overflow. The total stops at the
  // maximum, where plain unsigned addition would wrap to 3; the count still rises to 3 and the
  // longest sample stays 8000.
  timing.total_us = std::numeric_limits<std::uint64_t>::max() - 1;
  timing.add(5);
  EXPECT_EQ(f.ok("window.list")["drawing_performance"]["input_ui"],
            (json::Value{{"count", 3}, {"total_us", std::numeric_limits<std::uint64_t>::max()}, {"max_us", 8000},
                         {"over_8ms", 1}}));
}

}  // namespace
}  // namespace tavelu::application
