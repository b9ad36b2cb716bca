/*
 * Converts dock layouts to JSON text and back. The Form specializations list the members of the
 * plain records, and the codecs handle what is not a plain record: 32-bit integers, and tabs,
 * nodes and surfaces as named variants, whose contents go back through the forms. Writing strips a
 * copy of the layout, emits compact text and indents it; a snapshot is built by parsing that text
 * again. Reading checks the size, parses, finds the layout, fills it through the forms and finally
 * runs the layout check, since the forms do not compare values with one another.
 */
#include "desktop/docking/layout_text.h"

#include <array>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>

#include "common/json/form.h"
#include "common/json/indented_writer.h"
#include "desktop/docking/layout_validation.h"

namespace tavelu::desktop {
namespace layout_codec {

using json::Error;
using json::Value;

// A signed 32-bit integer.
struct I32Codec {
  template <typename E>
  bool write(E& emitter, std::int32_t value) const {
    // The sign is tested before the cast: cast directly, -1 would be written as
    // 18446744073709551615.
    return value < 0 ? emitter.negative_integer(value) : emitter.unsigned_integer(static_cast<std::uint64_t>(value));
  }
  bool read(const Value& node, std::int32_t& out, Error& error) const {
    // Asked first because is_number_integer is true for unsigned numbers too. The value is
    // compared at 64 bits before narrowing, so 2147483647 passes and 2147483648 fails instead of
    // wrapping to a negative number.
    if (node.is_number_unsigned()) {
      const auto value = node.get<std::uint64_t>();
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return json::tree::fail(error, json::invalid_value_fault(json::found_unsigned(value), "i32"));
      out = static_cast<std::int32_t>(value);
      return true;
    }
    // Parsed numbers without a minus sign are stored as unsigned and took the branch above, so
    // only the lower bound is tested here: -2147483648 passes and -2147483649 fails.
    if (node.is_number_integer()) {
      const auto value = node.get<std::int64_t>();
      if (value < std::numeric_limits<std::int32_t>::min())
        return json::tree::fail(error, json::invalid_value_fault(json::found_negative(value), "i32"));
      out = static_cast<std::int32_t>(value);
      return true;
    }
    // Floating point numbers end here as well, so 1.0 is refused although its value is whole.
    return json::tree::fail(error, json::invalid_type_fault(json::found_name(node), "i32"));
  }
};
inline constexpr I32Codec i32{};

// A variant is its bare name when it carries nothing, else {"Name": content}.
// The name and content of a variant as given; false (with a fault) for
// anything else.
bool variant_parts(const Value& node, std::string_view& name, const Value*& content, Error& error) {
  if (node.is_string()) {
    // Both results borrow from the node: the name is a view of its string and the content a
    // pointer into it, so neither may outlive the parsed value. A null content means the bare
    // form, which is different from a content that is JSON null.
    name = node.get_ref<const std::string&>();
    content = nullptr;
    return true;
  }
  // Exactly one member is required, as its key is the variant's name; {} and an object with two
  // members are both faults.
  if (node.is_object() && node.size() == 1) {
    name = node.begin().key();
    content = &node.begin().value();
    return true;
  }
  return json::tree::fail(error, json::invalid_type_fault(json::found_name(node), "a variant"));
}

// Lets a variant without content come as "Empty" or as {"Empty": null}; {"Empty": {}} is a fault.
// The null pointer test has to come first, as the later tests dereference it.
bool unit_content(const Value* content, Error& error) {
  return content == nullptr || content->is_null() ||
         json::tree::fail(error, json::invalid_type_fault(json::found_name(*content), json::expect_unit));
}

// Tests only that a content is there, so the bare "Leaf" fails. {"Leaf": null} passes and is left
// to the reader of the content. Callers run this before they dereference the pointer.
bool needs_content(const Value* content, Error& error) {
  return content != nullptr || json::tree::fail(error, json::invalid_type_fault("unit variant", "a variant with content"));
}

bool unknown_variant(std::string_view name, std::span<const std::string_view> names, Error& error) {
  return json::tree::fail(error, json::unknown_variant_fault(name, names));
}

// A tab is written as the name of its kind, and only the plugin kind carries its key: a plugin tab
// with key 7 becomes a one-member object with the value 7. The key of another kind is not written
// and reads back as 0.
struct PanelTabCodec {
  template <typename E>
  bool write(E& emitter, const PanelTab& tab) const {
    // The kind's number is the index into panel_kind_names, and read turns the index back into a
    // kind, so the order of the names must follow the enum.
    const std::string_view name = panel_kind_names[static_cast<std::size_t>(tab.kind)];
    if (tab.kind != PanelKind::plugin) return emitter.string(name);
    return emitter.begin_object() && emitter.key(name) && emitter.unsigned_integer(tab.key) && emitter.end_object();
  }
  bool read(const Value& node, PanelTab& out, Error& error) const {
    std::string_view name;
    const Value* content = nullptr;
    if (!variant_parts(node, name, content, error)) return false;
    for (std::size_t kind = 0; kind < panel_kind_names.size(); ++kind) {
      if (panel_kind_names[kind] != name) continue;
      // Assigned before the content is checked, so a failed read can leave a changed tab behind;
      // callers must go by the return value.
      out = PanelTab{static_cast<PanelKind>(kind), 0};
      if (out.kind != PanelKind::plugin) return unit_content(content, error);
      if (!needs_content(content, error)) return false;
      std::uint64_t key = 0;
      // Read into 64 bits with the kU32 limit and only then narrowed; the cast relies on
      // read_unsigned having refused larger numbers.
      if (!json::tree::read_unsigned(*content, key, json::kU32, error)) return false;
      out.key = static_cast<std::uint32_t>(key);
      return true;
    }
    return unknown_variant(name, panel_kind_names, error);
  }
};
inline constexpr PanelTabCodec panel_tab{};

// These lists serve only the unknown-variant faults. The codecs below spell the names out
// themselves, so a new variant has to be added to the list, the writer and the reader.
inline constexpr std::array<std::string_view, 4> node_names = {"Empty", "Leaf", "Vertical", "Horizontal"};
inline constexpr std::array<std::string_view, 3> surface_names = {"Empty", "Main", "Window"};

// Only declared here, because the two sides need each other: the form of DockTree names dock_node,
// while the bodies need the forms of DockLeaf and DockSplit, which must be specialized before they
// are used. The bodies therefore follow the forms.
struct DockNodeCodec {
  template <typename E>
  bool write(E& emitter, const DockNode& node) const;
  bool read(const Value& node, DockNode& out, Error& error) const;
};
inline constexpr DockNodeCodec dock_node{};

struct DockSurfaceCodec {
  template <typename E>
  bool write(E& emitter, const DockSurface& surface) const;
  bool read(const Value& node, DockSurface& out, Error& error) const;
};
inline constexpr DockSurfaceCodec dock_surface{};

}  // namespace layout_codec
}  // namespace tavelu::desktop

namespace tavelu::json {

using desktop::DockLayout;
using desktop::DockLeaf;
using desktop::DockLeafTexts;
using desktop::DockPoint;
using desktop::DockRect;
using desktop::DockSplit;
using desktop::DockTabMenuTexts;
using desktop::DockTexts;
using desktop::DockTree;
using desktop::FloatingWindowState;
namespace lc = desktop::layout_codec;

// Unknown members are passed over at every level; a record may also come as
// an array of its fields in this order.
template <>
struct Form<DockPoint> {
  static constexpr std::string_view name = "DockPoint";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The order of this tuple is part of the format: {"x": 1, "y": 2} and [1, 2] give the same
  // point, so swapping the fields would change what the array form means.
  static constexpr auto fields = std::tuple{field("x", &DockPoint::x, codec::f32), field("y", &DockPoint::y, codec::f32)};
};

template <>
struct Form<DockRect> {
  static constexpr std::string_view name = "DockRect";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field("min", &DockRect::min, codec::nested<DockPoint>),
                                            field("max", &DockRect::max, codec::nested<DockPoint>)};
};

template <>
struct Form<DockTabMenuTexts> {
  static constexpr std::string_view name = "DockTabMenuTexts";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field("close_button", &DockTabMenuTexts::close_button, codec::string),
                                            field("eject_button", &DockTabMenuTexts::eject_button, codec::string)};
};

template <>
struct Form<DockLeafTexts> {
  static constexpr std::string_view name = "DockLeafTexts";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field("close_button_disabled_tooltip", &DockLeafTexts::close_button_disabled_tooltip, codec::string),
      field("close_all_button", &DockLeafTexts::close_all_button, codec::string),
      field("close_all_button_menu_hint", &DockLeafTexts::close_all_button_menu_hint, codec::string),
      field("close_all_button_modifier_hint", &DockLeafTexts::close_all_button_modifier_hint, codec::string),
      field("close_all_button_modifier_menu_hint", &DockLeafTexts::close_all_button_modifier_menu_hint,
            codec::string),
      field("close_all_button_disabled_tooltip", &DockLeafTexts::close_all_button_disabled_tooltip, codec::string),
      field("minimize_button", &DockLeafTexts::minimize_button, codec::string),
      field("minimize_button_menu_hint", &DockLeafTexts::minimize_button_menu_hint, codec::string),
      field("minimize_button_modifier_hint", &DockLeafTexts::minimize_button_modifier_hint, codec::string),
      field("minimize_button_modifier_menu_hint", &DockLeafTexts::minimize_button_modifier_menu_hint,
            codec::string)};
};

template <>
struct Form<DockTexts> {
  static constexpr std::string_view name = "DockTexts";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields =
      std::tuple{field("tab_context_menu", &DockTexts::tab_context_menu, codec::nested<DockTabMenuTexts>),
                 field("leaf", &DockTexts::leaf, codec::nested<DockLeafTexts>)};
};

// Nothing here relates active to the number of tabs; an index past the end reads without a fault
// and is caught later by validate_saved_dock_layout.
template <>
struct Form<DockLeaf> {
  static constexpr std::string_view name = "DockLeaf";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field("rect", &DockLeaf::rect, codec::nested<DockRect>),
      field("viewport", &DockLeaf::viewport, codec::nested<DockRect>),
      field("tabs", &DockLeaf::tabs, codec::list(lc::panel_tab)),
      field("active", &DockLeaf::active, codec::usize),
      field("scroll", &DockLeaf::scroll, codec::f32),
      field("collapsed", &DockLeaf::collapsed, codec::boolean)};
};

// The axis is missing on purpose from the fields: it is carried by the variant name around the
// record, "Vertical" or "Horizontal", which DockNodeCodec writes and reads.
template <>
struct Form<DockSplit> {
  static constexpr std::string_view name = "DockSplit";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields =
      std::tuple{field("rect", &DockSplit::rect, codec::nested<DockRect>),
                 field("fraction", &DockSplit::fraction, codec::f32),
                 field("fully_collapsed", &DockSplit::fully_collapsed, codec::boolean),
                 field("collapsed_leaf_count", &DockSplit::collapsed_leaf_count, lc::i32)};
};

// The nodes are a flat list whose positions hold the shape: the children of node i lie at 2i + 1
// and 2i + 2. Unused slots must therefore be written as "Empty" and not dropped, or the later
// nodes would move to other parents.
template <>
struct Form<DockTree> {
  static constexpr std::string_view name = "DockTree";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field("nodes", &DockTree::nodes, codec::list(lc::dock_node)),
      field("focused_node", &DockTree::focused_node, codec::optional(codec::usize), FieldRule::optional),
      field("collapsed", &DockTree::collapsed, codec::boolean),
      field("collapsed_leaf_count", &DockTree::collapsed_leaf_count, lc::i32)};
};

// The member is called "new" in the text but is_new in the struct, as new is a C++ keyword.
template <>
struct Form<FloatingWindowState> {
  static constexpr std::string_view name = "FloatingWindowState";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field("screen_rect", &FloatingWindowState::screen_rect, codec::optional(codec::nested<DockRect>),
            FieldRule::optional),
      field("dragged", &FloatingWindowState::dragged, codec::boolean),
      field("next_position", &FloatingWindowState::next_position, codec::optional(codec::nested<DockPoint>),
            FieldRule::optional),
      field("next_size", &FloatingWindowState::next_size, codec::optional(codec::nested<DockPoint>),
            FieldRule::optional),
      field("expanded_height", &FloatingWindowState::expanded_height, codec::optional(codec::f32),
            FieldRule::optional),
      field("new", &FloatingWindowState::is_new, codec::boolean),
      field("minimized", &FloatingWindowState::minimized, codec::boolean)};
};

// The translations are a member of the record and so appear in the text; arrangement_of resets
// them to the defaults rather than leaving them out.
template <>
struct Form<DockLayout> {
  static constexpr std::string_view name = "DockLayout";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field("surfaces", &DockLayout::surfaces, codec::list(lc::dock_surface)),
      field("focused_surface", &DockLayout::focused_surface, codec::optional(codec::usize), FieldRule::optional),
      field("translations", &DockLayout::translations, codec::nested<DockTexts>)};
};

}  // namespace tavelu::json

namespace tavelu::desktop {
namespace layout_codec {

// Tries the leaf, then the split, and writes whatever is left as the bare "Empty". The && chain
// stops at the first emitter call that fails, so a failure is passed up without further output.
template <typename E>
bool DockNodeCodec::write(E& emitter, const DockNode& node) const {
  if (const DockLeaf* leaf = leaf_of(node))
    return emitter.begin_object() && emitter.key("Leaf") && json::write_form(emitter, *leaf) && emitter.end_object();
  if (const DockSplit* split = split_of(node)) {
    const std::string_view name = split->axis == SplitAxis::vertical ? "Vertical" : "Horizontal";
    return emitter.begin_object() && emitter.key(name) && json::write_form(emitter, *split) && emitter.end_object();
  }
  return emitter.string("Empty");
}

// Leaf and split are read into a local and handed to out only on success, so a faulty record
// leaves out as it was. Nodes do not nest in the text, so this does not recurse, however deep the
// tree is.
bool DockNodeCodec::read(const Value& node, DockNode& out, Error& error) const {
  std::string_view name;
  const Value* content = nullptr;
  if (!variant_parts(node, name, content, error)) return false;
  if (name == "Empty") {
    out = EmptyDockNode{};
    return unit_content(content, error);
  }
  if (name == "Leaf") {
    DockLeaf leaf;
    if (!needs_content(content, error) || !json::read_form(*content, leaf, error)) return false;
    out = std::move(leaf);
    return true;
  }
  if (name == "Vertical" || name == "Horizontal") {
    DockSplit split;
    if (!needs_content(content, error) || !json::read_form(*content, split, error)) return false;
    // Set after read_form because the form does not cover the axis; without this line the
    // direction given by the name would be lost.
    split.axis = name == "Vertical" ? SplitAxis::vertical : SplitAxis::horizontal;
    out = split;
    return true;
  }
  return unknown_variant(name, node_names, error);
}

// A main surface holds its tree directly, as {"Main": tree}, while a floating one holds a pair,
// {"Window": [tree, window state]}. The order within the pair is fixed, since read goes by
// position.
template <typename E>
bool DockSurfaceCodec::write(E& emitter, const DockSurface& surface) const {
  if (const auto* main = std::get_if<MainSurface>(&surface))
    return emitter.begin_object() && emitter.key("Main") && json::write_form(emitter, main->tree) &&
           emitter.end_object();
  if (const auto* window = std::get_if<WindowSurface>(&surface))
    return emitter.begin_object() && emitter.key("Window") && emitter.begin_array() &&
           json::write_form(emitter, window->tree) && json::write_form(emitter, window->window) &&
           emitter.end_array() && emitter.end_object();
  return emitter.string("Empty");
}

bool DockSurfaceCodec::read(const Value& node, DockSurface& out, Error& error) const {
  std::string_view name;
  const Value* content = nullptr;
  if (!variant_parts(node, name, content, error)) return false;
  if (name == "Empty") {
    out = EmptySurface{};
    return unit_content(content, error);
  }
  if (name == "Main") {
    MainSurface main;
    if (!needs_content(content, error) || !json::read_form(*content, main.tree, error)) return false;
    out = std::move(main);
    return true;
  }
  if (name == "Window") {
    if (!needs_content(content, error)) return false;
    // The size is checked before the two elements are indexed, because indexing a constant JSON
    // array past its end is undefined. Arrays of one or three elements are refused.
    if (!content->is_array() || content->size() != 2)
      return json::tree::fail(error, json::invalid_type_fault(json::found_name(*content), "tuple variant Window"));
    // Both halves are read into a local, so a valid tree followed by a faulty window state does
    // not reach out.
    WindowSurface window;
    if (!json::read_form((*content)[0], window.tree, error) || !json::read_form((*content)[1], window.window, error))
      return false;
    out = std::move(window);
    return true;
  }
  return unknown_variant(name, surface_names, error);
}

}  // namespace layout_codec

namespace {

constexpr std::array<std::string_view, 4> fallback_known_panels = {"color", "brush", "navigator", "layers"};

// What the layout text shows: the arrangement, without live rectangles and
// without the texts of the current language.
DockLayout arrangement_of(const DockLayout& layout) {
  // Works on a copy, so the rectangles of the layout passed in stay as they are. Only the leaf and
  // split rectangles are cleared; fractions, active tabs, scroll positions, collapse marks and the
  // window states of floating surfaces are kept.
  DockLayout copy = layout;
  copy.translations = DockTexts{};
  for (DockSurface& surface : copy.surfaces) {
    DockTree* tree = tree_of(surface);
    // Empty surfaces have no tree and nothing to clear.
    if (tree == nullptr) continue;
    for (DockNode& node : tree->nodes) {
      if (DockLeaf* leaf = leaf_of(node)) {
        leaf->rect = DockRect{};
        leaf->viewport = DockRect{};
      } else if (DockSplit* split = split_of(node)) {
        split->rect = DockRect{};
      }
    }
  }
  return copy;
}

}  // namespace

std::vector<std::string> default_known_panels() {
  return std::vector<std::string>(fallback_known_panels.begin(), fallback_known_panels.end());
}

// The indenting works on the finished compact text, not on a parsed value, and this keeps the
// members in the order of the forms.
Result<std::string, std::string> dock_layout_to_json_text(const DockLayout& layout) {
  std::string compact;
  if (auto written = json::form_to_text(arrangement_of(layout), compact); !written)
    return fail(written.error().message());
  std::string text;
  json::indent_compact_text(compact, text);
  return text;
}

// Goes through the layout text instead of the layout itself, so "dock" holds the same stripped
// arrangement that dock_layout_to_json_text gives. Parsing it into a value is also what sorts the
// keys.
Result<std::string, std::string> layout_snapshot_to_json_text(const DockLayout& layout, const PanelTable& panels) {
  auto layout_text = dock_layout_to_json_text(layout);
  if (!layout_text) return fail(std::move(layout_text).error());
  auto dock = json::parse(*layout_text);
  if (!dock) return fail(dock.error().message());
  // Made an array explicitly, so that an empty panel table gives [] and not null; the reader would
  // pass over a null and use the default panels instead.
  json::Value known = json::Value::array();
  for (const auto& [id, definition] : panels) known.push_back(id);
  // A braced list of pairs that each begin with a string becomes a JSON object. The version must
  // stay in step with the one number that read_workspace_layout_snapshot accepts.
  const json::Value snapshot{{"dock", std::move(dock).value()}, {"known_panels", std::move(known)}, {"version", 1}};
  std::string text;
  if (auto written = json::write_indented(snapshot, text); !written) return fail(written.error().message());
  return text;
}

std::optional<LayoutSnapshot> read_workspace_layout_snapshot(std::string_view text) {
  // Tested before parsing, so oversized text costs no parse: 1048576 bytes are still read, 1048577
  // are not.
  if (text.size() > max_layout_snapshot_bytes) return std::nullopt;
  auto parsed = json::parse(text);
  if (!parsed) return std::nullopt;
  const json::Value& root = *parsed;

  LayoutSnapshot snapshot;
  // The defaults are set first and hold for a bare layout text, or when the list below is missing
  // or unusable.
  snapshot.known_panels = default_known_panels();
  const json::Value* dock = &root;
  // A root that is not an object skips the wrapper members and is read as the layout itself, since
  // a record may also come as an array.
  if (root.is_object()) {
    if (const auto version = root.find("version"); version != root.end()) {
      // A missing version is accepted, but one that is present must be the unsigned integer 1; 2,
      // "1" and 1.0 are all refused.
      if (!version->is_number_unsigned() || version->get<std::uint64_t>() != 1) return std::nullopt;
    }
    if (const auto known = root.find("known_panels"); known != root.end() && known->is_array()) {
      std::vector<std::string> ids;
      // The list is taken whole or not at all: ["color", 5] falls back to the defaults, while []
      // is kept as an empty list.
      bool all_strings = true;
      for (const json::Value& id : *known) {
        if (!id.is_string()) {
          all_strings = false;
          break;
        }
        ids.push_back(id.get<std::string>());
      }
      if (all_strings) snapshot.known_panels = std::move(ids);
    }
    // A layout record has no member called "dock", so its presence tells a snapshot from a bare
    // layout. The pointer refers into parsed, which lives until the function returns.
    if (const auto member = root.find("dock"); member != root.end()) dock = &*member;
  }
  // Needed by read_form but dropped, as the caller learns only that there is no snapshot.
  json::Error error;
  if (!json::read_form(*dock, snapshot.layout, error)) return std::nullopt;
  // Runs last because it needs the filled layout. It sees only the surfaces, so focused_surface
  // comes through unchecked and may name a surface that does not exist.
  if (!validate_saved_dock_layout(snapshot.layout.surfaces)) return std::nullopt;
  return snapshot;
}

}  // namespace tavelu::desktop
