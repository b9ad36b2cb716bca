// The preset library of a session bound to a settings.json in a folder of the
// test's own: the token, commits through the settings file, reloads, apply,
// the contact and presentation-queue guards, bundles and planning.
#include <gtest/gtest.h>

#include <string>

#include "application/brush/preset_actions.h"
#include "application/brush/preset_library.h"
#include "preset_fixture.h"

namespace tavelu::application {
namespace {

using testing::failed_first;
using testing::PresetFixture;
using testing::preset_parameters;
using testing::read_file;
using testing::settings_with;
using testing::upsert_args;
using testing::write_file;
namespace fs = std::filesystem;

// No settings file is bound here, so the answer shows the starting values: an empty library, token
// 1, next_id 1 and a null profile path.
TEST(BrushPresets, QueryOfANewSession) {
  PresetFixture fixture;
  fixture.registry.add_tool("soft", plugins::ToolKind::brush, {{"radius", 24}, {"hardness", 0.1}});
  // The preset flag is what puts a tool in the built-in list; a single entry comes back although
  // the session has other tools too.
  fixture.registry.tools["soft"].preset = true;
  fixture.registry.tools["soft"].title = "Soft";
  const json::Value query = fixture.result("brush.presets.query");
  EXPECT_EQ(query["library"], (json::Value{{"items", json::Value::array()}, {"next_id", 1}, {"version", 1}}));
  EXPECT_EQ(query["library_token"], 1);
  EXPECT_EQ(query["version"], 1);
  EXPECT_EQ(query["user"], json::Value::array());
  EXPECT_EQ(query["matching_preset_ids"], json::Value::array());
  EXPECT_EQ(query["profile_path"], nullptr);
  ASSERT_EQ(query["builtin"].size(), 1u);
  const json::Value& soft = query["builtin"][0];
  EXPECT_EQ(soft["tool_id"], "soft");
  EXPECT_EQ(soft["owner"], "painting");
  EXPECT_EQ(soft["title"], "Soft");
  EXPECT_EQ(soft["available"], true);
  EXPECT_EQ(soft["reason"], nullptr);
  EXPECT_EQ(soft["matching"], false);
  // The answer has a full parameter set, not just the two values the tool declares.
  EXPECT_EQ(soft["parameters"], preset_parameters({{"radius", 24}, {"hardness", 0.1}}));
  // A preset has no colour, because applying one keeps the colours of the session.
  EXPECT_FALSE(soft["parameters"].contains("color"));
}

// One preset goes through add, unchanged update, delete and add again. The token moves only on
// real changes: 1 to 2 on the first commit, still 2 after the repeat, 3 after the delete.
TEST(BrushPresets, CommitsGoThroughSettingsAndIdsAreNeverReused) {
  PresetFixture fixture;
  fixture.bind();
  EXPECT_EQ(fixture.result("brush.presets.upsert", upsert_args("Ink")),
            (json::Value{{"library_token", 2}, {"preset_id", 1}}));
  auto saved = configuration::load_settings_file(fixture.settings);
  ASSERT_TRUE(saved.ok());
  // Whole libraries are compared, so next_id has to be on disk too; without it a later session
  // could hand out a used id again.
  EXPECT_EQ(saved->brush_presets, fixture.session.presets.library);
  EXPECT_EQ(fixture.session.presets.library.next_id, 2u);

  // The same content again changes nothing: no write, no new token. A
  // hand-made compact file shows that it was not written again.
  auto same = configuration::serialize_preset_library(fixture.session.presets.library);
  ASSERT_TRUE(same.ok());
  // The layout differs but the library must be the same, since a file whose library differs from
  // the session's is refused as an outside change.
  const std::string hand_made = json::Value{{"brush_presets", *same}}.dump();
  write_file(fixture.settings, hand_made);
  json::Value again = upsert_args("Ink");
  // With preset_id the upsert addresses an existing preset; without it the call would add a second
  // Ink under id 2.
  again["preset_id"] = 1;
  EXPECT_EQ(fixture.result("brush.presets.upsert", again), (json::Value{{"library_token", 2}, {"preset_id", 1}}));
  EXPECT_EQ(read_file(fixture.settings), hand_made);

  EXPECT_EQ(fixture.result("brush.presets.delete", {{"preset_id", 1}}),
            (json::Value{{"deleted_preset_id", 1}, {"library_token", 3}}));
  // The library is empty again, yet the new preset gets 2: the id comes from next_id, which a
  // delete does not lower.
  EXPECT_EQ(fixture.result("brush.presets.upsert", upsert_args("Ink"))["preset_id"], 2);
  EXPECT_EQ(fixture.refused_preset("brush.presets.delete", {{"preset_id", 7}}),
            (ActionError{"unknown_preset", failed_first("The user preset does not exist")}));
}

TEST(BrushPresets, NewIdsFollowNextId) {
  PresetFixture fixture;
  // Ids 2 and 5 with next_id 7 tell three rules apart: the lowest free id would be 1, the highest
  // plus one would be 6, and next_id gives 7.
  fixture.bind_to(settings_with({2, 5}, 7));
  EXPECT_EQ(fixture.result("brush.presets.upsert", upsert_args("Seventh"))["preset_id"], 7);
  EXPECT_EQ(fixture.session.presets.library.next_id, 8u);
  // Deleting the newest preset leaves next_id at 8, so 7 is not given out a second time.
  fixture.result("brush.presets.delete", {{"preset_id", 7}});
  EXPECT_EQ(fixture.result("brush.presets.upsert", upsert_args("Eighth"))["preset_id"], 8);
}

TEST(BrushPresets, TheExpectedTokenGuardsEveryOperationButTheQuery) {
  PresetFixture fixture;
  fixture.bind_to(settings_with({1}, 2));
  // The token is set by hand, which makes 3 a stale value that is just one behind.
  fixture.session.presets.token = 4;
  const json::Value operations[][2] = {
      {"brush.presets.upsert", upsert_args("X")},
      {"brush.presets.delete", {{"preset_id", 1}}},
      {"brush.presets.apply", {{"preset_id", 1}}},
      {"brush.presets.import", {{"path", "x.json"}}},
      {"brush.presets.export", {{"path", "x.json"}, {"preset_ids", {1}}}},
      {"brush.presets.reload", json::Value::object()},
  };
  // This test does not write x.json, and the import still answers with the token error, so the
  // token is compared before the file is opened.
  for (const auto& [action, args] : operations) {
    json::Value stale = args;
    stale["expected_library_token"] = 3;
    EXPECT_EQ(fixture.refused_preset(action, stale),
              (ActionError{"preset_library_changed",
                           failed_first("The preset library changed; refresh the library before retrying")}))
        << action;
  }
  json::Value current = {{"expected_library_token", 4}};
  EXPECT_TRUE(fixture.run("brush.presets.query").ok());
  // Reloading a profile equal to the session's library keeps token 4, which is why the apply that
  // follows can still use it.
  EXPECT_EQ(fixture.result("brush.presets.reload", current)["library_token"], 4);
  EXPECT_EQ(fixture.result("brush.presets.apply", {{"preset_id", 1}, {"expected_library_token", 4}})["preset_id"], 1);
}

TEST(BrushPresets, AProfileEditedOutsideTheSession) {
  PresetFixture fixture(desktop_client);
  fixture.bind_to(settings_with({1}, 2));
  // The queue is emptied so that the checks below see only what later operations publish.
  fixture.session.presentation.take_all();
  // Edited by hand: the library differs, next_id did not go back.
  write_file(fixture.settings, settings_with({1, 4}, 5));
  const ActionError outside{"preset_library_changed",
                            failed_first("The profile library changed outside this session; reload the preset "
                                         "library before retrying")};
  // A commit writes the session's library to the file, so going on here would drop preset 4, which
  // the session has not seen yet.
  EXPECT_EQ(fixture.refused_preset("brush.presets.delete", {{"preset_id", 1}}), outside);
  EXPECT_EQ(fixture.refused_preset("brush.presets.upsert", upsert_args("New")), outside);

  // The reload adopts the file's library and moves the token from 2 to 3, so a client that still
  // sends 2 is turned away.
  EXPECT_EQ(fixture.result("brush.presets.reload")["library_token"], 3);
  EXPECT_EQ(fixture.session.presets.library.items.size(), 2u);
  const json::Value changed{{"id", "brush.presets.changed"},
                            {"library_token", 3},
                            {"value", fixture.settings.string()}};
  EXPECT_EQ(fixture.session.presentation.take_all().back(), changed);
  // An unchanged reload still answers and still tells the desktop.
  EXPECT_EQ(fixture.result("brush.presets.reload")["library_token"], 3);
  // The earlier take_all left the queue empty, so a size of 1 is the one event of the second
  // reload.
  EXPECT_EQ(fixture.session.presentation.size(), 1u);

  // A profile whose next_id went back would hand out committed ids again.
  write_file(fixture.settings, settings_with({1, 3}, 4));
  // The session's next_id is 5 by now. A file with 4 would give id 4 to a new preset although that
  // id was already committed, so the reload is refused and the session keeps 5.
  EXPECT_EQ(fixture.refused("brush.presets.reload").code, "preset_library_changed");
  EXPECT_EQ(fixture.session.presets.library.next_id, 5u);
}

TEST(BrushPresets, OperationsThatNeedAProfile) {
  PresetFixture fixture;  // never bound
  const ActionError none{"preset_profile",
                         failed_first("An active settings profile is required for preset file operations")};
  EXPECT_EQ(fixture.refused_preset("brush.presets.upsert", upsert_args("X")), none);
  EXPECT_EQ(fixture.refused_preset("brush.presets.reload"), none);
  // The test writes no x.json either, but the missing profile is what gets reported.
  EXPECT_EQ(fixture.refused_preset("brush.presets.import", {{"path", "x.json"}}), none);

  // A directory at the settings path makes the read fail. The session's path is set directly, as
  // there is no file to bind, and the code is preset_io, unlike the missing profile above.
  fs::create_directory(fixture.settings);  // not a file any more
  fixture.session.presets.active_settings_path = fixture.settings;
  EXPECT_EQ(fixture.refused("brush.presets.reload").code, "preset_io");
}

TEST(BrushPresets, ApplyTakesToolAndSettingsButKeepsColours) {
  PresetFixture fixture(desktop_client);
  fixture.bind_to(settings_with({1}, 2));
  fixture.session.presentation.take_all();
  // The bound library has next_id 2, so this preset gets id 2, the one applied and queried below.
  ASSERT_TRUE(fixture.run("brush.presets.upsert", upsert_args("Wide", {{"radius", 40}, {"flow", 0.5}}, "eraser")).ok());
  fixture.session.presentation.take_all();
  // The two colours must outlive the apply and the tip angle must not. An angle carried over from
  // the old brush would make the result depend on what was set before.
  fixture.session.parameters.color = "#C02040";
  fixture.session.parameters.background_color = "#010203";
  fixture.session.parameters.tip_angle = 30;

  const json::Value applied = fixture.result("brush.presets.apply", {{"preset_id", 2}});
  EXPECT_EQ(applied["preset_id"], 2);
  EXPECT_EQ(applied["selected_tool"], "eraser");
  EXPECT_EQ(applied["parameters"]["radius"], 40.0);
  EXPECT_EQ(applied["parameters"]["color"], "#C02040");
  EXPECT_EQ(applied["parameters"]["tip_angle"], 0.0);  // from the default brush, not the old one
  // Only the type is checked, so the test does not depend on how many revisions the earlier steps
  // made.
  EXPECT_TRUE(applied["revision"].is_number_unsigned());
  EXPECT_EQ(fixture.session.selected_tool, "eraser");
  EXPECT_EQ(fixture.session.tool_kind, engine::ToolKind::eraser);
  EXPECT_EQ(fixture.session.parameters.background_color, "#010203");
  // Taking the last event pins the order: the notice of the applied preset follows whatever else
  // the apply published.
  EXPECT_EQ(fixture.session.presentation.take_all().back(),
            (json::Value{{"id", "brush.preset.applied"},
                         {"value", "eraser"},
                         {"document_identity", fixture.session.document.identity}}));

  // The current brush matches the applied preset.
  EXPECT_EQ(fixture.result("brush.presets.query")["matching_preset_ids"], (json::Value{2}));

  // A preset whose tool was uninstalled.
  fixture.registry.tools.erase("eraser");
  // One constant serves twice, since the apply error and the reason given by the query use the
  // same words.
  const std::string gone = "The preset's registered tool is unavailable";
  EXPECT_EQ(fixture.refused("brush.presets.apply", {{"preset_id", 2}}),
            (ActionError{"preset_provider", failed_first(gone)}));
  // The preset stays listed after its tool is gone and is marked unavailable. Index 1 is preset 2;
  // index 0 is preset 1, whose tool is still registered.
  const json::Value user = fixture.result("brush.presets.query")["user"];
  EXPECT_EQ(user[1]["available"], false);
  EXPECT_EQ(user[1]["reason"], gone);
  EXPECT_EQ(user[0]["available"], true);
}

TEST(BrushPresets, ProviderCheckRefusals) {
  PresetFixture fixture;
  const engine::PresetParameters plain;
  struct Case {
    const char* name;
    std::string owner;
    std::string tool;
    std::string message;
  };
  // Clearing the registrations leaves orphan a known brush tool without a provider. It takes the
  // provider from the other tools as well, so the first three cases also show that presence, owner
  // and kind are checked before the provider.
  fixture.registry.add_tool("orphan", plugins::ToolKind::brush);
  fixture.registry.tool_registrations.clear();
  const Case cases[] = {
      {"missing tool", "painting", "airbrush", "The preset's registered tool is unavailable"},
      {"other owner", "someone", "brush", "The preset tool belongs to a different contribution owner"},
      {"not a brush", "painting", "picker", "User presets require a registered Brush or Eraser tool"},
      {"no provider", "painting", "orphan", "The tool's native provider is unavailable"},
  };
  for (const Case& c : cases) {
    // The check is called directly and not through an action, so its messages are compared without
    // failed_first.
    auto checked = check_preset_provider(fixture.session, c.owner, c.tool, plain);
    ASSERT_FALSE(checked.ok()) << c.name;
    EXPECT_EQ(checked.error(), (ActionError{"preset_provider", c.message})) << c.name;
  }
  // The library must also paint what the preset holds.
  fixture.registry.tool_registrations["brush"] = ToolRegistration{"painting", 1};
  // With the registration back, the check gets past the provider and on to the library, which is
  // replaced here by one whose feature word does not cover variation.
  fixture.use_library(0x17F);
  engine::PresetParameters varied;
  // The seed is the one field changed from the defaults, so the refusal below comes from it.
  varied.variation.seed = 9;
  auto refused = check_preset_provider(fixture.session, "painting", "brush", varied);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), (ActionError{"tool_options_unsupported",
                                          "Tool library does not support brush variation or adaptive stabilization"}));
}

TEST(BrushPresets, ContactAndQueueGuards) {
  PresetFixture fixture(desktop_client);
  fixture.bind_to(settings_with({1}, 2));
  const json::Value operations[][2] = {
      {"brush.presets.upsert", upsert_args("X")},
      {"brush.presets.delete", {{"preset_id", 1}}},
      {"brush.presets.import", {{"path", "x.json"}}},
      {"brush.presets.export", {{"path", "x.json"}, {"preset_ids", {1}}}},
      {"brush.presets.reload", json::Value::object()},
  };
  // With 128 events waiting the queue counts as full, and the operations below are refused up
  // front, apply included.
  for (int i = 0; i < 128; ++i) fixture.session.presentation.push_unbounded(json::Value::object());
  for (const auto& [action, args] : operations)
    EXPECT_EQ(fixture.refused_preset(action, args).code, "presentation_queue_full") << action;
  EXPECT_EQ(fixture.refused_preset("brush.presets.apply", {{"preset_id", 1}}).code, "presentation_queue_full");
  // The query still works with a full queue, so a client can read the library while its events
  // wait.
  EXPECT_TRUE(fixture.run("brush.presets.query").ok());
  // The queue is emptied first, as a full one could hide the contact error expected next.
  fixture.session.presentation.take_all();

  // No pointer up follows, so the contact stays open through the whole loop.
  ASSERT_TRUE(fixture.run("canvas.pointer", {{"phase", "down"}, {"x", 10}, {"y", 10}, {"pressure", 1}}).ok());
  for (const auto& [action, args] : operations)
    EXPECT_EQ(fixture.refused_preset(action, args),
              (ActionError{"stroke_active", failed_first("Finish the current contact before editing preset files or "
                                                         "reloading the library")}))
        << action;
  // Apply ends the contact itself.
  EXPECT_TRUE(fixture.run("brush.presets.apply", {{"preset_id", 1}}).ok());
  EXPECT_FALSE(fixture.session.contact.active());
  // A recording put in place by hand is a state that apply does not end itself: unlike the open
  // contact above, it makes apply refuse and ask the caller to wait.
  fixture.session.contact.recording.emplace();
  EXPECT_EQ(fixture.refused("brush.presets.apply", {{"preset_id", 1}}),
            (ActionError{"stroke_active", failed_first("Wait for the pending input boundary before applying a preset")}));
}

TEST(BrushPresets, TheHandlerReadsWhatNoSchemaChecked) {
  PresetFixture fixture;
  fixture.bind_to(settings_with({1}, 2));
  struct Case {
    Operation operation;
    json::Value args;
    ActionError error;
  };
  // The number cases separate three failures: 1.5 is not an integer, 4294967296.0 is whole but out
  // of range, and -1 passes the reader and fails only in the lookup. The last case shows that an
  // operation of another kind is refused and not ignored.
  const Case cases[] = {
      {Operation::brush_preset_delete, json::Value::object(), {"invalid_arguments", "args is missing preset_id"}},
      {Operation::brush_preset_apply, {{"preset_id", 1.5}}, {"invalid_arguments", "args.preset_id requires integer"}},
      {Operation::brush_preset_apply, {{"preset_id", 4294967296.0}}, {"invalid_arguments", "args.preset_id is out of range"}},
      {Operation::brush_preset_delete, {{"preset_id", -1}}, {"unknown_preset", "The user preset does not exist"}},
      {Operation::brush_preset_upsert,
       {{"name", 5}, {"owner", "painting"}, {"tool_id", "brush"}, {"parameters", preset_parameters()}},
       {"invalid_arguments", "args.name requires string"}},
      {Operation::brush_preset_upsert, {{"name", "X"}, {"owner", "painting"}, {"parameters", preset_parameters()}},
       {"invalid_arguments", "args is missing tool_id"}},
      {Operation::parameters, json::Value::object(),
       {"brush_presets", "Operation routed to the wrong preset handler"}},
  };
  for (const Case& c : cases) {
    // Deletes and upserts are among these calls, so the settings text is taken before each one and
    // must be the same after the refusal.
    const std::string file = read_file(fixture.settings);
    auto result = handle_brush_preset_action(fixture.session, c.operation, c.args);
    ASSERT_FALSE(result.ok()) << c.args.dump();
    EXPECT_EQ(result.error(), c.error) << c.args.dump();
    EXPECT_EQ(read_file(fixture.settings), file);
  }
}

TEST(BrushPresets, CommitAtTheTokenLimit) {
  PresetFixture fixture;
  fixture.bind();
  // The token is put at its maximum by hand; a commit would have to raise it by one and is refused
  // instead.
  fixture.session.presets.token = max_library_token;
  // Replacing the library at this limit uses the same words under the code preset_library_limit,
  // so a caller has to look at the code to tell the two apart.
  EXPECT_EQ(fixture.refused_preset("brush.presets.upsert", upsert_args("X")),
            (ActionError{"brush_presets", failed_first("Preset library token limit reached")}));
}

TEST(BrushPresets, Replacement) {
  PresetFixture fixture;
  write_file(fixture.settings, settings_with({1, 3}, 4));
  auto loaded = configuration::load_settings_file(fixture.settings);
  ASSERT_TRUE(loaded.ok());
  configuration::Settings settings = *loaded;

  // The first replacement binds the path and, with presets, moves the token.
  ASSERT_TRUE(replace_preset_library(fixture.session, settings).ok());
  // From its start at 1 the token goes to 2 because the library now holds presets.
  EXPECT_EQ(fixture.session.presets.token, 2u);
  EXPECT_EQ(fixture.session.presets.active_settings_path, fixture.settings);
  // An equal library: nothing moves.
  ASSERT_TRUE(replace_preset_library(fixture.session, settings).ok());
  EXPECT_EQ(fixture.session.presets.token, 2u);

  struct Case {
    const char* name;
    // A case may change the candidate settings, the session or both before the call. The lambdas
    // capture nothing, so they fit a plain function pointer.
    void (*change)(configuration::Settings&, PaintingSession&);
    std::optional<ActionError> error;
  };
  // The candidate's next_id is 4. Raising the session's to 9 makes the replacement go backwards
  // although the presets are equal, and setting the candidate's to 5 is a change by itself. The
  // two equal cases show that an open contact and the token limit hold back only a library that
  // differs.
  const Case cases[] = {
      {"another settings file", [](configuration::Settings& s, PaintingSession&) { s.path = "elsewhere.json"; },
       ActionError{"preset_profile", "Preset data belongs to a different active settings path"}},
      {"next_id back, presets the same",
       [](configuration::Settings& s, PaintingSession& p) { p.presets.library.next_id = 9; (void)s; },
       ActionError{"preset_library_changed",
                   "The replacement profile would reuse committed preset IDs; restart to load a replacement "
                   "identity space"}},
      {"invalid library", [](configuration::Settings& s, PaintingSession&) { s.brush_presets.version = 2; },
       ActionError{"brush_presets", "Unsupported brush preset library version, count or allocator"}},
      {"changed during a contact",
       [](configuration::Settings& s, PaintingSession& p) {
         s.brush_presets.next_id = 5;
         p.contact.recording.emplace();
       },
       ActionError{"stroke_active", "Finish the current contact before changing the preset library"}},
      {"equal during a contact", [](configuration::Settings&, PaintingSession& p) { p.contact.recording.emplace(); },
       std::nullopt},
      {"changed at the token limit",
       [](configuration::Settings& s, PaintingSession& p) {
         s.brush_presets.next_id = 5;
         p.presets.token = max_library_token;
       },
       ActionError{"preset_library_limit", "Preset library token limit reached"}},
      {"equal at the token limit",
       [](configuration::Settings&, PaintingSession& p) { p.presets.token = max_library_token; }, std::nullopt},
  };
  for (const Case& c : cases) {
    configuration::Settings candidate = settings;
    // Two snapshots are needed. This one is taken before the case touches the session and is put
    // back at the end. The other, before, is taken after the change, so the checks see only what
    // the replacement did and not the case's own setup, such as a token set to its maximum.
    const PresetLibraryState kept = fixture.session.presets;
    // The recording belongs to the contact and not to the preset state, so it is saved separately;
    // left in place it would turn later cases into changes during a contact.
    const auto recording = fixture.session.contact.recording;
    c.change(candidate, fixture.session);
    const PresetLibraryState before = fixture.session.presets;
    const Status replaced = replace_preset_library(fixture.session, candidate);
    if (c.error) {
      ASSERT_FALSE(replaced.ok()) << c.name;
      EXPECT_EQ(replaced.error(), *c.error) << c.name;
      EXPECT_EQ(fixture.session.presets.library, before.library) << c.name;
      EXPECT_EQ(fixture.session.presets.token, before.token) << c.name;
    } else {
      EXPECT_TRUE(replaced.ok()) << c.name;
      // The cases that succeed have an equal library, so the token must not move here either.
      EXPECT_EQ(fixture.session.presets.token, before.token) << c.name;
    }
    fixture.session.presets = kept;
    fixture.session.contact.recording = recording;
  }
}

TEST(BrushPresets, PlanningRefusesABadLaterStepBeforeTheFirstRuns) {
  PresetFixture fixture;
  fixture.bind_to(settings_with({1, 2}, 3));
  // The first step would set radius 9 if the macro had begun, and the bad export stands second.
  // Its error is expected without failed_first, because planning refuses it before a step runs.
  fixture.registry.add_macro("test.save_and_export",
                             {Action{"brush.set", {{"radius", 9}}, {}},
                              Action{"brush.presets.export", {{"path", "x.json"}, {"preset_ids", {2, 2}}}, {}}});
  EXPECT_EQ(fixture.refused_preset("test.save_and_export"),
            (ActionError{"brush_presets", "Preset IDs must be unique"}));

  // The name has two bytes and no control characters, so its length is within the range; it is
  // refused for being blank.
  json::Value bad = upsert_args("  ");
  fixture.registry.add_macro("test.save_blank",
                             {Action{"brush.set", {{"radius", 9}}, {}}, Action{"brush.presets.upsert", bad, {}}});
  EXPECT_EQ(fixture.refused_preset("test.save_blank"),
            (ActionError{"brush_presets", "Brush preset names require 1 to 512 UTF-8 bytes without controls"}));
  // A new argument object with a good name leaves the missing flow as the only thing wrong in it.
  bad = upsert_args("Fine");
  bad["parameters"].erase("flow");
  fixture.registry.add_macro("test.save_partial",
                             {Action{"brush.set", {{"radius", 9}}, {}}, Action{"brush.presets.upsert", bad, {}}});
  EXPECT_EQ(fixture.refused_preset("test.save_partial").code, "invalid_arguments");  // the schema's own check
}

}  // namespace
}  // namespace tavelu::application
