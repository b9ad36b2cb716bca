// ui.dispatch, the selection display toggles and the workspace capture, in
// a headless and in a desktop session: what each id checks, stores and
// queues, and the presentation queue's two limits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/history/history.h"
#include "engine/selection/selection_wire.h"
#include "temp_folder.h"
#include "workbench_fixture.h"

namespace tavelu::application {
namespace {

using testing::WorkbenchFixture;

// The value member is written even when it is null, so a request that has no value at all must be
// built by hand, as the "no value" row of StoredValuesAndQueuedRequests does.
json::Value dispatch(const char* id, json::Value value) { return json::Value{{"id", id}, {"value", std::move(value)}}; }

// Expected word for word from the fill switches, fill.options and painting.reference when there is
// no window, and again when a macro holding such a step is planned.
constexpr const char* sampling_message =
    "Desktop sampling controls require a window. Pass sample_layer_id directly to layer.fill or selection.wand.";
// Covers selection.combine and selection.options, and also painting.mode when its value is
// "selection_lasso": for that id the value decides whether a window is needed.
constexpr const char* gesture_message =
    "Selection gesture tools require the desktop; use selection.shape for headless editing";
// Shared by movement.options and by painting.mode with the value "move".
constexpr const char* move_message =
    "Move controls require the desktop; use canvas.move or canvas.nudge for headless editing";
constexpr const char* transform_message =
    "Free Transform controls require the desktop; use canvas.transform for headless editing";
constexpr const char* group_message =
    "Group property controls require the desktop; use group.query and group.set for headless editing";

// Each id's refusals, headless and on the desktop; nothing is stored or queued.
TEST(UiDispatch, RefusalsComeInTheirOrder) {
  // One request and the exact refusal expected of it; code and message are both compared in full,
  // so a reworded message fails its row.
  struct Case {
    const char* name;
    std::string_view client;
    json::Value args;
    const char* code;
    const char* message;
  };
  // All six fields are present and readable, so on the desktop the bounds check is what refuses
  // them. The same object is sent headless, where the missing window is reported instead.
  const json::Value fill_over{{"tolerance", 0}, {"contiguous", true}, {"sample_merged", false},
                              {"close_gap", 9}, {"expand", 0},       {"feather", 0}};
  // Several rows pin the order of the checks. Headless fill.options carries out-of-bounds values
  // and still gets ui_unavailable, so the window is checked before the bounds. For group.inspect
  // it is the other way round: id 0 is invalid_group even headless, while id 3 gets as far as
  // ui_unavailable. selection.display gives one answer for both clients, because its mode changes
  // only through the view commands.
  const std::vector<Case> cases = {
      {"fill switch headless", headless_client, dispatch("fill.behind", 1), "ui_unavailable", sampling_message},
      {"fill switch not a boolean", desktop_client, dispatch("fill.follow_ends", 1), "invalid_arguments",
       "The fill switch must be a boolean"},
      {"fill options headless", headless_client, dispatch("fill.options", fill_over), "ui_unavailable",
       sampling_message},
      {"fill options out of bounds", desktop_client, dispatch("fill.options", fill_over), "invalid_arguments",
       "Invalid fill options"},
      {"fill options missing a key", desktop_client, dispatch("fill.options", json::Value{{"tolerance", 0}}),
       "invalid_arguments", "missing field `contiguous`"},
      {"reference headless", headless_client, dispatch("painting.reference", "active"), "ui_unavailable",
       sampling_message},
      {"reference zero", desktop_client, dispatch("painting.reference", 0), "invalid_arguments",
       "Invalid reference layer ID"},
      {"reference missing", desktop_client, dispatch("painting.reference", 5), "reference_missing",
       "The line art layer no longer exists. Choose another reference."},
      {"display headless", headless_client, dispatch("selection.display", "hidden"), "invalid_arguments",
       "Use the selection display commands to change the preview."},
      {"display desktop", desktop_client, dispatch("selection.display", "hidden"), "invalid_arguments",
       "Use the selection display commands to change the preview."},
      {"combine headless", headless_client, dispatch("selection.combine", "add"), "ui_unavailable", gesture_message},
      {"selection options headless", headless_client, dispatch("selection.options", json::Value::object()),
       "ui_unavailable", gesture_message},
      {"selection options unreadable", desktop_client, dispatch("selection.options", json::Value{{"tolerance", 256}}),
       "invalid_arguments", "invalid value: integer `256`, expected u8"},
      {"move mode headless", headless_client, dispatch("painting.mode", "move"), "ui_unavailable", move_message},
      {"lasso headless", headless_client, dispatch("painting.mode", "selection_lasso"), "ui_unavailable",
       gesture_message},
      {"movement options headless", headless_client, dispatch("movement.options", json::Value::object()),
       "ui_unavailable", move_message},
      {"movement steps", desktop_client, dispatch("movement.options", json::Value{{"step", 0}}), "invalid_arguments",
       "Movement steps must be between 1 and 4096 pixels"},
      {"transform headless", headless_client, dispatch("transform.open", true), "ui_unavailable", transform_message},
      {"transform corners", desktop_client, dispatch("transform.parameters", json::Value{{"quad", {1, 2}}}),
       "invalid_arguments", "invalid type: integer `1`, expected an array of length 2"},
      {"transform out of bounds", desktop_client, dispatch("transform.parameters", json::Value{{"scale_x", 1000}}),
       "invalid_arguments", "Invalid transform parameters; supply both pivot coordinates or neither"},
      {"group zero also headless", headless_client, dispatch("group.inspect", 0), "invalid_group",
       "A valid group ID is required"},
      {"group headless", headless_client, dispatch("group.inspect", 3), "ui_unavailable", group_message},
      {"group without a tree", desktop_client, dispatch("group.inspect", 3), "invalid_group", "Group does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new session for each row, so that the empty state and queue below can't be the result of
    // an earlier case.
    WorkbenchFixture f(c.client);
    // refusal() cuts off the executor's step count, which lets the messages above be written as
    // the handler gives them.
    const ActionError error = f.refusal("ui.dispatch", c.args);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.message, c.message);
    // A handler that stored its value before its last check would leave an entry behind here.
    EXPECT_TRUE(f.session.state_entries.empty());
    EXPECT_EQ(f.session.presentation.size(), 0u);
  }
}

// Compares two forms of one request: the reply carries the value as it was read, the queue carries
// the arguments as they were sent.
TEST(UiDispatch, StoredValuesAndQueuedRequests) {
  struct Case {
    const char* name;
    std::string_view client;
    json::Value args;
    // What the reply's value must be; it differs from the value sent where the handler fills in,
    // reorders or resolves something.
    json::Value reply_value;
    // False for the fill and reference ids, which are answered without a presentation request.
    bool queued;
  };
  // The fill options are sent as an array in field order and come back as a named object: 0, true,
  // false, 0, -32, 32 gives expand -32 and feather 32, both accepted. "active" resolves to layer
  // 1, the same layer that 1.0 names, and "clear" gives null. Partial selection and movement
  // options return with just the member that was given. Headless, painting.mode accepts
  // "selection", although "selection_lasso" is refused in the test above.
  const std::vector<Case> cases = {
      {"command headless", headless_client, dispatch("command", "OpenPalette"), "OpenPalette", true},
      {"brush mode headless", headless_client, dispatch("painting.mode", "brush"), "brush", true},
      {"short selection_ text", headless_client, dispatch("painting.mode", "selection"), "selection", true},
      {"no value", headless_client, json::Value{{"id", "nodes.open"}}, nullptr, true},
      {"fill switch", desktop_client, dispatch("fill.behind", true), true, false},
      {"fill options normalised", desktop_client,
       dispatch("fill.options", json::Value::array({0, true, false, 0, -32, 32})),
       json::Value{{"tolerance", 0}, {"contiguous", true}, {"sample_merged", false}, {"close_gap", 0}, {"expand", -32},
                   {"feather", 32}},
       false},
      {"active reference", desktop_client, dispatch("painting.reference", "active"), 1, false},
      {"reference by id", desktop_client, dispatch("painting.reference", 1.0), 1, false},
      {"cleared reference", desktop_client, dispatch("painting.reference", "clear"), nullptr, false},
      {"selection options as given", desktop_client, dispatch("selection.options", json::Value{{"tolerance", 10}}),
       json::Value{{"tolerance", 10}}, true},
      {"movement options", desktop_client, dispatch("movement.options", json::Value{{"target", "layer"}}),
       json::Value{{"target", "layer"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkbenchFixture f(c.client);
    const json::Value reply = f.ok("ui.dispatch", c.args);
    EXPECT_EQ(reply, (json::Value{{"id", c.args["id"]}, {"value", c.reply_value}}));
    // This has to be an ASSERT: front() below must not be reached with an empty queue.
    ASSERT_EQ(f.session.presentation.size(), c.queued ? 1u : 0u);
    if (c.queued) {
      // For the row without a value, the queued request also has no value member, while the reply
      // shows null.
      EXPECT_EQ(f.session.presentation.requests().front(), c.args);
    }
  }
}

// Builds the smallest group tree by hand: one root item naming group 5, and a group record with
// that id holding the document's first layer.
TEST(UiDispatch, GroupInspectionQueuesTheGroupAndTheDocument) {
  WorkbenchFixture f(desktop_client);
  engine::Document& document = f.session.document;
  engine::GroupTree tree;
  tree.version = 3;
  tree.roots.push_back(engine::GroupItem{5, engine::GroupItemKind::kGroup});
  engine::Group group;
  group.id = 5;
  // Takes the id from the document itself, so the tree refers to a layer that exists.
  group.children.push_back(engine::GroupItem{document.layers.records[0].id, engine::GroupItemKind::kLayer});
  tree.groups.push_back(group);
  document.layers.groups = tree;
  // An id sent as 5.0 is accepted and answered as 5.
  const json::Value reply = f.ok("ui.dispatch", dispatch("group.inspect", 5.0));
  EXPECT_EQ(reply, (json::Value{{"id", "group.inspect"}, {"value", 5}}));
  ASSERT_EQ(f.session.presentation.size(), 1u);
  // Unlike the other queued ids, this request is not a plain copy of the arguments: it gains the
  // identity of the document the group belongs to. The reply above does not show it.
  EXPECT_EQ(f.session.presentation.requests().front(),
            (json::Value{{"id", "group.inspect"}, {"value", 5}, {"document_identity", document.identity}}));
  // Id 6 is well formed but not in the tree, and gets the same code as a document that has no
  // tree.
  EXPECT_EQ(f.refusal("ui.dispatch", dispatch("group.inspect", 6)).code, "invalid_group");
}

// Headless, nobody drains the queue: it keeps the newest 128. On the
// desktop the 129th queued request is refused, an unqueued id is not.
TEST(PresentationQueue, HeadlessKeepsTheNewestDesktopRefusesWhenFull) {
  WorkbenchFixture headless;
  // Sends the values 0 to 199, so that each queued request can be told from the others by its
  // value.
  for (int n = 0; n < 200; ++n) headless.ok("ui.dispatch", dispatch("command", n));
  // 200 requests less the 128 kept means that the oldest 72, values 0 to 71, are dropped. The
  // front is therefore 72 and the back 199.
  ASSERT_EQ(headless.session.presentation.size(), 128u);
  EXPECT_EQ(headless.session.presentation.requests().front()["value"], 72);
  EXPECT_EQ(headless.session.presentation.requests().back()["value"], 199);
  // Dropping requests does not touch the stored state, which holds one entry per id with the last
  // value sent.
  EXPECT_EQ(headless.session.state_entries["command"], 199);

  WorkbenchFixture desktop(desktop_client);
  // Fills the queue exactly to its limit; all 128 must still be accepted.
  for (int n = 0; n < 128; ++n) desktop.ok("ui.dispatch", dispatch("command", n));
  // Uses an id that this session has not stored yet. After a refused "command" the entry would
  // exist anyway, and the check that nothing was stored could not be made.
  const ActionError full = desktop.refusal("ui.dispatch", dispatch("painting.mode", "brush"));
  EXPECT_EQ(full.code, "presentation_queue_full");
  EXPECT_EQ(full.message, "Wait for queued presentation commands before retrying");
  EXPECT_FALSE(desktop.session.state_entries.contains("painting.mode"));
  // fill.behind stores its value without queueing, so a full queue is no reason to refuse it, and
  // the size stays at 128.
  EXPECT_EQ(desktop.ok("ui.dispatch", dispatch("fill.behind", false))["value"], false);
  EXPECT_EQ(desktop.session.presentation.size(), 128u);
}

// Walks through the refusals by putting the session in each state in turn, then follows the
// display mode through both toggles.
TEST(SelectionDisplay, TogglesOnTheDesktopWithASelection) {
  WorkbenchFixture headless;
  // This session has no selection either, yet the message is about the window, so the window is
  // checked first.
  EXPECT_EQ(headless.refusal("view.selection_edges").message,
            "Selection display requires a desktop window. Use selection.read for coverage.");

  WorkbenchFixture f(desktop_client);
  EXPECT_EQ(f.refusal("view.selection_overlay").message, "Make a selection first.");
  // The mask has one byte per pixel of the fixture's default 64 by 48 document; any other size
  // would not fit the canvas.
  f.session.document.selection.current = *engine::encode_selection_wire(64, 48, std::vector<std::uint8_t>(64 * 48, 9));
  // An open layer history group is what the toggle takes for a stroke in progress. It must be
  // closed again before the toggles below can succeed.
  ASSERT_TRUE(engine::open_layer_history_group(f.session.document).ok());
  EXPECT_EQ(f.refusal("view.selection_overlay").message, "Lift the pen before changing the selection display.");
  ASSERT_TRUE(engine::close_layer_history_group(f.session.document).ok());

  // Kept to show that four successful toggles do not count as changes to the document.
  const std::uint64_t revision = f.session.revision;
  // No mode has been stored yet, and the first edges toggle hides, so a missing entry counts as
  // "outline". The second toggle brings the outline back.
  EXPECT_EQ(f.ok("view.selection_edges"), (json::Value{{"mode", "hidden"}}));
  EXPECT_EQ(f.ok("view.selection_edges"), (json::Value{{"mode", "outline"}}));
  // Written straight into the state, since ui.dispatch refuses this id.
  f.session.state_entries["selection.display"] = "hidden";
  // The overlay toggle goes from hidden to overlay, and from overlay to outline: it does not
  // return to the mode that was set before it.
  EXPECT_EQ(f.ok("view.selection_overlay"), (json::Value{{"mode", "overlay"}}));
  EXPECT_EQ(f.ok("view.selection_overlay"), (json::Value{{"mode", "outline"}}));
  EXPECT_EQ(f.session.state_entries["selection.display"], "outline");
  EXPECT_EQ(f.session.revision, revision);
  EXPECT_EQ(f.session.presentation.size(), 0u);
}

TEST(WorkspaceCapture, QueuesAScreenshotOnTheDesktopOnly) {
  WorkbenchFixture headless;
  EXPECT_EQ(headless.refusal("ui.capture", {{"path", "/tmp/a.png"}}).message, "Workspace capture requires the desktop");

  const std::filesystem::path folder = make_temp_folder("tavelu-capture");
  ASSERT_FALSE(folder.empty());
  WorkbenchFixture f(desktop_client);
  const std::string path = (folder / "shot.png").string();
  // Request ids start at 1 in a new session. The same number appears in the reply, in the queued
  // request and as the key of the pending capture, which ties the three together.
  EXPECT_EQ(f.ok("ui.capture", {{"path", path}}), (json::Value{{"queued", true}, {"path", path}, {"request_id", 1}}));
  ASSERT_EQ(f.session.presentation.size(), 1u);
  EXPECT_EQ(f.session.presentation.requests().front(),
            (json::Value{{"id", "screenshot"}, {"value", path}, {"request_id", 1}}));
  // No panel was named, so the pending entry records none.
  EXPECT_EQ(f.session.captures.pending.at(1).panel, std::nullopt);
  std::filesystem::remove_all(folder);
}

// Planning reads every step's arguments before the first step runs.
TEST(WorkbenchPlanning, ABadLaterStepStopsTheWholeMacro) {
  struct Case {
    const char* name;
    // Runs as step two, after a first step that is valid on its own.
    Action second;
    const char* code;
    const char* message;
  };
  // The rows fail for different reasons: a bad range, two arguments that exclude each other, a
  // control that needs a window, a name with a leading space and a panel that is not registered.
  // Each of them has to be found while planning.
  const std::vector<Case> cases = {
      {"shape", Action{"selection.shape", {{"kind", "rectangle"}, {"width", 0}, {"height", 3}}, {}},
       "invalid_arguments", "Selection width must be positive"},
      {"reference and merged", Action{"selection.wand", {{"x", 0}, {"y", 0}, {"sample_layer_id", 1}, {"sample_merged", true}}, {}},
       "invalid_arguments", "Choose either Sample Merged or a line art layer."},
      {"desktop control", Action{"ui.dispatch", dispatch("fill.behind", true), {}}, "ui_unavailable", sampling_message},
      {"workspace name", Action{"workspace.layout.save", {{"name", " x"}}, {}}, "invalid_workspace_name",
       "Use 1-64 characters without surrounding whitespace or control characters"},
      {"unknown panel", Action{"window.command", {{"panel", "nowhere"}, {"operation", "show"}}, {}}, "unknown_window",
       "nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Headless by default, which is what makes the "desktop control" row fail.
    WorkbenchFixture f;
    // Run alone, the first step would store "command" and queue a request. Finding neither
    // afterwards shows that it was never started.
    f.registry.add_macro("macro.two", {Action{"ui.dispatch", dispatch("command", "first"), {}}, c.second});
    // Uses run() rather than refusal(), so the message is compared whole: an error from planning
    // carries no count of completed steps.
    EXPECT_EQ(testing::error_of(f.run("macro.two")), new_action_error(c.code, c.message));
    EXPECT_TRUE(f.session.state_entries.empty());
    EXPECT_EQ(f.session.presentation.size(), 0u);
  }
}

}  // namespace
}  // namespace tavelu::application
