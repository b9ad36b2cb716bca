// The two top records: golden texts of a default Composition and Metadata and
// of a document with groups, masks, adjustments, a selection and a workflow
// graph (fixtures/state/golden_*.json, written by the serde reference), and
// the journal text: through the bounded sink it is the hash text byte for
// byte, and the bound fails exactly at the token that crosses it.
#define ZLIB_CONST
#include <zlib.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/forms/composition.h"
#include "engine/forms/journal_sink.h"
#include "engine/graph/default_graph.h"
#include "forms_test_helpers.h"

namespace tavelu::engine {
namespace {

using namespace testing;

// A file that can't be opened gives an empty string rather than an error, so callers must check
// for that or compare the text with something that isn't empty.
std::string golden(const std::string& name) {
  std::ifstream file(std::string(TAVELU_SOURCE_DIR) + "/tests/engine/forms/fixtures/state/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Shared by several tests: it is the whole text of a default composition, the inner part of the
// default metadata, and what sparse input must turn into once read and written again.
const std::string default_composition_text =
    R"({"graph":{"enabled":false,"nodes":[],"edges":[]},"layers":[],"workflow":{"version":1,"nodes":[],"edges":[]}})";

TEST(CompositionForm, DefaultsWriteOnlyWhatIsAlwaysWritten) {
  EXPECT_EQ(text_of(Composition{}), default_composition_text);
  EXPECT_EQ(value_text_of(Composition{}), R"({"graph":{"edges":[],"enabled":false,"nodes":[]},"layers":[],)"
                                          R"("workflow":{"edges":[],"nodes":[],"version":1}})");
  // Unlike the composition, which leaves out its unset members, the metadata writes every one of
  // its fifteen: an unset file, source_file, ui or render_error appears as null.
  Metadata metadata;
  EXPECT_EQ(text_of(metadata),
            R"({"width":0,"height":0,"active":0,"composition":)" + default_composition_text +
                R"(,"selected_tool":"","tool":"brush","parameters":{"radius":6.0,"opacity":1.0,"hardness":0.85,)"
                R"("color":"#333743","background_color":"#FFFFFF","stabilizer":0.35,"pressure_size":true,)"
                R"("pressure_opacity":false,"pressure_gamma":1.0,"minimum_radius":0.08},"view":{"zoom":1.0,"pan_x":0.0,)"
                R"("pan_y":0.0,"fit":true},"revision":0,"dirty":false,"file":null,"source_file":null,"ui":null,)"
                R"("drawing":false,"render_error":null})");
  // In a value tree the same fifteen keys stand sorted.
  const json::Value tree = write_value(metadata).value();
  // Each key is followed by a space, the last one included, which is why the expected string ends
  // in one.
  std::string keys;
  for (const auto& [key, value] : tree.items()) keys += key + " ";
  EXPECT_EQ(keys, "active composition dirty drawing file height parameters render_error revision selected_tool "
                  "source_file tool ui view width ");
}

// The golden document, built here from its parts.
Composition golden_document() {
  // This record must agree with golden_composition.json member by member, so a change to either
  // needs the same change in the other. The metadata and journal tests build on it too.
  Composition c;
  c.document_info.resolution_ppi = 300;
  c.document_info.initial_background = 0xFFFFFFFF;
  StoredTransform transform;
  transform.matrix = {1, 0, 2, 0, 1, 3};
  transform.method = StoredTransform::Method::kBilinear;
  c.last_transform = transform;
  const std::vector<std::uint32_t> modes{0};
  // The builder's one-layer graph is marked as linked afterwards, so that the document carries a
  // flag the builder alone does not set.
  c.graph = build_default_layer_graph(modes);
  c.graph.linked = true;
  c.layers = {LayerComposition{1, 255, 0}};
  WorkflowNode node;
  node.id = 1;
  node.type = "tavelu.blur";
  node.position = {0.5f, 1.5f};
  node.parameters = json::parse(R"({"radius":2,"a":[true,null]})").value();
  c.workflow.nodes.push_back(node);
  LayerRecord ink;
  ink.id = 1;
  ink.name = "Ink";
  ink.color_label = ColorLabel::kRed;
  c.layer_metadata = {ink};
  // The next free id stands one above the highest in use; groups, adjustments and masks follow the
  // same pattern further down.
  c.next_layer_id = 2;
  c.selected_layer_ids = {1};
  GroupTree tree;
  tree.version = 3;
  // Layer, group and adjustment ids are counted separately, so the group, the adjustment and the
  // layer inside the group can all be number 1. An item is identified by its id together with its
  // kind.
  tree.roots = {GroupItem{1, GroupItemKind::kGroup}, GroupItem{1, GroupItemKind::kAdjustment}};
  tree.groups = {Group{1, "Inks", true, 255, blend_mode_id(BlendMode::multiply), GroupCompositing::kPassThrough,
                       {GroupItem{1, GroupItemKind::kLayer}}}};
  Adjustment warm;
  warm.id = 1;
  warm.body.name = "Warm";
  warm.body.opacity = 200;
  warm.body.node_type = "compositing.levels";
  Levels levels;
  levels.gamma = 1.2;
  warm.body.levels = levels;
  // The adjustment names the layers it applies to; 1 is the ink layer above.
  warm.body.target_layer_ids = std::vector<std::uint64_t>{1};
  tree.adjustments = {warm};
  tree.next_adjustment_id = 2;
  c.groups = tree;
  c.next_group_id = 2;
  // Coverage takes one byte per pixel, so a 4 by 3 selection needs the 12 values given here. The
  // size matches the width and height set in golden_metadata.
  c.selection.current =
      encode_selection_wire(4, 3, {0, 255, 128, 0, 7, 9, 255, 255, 0, 0, 1, 2}).value();
  c.raster_masks.version = 2;
  // The first mask changes nothing beyond its id and owner, while the second also sets the flags,
  // density and feather, so the document holds both a mostly default mask and a fully set one.
  MaskMetadata first;
  first.id = 1;
  first.owner = MaskOwner{MaskOwnerKind::kLayer, 1};
  MaskMetadata second;
  second.id = 2;
  second.owner = MaskOwner{MaskOwnerKind::kGroup, 1};
  second.enabled = false;
  second.linked = false;
  second.density = 128;
  second.feather_radius_px = 12;
  c.raster_masks.items = {first, second};
  c.raster_masks.next_id = 3;
  c.raster_masks.target = PaintTarget::mask(2);
  return c;
}

Metadata golden_metadata() {
  Metadata m;
  m.width = 4;
  m.height = 3;
  m.composition = golden_document();
  m.selected_tool = "tavelu.brush";
  m.revision = 7;
  m.dirty = true;
  m.file = "drawings/a.tvl";
  // The keys are given with b before a, while a value tree keeps them sorted, so the order in this
  // literal is not the order to expect in the output.
  m.ui = json::parse(R"({"b":1,"a":[true,null]})").value();
  return m;
}

TEST(CompositionForm, GoldenDocumentByteForByte) {
  const std::string composition = golden("golden_composition.json");
  const std::string metadata = golden("golden_metadata.json");
  // Without this check a missing fixture would show up as a long text difference instead of a
  // plain failure.
  ASSERT_FALSE(composition.empty());
  EXPECT_EQ(text_of(golden_document()), composition);
  EXPECT_EQ(text_of(golden_metadata()), metadata);
  // Read back, they are the same records: the same text, and the same trees.
  auto read = read_text<Composition>(composition);
  ASSERT_TRUE(read.ok()) << read.error().message();
  EXPECT_EQ(text_of(*read), composition);
  // Comparing the parts directly shows that the read record itself is right, not merely that
  // reader and writer agree on the same text.
  EXPECT_EQ(read->graph, golden_document().graph);
  EXPECT_EQ(read->groups, golden_document().groups);
  EXPECT_EQ(read->raster_masks, golden_document().raster_masks);
  EXPECT_EQ(read->selection.current->coverage, golden_document().selection.current->coverage);
  // The tree sorts its keys, so getting the golden text back shows that the written order comes
  // from the record's writer and not from the order of the input.
  auto tree = read_value<Composition>(write_value(*read).value());
  ASSERT_TRUE(tree.ok()) << tree.error().message();
  EXPECT_EQ(text_of(*tree), composition);
  auto whole = read_text<Metadata>(metadata);
  ASSERT_TRUE(whole.ok()) << whole.error().message();
  EXPECT_EQ(text_of(*whole), metadata);
  EXPECT_EQ(whole->file, std::filesystem::path("drawings/a.tvl"));
}

TEST(CompositionForm, Reading) {
  // Graph and layers are the two members a composition can't do without. The missing workflow is
  // filled in with its default, version 1 and empty lists, and then written out.
  const std::string minimal = R"({"graph":{"enabled":false,"nodes":[],"edges":[]},"layers":[]})";
  EXPECT_EQ(text_outcome<Composition>(minimal), "ok " + default_composition_text);
  EXPECT_EQ(tree_outcome<Composition>("{}"), "missing field `graph`");
  EXPECT_EQ(tree_outcome<Composition>(R"({"graph":{"enabled":false,"nodes":[],"edges":[]}})"), "missing field `layers`");
  // A composition can also be read from an array, by position. The first two positions may be
  // absent, the graph is third and the layers fourth. An empty array therefore fails at index 2,
  // and one that ends after the graph fails at index 3; the message gives that index as the
  // length.
  EXPECT_EQ(tree_outcome<Composition>("[]"), "invalid length 2, expected struct Composition with 12 elements");
  EXPECT_EQ(tree_outcome<Composition>(R"([{},null,{"enabled":false,"nodes":[],"edges":[]}])"),
            "invalid length 3, expected struct Composition with 12 elements");
  // Unknown members are skipped with everything nested in them. Metadata, tested below, refuses
  // them instead.
  EXPECT_EQ(text_outcome<Composition>(R"({"graph":{"enabled":false,"nodes":[],"edges":[]},"layers":[],"newer":{"x":[1,{}]}})"),
            "ok " + default_composition_text);
  // Null does not stand for absent everywhere: layer_metadata may be left out but must be a
  // sequence when present, whereas groups accepts null as having none and is then not written.
  EXPECT_EQ(tree_outcome<Composition>(R"({"graph":{"enabled":false,"nodes":[],"edges":[]},"layers":[],"layer_metadata":null})"),
            "invalid type: null, expected a sequence");
  EXPECT_EQ(text_outcome<Composition>(R"({"graph":{"enabled":false,"nodes":[],"edges":[]},"layers":[],"groups":null})"),
            "ok " + default_composition_text);
  EXPECT_EQ(text_outcome<Composition>("{\"graph\":{\"enabled\":false,\"nodes\":[],\"edges\":[]},\n\"layers\":[],\"layers\":[]}"),
            "duplicate field `layers` at line 2 column 20");
  // A selection with only a previous side is written.
  Composition previous;
  previous.selection.previous = encode_selection_wire(1, 1, {255}).value();
  // The match ends at the deflate_hex key, so the test fixes the size and the place of the
  // previous side but not its compressed bytes.
  EXPECT_NE(text_of(previous).find(R"("selection":{"previous":{"width":1,"height":1,"deflate_hex":)"), std::string::npos);
}

TEST(MetadataForm, Reading) {
  const Metadata metadata = golden_metadata();
  json::Value tree = write_value(metadata).value();
  // Each case below copies the valid tree and changes one thing, so the outcome can be put down to
  // that change alone.
  auto read_with = [](json::Value value) {
    auto read = read_value<Metadata>(value);
    return read.ok() ? std::string("ok") : read.error().message();
  };
  json::Value extra = tree;
  extra["extra"] = 1;
  EXPECT_EQ(read_with(extra), "unknown field `extra`, expected one of `width`, `height`, `active`, `composition`, "
                              "`selected_tool`, `tool`, `parameters`, `view`, `revision`, `dirty`, `file`, "
                              "`source_file`, `ui`, `drawing`, `render_error`");
  json::Value no_file = tree;
  // The file may be left out, but ui may not: its key has to be present even when the value is
  // null, as the two cases after this one show.
  no_file.erase("file");
  EXPECT_EQ(read_with(no_file), "ok");
  json::Value no_ui = tree;
  no_ui.erase("ui");
  EXPECT_EQ(read_with(no_ui), "missing field `ui`");
  json::Value null_ui = tree;
  null_ui["ui"] = nullptr;
  EXPECT_EQ(read_with(null_ui), "ok");
  json::Value number_file = tree;
  number_file["file"] = 5;
  EXPECT_EQ(read_with(number_file), "invalid type: integer `5`, expected path string");
  // The first fourteen members in written order, without render_error. Reading by position runs
  // out at index 14, so the message gives that as the length.
  json::Value positional = json::Value::array();
  for (const char* key : {"width", "height", "active", "composition", "selected_tool", "tool", "parameters", "view",
                          "revision", "dirty", "file", "source_file", "ui", "drawing"})
    positional.push_back(tree[key]);
  EXPECT_EQ(read_with(positional), "invalid length 14, expected struct Metadata with 15 elements");
  // A path that is not UTF-8 is refused by both writers.
  Metadata bad = metadata;
  // The byte 0xFF can't occur in UTF-8. JSON text can't carry such a path unchanged, so both
  // writers refuse the record rather than replace the byte.
  bad.source_file = std::filesystem::path("drawings/\xff.tvl");
  EXPECT_EQ(text_of(bad), "refused: path contains invalid UTF-8 characters");
  EXPECT_EQ(value_text_of(bad), "refused: path contains invalid UTF-8 characters");
}

// ---- The journal text ----------------------------------------------------------------

std::string inflated(const std::vector<std::uint8_t>& compressed) {
  z_stream stream{};
  // Negative window bits tell zlib to expect a raw deflate stream, without header or checksum, and
  // 15 sets the 32 KiB window.
  inflateInit2(&stream, -15);
  std::string out;
  std::vector<std::uint8_t> buffer(65536);
  // ZLIB_CONST, defined above the include, makes next_in a pointer to const; without it this
  // assignment would need a cast.
  stream.next_in = compressed.data();
  stream.avail_in = static_cast<uInt>(compressed.size());
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    result = inflate(&stream, Z_NO_FLUSH);
    // What this pass produced is the part of the buffer that inflate did not leave free.
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
    // Input used up with room left in the buffer means nothing more can come, so a stream without
    // its final block ends here. A full buffer may still hide pending output and needs another
    // pass.
    if (stream.avail_in == 0 && result == Z_OK && stream.avail_out != 0) break;
  }
  inflateEnd(&stream);
  return out;
}

// The tokens of compact text as the sink is handed them: each bracket, comma
// and colon, each number or literal, and a string as its quote, every run
// that needs no escape, every escape, its quote. Lengths, in order.
std::vector<std::size_t> tokens_of(const std::string& text) {
  // The text must be compact and well formed: white space would be counted into a literal, and the
  // string loop relies on finding a closing quote.
  std::vector<std::size_t> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      tokens.push_back(1);
      ++i;
      // Counts the plain bytes since the opening quote or the last escape. An empty run makes no
      // token, so "" is two tokens, its quotes, and a string of a, an escaped line feed and b
      // gives 1, 1, 2, 1, 1.
      std::size_t run = 0;
      while (text[i] != '"') {
        if (text[i] == '\\') {
          if (run > 0) tokens.push_back(run);
          run = 0;
          const std::size_t length = text[i + 1] == 'u' ? 6 : 2;
          tokens.push_back(length);
          i += length;
        } else {
          ++run;
          ++i;
        }
      }
      if (run > 0) tokens.push_back(run);
      tokens.push_back(1);
      ++i;
    } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':') {
      tokens.push_back(1);
      ++i;
    } else {
      // A number or literal runs up to the next comma, colon or closing bracket, so 6.0 before a
      // comma is one token of length 3.
      std::size_t end = i;
      while (end < text.size() && std::string_view(",:]}").find(text[end]) == std::string_view::npos) ++end;
      tokens.push_back(end - i);
      i = end;
    }
  }
  return tokens;
}

// The count and text are filled in whether or not the entry succeeded, so a test can see exactly
// what got through before the bound. The error stays empty on success.
struct JournalRun {
  bool ok = false;
  std::string error;
  std::uint64_t count = 0;
  std::string text;
};

// Writes one object with the metadata as its single member through a sink with the given bound,
// then unpacks what the sink took. The count is in bytes of text before compression.
JournalRun journal_entry(const Metadata& metadata, std::uint64_t bound) {
  JournalSink sink(bound);
  json::TextEmitter entry(sink);
  JournalRun run;
  // The chain stops at the first refused token, so nothing is attempted after it, not even the
  // closing brace.
  run.ok = entry.begin_object() && write_journal_metadata_field(entry, metadata) && entry.end_object();
  if (!run.ok) run.error = entry.error().message();
  json::Error finished;
  // The sink is finished before its output is read, after a refused token too. Crossing the bound
  // fails the entry but leaves a stream that can still be completed and inflated.
  EXPECT_TRUE(sink.finish(finished)) << finished.message();
  run.count = sink.count();
  run.text = inflated(sink.compressed());
  return run;
}

// Starts from the golden metadata and varies the members that change the token pattern: numbers of
// different lengths, strings with escapes, optional parts present or absent, and zero to four
// extra layers.
Metadata random_state(Random& r) {
  Metadata m = golden_metadata();
  m.width = r.below(4097);
  m.revision = r.next();
  m.dirty = r.below(2) == 0;
  // Dividing by 7, and by 3 for the zoom, gives mostly values with no short decimal form, so the
  // float texts vary in length.
  m.parameters.radius = static_cast<float>(r.below(1000)) / 7.0f;
  // The second colour needs escapes of both lengths: two characters for a quote, six for the
  // control character 1.
  m.parameters.color = r.below(2) == 0 ? "#101010" : "tab\there \"quoted\" \x01";
  m.view.zoom = static_cast<float>(r.below(100)) / 3.0f;
  if (r.below(2) == 0) m.composition.groups.reset();
  if (r.below(2) == 0) m.composition.selection.current.reset();
  if (r.below(2) == 0) m.composition.raster_masks = MaskState{};
  for (std::size_t i = r.below(5); i > 0; --i) {
    LayerRecord layer;
    layer.id = r.next() % 100;
    // The length may be zero, which gives an empty name: two quotes with no run between them.
    layer.name = std::string(r.below(40), static_cast<char>('a' + r.below(26)));
    layer.pixel_locked = r.below(2) == 0;
    m.composition.layer_metadata.push_back(layer);
  }
  if (r.below(3) == 0) m.render_error = "Render \\ failed\n";
  if (r.below(3) == 0) m.source_file.reset();
  return m;
}

TEST(JournalText, IsTheHashTextAndFailsAtTheTokenThatCrossesTheBound) {
  // The seed is fixed so that a failing round can be run again.
  Random r(0xD1B54A32D192ED03ull);
  for (int round = 0; round < 60; ++round) {
    const Metadata metadata = random_state(r);
    std::string hash_text;
    ASSERT_TRUE(write_text(metadata, hash_text).ok());
    // The journal wraps the hash text in an object with one key. The bounds below are measured on
    // this whole entry, wrapper included.
    const std::string entry = R"({"metadata":)" + hash_text + "}";
    const JournalRun whole = journal_entry(metadata, kJournalEntryTextLimit);
    ASSERT_TRUE(whole.ok) << whole.error;
    EXPECT_EQ(whole.text, entry) << "round " << round;
    EXPECT_EQ(whole.count, entry.size());
    // The escaped strings and uneven floats of the random state must also survive reading, so that
    // the hash text of a restored record stays the same.
    auto back = read_text<Metadata>(hash_text);
    ASSERT_TRUE(back.ok()) << back.error().message();
    EXPECT_EQ(text_of(*back), hash_text);
    // Exactly the text's length is enough; one byte less fails at the last token.
    EXPECT_TRUE(journal_entry(metadata, entry.size()).ok);
    // Any other bound: the sink takes whole tokens while they fit.
    const std::vector<std::size_t> tokens = tokens_of(entry);
    for (int trial = 0; trial < 5; ++trial) {
      // The first trial leaves out just the final brace. The others draw a bound below the entry's
      // length, zero included, so every trial has to fail.
      const std::uint64_t bound = trial == 0 ? entry.size() - 1 : r.below(entry.size());
      // Predicts the sink's behaviour by adding whole tokens until one does not fit. The entry
      // begins with tokens of 1, 1, 8, 1 and 1 bytes: the brace, a quote, the word metadata, a
      // quote and the colon. With a bound of 5 the first two fit and the third would reach 10, so
      // 2 bytes are taken.
      std::uint64_t taken = 0;
      std::size_t next = 0;
      while (next < tokens.size() && taken + tokens[next] <= bound) taken += tokens[next++];
      const JournalRun bounded = journal_entry(metadata, bound);
      ASSERT_FALSE(bounded.ok) << "bound " << bound;
      EXPECT_EQ(bounded.error, "Replay entry exceeds the encoding limit");
      EXPECT_EQ(bounded.count, taken) << "bound " << bound;
      EXPECT_EQ(bounded.text, entry.substr(0, taken)) << "bound " << bound;
    }
  }
}

// The prefix is 20 bytes long: 13 up to and including the second brace, then 7 for the quoted key.
// The colon would be byte 21, so it is refused as a token of its own and the finished key stays in
// the output.
TEST(JournalText, AKeyThatEndsAtTheBoundIsWrittenAndItsColonIsNot) {
  const Metadata metadata = golden_metadata();
  // {"metadata":{"width"  then the colon.
  const std::uint64_t bound = std::string(R"({"metadata":{"width")").size();
  const JournalRun run = journal_entry(metadata, bound);
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.text, R"({"metadata":{"width")");
}

// The members only the journal's own records carry, each alone in an entry.
TEST(JournalText, MembersOfTheJournalsOwnRecords) {
  using Member = std::function<bool(json::TextEmitter<JournalSink>&)>;
  // A missing view coordinate and a non-finite one both come out as null, so the text does not
  // tell them apart. The largest 64-bit count must keep all twenty digits, which it would lose on
  // the way through a double.
  const std::vector<std::pair<Member, std::string>> cases{
      {[](auto& e) { return write_journal_kind_tag(e, "pointer"); }, R"({"kind":"pointer"})"},
      {[](auto& e) { return write_journal_optional_f32_field(e, "view_x", std::nullopt); }, R"({"view_x":null})"},
      {[](auto& e) { return write_journal_optional_f32_field(e, "view_x", NAN); }, R"({"view_x":null})"},
      {[](auto& e) { return write_journal_optional_f32_field(e, "view_y", -INFINITY); }, R"({"view_y":null})"},
      {[](auto& e) { return write_journal_optional_f32_field(e, "view_x", 2.5f); }, R"({"view_x":2.5})"},
      {[](auto& e) { return write_journal_optional_f32_field(e, "view_y", 0.1f); }, R"({"view_y":0.1})"},
      {[](auto& e) { return write_journal_optional_f32_field(e, "view_y", 1e13f); }, R"({"view_y":1e+13})"},
      {[](auto& e) { return write_journal_reuse_field(e, 0); }, R"({"reuse":0})"},
      {[](auto& e) { return write_journal_reuse_field(e, UINT64_MAX); }, R"({"reuse":18446744073709551615})"},
  };
  for (const auto& [member, expected] : cases) {
    JournalSink sink;
    json::TextEmitter entry(sink);
    ASSERT_TRUE(entry.begin_object() && member(entry) && entry.end_object()) << entry.error().message();
    json::Error finished;
    ASSERT_TRUE(sink.finish(finished)) << finished.message();
    EXPECT_EQ(inflated(sink.compressed()), expected);
  }
  // Bounded like every other member: the key fits, its value does not.
  JournalSink sink(std::string(R"({"reuse":)").size());
  json::TextEmitter entry(sink);
  EXPECT_FALSE(entry.begin_object() && write_journal_reuse_field(entry, 7));
  EXPECT_EQ(entry.error().message(), "Replay entry exceeds the encoding limit");
}

}  // namespace
}  // namespace tavelu::engine
