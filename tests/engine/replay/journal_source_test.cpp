// Sources, pen samples and metadata snapshots as the entry reader takes them.

#include "engine/replay/journal_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/forms/composition.h"
#include "replay/replay_fixtures.h"

namespace tavelu::engine::replay {
namespace {

using namespace testing;

// Builds the JSON text of a replay entry around one varying part, deflates it and passes it to the
// entry reader. Tables of cases then check that the text is read, or is refused with the code
// `replay_integrity` and a message that contains the listed fragments. After a table, single
// entries are read again to check the values that came out. The label test at the end builds its
// sources directly and does not use the reader.
std::string zeros() {
  std::string text = "[0";
  for (int i = 1; i < 32; ++i) text.append(",0");
  text.push_back(']');
  return text;
}

// The source text is pasted in unquoted, so a case can put an object, a list, `null` or a bare
// number there. `extra` lands after `changes` and must bring its own leading comma. Both hashes
// are 32 zero bytes, which is enough here because reading alone does not compare them with a
// state.
std::string entry_with_source(std::string_view source, std::string_view extra = "") {
  return R"({"sequence":0,"elapsed_ms":0,"source":)" + std::string(source) + R"(,"success":true,"before":)" + zeros() +
         R"(,"after":)" + zeros() + R"(,"replace":false,"changes":[])" + std::string(extra) + "}";
}

Result<Event> read_entry(const std::string& text) { return read_replay_entry(deflated(text)); }

struct Case {
  const char* name;
  // The text under test, which `entry_of` places in the entry. It is a source in the first two
  // tests and a metadata snapshot in the third.
  std::string source;
  // Empty: read; else every text the message names.
  std::vector<std::string> names = {};
};

// Runs every case through the reader. A case that is read when it should fail ends this function,
// because the error could not be looked at, and the cases after it are skipped. The calling test
// still goes on with its own checks.
void check(const std::vector<Case>& cases, const std::function<std::string(const std::string&)>& entry_of) {
  for (const Case& c : cases) {
    auto read = read_entry(entry_of(c.source));
    if (c.names.empty()) {
      EXPECT_TRUE(read.ok()) << c.name << ": " << (read.ok() ? "" : read.error().message);
      continue;
    }
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.error().code, "replay_integrity") << c.name;
    for (const std::string& name : c.names)
      EXPECT_NE(read.error().message.find(name), std::string::npos) << c.name << ": " << read.error().message;
  }
}

TEST(JournalSource, KindsAndTheirMembers) {
  // The kind decides which members are allowed: `input` belongs to a rejected source and is
  // unknown on an observed one. Member order does not matter, so the kind may come last. An action
  // may leave out `context` or give it as null, but a genesis must have `environment`. A depth of
  // -1 is an invalid value, while 1.5 is an invalid type.
  const std::vector<Case> cases = {
      {"the kind last and an empty batch", R"({"complete":true,"samples":[],"kind":"pointer"})"},
      {"an unknown kind", R"({"kind":"input","reason":"x"})",
       {"unknown variant `input`", "`genesis`, `action`, `pointer`, `observed`, `rejected`"}},
      {"a rejected input", R"({"kind":"rejected","input":"x"})"},
      {"input on an observed source", R"({"kind":"observed","input":"x"})", {"unknown field `input`", "`reason`"}},
      {"an action without context", R"({"kind":"action","action":"layer.add","args":{},"depth":0})"},
      {"an action with context null", R"({"kind":"action","action":"layer.add","args":{},"depth":0,"context":null})"},
      {"depth -1", R"({"kind":"action","action":"a","args":{},"depth":-1})", {"invalid value", "-1"}},
      {"depth 1.5", R"({"kind":"action","action":"a","args":{},"depth":1.5})", {"invalid type", "1.5"}},
      {"no kind", R"({"reason":"x"})", {"missing field `kind`"}},
      {"two kinds", R"({"kind":"observed","kind":"observed","reason":"x"})", {"duplicate field `kind`"}},
      {"a null source", "null", {"invalid type: null", "Source"}},
      {"a kind of another type", R"({"kind":3,"reason":"x"})", {"invalid type", "variant identifier"}},
      {"a genesis without environment", R"({"kind":"genesis","version":"0.21.0"})", {"missing field `environment`"}},
      {"a genesis with an extra member", R"({"kind":"genesis","version":"0.21.0","environment":null,"x":1})",
       {"unknown field `x`", "`version`", "`environment`"}},
      {"a repeated member", R"({"kind":"observed","reason":"x","reason":"y"})", {"duplicate field `reason`"}},
      {"the positional form", R"(["observed","x"])"},
  };
  check(cases, [](const std::string& source) { return entry_with_source(source); });

  // The kind comes last here, so `samples` and `complete` are met before it is known which source
  // they belong to. The values must still arrive in a pointer source.
  auto pointer = read_entry(entry_with_source(R"({"complete":true,"samples":[],"kind":"pointer"})"));
  const auto& batch = std::get<PointerSource>(pointer->source);
  EXPECT_TRUE(batch.samples.empty());
  EXPECT_TRUE(batch.complete);
  auto action = read_entry(
      entry_with_source(R"({"kind":"action","action":"layer.add","args":{"a":1},"depth":2,"context":null})"));
  EXPECT_FALSE(std::get<ActionSource>(action->source).context.has_value());
  EXPECT_EQ(std::get<ActionSource>(action->source).depth, 2u);
  // A context read from null is left out when written: the expected text closes the source right
  // after `"depth":2`.
  auto written = encode_replay_entry(*action);
  EXPECT_NE(entry_text(*written).find(R"("source":{"kind":"action","action":"layer.add","args":{"a":1},"depth":2},)"),
            std::string::npos);
}

// Wraps one sample in a pointer source. The sample is pasted in as it stands, so `7` gives a list
// whose only item is not an object.
std::string batch(std::string_view sample) {
  return R"({"kind":"pointer","samples":[)" + std::string(sample) + R"(],"complete":false})";
}

TEST(JournalSource, PenSamples) {
  // `time` is an unsigned 32-bit number: 4294967295 is the largest value read, and 4294967296, one
  // more, is refused by name. Null stands for an absent `tool_override` or `view_x`.
  const std::vector<Case> cases = {
      {"phase, x and y only", batch(R"({"phase":"down","x":1,"y":2})")},
      {"time at its top", batch(R"({"phase":"move","x":1,"y":2,"time":4294967295})")},
      {"time past it", batch(R"({"phase":"move","x":1,"y":2,"time":4294967296})"), {"4294967296", "u32"}},
      {"an unknown phase", batch(R"({"phase":"hover","x":1,"y":2})"),
       {"unknown variant `hover`", "`down`, `move`, `up`, `cancel`"}},
      {"an unknown member", batch(R"({"phase":"up","x":1,"y":2,"tilt":3})"),
       {"unknown field `tilt`", "`phase`, `x`, `y`, `pressure`, `time`, `pen`, `eraser`, `tool_override`, `view_x`, "
                                "`view_y`"}},
      {"x twice", batch(R"({"phase":"up","x":1,"x":2,"y":2})"), {"duplicate field `x`"}},
      {"no y", batch(R"({"phase":"up","x":1})"), {"missing field `y`"}},
      {"an unknown tool", batch(R"({"phase":"up","x":1,"y":2,"tool_override":"pencil"})"),
       {"unknown variant `pencil`", "`brush`, `eraser`, `picker`, `hand`, `zoom`"}},
      {"no tool override", batch(R"({"phase":"up","x":1,"y":2,"tool_override":null,"view_x":null})")},
      {"a sample that is not an object", batch("7"), {"invalid type", "Pointer"}},
      {"samples that are not a list", R"({"kind":"pointer","samples":{},"complete":false})", {"invalid type", "sequence"}},
  };
  check(cases, [](const std::string& source) { return entry_with_source(source); });

  // Only phase, x and y are given, so this pins what the other members default to: pressure 1,
  // time 0, both flags false and the last three empty.
  auto read = read_entry(entry_with_source(batch(R"({"phase":"down","x":1,"y":2})")));
  const Pointer& sample = std::get<PointerSource>(read->source).samples.at(0);
  EXPECT_EQ(sample, (Pointer{PointerPhase::down, 1.0f, 2.0f, 1.0f, 0, false, false, std::nullopt, std::nullopt,
                             std::nullopt}));

  // The writer's member order and any other read the same samples.
  const std::string samples = R"([{"phase":"down","x":1.5,"y":-2,"pressure":0.25,"time":9,"pen":true,"eraser":false,)"
                              R"("tool_override":"eraser","view_x":3,"view_y":null},{"y":4,"x":3,"phase":"up"}])";
  auto in_order = read_entry(entry_with_source(R"({"kind":"pointer","samples":)" + samples + R"(,"complete":true})"));
  // `complete` and `kind` come ahead of the samples here, unlike in the entry above. The shared
  // sample text holds one full sample and one with shuffled, partly missing members, so both entry
  // layouts meet both sample forms.
  auto reordered = read_entry(entry_with_source(R"({"complete":true,"kind":"pointer","samples":)" + samples + "}"));
  ASSERT_TRUE(in_order.ok()) << in_order.error().message;
  ASSERT_TRUE(reordered.ok()) << reordered.error().message;
  const auto& first = std::get<PointerSource>(in_order->source);
  const auto& second = std::get<PointerSource>(reordered->source);
  EXPECT_EQ(first.samples, second.samples);
  // Equality alone would also hold if both reads had lost samples, so the count is checked too.
  EXPECT_EQ(first.samples.size(), 2u);
  EXPECT_EQ(first.complete, second.complete);
  // A member after "complete" leaves the writer's layout: read, and refused, as any other.
  check({{"a repeated kind at the end", R"({"kind":"pointer","samples":[],"complete":true,"kind":"pointer"})",
          {"duplicate field `kind`"}}},
        [](const std::string& source) { return entry_with_source(source); });
}

TEST(JournalSource, MetadataSnapshots) {
  std::string full;
  ASSERT_TRUE(write_text(blank_metadata(64, 64), full).ok());
  // Cuts a member together with the comma before it. In `{"a":1,"b":2,"c":3}`, leaving out b keeps
  // the text up to index 6 and resumes at the comma at index 12. For the last member no further
  // `,"` is found, so the text resumes at the closing brace. The member must not be the first one,
  // and its value must not contain `,"`, or the cut would end inside it.
  const auto without = [&](std::string_view member) {
    const std::size_t at = full.find(std::string(1, '"').append(member).append("\":"));
    std::size_t end = full.find(",\"", at + 1);
    if (end == std::string::npos) end = full.size() - 1;
    return full.substr(0, at - 1) + full.substr(end);
  };
  // Each text is an edit of a snapshot the writer produced, so only the named change can cause a
  // refusal. The extra member replaces the closing brace and brings a new one. The 7 is the length
  // of `"ui":{}`. `ui` may be null but not absent, while `render_error` may be absent.
  const std::vector<Case> cases = {
      {"null", "null"},
      {"an empty object", "{}", {"missing field `width`"}},
      {"an extra member", full.substr(0, full.size() - 1) + R"(,"zoom":1})",
       {"unknown field `zoom`", "`width`, `height`, `active`, `composition`, `selected_tool`, `tool`, `parameters`, "
                                "`view`, `revision`, `dirty`, `file`, `source_file`, `ui`, `drawing`, `render_error`"}},
      {"without render_error", without("render_error")},
      {"ui null", full.substr(0, full.find("\"ui\":{}")) + "\"ui\":null" + full.substr(full.find("\"ui\":{}") + 7)},
      {"without ui", without("ui"), {"missing field `ui`"}},
      {"a number", "5", {"invalid type", "Metadata"}},
  };
  check(cases, [](const std::string& metadata) {
    return entry_with_source(R"({"kind":"observed","reason":"x"})", ",\"metadata\":" + metadata);
  });
  // A snapshot without `file` is read, and the member comes out empty.
  auto read = read_entry(entry_with_source(R"({"kind":"observed","reason":"x"})", ",\"metadata\":" + without("file")));
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_FALSE(read->metadata->file.has_value());
}

TEST(JournalSource, EventLabels) {
  // An action is labelled with its own name. For a pointer source the label depends on `complete`:
  // a finished batch is a stroke, an unfinished one a segment.
  const std::vector<std::pair<Source, std::string>> cases = {
      {GenesisSource{}, "Initial snapshot"},
      {ActionSource{"layer.add", json::Value::object(), 0, std::nullopt}, "layer.add"},
      {PointerSource{{}, true}, "Stroke"},
      {PointerSource{{}, false}, "Stroke segment"},
      {ObservedSource{"x"}, "State checkpoint"},
      {RejectedSource{"x"}, "Rejected input"},
  };
  for (const auto& [source, label] : cases) EXPECT_EQ(event_label(source), label);
}

}  // namespace
}  // namespace tavelu::engine::replay
