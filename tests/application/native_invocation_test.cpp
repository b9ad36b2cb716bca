// Native plugin actions through a plugin library's invoke slot: how the
// output becomes the result, the limits, the host's query and its refusals,
// and pixel edits with their alpha lock, selection and permission checks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/session/native_invocation.h"
#include "application/session/painting_contact.h"
#include "engine/composition/state_validation.h"
#include "engine/selection/selection_wire.h"
#include "recording_journal.h"
#include "scripted_plugin.h"
#include "session_fixture.h"

namespace tavelu::application {
namespace {

using testing::error_of;
using testing::query;
using testing::QueryAnswer;
using testing::ScriptedPlugin;
using testing::SessionFixture;
using testing::write_text;

// A session with one native action, paint.run, whose handler is whatever plugin.script holds when
// it is called. The session keeps a plain pointer to host, so a fixture has to stay where it was
// built. Tests set the script first and then call run.
struct NativeFixture {
  ScriptedPlugin plugin;
  SessionFixture fixture;
  LibraryNativeHost host;

  explicit NativeFixture(bool instances = true) {
    fixture.registry.loaded["paint"] = std::make_shared<testing::LibraryPlugin>(plugin.library(instances));
    fixture.registry.add_native("paint.run", "paint").pixel_access = plugins::PixelAccess::pixels;
    fixture.session.native_host = &host;
  }
  Result<json::Value> run(json::Value args = json::Value::object()) {
    return fixture.run("paint.run", std::move(args));
  }
  // This is the live plane of the first layer: writes prepare the canvas, and a reference kept
  // across run shows what the edit left.
  std::vector<std::uint32_t>& pixels() { return fixture.session.document.layers.rasters[0].pixels; }
};

// The error an action's only step gives, as the executor reports it.
ActionError step_error(std::string code, std::string message) {
  return ActionError{std::move(code), testing::failed_first(std::move(message))};
}

TEST(NativeInvocation, OutputBecomesTheResult) {
  // One handler call: the pieces it writes in order and the status it returns. Just one of result
  // and error is set, and the loop picks its check by that.
  struct Case {
    const char* name;
    std::vector<std::string> writes;
    int32_t status;
    std::optional<json::Value> result;
    std::optional<ActionError> error;
  };
  // 4 MiB of blanks. Two of these and a 1 make 8,388,609 bytes that would still parse as the
  // number 1, so the size alone can be the reason for the refusal.
  const std::string half(4194304, ' ');
  // The pieces are joined before parsing, so a value may be split between writes and be followed
  // by blanks. In the case with two values the second object opens at the ninth character, after
  // seven for the first and one blank. With a failure status the output becomes the message,
  // written again without its blanks.
  const std::vector<Case> cases = {
      {"one value", {R"({"a":1})"}, 0, json::Value{{"a", 1}}, std::nullopt},
      {"in pieces, blanks after", {R"({"a")", ":1}", " \n"}, 0, json::Value{{"a", 1}}, std::nullopt},
      {"nothing", {}, 0, std::nullopt,
       step_error("native_output", "Plugin must return JSON: EOF while parsing a value at line 1 column 0")},
      {"two values", {R"({"a":1} {"b":2})"}, 0, std::nullopt,
       step_error("native_output", "Plugin must return JSON: trailing characters at line 1 column 9")},
      {"failure status", {R"({ "error" : "x" })"}, 1, std::nullopt, step_error("native_error", R"({"error":"x"})")},
      {"output of the limit", {half, half + "1"}, 0, std::nullopt,
       step_error("native_output", "Plugin result exceeds the protocol limit")},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    NativeFixture native;
    native.plugin.script = [&test](std::string_view, std::string_view, const PluginHostApi&,
                                   const PluginOutputSink& sink) {
      // What the sink answers is dropped, so the handler returns its planned status even if a
      // piece was refused, and the error has to come from the host.
      for (const std::string& piece : test.writes) (void)write_text(sink, piece);
      return test.status;
    };
    const Result<json::Value> outcome = native.run();
    if (test.result) {
      ASSERT_TRUE(outcome.ok()) << error_of(outcome).message;
      EXPECT_EQ((*outcome)["result"], *test.result);
    } else {
      EXPECT_EQ(error_of(outcome), *test.error);
    }
  }
}

TEST(NativeInvocation, ArgumentLimit) {
  NativeFixture native;
  std::size_t seen = 0;
  native.plugin.script = [&seen](std::string_view, std::string_view args, const PluginHostApi&,
                                 const PluginOutputSink& sink) {
    seen = args.size();
    return write_text(sink, "null");
  };
  // {"s":"…"} is eight bytes around the text.
  const std::size_t limit = 8388608;
  // The letters need no escapes, so 8,388,600 of them and the eight bytes make exactly 8,388,608,
  // which is still accepted; one more letter is refused.
  ASSERT_TRUE(native.run(json::Value{{"s", std::string(limit - 8, 'a')}}).ok());
  EXPECT_EQ(seen, limit);
  // Cleared, or the length from the accepted call would still be there and the last check would
  // mean nothing.
  seen = 0;
  EXPECT_EQ(error_of(native.run(json::Value{{"s", std::string(limit - 7, 'a')}})),
            step_error("native_arguments", "Native action arguments exceed the limit"));
  EXPECT_EQ(seen, 0u);
}

TEST(NativeInvocation, Instances) {
  for (const bool instances : {true, false}) {
    SCOPED_TRACE(instances ? "with create_instance" : "without");
    NativeFixture native(instances);
    ASSERT_TRUE(native.run().ok());
    ASSERT_TRUE(native.run().ok());
    // Two runs, two entries: with create_instance both hold the same pointer, which is made once
    // and not destroyed between calls; without it both are null.
    ASSERT_EQ(native.plugin.instances.size(), 2u);
    // One instance serves both calls.
    EXPECT_EQ(native.plugin.created, instances ? 1 : 0);
    EXPECT_EQ(native.plugin.instances[0], native.plugin.instances[1]);
    EXPECT_EQ(native.plugin.instances[0] == nullptr, !instances);
    EXPECT_EQ(native.plugin.destroyed, 0);
  }
}

TEST(NativeInvocation, Query) {
  struct Case {
    const char* name;
    std::string action;
    std::string args;
    int32_t status;
    std::string answer;
  };
  // In each case the host answers the plugin with status 1 and the error as JSON text. A refused
  // query does not fail the action that made it, so the run still succeeds.
  const std::vector<Case> cases = {
      {"action id of 97 bytes", std::string(97, 'a'), "{}", 1,
       R"({"error":{"code":"native_arguments","message":"Invalid host call buffer"}})"},
      {"arguments not JSON", "canvas.info", "", 1,
       R"({"error":{"code":"invalid_arguments","message":"EOF while parsing a value at line 1 column 0"}})"},
      {"action of the same plugin", "paint.run", "{}", 1,
       R"({"error":{"code":"native_reentrancy","message":")" +
           testing::failed_first("Plugin call forms a cycle or reenters the same instance") + "\"}}"},
      {"a file writer", "document.save", R"({"path":"x.tvl"})", 1,
       R"({"error":{"code":"plugin_permission","message":"document.save cannot be run through the host by plugin )"
       R"(paint; plugins run read-only actions, their own native actions and document edits"}})"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    NativeFixture native;
    QueryAnswer answer;
    int calls = 0;
    native.plugin.script = [&](std::string_view, std::string_view, const PluginHostApi& host,
                               const PluginOutputSink& sink) {
      // Only the first entry asks. Were the query of paint.run let through, the handler would be
      // entered again: calls would be 2, and without this condition it would go on asking itself.
      if (++calls == 1) answer = query(host, test.action, test.args);
      return write_text(sink, "{}");
    };
    ASSERT_TRUE(native.run().ok());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer.status, test.status);
    EXPECT_EQ(answer.text, test.answer);
  }

  // A query that succeeds writes the action's answer.
  NativeFixture native;
  QueryAnswer answer;
  native.plugin.script = [&](std::string_view, std::string_view, const PluginHostApi& host,
                             const PluginOutputSink& sink) {
    answer = query(host, "canvas.state", "{}");
    return write_text(sink, "{}");
  };
  ASSERT_TRUE(native.run().ok());
  EXPECT_EQ(answer.status, 0);
  const auto state = json::parse(answer.text);
  ASSERT_TRUE(state.ok());
  EXPECT_EQ((*state)["result"]["width"], 64);
}

// Fills the whole target with one pixel.
int32_t fill_with(void* data, const RasterView* target) {
  const std::uint32_t pixel = *static_cast<const std::uint32_t*>(data);
  auto* pixels = static_cast<std::uint32_t*>(target->data);
  // The stride counts pixels, not bytes, because it indexes 32-bit values. It can be larger than
  // the width when the target is a window on a wider plane, so rows are not taken as adjacent.
  for (std::uint32_t row = 0; row < target->height; ++row)
    for (std::uint32_t column = 0; column < target->width; ++column) pixels[row * target->stride + column] = pixel;
  return 0;
}

// It leaves the pixels alone and reports success, so a 1 from the host in the refusal cases cannot
// have come from here.
int32_t paint_source(void*, const RasterView* source, const RasterView* target) {
  (void)source;
  (void)target;
  return 0;
}

// A script that fills `region` with `pixel` and answers what the host said.
ScriptedPlugin::Script fill_script(EditRegion region, std::uint32_t pixel, int32_t* host_answer) {
  // The captures are copies because the script runs after fill_script has returned. host_answer is
  // a copied pointer, so the integer behind it must outlive the run.
  return [region, pixel, host_answer](std::string_view, std::string_view, const PluginHostApi& host,
                                      const PluginOutputSink& sink) {
    // Captures are const inside the lambda, and the callback takes a plain void pointer, hence the
    // local copy.
    std::uint32_t value = pixel;
    *host_answer = host.edit_pixels(host.user_data, &region, fill_with, &value);
    // The action succeeds whatever the host said, so a test has to look at host_answer and not at
    // the run's outcome.
    return write_text(sink, "{}");
  };
}

TEST(NativeInvocation, FillAndAlphaLock) {
  NativeFixture native;
  std::vector<std::uint32_t>& pixels = native.pixels();
  // Opaque in the first row, transparent below.
  std::fill(pixels.begin(), pixels.end(), 0u);
  std::fill_n(pixels.begin(), 64, 0xFF808080u);
  native.fixture.session.document.layers.records[0].alpha_locked = true;
  int32_t answer = -1;

  // Recolouring opaque pixels keeps the lock.
  native.plugin.script = fill_script(EditRegion{0, 0, 4, 1}, 0xFF102030u, &answer);
  ASSERT_TRUE(native.run().ok());
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(pixels[3], 0xFF102030u);
  EXPECT_EQ(pixels[4], 0xFF808080u);
  EXPECT_EQ(native.fixture.session.document.history.undo.count, 1u);

  // A region that reaches one transparent pixel is refused as a whole.
  const std::vector<std::uint32_t> before = pixels;
  native.plugin.script = fill_script(EditRegion{0, 0, 4, 2}, 0xFF102030u, &answer);
  ASSERT_TRUE(native.run().ok());
  // Row 1 has alpha 0, which the fill would raise to 255. Row 0 already has this colour, so any
  // difference from before would be in row 1.
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(pixels, before);
  // So is a change of alpha alone.
  native.plugin.script = fill_script(EditRegion{0, 0, 4, 1}, 0x80102030u, &answer);
  // The first fill left these pixels at 0xFF102030, so the new value differs in its alpha only,
  // 0x80 against 0xFF.
  ASSERT_TRUE(native.run().ok());
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(pixels, before);

  // Regions beyond the canvas or empty are refused.
  for (const EditRegion region : {EditRegion{60, 0, 5, 1}, EditRegion{0, 0, 0, 1}, EditRegion{0xFFFFFFFFu, 0, 2, 1}}) {
    // Columns 60 to 64 end one past the last, 63. The last region starts at the largest 32-bit
    // value, where adding its width of 2 wraps to 1, so a sum in 32 bits would pass for inside the
    // canvas.
    native.plugin.script = fill_script(region, 0xFF102030u, &answer);
    ASSERT_TRUE(native.run().ok());
    EXPECT_EQ(answer, 1);
  }
  EXPECT_EQ(pixels, before);
}

TEST(NativeInvocation, EditRefusals) {
  struct Case {
    const char* name;
    plugins::PixelAccess access;
    std::uint64_t reference;  // 0: composite over the canvas; else the reference layer id
    EditRegion region;
    // The error the run itself has to give. Where it is empty, the refusal reaches the plugin only
    // as the answer 1 and the action still succeeds.
    std::optional<ActionError> pending;
  };
  const EditRegion canvas{0, 0, 64, 64};
  const std::vector<Case> cases = {
      {"composite of part of the canvas", plugins::PixelAccess::pixels, 0, EditRegion{0, 0, 32, 64}, std::nullopt},
      {"reference that does not exist", plugins::PixelAccess::pixels, 999, canvas,
       step_error("reference_missing", "The line art layer no longer exists. Choose another reference.")},
      {"reference to the target", plugins::PixelAccess::pixels, 1, canvas,
       step_error("reference_is_target", "Choose a different layer to paint below the line art.")},
      {"no pixel access", plugins::PixelAccess::none, 0, canvas,
       step_error("pixel_access", "This contribution has no permission to edit layer pixels")},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    NativeFixture native;
    native.fixture.registry.actions["paint.run"].pixel_access = test.access;
    // The table is built before the fixture's document exists, so 1 means the first layer, whose
    // id is read here; other values are passed on as they are.
    const std::uint64_t reference = test.reference == 1 ? native.fixture.session.document.layers.records[0].id
                                                        : test.reference;
    int32_t answer = -1;
    native.plugin.script = [&](std::string_view, std::string_view, const PluginHostApi& host,
                               const PluginOutputSink& sink) {
      answer = reference == 0
                   ? host.edit_pixels_with_composite(host.user_data, &test.region, paint_source, nullptr)
                   : host.edit_pixels_with_reference(host.user_data, reference, &test.region, paint_source, nullptr);
      // The handler claims success even after a refusal, which lets the test see whose verdict the
      // run takes.
      return write_text(sink, R"({"done":true})");
    };
    const std::vector<std::uint32_t> before = native.pixels();
    const Result<json::Value> outcome = native.run();
    EXPECT_EQ(answer, 1);
    // The host's reason wins over the plugin's own answer.
    if (test.pending) {
      EXPECT_EQ(error_of(outcome), *test.pending);
    } else {
      EXPECT_TRUE(outcome.ok());
    }
    EXPECT_EQ(native.pixels(), before);
  }
}

// A pixel edit on a document holding a mask record that does not render is
// refused before the handler runs; an action without pixel access runs.
TEST(NativeInvocation, PixelEditsNeedARenderableDocument) {
  NativeFixture native;
  engine::Document& document = native.fixture.session.document;
  // A mask without its plane.
  document.masks.state.items.push_back(
      engine::MaskMetadata{engine::MaskOwner{engine::MaskOwnerKind::kLayer, document.layers.records[0].id}, 1});
  document.masks.state.next_id = 2;
  // The expected message is taken from the check itself, so the test holds to the host passing it
  // on and not to its wording.
  const auto renderable = engine::check_render_prerequisites(document);
  ASSERT_FALSE(renderable.ok());
  bool ran = false;
  native.plugin.script = [&](std::string_view, std::string_view, const PluginHostApi&, const PluginOutputSink& sink) {
    ran = true;
    return write_text(sink, R"({"done":true})");
  };
  const std::vector<std::uint32_t> before = native.pixels();
  EXPECT_EQ(error_of(native.run()), step_error("mask_renderer", renderable.error()));
  EXPECT_FALSE(ran);
  EXPECT_EQ(native.pixels(), before);

  // The broken mask stays in place and only the access changes, so the run that follows shows that
  // the check hangs on pixel access.
  native.fixture.registry.actions["paint.run"].pixel_access = plugins::PixelAccess::none;
  EXPECT_TRUE(native.run().ok());
  EXPECT_TRUE(ran);
}

// A plugin that may not edit pixels cannot edit them through another
// plugin's action either. (The other plugin's action is a document edit,
// which a plugin's query may run at all.)
TEST(NativeInvocation, NestedQueryKeepsThePermission) {
  // One script serves both libraries, which is why it has to tell them apart by the handler name.
  ScriptedPlugin plugin;
  SessionFixture fixture;
  LibraryNativeHost host;
  fixture.registry.loaded["paint"] = std::make_shared<testing::LibraryPlugin>(plugin.library());
  fixture.registry.loaded["viewer"] = std::make_shared<testing::LibraryPlugin>(plugin.library());
  plugins::ActionDefinition& paint = fixture.registry.add_native("paint.run", "paint");
  paint.pixel_access = plugins::PixelAccess::pixels;
  paint.document_atomic = true;
  fixture.registry.add_native("viewer.run", "viewer").pixel_access = plugins::PixelAccess::none;
  fixture.session.native_host = &host;

  for (const plugins::PixelAccess outer : {plugins::PixelAccess::none, plugins::PixelAccess::pixels}) {
    SCOPED_TRACE(outer == plugins::PixelAccess::none ? "caller without access" : "caller with access");
    fixture.registry.actions["viewer.run"].pixel_access = outer;
    int32_t edit_answer = -1;
    QueryAnswer nested;
    plugin.script = [&](std::string_view handler, std::string_view, const PluginHostApi& api,
                        const PluginOutputSink& sink) {
      if (handler == "viewer.run") {
        nested = query(api, "paint.run", "{}");
      } else {
        const EditRegion region{0, 0, 2, 2};
        std::uint32_t pixel = 0xFF0000FFu;
        edit_answer = api.edit_pixels(api.user_data, &region, fill_with, &pixel);
      }
      return write_text(sink, "{}");
    };
    std::vector<std::uint32_t>& pixels = fixture.session.document.layers.rasters[0].pixels;
    pixels[0] = 0;
    ASSERT_TRUE(fixture.run("viewer.run").ok());
    // An edit answers 0 when done and 1 when refused, so 1 is expected without access and 0 with
    // it. The -1 it starts from would show that paint.run was not reached: the nested action does
    // run, and only its edit is refused.
    EXPECT_EQ(edit_answer, 1 - static_cast<int32_t>(outer == plugins::PixelAccess::pixels));
    if (outer == plugins::PixelAccess::none) {
      EXPECT_EQ(nested.status, 1);
      EXPECT_EQ(nested.text, R"({"error":{"code":"pixel_access","message":")" +
                                 testing::failed_first("This contribution has no permission to edit layer pixels") +
                                 "\"}}");
      EXPECT_EQ(pixels[0], 0u);
    } else {
      EXPECT_EQ(nested.status, 0);
      EXPECT_EQ(pixels[0], 0xFF0000FFu);
    }
  }
}

TEST(NativeInvocation, SelectionAndSelectionView) {
  auto painting = plugins::bind_plugin_library(TAVELU_PAINTING_MODULE, "painting");
  ASSERT_TRUE(painting.ok()) << painting.error();
  NativeFixture native;
  native.fixture.registry.loaded["painting"] = std::make_shared<testing::LibraryPlugin>(*painting);
  // The left half is selected.
  std::vector<std::uint8_t> coverage(64 * 64, 0);
  // Columns 0 to 31 of each row get 255; 32 to 63 stay 0.
  for (std::ptrdiff_t row = 0; row < 64; ++row) std::fill_n(coverage.begin() + row * 64, 32, 255);
  auto selection = engine::encode_selection_wire(64, 64, coverage);
  ASSERT_TRUE(selection.ok());
  native.fixture.session.document.selection.current = *selection;

  std::vector<std::uint32_t>& pixels = native.pixels();
  std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu);
  MaskView seen{};
  int32_t answer = -1;
  native.plugin.script = [&](std::string_view, std::string_view, const PluginHostApi& host,
                             const PluginOutputSink& sink) {
    (void)host.get_selection(host.user_data, &seen);
    // Columns 30 to 33 lie across the edge of the selection at 32. The callback writes black to
    // four pixels, and the host keeps that for 30 and 31 and leaves 32 and 33 white.
    const EditRegion region{30, 10, 4, 1};
    std::uint32_t pixel = 0xFF000000u;
    answer = host.edit_pixels(host.user_data, &region, fill_with, &pixel);
    return write_text(sink, "{}");
  };
  ASSERT_TRUE(native.run().ok());
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(seen.width, 64u);
  EXPECT_EQ(seen.height, 64u);
  EXPECT_EQ(seen.stride, 64u);
  EXPECT_EQ(seen.len, 64u * 64u);
  const std::vector<std::uint32_t> row(pixels.begin() + 10 * 64 + 30, pixels.begin() + 10 * 64 + 34);
  EXPECT_EQ(row, (std::vector<std::uint32_t>{0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu}));
}

// An edit that ends an active contact commits the stroke and journals its end.
TEST(NativeInvocation, EditEndsTheContactAndKeepsItsEnd) {
  NativeFixture native;
  testing::RecordingJournal journal;
  native.fixture.session.journal = &journal;
  Pointer down;
  down.x = 20;
  down.y = 20;
  ASSERT_TRUE(handle_pointer_event(native.fixture.session, down, true, false).ok());
  ASSERT_TRUE(native.fixture.session.contact.active());
  int32_t answer = -1;
  native.plugin.script = fill_script(EditRegion{0, 0, 2, 2}, 0xFF00FF00u, &answer);
  ASSERT_TRUE(native.run().ok());
  EXPECT_EQ(answer, 0);
  EXPECT_FALSE(native.fixture.session.contact.active());
  // One step for the stroke that was cut short and one for the fill.
  EXPECT_EQ(native.fixture.session.document.history.undo.count, 2u);
  const std::vector<PointerStrokeRecord> strokes = journal.strokes();
  ASSERT_EQ(strokes.size(), 1u);
  // The test sends no up event. The second sample is the one added when the edit ended the
  // contact.
  ASSERT_EQ(strokes[0].samples.size(), 2u);
  EXPECT_TRUE(strokes[0].final);
  EXPECT_EQ(strokes[0].samples[1].phase, PointerPhase::up);
}

}  // namespace
}  // namespace tavelu::application
