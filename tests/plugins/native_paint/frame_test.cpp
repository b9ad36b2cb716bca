// The library's frame: its table, descriptor and instance, and invoke's
// checks, counter, dispatch and replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugins/module_imports.h"
#include "test_host.h"

namespace tavelu::native_paint::testing {
namespace {

// Parses the manifest afresh on each call. The slice is a pointer with a length, so the string is
// built from both and no terminating zero is needed. Text that is not JSON throws here and fails
// the calling test.
Json descriptor() {
  const TextSlice text = plugin_table().manifest();
  return Json::parse(std::string(reinterpret_cast<const char*>(text.ptr), text.len));
}

TEST(Frame, TheTableHasItsHeaderAndFourSlots) {
  const PluginTableV1& table = plugin_table();
  EXPECT_EQ(table.header.version, 1u);
  // A literal rather than a sizeof, so a change in the reported size shows up here even though the
  // test is built with the table's own header.
  EXPECT_EQ(table.header.size, 40u);
  EXPECT_NE(table.manifest, nullptr);
  EXPECT_NE(table.create_instance, nullptr);
  EXPECT_NE(table.destroy_instance, nullptr);
  EXPECT_NE(table.invoke, nullptr);
  table.destroy_instance(nullptr);  // ignored
}

// One export, and no maths call whose result may depend on the processor.
TEST(NativePaintModule, ExportsOneTableAndImportsNoProcessorDependentMaths) {
  // With -D and --defined-only, nm prints one line per exported symbol: address, type letter,
  // name. The module path is a string literal macro that the compiler joins to the command.
  FILE* pipe = popen("nm -D --defined-only " TAVELU_NATIVE_PAINT_MODULE, "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[4096];
  // A read from a pipe may return less than a full buffer, so only a count of 0 ends the loop. By
  // then the output is drained and pclose can collect the exit status.
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  // A nonzero status means that nm could not run or could not read the module. The test stops
  // there, since the text would say nothing about the exports.
  ASSERT_EQ(pclose(pipe), 0);
  // Takes what follows the last space, which is the symbol name with its newline. If there is no
  // space at all, npos + 1 wraps to 0 and the whole text is compared, so empty output fails
  // without an exception. The newline count below then rules out a second export.
  EXPECT_EQ(text.substr(text.find_last_of(' ') + 1), "tavelu_plugin_v1\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
  const auto imports = plugins::testing::module_imports(TAVELU_NATIVE_PAINT_MODULE);
  // Guards the next check: an empty list of forbidden imports proves nothing if no imports were
  // read.
  EXPECT_GT(imports.count, 0u);
  EXPECT_EQ(imports.processor_dependent, std::vector<std::string>{});
}

// Rows are matched to actions by position, so the order of the descriptor is fixed along with its
// content. The checks after the loop rely on that order when they use bare indices, such as 8 for
// layer.fill and 15 for layer.posterize.
TEST(Frame, TheDescriptorDeclaresTheSixteenActions) {
  struct Row {
    const char* id;
    const char* title;
    const char* handler;
    bool read_only, document_atomic, requires_idle, pixels;
    // Sets, because the order of a schema's properties and of its required list has no meaning.
    std::set<std::string> properties;
    std::set<std::string> required;
  };
  const std::vector<Row> rows = {
      {"native.invert", "Invert Current Layer (Native Library)", "invert", false, true, false, false, {}, {}},
      {"native.checkerboard", "Generate Checkerboard (Native Library)", "checkerboard", false, true, false, false, {"cell"}, {}},
      {"native.invert_region", "Invert Region (Native Library)", "invert_region", false, true, false, false,
       {"x", "y", "width", "height"}, {"x", "y", "width", "height"}},
      {"native.stats", "Query Native Plugin Instance", "stats", true, false, false, false, {}, {}},
      {"layer.flip_horizontal", "Flip Layer Horizontally", "flip_horizontal", false, true, false, false, {}, {}},
      {"layer.flip_vertical", "Flip Layer Vertically", "flip_vertical", false, true, false, false, {}, {}},
      {"layer.rotate_180", "Rotate Layer 180\u00b0", "rotate_180", false, true, false, false, {}, {}},
      {"layer.translate", "Offset Layer", "translate", false, true, false, false, {"dx", "dy"}, {"dx", "dy"}},
      {"layer.fill", "Flood Fill", "fill", false, true, false, false,
       {"x", "y", "color", "opacity", "tolerance", "contiguous", "sample_merged", "sample_layer_id", "close_gap",
        "behind", "follow_ends", "expand", "feather"},
       {"x", "y", "color"}},
      {"layer.gradient", "Gradient", "gradient", false, true, false, false,
       {"x0", "y0", "x1", "y1", "start_color", "end_color", "opacity", "kind", "spread", "reverse"},
       {"x0", "y0", "x1", "y1", "start_color", "end_color"}},
      {"layer.fill_color", "Fill Layer Color", "fill_color", false, true, false, false, {"color", "opacity"}, {"color"}},
      {"layer.hue_saturation", "Hue/Saturation: Active Layer", "hue_saturation", false, true, true, true,
       {"hue", "saturation", "lightness"}, {}},
      {"layer.brightness_contrast", "Brightness/Contrast: Active Layer", "brightness_contrast", false, true, true, true,
       {"brightness", "contrast"}, {}},
      {"layer.grayscale", "Grayscale: Active Layer", "grayscale", false, true, true, true, {"amount"}, {}},
      {"layer.threshold", "Threshold: Active Layer", "threshold", false, true, true, true, {"level"}, {}},
      {"layer.posterize", "Posterize: Active Layer", "posterize", false, true, true, true, {"levels"}, {}},
  };
  const Json text = descriptor();
  EXPECT_EQ(text["id"], "native_paint");
  const Json& actions = text["actions"];
  // Must stop the test on a mismatch, as the loop reads both lists with the same index.
  ASSERT_EQ(actions.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const Json& action = actions[i];
    SCOPED_TRACE(row.id);
    EXPECT_EQ(action["id"], row.id);
    EXPECT_EQ(action["title"], row.title);
    EXPECT_EQ(action["native"], row.handler);
    // A flag that is left out counts as false, so the descriptor may omit it or spell it out.
    EXPECT_EQ(action.value("read_only", false), row.read_only);
    EXPECT_EQ(action.value("document_atomic", false), row.document_atomic);
    EXPECT_EQ(action.value("requires_idle", false), row.requires_idle);
    // Unlike the flags, this key is judged by its presence: an action without pixel access must
    // not carry it at all.
    EXPECT_EQ(action.contains("pixel_access"), row.pixels);
    if (row.pixels) {
      EXPECT_EQ(action["pixel_access"], "pixels");
    }
    EXPECT_FALSE(action.contains("steps"));
    const Json& schema = action["input_schema"];
    EXPECT_EQ(schema["type"], "object");
    EXPECT_EQ(schema["additionalProperties"], false);
    std::set<std::string> properties;
    // The default makes a schema without properties read as an empty set. The result needs a name
    // because items() only refers to its object, and the temporary from value() would be gone
    // before the loop ran.
    const Json declared = schema.value("properties", Json::object());
    for (const auto& [key, value] : declared.items()) properties.insert(key);
    EXPECT_EQ(properties, row.properties);
    std::set<std::string> required;
    const Json listed = schema.value("required", Json::array());
    for (const Json& key : listed) required.insert(key.get<std::string>());
    EXPECT_EQ(required, row.required);
  }
  // A few bounds and defaults the tables give.
  EXPECT_EQ(actions[8]["input_schema"]["properties"]["close_gap"]["maximum"], 8);
  EXPECT_EQ(actions[8]["input_schema"]["properties"]["expand"]["minimum"], -32);
  // Compared as an array, so the order of the choices counts too.
  EXPECT_EQ(actions[9]["input_schema"]["properties"]["spread"]["enum"], Json::parse(R"(["pad","repeat","reflect"])"));
  EXPECT_EQ(actions[13]["input_schema"]["properties"]["amount"]["default"], 100);
  EXPECT_EQ(actions[15]["input_schema"]["properties"]["levels"]["minimum"], 2);
  EXPECT_EQ(actions[3]["output_schema"]["required"], Json::parse(R"(["calls","implementation"])"));
  EXPECT_EQ(actions[11]["output_schema"]["additionalProperties"], false);

  ASSERT_EQ(text["panels"].size(), 1u);
  EXPECT_EQ(text["panels"][0]["id"], "native_paint.panel");
  // Compares the whole object: an additional key in the action or its args fails, while the key
  // order does not matter.
  EXPECT_EQ(text["panels"][0]["buttons"][0]["action"], Json::parse(R"({"action":"native.checkerboard","args":{"cell":32}})"));
  EXPECT_EQ(text["panels"][0]["buttons"][2]["action"]["action"], "history.undo");
  EXPECT_EQ(text["states"][0]["action"], "native.stats");
  // The state is served by native.stats, the action at index 3, so both must declare the same
  // output.
  EXPECT_EQ(text["states"][0]["output_schema"], actions[3]["output_schema"]);
  EXPECT_EQ(text["nodes"][0]["binding"], Json::parse(R"({"kind":"state","resource":"native_paint.stats"})"));
}

// All calls go to one instance, whose counter runs on between them. A call counts once its input
// has been read, even if the handler name then turns out to be unknown.
TEST(Frame, TheCounterCountsEveryCallThatReadsItsInput) {
  TestHost host(4, 4);
  EXPECT_EQ(host.call("stats", "{}").value["calls"], 1);
  EXPECT_EQ(host.call("stats", "{}").value["calls"], 2);
  // Names are matched with their case. Both failed lookups still count, as calls 3 and 4.
  EXPECT_EQ(host.call("shout", "{}").error(), "unknown native handler: shout");
  EXPECT_EQ(host.call("STATS", "{}").error(), "unknown native handler: STATS");
  // Refused before the count: no host table, a short one, broken input.
  const PluginHostApi table = host.api();
  EXPECT_EQ(host.call_with(nullptr, &table, "stats", "{}").error(), "missing plugin instance or host");
  EXPECT_EQ(host.call_with(host.instance(), nullptr, "stats", "{}").error(), "missing plugin instance or host");
  // One below the 32 that is restored afterwards, which probes the size check right at its edge.
  host.table_size = 31;
  EXPECT_EQ(host.call("stats", "{}").error(), "incompatible host");
  // The size is put right before the version is changed, so that only the version can cause the
  // next refusal.
  host.table_size = 32;
  host.table_version = 2;
  EXPECT_EQ(host.call("stats", "{}").error(), "incompatible host");
  host.table_version = 1;
  EXPECT_FALSE(host.call("stats", "{").error().empty());
  const Reply stats = host.call("stats", "{}");
  EXPECT_EQ(stats.status, 0);
  // Compared as text, which fixes the key order and the lack of spaces. The 5 is made up of two
  // stats calls, shout, STATS and this call; the five refused calls in between added nothing.
  EXPECT_EQ(stats.text, R"({"calls":5,"implementation":"C++20 scalar+AVX2 v1"})");
  EXPECT_EQ(stats.value["implementation"].get<std::string>().size(), 20u);
}

TEST(Frame, HandlerNamesMustBeUtf8) {
  struct Case {
    std::string name;
    std::string error;
  };
  // The index is where the bad sequence starts, and the byte count is how much of it could still
  // have begun a character. In f0 9f 98 28 the first three bytes fit a four-byte character and 28
  // breaks it, hence 3 bytes from index 0. A sequence is incomplete when the name ends while it is
  // still good, as e2 82 does.
  const std::vector<Case> cases = {
      {"st\xffts", "invalid utf-8 sequence of 1 bytes from index 2"},
      {"\xe2\x82", "incomplete utf-8 byte sequence from index 0"},
      {"ab\xe2\x28\xa1", "invalid utf-8 sequence of 1 bytes from index 2"},
      {"\xf0\x9f\x98\x28", "invalid utf-8 sequence of 3 bytes from index 0"},
      {"\xe2\x82\x28", "invalid utf-8 sequence of 2 bytes from index 0"},
      {"\xed\xa0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // a surrogate
      {"x\xc0\xaf", "invalid utf-8 sequence of 1 bytes from index 1"},     // overlong
      {"\xc3\xa9t\xc3\xa9", "unknown native handler: \xc3\xa9t\xc3\xa9"},
      {"", "unknown native handler: "},
  };
  for (const Case& c : cases) {
    TestHost host(2, 2);
    SCOPED_TRACE(c.name);
    const Reply reply = host.call(c.name, "{}");
    // Holds for the last two names as well: they are valid UTF-8, get past the check and fail at
    // the lookup, which echoes them.
    EXPECT_EQ(reply.status, 1);
    EXPECT_EQ(reply.error(), c.error);
  }
}

TEST(Frame, InputIsOneJsonValue) {
  struct Case {
    const char* input;
    const char* position;  // where the reader's message must end; empty when the input reads
  };
  // The column counts the characters read on the current line. In the second line of the fourth
  // input, the closing brace stands at column 12, where the reader still wants the e of true.
  // Empty input stops at column 0.
  const std::vector<Case> cases = {
      {"", " at line 1 column 0"},
      {"{", " at line 1 column 1"},
      {"{} x", " at line 1 column 4"},
      {"{\n\"cell\": tru}", " at line 2 column 12"},
      {"[1, 2]", ""},  // not an object: no members
      {"  {\"cell\": 3}\n", ""},
  };
  for (const Case& c : cases) {
    TestHost host(2, 2);
    SCOPED_TRACE(c.input);
    const Reply reply = host.call("checkerboard", c.input);
    if (*c.position == 0) {
      EXPECT_EQ(reply.status, 0) << reply.text;
      continue;
    }
    EXPECT_EQ(reply.status, 1);
    EXPECT_TRUE(reply.error().ends_with(c.position)) << reply.error();
    // The message must say something before the position.
    EXPECT_GT(reply.error().size(), std::string(c.position).size());
    EXPECT_EQ(host.call("stats", "{}").value["calls"], 1);  // the broken call did not count
  }
}

TEST(Frame, PixelEditsReadTheCanvasSizeFromTheState) {
  TestHost host(3, 2, 0xFF102030);
  const Reply reply = host.call("invert", "{}");
  EXPECT_EQ(reply.status, 0);
  EXPECT_EQ(reply.text, R"({"calls":1,"height":2,"implementation":"C++20 scalar+AVX2 v1","width":3})");
  // Exactly one query: the size is asked for once per edit.
  EXPECT_EQ(host.queries, std::vector<std::string>{"canvas.state"});
  ASSERT_EQ(host.edits.size(), 1u);
  EXPECT_EQ(host.edits[0].region.width, 3u);
  // Each colour channel becomes 255 minus itself, so 10 20 30 turns into EF DF CF, and the alpha
  // stays FF.
  EXPECT_EQ(host.pixels[0], 0xFFEFDFCFu);

  struct Case {
    Json state;
    const char* error;
  };
  // A size must be a non-negative integer; -3 and even 3.0 are treated as if the member were
  // absent. Width is looked up first, so a state that has neither reports the width.
  const std::vector<Case> cases = {
      {Json::parse(R"({"height":2})"), "missing width"},
      {Json::parse(R"({"width":-3,"height":2})"), "missing width"},
      {Json::parse(R"({"width":3.0,"height":2})"), "missing width"},
      {Json::parse(R"({"width":3})"), "missing height"},
      {Json::parse(R"([3, 2])"), "missing width"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state.dump());
    host.state = c.state;
    // dx and dy are there for translate. The others get the same input and must still fail on the
    // size alone.
    for (const char* handler : {"invert", "checkerboard", "flip_vertical", "translate", "grayscale", "posterize"})
      EXPECT_EQ(host.call(handler, R"({"dx":1,"dy":0})").error(), c.error) << handler;
    // The region of invert_region is the input's own.
    EXPECT_EQ(host.call("invert_region", R"({"x":0,"y":0,"width":1,"height":1})").status, 0);
  }
}

TEST(Frame, TheCanvasStateMustComeBackAsJson) {
  TestHost host(2, 2);
  host.query_status = 1;
  EXPECT_EQ(host.call("invert", "{}").error(), "canvas.state failed");
  host.query_status = 0;
  host.state_text = "{\"result\": ";
  // The text breaks off after its 11 characters, where a value should begin. The call after the
  // stream operator runs only if the check fails.
  EXPECT_TRUE(host.call("invert", "{}").error().ends_with(" at line 1 column 11")) << host.call("invert", "{}").text;
  // One byte more than 8 MiB. Blank text would also fail to parse, but with another message, so
  // the error shows that the query itself was refused.
  host.state_text = std::string(8388609, ' ');  // over the answer limit: the sink refuses it
  EXPECT_EQ(host.call("fill_color", R"({"color":"#FFFFFF"})").error(), "canvas.state failed");
  host.state_text = R"({"other": 1})";  // no result: every lookup misses
  EXPECT_EQ(host.call("invert", "{}").error(), "missing width");
  // fill_color words the missing width in its own way, so both messages are held fast.
  EXPECT_EQ(host.call("fill_color", R"({"color":"#FFFFFF"})").error(), "Missing canvas width");
  // None of the failures got as far as editing pixels.
  EXPECT_TRUE(host.edits.empty());
}

TEST(Frame, RegionAndOffsetReaders) {
  struct Case {
    const char* handler;
    const char* input;
    const char* error;  // empty: accepted
  };
  // The two readers differ: a region takes 3.0 as 3, while an offset must be written as an
  // integer, so 1.0 is refused. 4294967296 is 2 to the power of 32 and must not wrap to 0. Offsets
  // run from -4096 to 4096, both included. An x of 3 reads well but lies outside the 3 x 3 layer,
  // so there the host refuses it.
  const std::vector<Case> cases = {
      {"invert_region", R"({"x":-1,"y":0,"width":1,"height":1})", "invalid x"},
      {"invert_region", R"({"x":0,"y":0,"width":3.0,"height":1})", ""},
      {"invert_region", R"({"x":0,"y":0,"width":1.5,"height":1})", "invalid width"},
      {"invert_region", R"({"x":0,"y":"0","width":1,"height":1})", "invalid y"},
      {"invert_region", R"({"x":0,"y":0,"width":1})", "invalid height"},
      {"invert_region", R"({"x":4294967296,"y":0,"width":1,"height":1})", "invalid x"},
      {"invert_region", R"({"x":3,"y":0,"width":1,"height":1})", "pixel region rejected by host"},
      {"translate", R"({"dx":1.5,"dy":0})", "invalid dx"},
      {"translate", R"({"dx":4097,"dy":0})", "invalid dx"},
      {"translate", R"({"dx":1.0,"dy":0})", "invalid dx"},
      {"translate", R"({"dx":-4096,"dy":4096})", ""},
      {"translate", R"({"dx":0})", "invalid dy"},
  };
  for (const Case& c : cases) {
    TestHost host(3, 3);
    SCOPED_TRACE(c.input);
    const Reply reply = host.call(c.handler, c.input);
    EXPECT_EQ(reply.error(), c.error);
    EXPECT_EQ(reply.status, *c.error == 0 ? 0 : 1);
  }
}

TEST(Frame, CheckerboardCellIsClampedAndTruncated) {
  struct Case {
    const char* input;
    std::uint32_t cell;
  };
  // The value is cut to a whole number and held between 1 and 256: 2.9 gives 2, while 0.5 and -4
  // give 1. A missing cell or one that is not a number gives 16.
  const std::vector<Case> cases = {
      {R"({"cell":0})", 1}, {R"({"cell":1000})", 256}, {"{}", 16}, {R"({"cell":2.9})", 2}, {R"({"cell":"8"})", 16},
      {R"({"cell":-4})", 1}, {R"({"cell":0.5})", 1},
  };
  for (const Case& c : cases) {
    // One row of 40 pixels shows the whole first square for cells up to 39. With a cell of 256 the
    // row is a single colour, hence the minimum with 40 below.
    TestHost host(40, 1);
    SCOPED_TRACE(c.input);
    ASSERT_EQ(host.call("checkerboard", c.input).status, 0);
    // The first square ends where the cell does.
    std::uint32_t run = 1;
    while (run < 40 && host.pixels[run] == host.pixels[0]) ++run;
    EXPECT_EQ(run, std::min(c.cell, 40u));
  }
}

TEST(Frame, RefusedEditsAndSinksReportFailure) {
  TestHost host(2, 2, 0xFF000000);
  host.refuse_edits = true;
  // The refused edit has already been counted, which is why the stats call below reports 2.
  EXPECT_EQ(host.call("invert", "{}").error(), "pixel region rejected by host");
  host.refuse_edits = false;
  host.sink_status = 1;
  const Reply refused = host.call("stats", "{}");
  EXPECT_EQ(refused.status, 1);
  // The sink got the full reply before it reported failure, so only the status tells the caller
  // that something went wrong.
  EXPECT_EQ(refused.text, R"({"calls":2,"implementation":"C++20 scalar+AVX2 v1"})");
}

TEST(Frame, AFaultInsideAHandlerIsCaughtAtTheBoundary) {
  TestHost host(2, 2);
  // The exception starts in the host's query and passes through the handler, so invoke has to stop
  // it before it leaves the library.
  host.during_query = [] { throw std::runtime_error("host fault"); };
  const Reply reply = host.call("invert", "{}");
  EXPECT_EQ(reply.status, 1);
  // A fixed text: the message of the exception is not passed on.
  EXPECT_EQ(reply.text, R"({"error":"native plugin panicked"})");
  host.during_query = nullptr;
  // The instance stays usable, and the call that threw was counted.
  EXPECT_EQ(host.call("stats", "{}").value["calls"], 2);
}

}  // namespace
}  // namespace tavelu::native_paint::testing
