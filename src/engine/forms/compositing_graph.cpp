/*
 * Reads and writes the compositing graph as JSON: its nodes, its edges, and the layer entries that
 * stand beside it. A node's kind is a variant whose members lie flat in the node's own object, so
 * the node reader keeps what it knows and buffers the rest for the kind reader. That reader finds
 * the tag first, builds an empty payload for it and fills the fields through the payload's Form
 * table. Reading from text, from a value tree and from buffered content ends in the same kind
 * functions. Only the form is checked here, not whether edges name existing nodes.
 */
#include "engine/forms/compositing_graph.h"

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>

#include "engine/forms/detail/definitions.h"
#include "engine/forms/detail/position.h"

namespace tavelu::engine {
namespace {

using json::Content;
using json::Error;
using json::field;
using json::FieldRule;
using json::Omit;

constexpr std::string_view node_expectation = "struct Node";
constexpr std::string_view layer_entry_expectation = "a tuple of size 3";
constexpr std::string_view kind_expectation = "internally tagged enum NodeKind";
// Variant names as the positional expectations spell them.
constexpr std::array<std::string_view, node_kind_count> kind_type_names = {
    "Transparent", "Layer", "Filter",     "Levels",    "Curves",    "Hsl",   "Quantization",
    "Blend",       "Mix",   "MaskSource", "ApplyMask", "MaskedMix", "Output"};

constexpr auto blend_mode_codec = json::codec::enumeration<BlendMode>(blend_mode_names);
constexpr auto filter_kind_codec = json::codec::enumeration<FilterKind>(filter_kind_names);

}  // namespace
}  // namespace tavelu::engine

// The fields of each kind, in declaration order; every one is required.
namespace tavelu::json {
using namespace tavelu::engine;

// Shared base of the payload tables. The kind readers below refuse unknown keys in their own code
// and do not consult this constant, so changing it alone would not make them lenient.
template <typename Payload>
struct KindForm {
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
};

// The empty tuple matters to the readers: a kind without fields accepts and ignores extra members,
// where a kind with fields refuses them.
template <>
struct Form<NodeKind::Transparent> : KindForm<NodeKind::Transparent> {
  static constexpr std::string_view name = "variant NodeKind::Transparent";
  static constexpr auto fields = std::tuple{};
};
template <>
struct Form<NodeKind::Layer> : KindForm<NodeKind::Layer> {
  static constexpr std::string_view name = "variant NodeKind::Layer";
  static constexpr auto fields = std::tuple{field("index", &NodeKind::Layer::index, codec::usize)};
};
template <>
struct Form<NodeKind::Filter> : KindForm<NodeKind::Filter> {
  static constexpr std::string_view name = "variant NodeKind::Filter";
  static constexpr auto fields = std::tuple{field("filter", &NodeKind::Filter::filter, filter_kind_codec),
                                            field("amount", &NodeKind::Filter::amount, codec::f32)};
};
template <>
struct Form<NodeKind::Levels> : KindForm<NodeKind::Levels> {
  static constexpr std::string_view name = "variant NodeKind::Levels";
  // Inside this namespace Levels is the engine's parameter record, while NodeKind::Levels is the
  // payload that wraps it; each has a Form of its own. The same holds for Curves, Hsl and
  // Quantization below.
  static constexpr auto fields =
      std::tuple{field("parameters", &NodeKind::Levels::parameters, form_of<Levels>)};
};
template <>
struct Form<NodeKind::Curves> : KindForm<NodeKind::Curves> {
  static constexpr std::string_view name = "variant NodeKind::Curves";
  static constexpr auto fields = std::tuple{field("curves", &NodeKind::Curves::curves, form_of<Curves>)};
};
template <>
struct Form<NodeKind::Hsl> : KindForm<NodeKind::Hsl> {
  static constexpr std::string_view name = "variant NodeKind::Hsl";
  static constexpr auto fields = std::tuple{field("hsl", &NodeKind::Hsl::hsl, form_of<Hsl>)};
};
template <>
struct Form<NodeKind::Quantization> : KindForm<NodeKind::Quantization> {
  static constexpr std::string_view name = "variant NodeKind::Quantization";
  static constexpr auto fields = std::tuple{
      field("quantization", &NodeKind::Quantization::quantization, form_of<Quantization>)};
};
template <>
struct Form<NodeKind::Blend> : KindForm<NodeKind::Blend> {
  static constexpr std::string_view name = "variant NodeKind::Blend";
  static constexpr auto fields = std::tuple{field("mode", &NodeKind::Blend::mode, blend_mode_codec),
                                            field("opacity", &NodeKind::Blend::opacity, codec::f32)};
};
template <>
struct Form<NodeKind::Mix> : KindForm<NodeKind::Mix> {
  static constexpr std::string_view name = "variant NodeKind::Mix";
  static constexpr auto fields = std::tuple{field("opacity", &NodeKind::Mix::opacity, codec::f32)};
};
template <>
struct Form<NodeKind::MaskSource> : KindForm<NodeKind::MaskSource> {
  static constexpr std::string_view name = "variant NodeKind::MaskSource";
  static constexpr auto fields = std::tuple{field("mask_id", &NodeKind::MaskSource::mask_id, codec::u64)};
};
template <>
struct Form<NodeKind::ApplyMask> : KindForm<NodeKind::ApplyMask> {
  static constexpr std::string_view name = "variant NodeKind::ApplyMask";
  static constexpr auto fields = std::tuple{field("opacity", &NodeKind::ApplyMask::opacity, codec::f32)};
};
template <>
struct Form<NodeKind::MaskedMix> : KindForm<NodeKind::MaskedMix> {
  static constexpr std::string_view name = "variant NodeKind::MaskedMix";
  static constexpr auto fields = std::tuple{field("opacity", &NodeKind::MaskedMix::opacity, codec::f32)};
};
template <>
struct Form<NodeKind::Output> : KindForm<NodeKind::Output> {
  static constexpr std::string_view name = "variant NodeKind::Output";
  static constexpr auto fields = std::tuple{};
};

template <>
struct Form<Edge> {
  static constexpr std::string_view name = "Edge";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // All three are required 32-bit numbers. `from` and `to` are not compared with the node list
  // here.
  static constexpr auto fields = std::tuple{field("from", &Edge::from, codec::u32), field("to", &Edge::to, codec::u32),
                                            field("input", &Edge::input, codec::u32)};
};

}  // namespace tavelu::json

namespace tavelu::engine {
namespace {

// ---- Kinds ---------------------------------------------------------------------

// "kind", then the variant's fields in declaration order, into an open object.
template <typename E>
bool write_kind_members(E& emitter, const NodeKind& kind) {
  // The caller opens and closes the object, which lets a node put these members next to its own id
  // and position.
  if (!emitter.key("kind") || !emitter.string(node_kind_tag_name(kind.tag()))) return false;
  return std::visit(
      [&](const auto& payload) {
        using Payload = std::decay_t<decltype(payload)>;
        // The payload type picks its table at compile time. Each field is written even at its
        // default value, because the reader requires them all.
        return json::form_detail::each_field(json::Form<Payload>::fields, [&](const auto& f) {
          return emitter.key(f.key) && f.codec.write(emitter, payload.*f.access);
        });
      },
      kind.value);
}

// Turns a run-time tag into a variant alternative. The fold tries each index in turn and stops at
// the match: for tag 2, indices 0 and 1 give false and index 2 emplaces its payload. This needs
// the tags numbered in the order of the alternatives. A tag out of range would leave the default
// kind, so callers pass only checked tags.
NodeKind empty_kind(NodeKindTag tag) {
  NodeKind kind;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)((static_cast<std::size_t>(tag) == I ? (kind.value.emplace<I>(), true) : false) || ...);
  }(std::make_index_sequence<node_kind_count>{});
  return kind;
}

template <typename Visit>
bool with_payload(NodeKind& kind, Visit&& visit) {
  // Hands over the active payload by mutable reference, so what the visitor reads lands in `kind`
  // itself.
  return std::visit([&](auto& payload) { return visit(payload); }, kind.value);
}

template <typename Payload>
constexpr const json::RecordShape& payload_shape() {
  return json::form_shape<Payload>();
}

// The key names of the active payload, in table order. They come from the payload's shape and not
// from the kind's value, so the span stays usable while the kind is being filled.
std::span<const std::string_view> fields_of(const NodeKind& kind) {
  return std::visit(
      [](const auto& payload) -> std::span<const std::string_view> {
        return payload_shape<std::decay_t<decltype(payload)>>().fields;
      },
      kind.value);
}

// Reads field `index` of the kind's payload from a buffered value.
bool read_kind_field(NodeKind& kind, std::size_t index, const Content& value, Error& error) {
  return with_payload(kind, [&](auto& payload) {
    using Payload = std::decay_t<decltype(payload)>;
    // Matches a run-time index to a compile-time table entry. The index must be below the size of
    // fields_of(kind), which both callers ensure.
    return json::form_detail::visit_field(json::Form<Payload>::fields, index, [&](const auto& f) {
      return f.codec.read(value, payload.*f.access, error);
    });
  });
}

// This overload hides tavelu::fail for unqualified calls in this namespace, which is why the last
// function of the file spells out the qualified name.
bool fail(Error& error, std::string description) { return json::tree::fail(error, std::move(description)); }

// The tag: a variant name, or (where the kind stands inside a node) the
// variant's index.
bool read_kind_tag(const Content& value, NodeKindTag& out, Error& error, bool index_allowed) {
  if (value.kind == Content::Kind::string) {
    const auto names = node_kind_tag_names();
    // The position in the name list is the tag's number, so the names must stay in enumerator
    // order.
    for (std::uint32_t i = 0; i < node_kind_count; ++i) {
      if (names[i] == value.text) {
        out = static_cast<NodeKindTag>(i);
        return true;
      }
    }
    return fail(error, json::unknown_variant_fault(value.text, names));
  }
  if (index_allowed && value.kind == Content::Kind::unsigned_integer) {
    // Checked before the cast, so no tag outside the enumeration can arise: 12 is the last index
    // accepted and 13 is refused. The bound is also spelled out in the message and has to be
    // changed there when a kind is added.
    if (value.unsigned_value >= node_kind_count) {
      return fail(error, json::invalid_value_fault(json::found_unsigned(value.unsigned_value), "variant index 0 <= i < 13"));
    }
    out = static_cast<NodeKindTag>(value.unsigned_value);
    return true;
  }
  return fail(error, json::invalid_type_fault(json::found_name(value), "variant identifier"));
}

// A kind from the members of an object, "kind" anywhere among them.
bool read_kind_entries(const Content& content, NodeKind& out, Error& error, bool index_allowed) {
  if (content.kind != Content::Kind::object)
    return fail(error, json::invalid_type_fault(json::found_name(content), kind_expectation));
  // The first pass looks only for the tag, because the other members cannot be typed until the
  // kind is known. It runs through the whole object so that a second "kind" is noticed.
  std::optional<NodeKindTag> tag;
  for (std::size_t m = 0; m < content.elements.size(); ++m) {
    if (content.keys[m] != "kind") continue;
    if (tag) return fail(error, json::duplicate_field_fault("kind"));
    NodeKindTag read{};
    if (!read_kind_tag(content.elements[m], read, error, index_allowed)) return false;
    tag = read;
  }
  if (!tag) return fail(error, json::missing_field_fault("kind"));
  // Filled as a local and moved to `out` at the end, so a failure halfway leaves the caller's kind
  // untouched.
  NodeKind kind = empty_kind(*tag);
  const auto fields = fields_of(kind);
  // Kinds without fields ignore whatever else the object holds.
  if (!fields.empty()) {
    // One bit for each field. The widest kinds, Filter and Blend, have two, so a kind with a third
    // field needs a wider set; indexing past the end is undefined.
    std::bitset<2> seen;
    for (std::size_t m = 0; m < content.elements.size(); ++m) {
      const std::string& key = content.keys[m];
      if (key == "kind") continue;
      // The field count stands for "not found", since no valid index can equal it.
      std::size_t index = fields.size();
      for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == key) index = i;
      if (index == fields.size()) return fail(error, json::unknown_field_fault(key, fields));
      // Tested before the value is read, so a repeated key cannot overwrite the first value.
      if (seen[index]) return fail(error, json::duplicate_field_fault(fields[index]));
      seen[index] = true;
      if (!read_kind_field(kind, index, content.elements[m], error)) return false;
    }
    // The first absent field in table order is the one reported: a Blend with only its mode fails
    // on "opacity".
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (!seen[i]) return fail(error, json::missing_field_fault(fields[i]));
  }
  out = std::move(kind);
  return true;
}

// A kind from an array: the tag, then the variant's fields by position.
bool read_kind_elements(const Content& content, NodeKind& out, Error& error) {
  const auto& elements = content.elements;
  if (elements.empty()) return fail(error, json::missing_field_fault("kind"));
  NodeKindTag tag{};
  // Within an array the tag must be a name; an index is not taken here.
  if (!read_kind_tag(elements[0], tag, error, false)) return false;
  NodeKind kind = empty_kind(tag);
  const auto fields = fields_of(kind);
  if (!fields.empty()) {
    // The tag takes the first place, so field i lies at element i + 1.
    const std::size_t given = elements.size() - 1;
    const std::string name = "variant NodeKind::" + std::string(kind_type_names[static_cast<std::uint32_t>(tag)]);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // Fields are read until the elements run out, so a bad early field is reported before a
      // short array. For a Blend with the tag and one value, `given` is 1, field 0 is read, and i
      // = 1 fails with length 1. That count leaves out the tag, whereas the fault for too many
      // elements includes it.
      if (i >= given) return fail(error, json::invalid_length_fault(i, json::positional_expectation(name, fields.size())));
      if (!read_kind_field(kind, i, elements[i + 1], error)) return false;
    }
    // A kind with fields refuses more elements; one without ignores them.
    if (given > fields.size()) return fail(error, json::invalid_length_fault(elements.size(), "fewer elements in array"));
  }
  out = std::move(kind);
  return true;
}

// The codec for a kind standing alone, as an object or an array. Text and tree input are both
// turned into buffered content first, so the rules live in one overload.
struct NodeKindCodec {
  template <typename E>
  bool write(E& emitter, const NodeKind& kind) const {
    return emitter.begin_object() && write_kind_members(emitter, kind) && emitter.end_object();
  }
  bool read(json::TextReader& reader, NodeKind& out) const {
    Content content;
    if (!reader.read_content(content)) return false;
    Error error;
    // The kind functions fill a separate Error because they work on buffered content; only its
    // description is passed on to the reader.
    if (!read(content, out, error)) return reader.fail_here(std::move(error.description));
    return true;
  }
  bool read(const json::Value& node, NodeKind& out, Error& error) const {
    return read(json::content_of(node), out, error);
  }
  bool read(const Content& node, NodeKind& out, Error& error) const {
    // A kind on its own must name its tag; the index form is accepted inside a node and by
    // read_node_kind_from_content.
    if (node.kind == Content::Kind::object) return read_kind_entries(node, out, error, false);
    if (node.kind == Content::Kind::array) return read_kind_elements(node, out, error);
    return fail(error, json::invalid_type_fault(json::found_name(node), kind_expectation));
  }
};
constexpr NodeKindCodec node_kind_codec{};

// ---- Nodes ---------------------------------------------------------------------

// A node: an object only; "node_type", "id" and "position" are its own, every
// other member is buffered, in its order, for the kind.
struct NodeCodec {
  template <typename E>
  bool write(E& emitter, const Node& node) const {
    if (!emitter.begin_object()) return false;
    // Left out when empty. The kind's members follow id and position in the same object, not in an
    // object of their own.
    if (node.node_type && !(emitter.key("node_type") && emitter.string(*node.node_type))) return false;
    return emitter.key("id") && emitter.unsigned_integer(node.id) && emitter.key("position") &&
           forms_detail::position_codec.write(emitter, node.position) && write_kind_members(emitter, node.kind) &&
           emitter.end_object();
  }

  bool read(json::TextReader& reader, Node& out) const {
    json::TextReader::Container container;
    if (!reader.open_object(container, node_expectation)) return false;
    // Collects the members that are not the node's own, as if they had formed an object, so
    // read_kind_entries can treat them like any other kind.
    Content content;
    content.kind = Content::Kind::object;
    std::bitset<3> seen;
    bool ok = true;
    for (;;) {
      bool present = false;
      std::string_view key;
      if (!reader.next_key(container, present, key)) return false;
      if (!present) break;
      // 0 to 2 mark the node's own members and index `seen`; 3 means the member belongs to the
      // kind.
      const std::size_t own = key == "node_type" ? 0 : key == "id" ? 1 : key == "position" ? 2 : 3;
      if (own == 3) {
        // Key and value are appended as a pair, since the kind reader matches them by position. A
        // key the node does not know is not refused here but later, by the kind.
        content.keys.emplace_back(key);
        if (!reader.read_colon() || !reader.read_content(content.elements.emplace_back())) return false;
        continue;
      }
      // The duplicate is refused before its colon and value are read, so the first value stands.
      if (seen[own]) {
        ok = reader.fail(json::duplicate_field_fault(key));
        break;
      }
      seen[own] = true;
      if (!reader.read_colon()) return false;
      // Own members are written straight into `out`, so a node that fails later may be partly
      // filled; callers must not use it after a failure.
      if (own == 0)
        ok = json::codec::optional(json::codec::string).read(reader, out.node_type);
      else if (own == 1)
        ok = json::codec::u32.read(reader, out.id);
      else
        ok = forms_detail::position_codec.read(reader, out.position);
      if (!ok) break;
    }
    // Faults come in a fixed order: a missing id, then a missing position, then anything wrong
    // with the kind. The kind comes last even if its members stood first in the text, because it
    // is read only once the object has been gone through.
    if (ok && !seen[1]) ok = reader.fail(json::missing_field_fault("id"));
    if (ok && !seen[2]) ok = reader.fail(json::missing_field_fault("position"));
    if (ok) {
      Error error;
      ok = read_kind_entries(content, out.kind, error, true) || reader.fail(std::move(error.description));
    }
    return reader.close(container, ok);
  }

  template <typename Node_>
  bool read(const Node_& node, Node& out, Error& error) const {
    if (!json::tree::is_object(node))
      return fail(error, json::invalid_type_fault(json::found_name(node), node_expectation));
    Content content;
    content.kind = Content::Kind::object;
    std::bitset<3> seen;
    // Follows the same steps as the text reader, with the same numbering of own members; a change
    // to one has to be made in the other as well.
    const bool ok = json::tree::for_each_member(node, [&](std::string_view key, const Node_& member) {
      const std::size_t own = key == "node_type" ? 0 : key == "id" ? 1 : key == "position" ? 2 : 3;
      if (own == 3) {
        content.keys.emplace_back(key);
        content.elements.push_back(as_content(member));
        return true;
      }
      if (seen[own]) return fail(error, json::duplicate_field_fault(key));
      seen[own] = true;
      if (own == 0) return json::codec::optional(json::codec::string).read(member, out.node_type, error);
      if (own == 1) return json::codec::u32.read(member, out.id, error);
      return forms_detail::position_codec.read(member, out.position, error);
    });
    if (!ok) return false;
    if (!seen[1]) return fail(error, json::missing_field_fault("id"));
    if (!seen[2]) return fail(error, json::missing_field_fault("position"));
    return read_kind_entries(content, out.kind, error, true);
  }

  // Brings both kinds of tree node to Content: a value is converted, while content is passed
  // through by reference and copied only when it is stored.
  static Content as_content(const json::Value& value) { return json::content_of(value); }
  static const Content& as_content(const Content& value) { return value; }
};
constexpr NodeCodec node_codec{};

// Used by the Graph table and by the separate node and edge list forms, so a list reads the same
// alone as within a graph.
constexpr auto node_list = json::codec::list(node_codec);
constexpr auto edge_list = json::codec::list(json::codec::nested<Edge>);

// ---- Layer entries -------------------------------------------------------------

// [visible, opacity, blend mode name]: all three elements are required.
struct LayerEntryCodec {
  template <typename E>
  bool write(E& emitter, const LayerComposition& layer) const {
    // Visibility and blend mode are held as numbers in the layer but written as a boolean and a
    // name, so the stored blend mode must be an id that blend_mode_name knows.
    return emitter.begin_array() && emitter.boolean(layer.visible != 0) && emitter.unsigned_integer(layer.opacity) &&
           emitter.string(blend_mode_name(layer.blend_mode)) && emitter.end_array();
  }
  bool read(json::TextReader& reader, LayerComposition& out) const {
    json::TextReader::Container list;
    if (!reader.open_list(list, layer_entry_expectation)) return false;
    bool ok = true;
    // Reads three elements and does not look for a fourth; the end of the list is left to close.
    // For [true, 255] the third step finds nothing and fails with length 2.
    for (std::size_t i = 0; i < 3 && ok; ++i) {
      bool present = false;
      if (!reader.next_element(list, present)) return false;
      ok = present ? read_element(reader, i, out) : reader.fail(json::invalid_length_fault(i, layer_entry_expectation));
    }
    return reader.close(list, ok);
  }
  template <typename Node_>
  bool read(const Node_& node, LayerComposition& out, Error& error) const {
    if (!json::tree::is_array(node))
      return fail(error, json::invalid_type_fault(json::found_name(node), layer_entry_expectation));
    const auto given = json::tree::elements(node);
    for (std::size_t i = 0; i < 3; ++i) {
      // Length is checked element by element, so a wrong first element is reported even when the
      // array is also too short.
      if (i >= given.size()) return fail(error, json::invalid_length_fault(i, layer_entry_expectation));
      if (!read_element(given[i], i, out, error)) return false;
    }
    // Extra elements are refused only after the first three have been read without fault.
    if (given.size() > 3) return fail(error, json::invalid_length_fault(given.size(), "fewer elements in array"));
    return true;
  }

  static bool read_element(json::TextReader& reader, std::size_t i, LayerComposition& out) {
    if (i == 0) {
      // Read into a local boolean because the layer holds visibility as 1 or 0.
      bool visible = false;
      if (!reader.read_bool(visible)) return false;
      out.visible = visible ? 1 : 0;
      return true;
    }
    if (i == 1) return json::codec::u8.read(reader, out.opacity);
    // Going through the enumeration refuses an unknown name before the layer is touched; only then
    // is the mode turned into the id the layer stores.
    BlendMode mode{};
    if (!blend_mode_codec.read(reader, mode)) return false;
    out.blend_mode = blend_mode_id(mode);
    return true;
  }
  template <typename Node_>
  static bool read_element(const Node_& node, std::size_t i, LayerComposition& out, Error& error) {
    if (i == 0) {
      bool visible = false;
      if (!json::tree::read_bool(node, visible, error)) return false;
      out.visible = visible ? 1 : 0;
      return true;
    }
    if (i == 1) return json::codec::u8.read(node, out.opacity, error);
    BlendMode mode{};
    if (!blend_mode_codec.read(node, mode, error)) return false;
    out.blend_mode = blend_mode_id(mode);
    return true;
  }
};

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {

template <>
struct Form<Graph> {
  static constexpr std::string_view name = "Graph";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Everything but "linked" is required, so an empty graph still has to carry its empty node and
  // edge lists.
  static constexpr auto fields =
      std::tuple{field("enabled", &Graph::enabled, codec::boolean),
                 field("linked", &Graph::linked, codec::boolean, FieldRule::defaulted, Omit::when_default),
                 field("nodes", &Graph::nodes, engine::node_list), field("edges", &Graph::edges, engine::edge_list)};
};

}  // namespace tavelu::json

namespace tavelu::engine {

TAVELU_FORM_DEFINITIONS(Graph, json::codec::nested<Graph>)
TAVELU_FORM_DEFINITIONS(GraphNodes, node_list)
TAVELU_FORM_DEFINITIONS(GraphEdges, edge_list)
TAVELU_FORM_DEFINITIONS(NodeKind, node_kind_codec)
TAVELU_FORM_DEFINITIONS(BlendMode, blend_mode_codec)
TAVELU_FORM_DEFINITIONS(FilterKind, filter_kind_codec)
TAVELU_FORM_DEFINITIONS(LayerCompositions, json::codec::list(LayerEntryCodec{}))

Result<NodeKind, json::Error> read_node_kind_from_content(const json::Content& content) {
  NodeKind kind;
  Error error;
  // Takes only the object form, with the tag as a name or an index, as inside a node; an array,
  // which NodeKindCodec accepts, is a type fault here.
  if (!read_kind_entries(content, kind, error, true)) return tavelu::fail(std::move(error));
  return kind;
}

}  // namespace tavelu::engine
