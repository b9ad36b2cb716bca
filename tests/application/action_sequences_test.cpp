// Sequences of valid actions through the executor with recording on, over the
// built-in registry: the sequences that once lost work or stopped the
// session, each a fixed case, then seeded random ones. After every step: no
// answer carries a replay code, the journal has not stopped, a refusal leaves
// the session taking a plain edit, the graph the program reports is accepted
// back, and a saved project opens to the state that was saved.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "application/replay/live_journal.h"
#include "builtin_session.h"
#include "engine/composition/state_validation.h"
#include "engine/document/composition.h"
#include "engine/groups/group_walks.h"
#include "engine/replay/state_equality.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using json::Value;

// Journals live in the runtime folder; each test gives them one of its own.
class RuntimeFolder {
 public:
  RuntimeFolder() : folder_(make_temp_folder("tavelu-sequences")) {
    if (const char* previous = ::getenv("XDG_RUNTIME_DIR")) previous_ = previous;
    ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  }
  ~RuntimeFolder() {
    if (previous_) {
      ::setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;
  const fs::path& path() const { return folder_; }

 private:
  fs::path folder_;
  std::optional<std::string> previous_;
};

// What a saved project must open to: the state forms and every plane.
struct SavedState {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t active = 0;
  engine::Composition composition;
  std::vector<std::string> planes;

  explicit SavedState(const engine::Document& document)
      : width(document.width),
        height(document.height),
        active(document.layers.active),
        composition(engine::snapshot_document_state(document)) {
    for (const engine::Raster& raster : document.layers.rasters)
      planes.push_back(testing::pixels_digest(raster.pixels));
    for (const engine::MaskPlane& plane : document.masks.planes) {
      std::vector<std::uint8_t> samples(document.width * document.height);
      if (const auto* uniform = std::get_if<engine::MaskPlane::Uniform>(&plane.samples)) {
        std::fill(samples.begin(), samples.end(), uniform->value);
      } else {
        samples = std::get<engine::MaskPlane::Explicit>(plane.samples);
      }
      planes.push_back(testing::sha256_hex(samples.data(), samples.size()));
    }
  }
  // The first difference, or nothing.
  std::optional<std::string> difference(const SavedState& other) const {
    if (width != other.width || height != other.height) return "canvas size";
    if (active != other.active) return "active layer";
    if (!engine::replay::composition_equal(composition, other.composition)) return "document state";
    if (planes != other.planes) return "layer or mask pixels";
    return std::nullopt;
  }
};

// One session recording into its own journal, and the checks every step of
// a sequence must pass. A failed check fails the test and stops the run.
class SequenceRun {
 public:
  explicit SequenceRun(std::uint64_t width = 40, std::uint64_t height = 28) : builtin_(width, height) {
    builtin_.session.journal = &journal_;
  }

  PaintingSession& session() { return builtin_.session; }
  engine::Document& document() { return builtin_.session.document; }
  LiveReplayJournal& journal() { return journal_; }
  fs::path file(const std::string& name) const { return folder_.path() / name; }
  bool stopped() const { return stopped_; }
  // An action without the checks, for states no action reaches.
  Result<Value> unchecked(const std::string& id, Value args = Value::object()) { return run(id, args); }

  // Runs one action and the checks after it; the answer as the executor gave it.
  Result<Value> step(const std::string& id, Value args = Value::object()) {
    note(id, args);
    Result<Value> answer = run(id, args);
    if (!answer.ok()) {
      check_not_replay(id, answer.error());
      if (stopped_) return answer;
      plain_edit();
    }
    if (!stopped_) check_journal();
    if (!stopped_) check_document();
    if (!stopped_) check_graph_round_trip();
    return answer;
  }
  // A step that must succeed.
  Value ok(const std::string& id, Value args = Value::object()) {
    Result<Value> answer = step(id, args);
    if (!answer.ok()) stop("expected " + id + " to succeed: " + answer.error().code + ": " + answer.error().message);
    return answer.ok() ? answer.value()["result"] : Value();
  }
  // A step that must be refused with this error.
  void refused(const std::string& id, Value args, const ActionError& expected) {
    Result<Value> answer = step(id, std::move(args));
    const ActionError error = testing::refusal_of(answer);
    if (error != expected)
      stop("expected " + id + " refused with " + expected.code + ": " + expected.message + ", not " + error.code +
           ": " + error.message);
  }

  // Saves the document, opens the project again and compares the two.
  void save_and_open() {
    const fs::path path = folder_.path() / ("project-" + std::to_string(saves_++) + ".tvl");
    const SavedState before(document());
    Result<Value> saved = step("document.save", Value{{"path", path.string()}});
    if (stopped_ || !saved.ok()) return;
    Result<Value> opened = step("document.open", Value{{"path", path.string()}});
    if (stopped_) return;
    if (!opened.ok())
      return stop("the saved project does not open: " + opened.error().code + ": " + opened.error().message);
    if (auto difference = before.difference(SavedState(document())))
      stop("the saved project opens to another " + *difference);
  }

  // The recorded journal reads back whole.
  void verify_journal() {
    if (stopped_) return;
    Result<Value> verified = run("replay.verify", Value::object());
    if (!verified.ok()) stop("replay.verify: " + verified.error().code + ": " + verified.error().message);
  }

  void stop(const std::string& why) {
    std::string trace;
    for (const std::string& line : trace_) trace += "  " + line + "\n";
    ADD_FAILURE() << why << "\nlast steps:\n" << trace;
    stopped_ = true;
  }

 private:
  Result<Value> run(const std::string& id, const Value& args) {
    return execute_action(builtin_.session, Action{id, args, {}}, false);
  }

  void note(const std::string& id, const Value& args) {
    trace_.push_back(id + " " + json::to_text(args).value());
    if (trace_.size() > 40) trace_.pop_front();
  }

  void check_not_replay(const std::string& id, const ActionError& error) {
    if (error.code.starts_with("replay_")) stop(id + " answered " + error.code + ": " + error.message);
  }

  void check_journal() {
    if (const auto& fault = session().replay.journal_error) stop("the journal stopped: " + *fault);
  }

  // What the journal and a project hold the live document to.
  void check_document() {
    if (auto valid = engine::validate_document_state(document()); !valid.ok())
      stop("the document is in a state its checks refuse: " + valid.error());
  }

  // A refusal changes nothing, so an ordinary edit goes through after it.
  void plain_edit() {
    const std::string name = "plain " + std::to_string(plain_edits_++);
    note("layer.rename", Value{{"name", name}});
    Result<Value> renamed = run("layer.rename", Value{{"name", name}});
    if (!renamed.ok())
      stop("a plain edit was refused after a refusal: " + renamed.error().code + ": " + renamed.error().message);
    else
      check_journal();
  }

  // The graph graph.read reports is one graph.set accepts; it is tried
  // again whenever it changed since the last try.
  void check_graph_round_trip() {
    Result<Value> read = run("graph.read", Value::object());
    if (!read.ok()) return stop("graph.read: " + read.error().code + ": " + read.error().message);
    const Value graph = read.value()["result"]["graph"];
    if (graph == last_graph_) return;
    last_graph_ = graph;
    note("graph.set", Value{{"graph", "(as read)"}});
    Result<Value> set = run("graph.set", Value{{"graph", graph}});
    if (!set.ok())
      return stop("graph.set refused the graph graph.read gave: " + set.error().code + ": " + set.error().message +
                  "\n" + json::to_text(graph).value());
    check_journal();
  }

  RuntimeFolder folder_;
  testing::BuiltinSession builtin_;
  LiveReplayJournal journal_;
  std::deque<std::string> trace_;
  Value last_graph_;
  bool stopped_ = false;
  int saves_ = 0;
  int plain_edits_ = 0;
};

// The graph the program reports now.
Value read_graph(SequenceRun& run) { return run.ok("graph.read")["graph"]; }

// A colour node between a layer node and what it fed, in a graph as
// graph.read reports it.
Value with_node_after_layer(Value graph, std::uint64_t layer_index, Value node) {
  std::uint64_t top = 0;
  std::optional<std::uint64_t> layer;
  for (const Value& each : graph["nodes"]) {
    top = std::max(top, each["id"].get<std::uint64_t>());
    if (each["kind"] == "layer" && each["index"] == layer_index) layer = each["id"].get<std::uint64_t>();
  }
  if (!layer) return graph;
  node["id"] = top + 1;
  node["position"] = Value::array({100.0, 0.0});
  for (Value& edge : graph["edges"])
    if (edge["from"] == *layer) edge["from"] = top + 1;
  graph["edges"].push_back(Value{{"from", *layer}, {"to", top + 1}, {"input", 0}});
  graph["nodes"].push_back(std::move(node));
  return graph;
}

// A curves record with its four channels, as the node type's schema wants it.
Value curves() {
  const Value diagonal{
      {"interpolation", "smooth"},
      {"points", Value::array({Value{{"input", 0}, {"output", 0}}, Value{{"input", 255}, {"output", 255}}})}};
  Value master = diagonal;
  master["interpolation"] = "linear";
  master["points"].insert(master["points"].begin() + 1, Value{{"input", 128}, {"output", 160}});
  return Value{{"master", master}, {"red", diagonal}, {"green", diagonal}, {"blue", diagonal}};
}

const std::vector<std::pair<const char*, Value>>& colour_nodes() {
  static const std::vector<std::pair<const char*, Value>> nodes = {
      {"posterize", Value{{"kind", "quantization"}, {"quantization", Value{{"effect", "posterize"}, {"value", 62}}}}},
      {"threshold", Value{{"kind", "quantization"}, {"quantization", Value{{"effect", "threshold"}, {"value", 100}}}}},
      {"hsl", Value{{"kind", "hsl"}, {"hsl", Value{{"hue", 30.0}, {"saturation", -10.0}, {"lightness", 5.0}}}}},
      {"levels", Value{{"kind", "levels"},
                       {"parameters", Value{{"input_black", 10},
                                            {"input_white", 240},
                                            {"gamma", 1.2},
                                            {"output_black", 0},
                                            {"output_white", 255}}}}},
      {"curves", Value{{"kind", "curves"}, {"curves", curves()}}},
      {"filter", Value{{"kind", "filter"}, {"filter", "contrast"}, {"amount", 0.5}}},
  };
  return nodes;
}

Value item(const char* kind, std::uint64_t id) { return Value{{"kind", kind}, {"id", id}}; }

// ---- The sequences that once failed ------------------------------------

// A layer copied under each per-layer colour node keeps every node's type:
// the round trip after each step sets the graph back, undo and redo keep the
// types, and the project saved afterwards opens.
TEST(ActionSequences, DuplicatedLayerKeepsItsColourNodeTypes) {
  for (const auto& [name, node] : colour_nodes()) {
    SCOPED_TRACE(name);
    SequenceRun run(64, 48);
    run.ok("canvas.new", Value{{"width", 64}, {"height", 48}});
    run.ok("graph.set", Value{{"graph", with_node_after_layer(read_graph(run), 0, node)}});
    run.ok("layer.duplicate", Value{{"layer_id", 1}});
    run.ok("history.undo");
    run.ok("history.redo");
    run.save_and_open();
    run.verify_journal();
  }
}

// The same under a real group and its copy.
TEST(ActionSequences, DuplicatedGroupKeepsItsColourNodeTypes) {
  for (const auto& [name, node] : colour_nodes()) {
    SCOPED_TRACE(name);
    SequenceRun run(64, 48);
    run.ok("canvas.new", Value{{"width", 64}, {"height", 48}});
    run.ok("layer.add");
    run.ok("graph.set", Value{{"graph", with_node_after_layer(read_graph(run), 1, node)}});
    const std::uint64_t group =
        run.ok("group.create", Value{{"members", Value::array({item("layer", 2)})}})["group_id"].get<std::uint64_t>();
    run.ok("group.duplicate", Value{{"group_id", group}});
    run.ok("history.undo");
    run.ok("history.redo");
    run.save_and_open();
    run.verify_journal();
  }
}

// What an adjustment leaves behind once deleted or undone is a tree of
// layers alone: a free graph is accepted, and the session goes on recording.
TEST(ActionSequences, FreeGraphAfterAnAdjustmentIsGone) {
  for (const char* way : {"adjustment.delete", "history.undo"}) {
    SCOPED_TRACE(way);
    SequenceRun run(64, 48);
    run.ok("canvas.new", Value{{"width", 64}, {"height", 48}});
    run.ok("adjustment.create", Value{{"node_type", "compositing.curves"}, {"name", "C"}});
    run.ok(way, std::string(way) == "history.undo" ? Value::object() : Value{{"adjustment_id", 1}});
    Value graph = read_graph(run);
    graph["linked"] = false;
    run.ok("graph.set", Value{{"graph", graph}});
    EXPECT_EQ(run.ok("graph.read")["mode"], "free");
    run.ok("layer.add");
    run.save_and_open();
    // A new adjustment needs the linked stack again: refused, nothing stops.
    run.refused("adjustment.create", Value{{"node_type", "compositing.curves"}, {"name", "D"}},
                ActionError{"adjustment", "Groups require linked layer-filter composition"});
    run.verify_journal();
  }
}

// With a real group the same graph is refused by the action itself, with
// the rule's own code and message, and recording goes on.
TEST(ActionSequences, FreeGraphWithARealGroupIsRefusedUpFront) {
  SequenceRun run(64, 48);
  run.ok("canvas.new", Value{{"width", 64}, {"height", 48}});
  run.ok("group.create", Value{{"members", Value::array({item("layer", 1)})}});
  Value graph = read_graph(run);
  graph["linked"] = false;
  const std::uint64_t revision = run.session().revision;
  const std::size_t undo_steps = run.document().history.undo.count;
  run.refused("graph.set", Value{{"graph", graph}},
              ActionError{"group_graph", "Ungroup layers before enabling free compositing"});
  // The refusal recorded nothing: the plain edit after it is the only change.
  EXPECT_EQ(run.session().revision, revision + 1);
  EXPECT_EQ(run.document().history.undo.count, undo_steps + 1);
  run.ok("layer.add");
  run.save_and_open();
  run.verify_journal();
}

// An atomic pipeline keeps one undo step per inner step, and an undo with
// nothing to undo succeeds and still counts as a step of the revision.
TEST(ActionSequences, AtomicPipelineStepsAndUndoWithNothingToUndo) {
  SequenceRun run(32, 24);
  run.ok("canvas.new", Value{{"width", 32}, {"height", 24}});
  const Value result =
      run.ok("pipeline.run", Value{{"atomic", true},
                                   {"steps", Value::array({Value{{"id", "a"}, {"action", "layer.add"}},
                                                           Value{{"id", "b"}, {"action", "layer.add"}}})}});
  EXPECT_EQ(result["transactional"], true);
  ASSERT_EQ(run.document().layers.rasters.size(), 3u);
  run.ok("history.undo");
  EXPECT_EQ(run.document().layers.rasters.size(), 2u);
  run.ok("history.undo");
  EXPECT_EQ(run.document().layers.rasters.size(), 1u);
  const std::uint64_t revision = run.session().revision;
  run.ok("history.undo");
  EXPECT_EQ(run.document().layers.rasters.size(), 1u);
  EXPECT_EQ(run.session().revision, revision + 1);
  run.verify_journal();
}

// A 64 x 48 canvas whose layer has a posterize node after it, then the
// layer copied with its node.
void copy_a_layer_with_a_posterize_node(SequenceRun& run) {
  run.ok("canvas.new", Value{{"width", 64}, {"height", 48}});
  run.ok("graph.set", Value{{"graph", with_node_after_layer(read_graph(run), 0, colour_nodes()[0].second)}});
  run.ok("layer.duplicate", Value{{"layer_id", 1}});
}

// The node types a layer copy wrote before copies kept them: the copy of a
// posterize node typed as the generic filter.
void type_copies_as_the_generic_filter(engine::Document& document) {
  bool first = true;
  for (engine::Node& node : document.compositing.graph.nodes) {
    if (!node.kind.is<engine::NodeKind::Quantization>()) continue;
    if (!first) node.node_type = "compositing.filter";
    first = false;
  }
}

// A project written with that fault, its replay included, opens: each such
// colour node takes the type its kind names, the answer says so, and the
// graph is accepted back and saved again.
TEST(ActionSequences, ProjectWithColourNodesTypedAsTheGenericFilterOpens) {
  SequenceRun run(64, 48);
  copy_a_layer_with_a_posterize_node(run);
  type_copies_as_the_generic_filter(run.document());
  // Written as the program wrote it then: the save action's journal entry,
  // sealed into the project beside the document.
  const fs::path path = run.file("old.tvl");
  const Value args{{"path", path.string()}};
  run.session().pending_save = PendingSave{path, std::nullopt, true, run.session().revision, false};
  ASSERT_TRUE(
      run.journal().complete_action(run.session(), {"document.save", args, Operation::save, true, {}, &args, 0}).ok());

  const Value opened = run.ok("document.open", args);
  EXPECT_EQ(
      opened["warnings"],
      Value::array({"The project typed 1 colour nodes of its graph as the generic filter; each now takes the type "
                    "its kind names (save the project to keep it)"}));
  EXPECT_EQ(opened["dirty"], true);
  std::vector<std::string> types;
  for (const engine::Node& node : run.document().compositing.graph.nodes)
    if (node.kind.is<engine::NodeKind::Quantization>()) types.push_back(node.node_type.value_or(""));
  EXPECT_EQ(types, (std::vector<std::string>{"compositing.posterize", "compositing.posterize"}));
  run.save_and_open();
  run.verify_journal();
}

// Saving never writes what opening would refuse: a graph whose node types
// do not fit their kinds is refused before anything is written.
TEST(ActionSequences, SaveRefusesNodeTypesThatOpeningRefuses) {
  SequenceRun run(64, 48);
  copy_a_layer_with_a_posterize_node(run);
  type_copies_as_the_generic_filter(run.document());
  const fs::path path = run.file("refused.tvl");
  EXPECT_EQ(testing::refusal_of(run.unchecked("document.save", Value{{"path", path.string()}})),
            (ActionError{"node_binding", "Node type does not match the image operation"}));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(run.session().replay.journal_error.has_value());
}

// ---- Random sequences ----------------------------------------------------

class RandomSteps {
 public:
  RandomSteps(SequenceRun& run, std::uint64_t seed) : run_(run), random_(seed) {}

  void one() {
    const engine::Document& d = run_.document();
    const std::uint64_t layers = d.layers.rasters.size();
    switch (pick(33)) {
      case 0:
      case 1:
        return act("layer.add", pick(3) == 0 ? Value{{"below_active", true}} : Value::object());
      case 2:
        return act("layer.duplicate", Value{{"layer_id", layer_id()}});
      case 3:
        return act("layer.delete", Value{{"layer_id", layer_id()}});
      case 4:
        return act("layer.move", Value{{"layer_id", layer_id()}, {"to", pick(layers)}});
      case 5:
        return act("layer.set", layer_properties());
      case 6:
        return act("layer.merge_down", Value{{"layer_id", layer_id()}});
      case 7:
        return stroke();
      case 8:
        return act("group.create", Value{{"members", siblings()}});
      case 9:
        return group_step();
      case 10:
        return group_step();
      case 11:
        return act("adjustment.create", adjustment());
      case 12:
        return adjustment_step();
      case 13:
        return mask_step();
      case 14:
        return mask_step();
      case 15:
      case 16:
        return graph_step();
      case 17:
        return geometry();
      case 18:
        return act(pick(2) == 0 ? "canvas.rotate_90_cw" : "canvas.flip_horizontal");
      case 19:
      case 20:
      case 21:
        return act("history.undo");
      case 22:
      case 23:
        return act("history.redo");
      case 24:
        return selection();
      case 25:
        return act("layer.select", Value{{"layer_id", layer_id()}});
      case 26:
        return atomic_pipeline();
      case 27:
        return act("layer.merge_visible");
      case 28:
        return act("group.merge", Value{{"group_id", group_id()}});
      case 29:
      case 30:
      case 31:
        return more();
      default:
        return run_.save_and_open();
    }
  }

 private:
  void act(const std::string& id, Value args = Value::object()) { (void)run_.step(id, std::move(args)); }
  std::uint64_t pick(std::uint64_t count) {
    return count == 0 ? 0 : std::uniform_int_distribution<std::uint64_t>(0, count - 1)(random_);
  }
  template <typename T>
  const T& one_of(const std::vector<T>& values) {
    return values[pick(values.size())];
  }

  std::uint64_t layer_id() { return one_of(engine::layer_ids_of(run_.document().layers.records)); }
  std::vector<std::uint64_t> group_ids() const {
    const auto& tree = run_.document().layers.groups;
    return tree ? engine::collect_group_ids(tree->groups) : std::vector<std::uint64_t>{};
  }
  std::uint64_t group_id() {
    const std::vector<std::uint64_t> ids = group_ids();
    return ids.empty() ? 1 : one_of(ids);
  }
  std::uint64_t adjustment_id() {
    const std::vector<std::uint64_t> ids = engine::collect_adjustment_ids(run_.document().layers.groups);
    return ids.empty() ? 1 : one_of(ids);
  }
  std::uint64_t parent_id() {
    const std::vector<std::uint64_t> ids = group_ids();
    return ids.empty() || pick(2) == 0 ? 0 : one_of(ids);
  }
  double unit() { return static_cast<double>(pick(101)) / 100.0; }
  Value point() {
    const engine::Document& d = run_.document();
    return Value{{"x", static_cast<double>(pick(d.width))}, {"y", static_cast<double>(pick(d.height))}};
  }

  // Up to three neighbours of one list of the tree (the root or a group's).
  Value siblings() {
    const engine::GroupTree tree = engine::effective_group_tree(run_.document());
    std::vector<const std::vector<engine::GroupItem>*> lists{&tree.roots};
    for (const engine::Group& group : tree.groups) lists.push_back(&group.children);
    const std::vector<engine::GroupItem>& list = *lists[pick(lists.size())];
    Value members = Value::array();
    if (list.empty()) return members;
    const std::uint64_t first = pick(list.size());
    const std::uint64_t count = std::min<std::uint64_t>(pick(4), list.size() - first);
    static constexpr const char* kinds[] = {"layer", "group", "adjustment"};
    for (std::uint64_t k = first; k < first + count; ++k)
      members.push_back(item(kinds[static_cast<int>(list[k].kind)], list[k].id));
    return members;
  }

  Value layer_properties() {
    static const std::vector<const char*> modes = {"normal", "multiply", "screen", "overlay", "difference", "hue"};
    Value args{{"layer_id", layer_id()}};
    switch (pick(4)) {
      case 0:
        args["visible"] = pick(2) == 0;
        break;
      case 1:
        args["opacity"] = unit();
        break;
      case 2:
        args["blend_mode"] = one_of(modes);
        break;
      default:
        args["alpha_locked"] = pick(4) == 0;
        break;
    }
    return args;
  }

  void stroke() { act("canvas.stroke", Value{{"points", Value::array({point(), point(), point()})}}); }

  void group_step() {
    const std::uint64_t group = group_id();
    switch (pick(5)) {
      case 0:
        return act("group.duplicate", Value{{"group_id", group}});
      case 1:
        return act("group.delete", Value{{"group_id", group}});
      case 2:
        return act("group.ungroup", Value{{"group_id", group}});
      case 3: {
        Value args{{"group_id", group}};
        if (pick(2) == 0) {
          args["compositing"] = pick(2) == 0 ? "pass_through" : "isolated";
        } else {
          args["opacity"] = unit();
        }
        return act("group.set", args);
      }
      default: {
        const Value members = siblings();
        if (members.empty()) return;
        return act("group.move",
                   Value{{"items", Value::array({members[0]})}, {"parent_id", parent_id()}, {"index", pick(3)}});
      }
    }
  }

  Value adjustment() {
    static const std::vector<const char*> types = {"compositing.filter",    "compositing.levels",
                                                   "compositing.curves",    "compositing.hsl",
                                                   "compositing.threshold", "compositing.posterize"};
    Value args{{"node_type", one_of(types)}, {"name", "Adjustment"}};
    if (const std::uint64_t parent = parent_id(); parent != 0) args["parent_id"] = parent;
    return args;
  }

  void adjustment_step() {
    const std::uint64_t id = adjustment_id();
    switch (pick(3)) {
      case 0:
        return act("adjustment.delete", Value{{"adjustment_id", id}});
      case 1:
        return act("adjustment.set", pick(2) == 0 ? Value{{"adjustment_id", id}, {"opacity", unit()}}
                                                  : Value{{"adjustment_id", id}, {"visible", pick(2) == 0}});
      default:
        return act("adjustment.move", Value{{"adjustment_id", id}, {"parent_id", parent_id()}, {"index", pick(3)}});
    }
  }

  void mask_step() {
    const auto& items = run_.document().masks.state.items;
    if (items.empty() || pick(3) == 0) {
      Value owner = item("layer", layer_id());
      if (pick(3) == 0 && !group_ids().empty()) owner = item("group", group_id());
      if (pick(4) == 0) owner = item("adjustment", adjustment_id());
      return act("mask.create", Value{{"owner", owner}, {"select", pick(2) == 0}});
    }
    const std::uint64_t mask = items[pick(items.size())].id;
    switch (pick(4)) {
      case 0:
        return act("mask.delete", Value{{"mask_id", mask}});
      case 1:
        return act("mask.fill", Value{{"mask_id", mask}, {"value", pick(256)}});
      case 2:
        return act("mask.invert", Value{{"mask_id", mask}});
      default:
        return act("mask.set", Value{{"mask_id", mask}, {"enabled", pick(2) == 0}});
    }
  }

  // A graph from graph.read with one change: a colour node on a layer's
  // chain (typed or left for graph.set to type), a filter node taken out,
  // the free form, the other enabled flag, or the default stack.
  void graph_step() {
    Result<Value> read = run_.step("graph.read");
    if (!read.ok() || run_.stopped()) return;
    const Value& answer = read.value()["result"];
    Value graph = answer["graph"];
    switch (pick(5)) {
      case 0:
      case 1: {
        Value node = colour_nodes()[pick(colour_nodes().size())].second;
        graph = with_node_after_layer(graph, pick(run_.document().layers.rasters.size()), node);
        break;
      }
      case 2:
        graph = without_a_filter(graph);
        break;
      case 3:
        if (pick(2) == 0) {
          graph["linked"] = !graph.value("linked", false);
        } else {
          graph["enabled"] = !graph["enabled"].get<bool>();
        }
        break;
      default:
        graph = answer["default_graph"];
        break;
    }
    act("graph.set", Value{{"graph", graph}});
  }

  Value without_a_filter(Value graph) {
    std::vector<std::uint64_t> filters;
    for (const Value& node : graph["nodes"]) {
      const std::string kind = node["kind"].get<std::string>();
      if (kind == "filter" || kind == "levels" || kind == "curves" || kind == "hsl" || kind == "quantization")
        filters.push_back(node["id"].get<std::uint64_t>());
    }
    if (filters.empty()) return graph;
    const std::uint64_t gone = one_of(filters);
    std::optional<std::uint64_t> source;
    for (const Value& edge : graph["edges"])
      if (edge["to"] == gone && edge["input"] == 0) source = edge["from"].get<std::uint64_t>();
    Value edges = Value::array();
    for (Value edge : graph["edges"]) {
      if (edge["to"] == gone) continue;
      if (edge["from"] == gone) {
        if (!source) continue;
        edge["from"] = *source;
      }
      edges.push_back(std::move(edge));
    }
    Value nodes = Value::array();
    for (const Value& node : graph["nodes"])
      if (node["id"] != gone) nodes.push_back(node);
    graph["nodes"] = std::move(nodes);
    graph["edges"] = std::move(edges);
    return graph;
  }

  void geometry() {
    const engine::Document& d = run_.document();
    static const std::vector<const char*> anchors = {"top_left", "center", "bottom_right", "right"};
    switch (pick(4)) {
      case 0:
        return act("canvas.resize",
                   Value{{"width", 16 + pick(33)}, {"height", 16 + pick(33)}, {"anchor", one_of(anchors)}});
      case 1: {
        const std::uint64_t width = 1 + pick(d.width);
        const std::uint64_t height = 1 + pick(d.height);
        return act("canvas.crop", Value{{"x", pick(d.width - width + 1)},
                                        {"y", pick(d.height - height + 1)},
                                        {"width", width},
                                        {"height", height}});
      }
      case 2:
        return act("canvas.image_size", Value{{"width", 8 + pick(41)}});
      default:
        return act("canvas.trim");
    }
  }

  void selection() {
    const engine::Document& d = run_.document();
    if (pick(3) == 0) return act("selection.deselect");
    act("selection.shape", Value{{"kind", pick(2) == 0 ? "rectangle" : "ellipse"},
                                 {"x", static_cast<double>(pick(d.width))},
                                 {"y", static_cast<double>(pick(d.height))},
                                 {"width", static_cast<double>(1 + pick(d.width))},
                                 {"height", static_cast<double>(1 + pick(d.height))}});
  }

  // Movement, transforms, copies, links, batches and the rest of the masks.
  void more() {
    const auto& items = run_.document().masks.state.items;
    const std::uint64_t mask = items.empty() ? 1 : items[pick(items.size())].id;
    const auto dx = static_cast<std::int64_t>(pick(11)) - 5;
    const auto dy = static_cast<std::int64_t>(pick(11)) - 5;
    switch (pick(16)) {
      case 0:
        return act("canvas.move", Value{{"dx", dx}, {"dy", dy}});
      case 1:
        return act("canvas.move", Value{{"dx", dx}, {"dy", dy}, {"mask_id", mask}});
      case 2:
        return act("canvas.nudge", Value{{"direction", pick(2) == 0 ? "left" : "down"}});
      case 3:
        return act(
            "canvas.transform",
            Value{{"angle", static_cast<double>(pick(90))}, {"scale_x", 0.5 + unit()}, {"flip_x", pick(2) == 0}});
      case 4:
        return act("canvas.transform.repeat", Value{{"duplicate", pick(2) == 0}});
      case 5:
        return act(pick(2) == 0 ? "layer.via_copy" : "layer.via_cut");
      case 6:
        return act(pick(2) == 0 ? "clipboard.copy" : "clipboard.paste");
      case 7:
        return act(pick(2) == 0 ? "layer.flatten" : "layer.stamp_visible");
      case 8:
        return act(pick(2) == 0 ? "layer.rotate_90_cw" : "layer.rotate_90_ccw");
      case 9:
        return act("layer.links.set", Value{{"layer_ids", two_layers()}, {"linked", pick(3) != 0}});
      case 10:
        return act("layer.selection.set", Value{{"layer_ids", two_layers()}});
      case 11:
        return act(pick(2) == 0 ? "group.create_selected" : "layer.clear");
      case 12:
        return act("layer.batch", pick(2) == 0 ? Value{{"action", "layer.duplicate"}, {"layer_ids", two_layers()}}
                                               : Value{{"action", "layer.set"},
                                                       {"layer_ids", two_layers()},
                                                       {"args", Value{{"visible", pick(2) == 0}}}});
      case 13:
        return act("mask.apply", Value{{"mask_id", mask}});
      case 14:
        return act("mask.target", pick(2) == 0 ? Value{{"target", Value{{"kind", "layer_pixels"}}}}
                                               : Value{{"target", Value{{"kind", "mask"}, {"id", mask}}}});
      default:
        return act(pick(2) == 0 ? "mask.from_selection" : "mask.to_selection", Value{{"mask_id", mask}});
    }
  }

  Value two_layers() {
    Value ids = Value::array({layer_id()});
    const std::uint64_t other = layer_id();
    if (other != ids[0].get<std::uint64_t>()) ids.push_back(other);
    return ids;
  }

  void atomic_pipeline() {
    const Value steps =
        Value::array({Value{{"id", "add"}, {"action", "layer.add"}},
                      Value{{"id", "set"}, {"action", "layer.set"}, {"args", Value{{"opacity", unit()}}}}});
    act("pipeline.run", Value{{"atomic", pick(2) == 0}, {"steps", steps}});
  }

  SequenceRun& run_;
  std::mt19937_64 random_;
};

// Seeds apart so that ctest runs them side by side; a few thousand steps in all.
class RandomSequences : public ::testing::TestWithParam<std::uint64_t> {};

constexpr int kStepsPerSeed = 300;

TEST_P(RandomSequences, KeepTheSessionRecording) {
  SequenceRun run(40, 28);
  run.ok("canvas.new", Value{{"width", 40}, {"height", 28}});
  RandomSteps steps(run, GetParam());
  for (int k = 0; k < kStepsPerSeed && !run.stopped(); ++k) steps.one();
  run.save_and_open();
  run.verify_journal();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSequences, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8));

}  // namespace
}  // namespace tavelu::application
