// The assistant library as a host meets it: its one table, its descriptor,
// and every reply of invoke against a host whose query is scripted.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "plugins/registry/manifest_reader.h"
#include "tavelu/plugin.h"

namespace tavelu::assistant {
namespace {

// The static local runs its loader once, so the tests share a single loaded module. The handle is
// not closed, which keeps the table's function pointers and the manifest text valid until the
// process exits. RTLD_NOW resolves the module's undefined functions at load, so a missing one
// shows up here and not in the middle of a call.
const PluginTableV1& table() {
  static const PluginTableV1* loaded = [] {
    void* module = dlopen(TAVELU_ASSISTANT_MODULE, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(module, nullptr) << dlerror();
    auto entry = reinterpret_cast<PluginEntryFn>(dlsym(module, "tavelu_plugin_v1"));
    EXPECT_NE(entry, nullptr);
    return entry();
  }();
  return *loaded;
}

json::Value parse(std::string_view text) { return json::parse(text).value(); }

// The slice borrows the view's bytes, so the text behind it must outlive the call it is passed to.
TextSlice slice(std::string_view text) { return TextSlice{reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }

// A host whose query records what it was asked and answers the script.
struct ScriptedHost {
  // Returned by query after the answer is written, so a failing status can still come with a text.
  int32_t status = 0;
  // Wrapped as a host wraps it: the library is expected to pass on just the value of "result" and
  // drop "revision".
  std::string answer = R"({"result":{"from":"host"},"revision":3})";
  std::vector<std::pair<std::string, std::string>> asked;
  // What the library's own sink said to writes it should refuse.
  std::vector<int32_t> refusals;

  // Static, because the table holds a plain function pointer; the host comes back through user,
  // which api() sets to this. The action and arguments are copied into strings, so the tests can
  // compare them after invoke has returned.
  static int32_t query(void* user, const TextSlice* action, const TextSlice* args, const PluginOutputSink* out) {
    auto* host = static_cast<ScriptedHost*>(user);
    host->asked.emplace_back(std::string(reinterpret_cast<const char*>(action->ptr), action->len),
                             std::string(reinterpret_cast<const char*>(args->ptr), args->len));
    // A null pointer with a length of 4 is the malformed slice. It is offered twice before the
    // real answer, once with the right user data and once with none, so anything a refused write
    // left behind would spoil the reply.
    const TextSlice broken{nullptr, 4};
    host->refusals.push_back(out->write_output(out->user_data, &broken));
    host->refusals.push_back(out->write_output(nullptr, &broken));
    const TextSlice text = slice(host->answer);
    out->write_output(out->user_data, &text);
    return host->status;
  }
  // The returned table points back at this object, which must outlive it. Version and size can be
  // overridden to test the library's header check.
  PluginHostApi api(uint32_t version = 1, uint32_t size = TAVELU_HOST_API_SIZE) {
    PluginHostApi host{};
    host.header = AbiHeader{version, size};
    host.user_data = this;
    host.query = query;
    return host;
  }
};

struct Reply {
  int32_t status = 0;
  std::string text;
};

// Appends, so a reply that arrives in several writes is joined in order; returning 0 accepts the
// write.
int32_t collect(void* user, const TextSlice* text) {
  static_cast<std::string*>(user)->append(reinterpret_cast<const char*>(text->ptr), text->len);
  return 0;
}

// The instance argument is null because this library has no create_instance. A null host is passed
// through unchanged, which the missing-host check needs.
Reply invoke(std::string_view handler, std::string_view input, const PluginHostApi* host) {
  Reply reply;
  const PluginOutputSink sink{&reply.text, collect};
  const TextSlice name = slice(handler);
  const TextSlice args = slice(input);
  reply.status = table().invoke(nullptr, &name, &args, host, &sink);
  return reply;
}

TEST(AssistantLibrary, TheTableAndTheDescriptor) {
  const PluginTableV1& plugin = table();
  EXPECT_EQ(plugin.header.version, 1u);
  // An 8-byte header and four 8-byte function pointers: 8 + 4 x 8 = 40.
  EXPECT_EQ(plugin.header.size, 40u);
  EXPECT_EQ(plugin.create_instance, nullptr);
  EXPECT_EQ(plugin.destroy_instance, nullptr);
  const TextSlice text = plugin.manifest();
  // The exact byte length of the descriptor: a change to its text that alters the length, even by
  // a space, must change this number too.
  EXPECT_EQ(text.len, 1089u);
  const std::string_view manifest(reinterpret_cast<const char*>(text.ptr), text.len);
  auto contributions = plugins::parse_plugin_descriptor(manifest);
  ASSERT_TRUE(contributions.ok()) << contributions.error().message();
  EXPECT_EQ(contributions->id, "ai_assistant");
  EXPECT_TRUE(contributions->tools.empty() && contributions->panels.empty() && contributions->nodes.empty());
  // Fatal, because elements 0 and 1 are read below.
  ASSERT_EQ(contributions->actions.size(), 2u);
  const plugins::ActionDefinition& context = contributions->actions[0];
  EXPECT_EQ(context.id, "assistant.context");
  EXPECT_EQ(context.title, "Read active document and a plugin's public state");
  EXPECT_EQ(context.native, "context");
  EXPECT_TRUE(context.read_only);
  // Schemas are compared as parsed values, so spacing in the descriptor does not matter here.
  EXPECT_EQ(context.input_schema, parse(R"({"type": "object", "additionalProperties": false})"));
  EXPECT_EQ(context.output_schema, parse(R"({"type": "object"})"));
  const plugins::ActionDefinition& checkerboard = contributions->actions[1];
  EXPECT_EQ(checkerboard.id, "assistant.checkerboard");
  EXPECT_EQ(checkerboard.title, "Execute another plugin through the unified pipeline");
  EXPECT_EQ(checkerboard.native, "checkerboard");
  EXPECT_TRUE(checkerboard.document_atomic);
  EXPECT_FALSE(checkerboard.read_only);
  EXPECT_EQ(checkerboard.input_schema, parse(R"({"type": "object", "properties": {"cell": {"type": "integer",
      "minimum": 1, "maximum": 256}}, "additionalProperties": false})"));
  EXPECT_FALSE(checkerboard.output_schema);
  ASSERT_EQ(contributions->states.size(), 1u);
  EXPECT_EQ(contributions->states[0].id, "ai_assistant.context");
  EXPECT_EQ(contributions->states[0].title, "AI context from a separate library");
  EXPECT_EQ(contributions->states[0].action, "assistant.context");
  EXPECT_EQ(contributions->states[0].output_schema,
            parse(R"({"type": "object", "required": ["resources", "revision"]})"));
}

TEST(AssistantLibrary, RepliesAndTheQueriesBehindThem) {
  const std::string context_request =
      R"({"resources":["document.active","workspace.documents","painting.tool","input.pointer","native_paint.stats"]})";
  // Builds the expected pipeline arguments as exact text, since the query is compared as a string:
  // key order and the lack of spaces count. For 16 the middle step carries "args":{"cell":16}, and
  // the last step has no "args" at all.
  const auto pipeline_request = [](int cell) {
    return R"({"steps":[{"action":"context.read","args":{"resources":["document.active","native_paint.stats"]},"id":"before"},)"
           R"({"action":"native.checkerboard","args":{"cell":)" +
           std::to_string(cell) + R"(},"id":"paint"},{"action":"canvas.state","id":"after"}]})";
  };
  struct Case {
    const char* name;
    // Holds raw bytes, as some rows give malformed UTF-8. In "ok\xed\xa0\x80" the byte ED may not
    // be followed by A0, so the fault is 1 byte at index 2. In F0 90 28 the first two bytes fit
    // together and the third does not, so it is 2 bytes long.
    std::string handler;
    std::string input;
    std::string reply;
    int32_t status;
    // Empty when the call must fail before it reaches the host.
    std::optional<std::pair<std::string, std::string>> asked;
  };
  const std::string from_host = R"({"from":"host"})";
  // A cell that is missing, negative or fractional, or an input that is not an object, falls back
  // to 16 instead of failing; 200 goes through as given.
  const std::vector<Case> cases = {
      {"context", "context", "{}", from_host, 0, std::pair{"context.read", context_request}},
      {"checkerboard of 16", "checkerboard", "{}", from_host, 0, std::pair{"pipeline.run", pipeline_request(16)}},
      {"checkerboard of 200", "checkerboard", R"({"cell":200})", from_host, 0,
       std::pair{"pipeline.run", pipeline_request(200)}},
      {"input not an object", "checkerboard", "[5]", from_host, 0, std::pair{"pipeline.run", pipeline_request(16)}},
      {"negative cell", "checkerboard", R"({"cell":-3})", from_host, 0, std::pair{"pipeline.run", pipeline_request(16)}},
      {"fractional cell", "checkerboard", R"({"cell":2.5})", from_host, 0,
       std::pair{"pipeline.run", pipeline_request(16)}},
      {"names are case-sensitive", "Context", "{}", R"({"error":"unknown handler"})", 1, std::nullopt},
      {"unknown", "paint", "{}", R"({"error":"unknown handler"})", 1, std::nullopt},
      // As Python's decoder delimits the faults.
      {"invalid start byte", "\xff", "{}", R"({"error":"invalid utf-8 sequence of 1 bytes from index 0"})", 1, std::nullopt},
      {"bad second byte", "ok\xed\xa0\x80", "{}", R"({"error":"invalid utf-8 sequence of 1 bytes from index 2"})", 1,
       std::nullopt},
      {"bad third byte", "\xf0\x90\x28\x80", "{}", R"({"error":"invalid utf-8 sequence of 2 bytes from index 0"})", 1,
       std::nullopt},
      {"cut off", "ab\xf0\x9f\x98", "{}", R"({"error":"incomplete utf-8 byte sequence from index 2"})", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHost host;
    const PluginHostApi api = host.api();
    const Reply reply = invoke(c.handler, c.input, &api);
    EXPECT_EQ(reply.text, c.reply);
    EXPECT_EQ(reply.status, c.status);
    if (c.asked) {
      ASSERT_EQ(host.asked.size(), 1u);
      EXPECT_EQ(host.asked[0], *c.asked);
      // Both malformed writes made by query were refused with 1, and the reply checked above shows
      // that they added nothing.
      EXPECT_EQ(host.refusals, (std::vector<int32_t>{1, 1}));
    } else {
      EXPECT_TRUE(host.asked.empty());
    }
  }
}

TEST(AssistantLibrary, HostsAndTheirAnswers) {
  {
    // The error still arrives through the sink, which does not depend on the host.
    EXPECT_EQ(invoke("context", "{}", nullptr).text, R"({"error":"missing host"})");
    ScriptedHost host;
    // Each host breaks one condition: size 31 is one byte short of the 32 accepted below, and
    // version 2 is refused although its size is larger.
    for (const PluginHostApi api : {host.api(1, 31), host.api(2, 56)}) {
      const Reply reply = invoke("context", "{}", &api);
      EXPECT_EQ(reply.text, R"({"error":"incompatible host"})");
      EXPECT_EQ(reply.status, 1);
    }
    const PluginHostApi short_table = host.api(1, 32);
    EXPECT_EQ(invoke("context", "{}", &short_table).status, 0);
  }
  {
    // The input is read before the handler name.
    ScriptedHost host;
    const PluginHostApi api = host.api();
    // Both the handler and the input are wrong, so the error that comes back shows which is
    // examined first. The input ends after its brace, which puts the fault at column 2.
    const Reply reply = invoke("nothing", "{", &api);
    EXPECT_EQ(reply.status, 1);
    const std::string message = parse(reply.text)["error"];
    EXPECT_NE(message, "unknown handler");
    EXPECT_TRUE(message.ends_with(" at line 1 column 2")) << message;
  }
  {
    ScriptedHost host;
    host.status = 1;
    host.answer = R"({"error": {"code": "unknown_action", "message": "native.checkerboard"}})";
    const PluginHostApi api = host.api();
    const Reply reply = invoke("checkerboard", "{}", &api);
    EXPECT_EQ(reply.status, 1);
    // The host's failure is passed on as a string inside "error", not as a nested object. The
    // spaces after the colons and comma in the scripted answer are gone, so the text is rewritten
    // compactly and not copied.
    EXPECT_EQ(parse(reply.text), (json::Value{{"error", R"({"error":{"code":"unknown_action","message":"native.checkerboard"}})"}}));
  }
  {
    ScriptedHost host;
    host.answer = R"({"revision":3})";
    const PluginHostApi api = host.api();
    const Reply reply = invoke("context", "{}", &api);
    // An answer without "result" is not an error: the reply is a JSON null with status 0.
    EXPECT_EQ(reply.text, "null");
    EXPECT_EQ(reply.status, 0);
    // The table points at host, so a new answer takes effect without building the table again.
    host.answer = "[1,2]";
    EXPECT_EQ(invoke("context", "{}", &api).text, "null");
    host.answer = "not json";
    const Reply broken = invoke("context", "{}", &api);
    EXPECT_EQ(broken.status, 1);
    // The text starts like null, and the parser stops at its second letter, hence column 2.
    EXPECT_TRUE(parse(broken.text)["error"].get<std::string>().ends_with(" at line 1 column 2")) << broken.text;
  }
  {
    // A sink that refuses the reply fails the call.
    ScriptedHost host;
    const PluginHostApi api = host.api();
    // Calls the table directly, because the invoke helper collects through a sink that accepts its
    // writes.
    const PluginOutputSink refusing{nullptr, [](void*, const TextSlice*) -> int32_t { return 1; }};
    const TextSlice name = slice("context");
    const TextSlice args = slice("{}");
    EXPECT_EQ(table().invoke(nullptr, &name, &args, &api, &refusing), 1);
  }
}

}  // namespace
}  // namespace tavelu::assistant
