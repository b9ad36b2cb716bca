/*
 * Turns compositing graphs, their node parameters and layer composition lists into JSON and back,
 * over two carriers: value trees and compact text. Both writers use the same name tables and leave
 * out the same optional members. A reader takes a node's own fields directly and buffers the other
 * members as content, because the tag that gives them meaning may come after them; once the object
 * has ended, the buffered members become a NodeKind. The payload readers work on that content
 * alone, so both carriers share one set of rules and fault texts. Nested text writers append
 * through their parent, so a child is closed before its parent writes again.
 */
#include "engine/forms/graph_json.h"

#include <array>
#include <bitset>
#include <cmath>
#include <optional>
#include <span>

#include "common/json/record.h"
#include "common/json/text_writer.h"
#include "common/json/tree_reader.h"
#include "engine/detail/invariant.h"

namespace tavelu::engine {
namespace {

using json::Content;
using json::Error;
using json::FieldRule;
using json::RecordShape;
using json::TextReader;
using json::UnknownKeys;
using json::Value;

// ---- Names --------------------------------------------------------------------

constexpr std::array<std::string_view, 2> interpolation_names = {"linear", "smooth"};
// Like the interpolation names above, this table is indexed by the enumerator's number in both
// directions: writers cast the enum to an index, readers cast the found index back. Reordering
// either table changes what stored names mean without any compile error.
constexpr std::array<std::string_view, 2> effect_names = {"threshold", "posterize"};
// Variant names as the positional expectations spell them.
constexpr std::array<std::string_view, node_kind_count> kind_type_names = {
    "Transparent", "Layer", "Filter",     "Levels",    "Curves",    "Hsl",   "Quantization",
    "Blend",       "Mix",   "MaskSource", "ApplyMask", "MaskedMix", "Output"};

// ---- Shapes -------------------------------------------------------------------

constexpr std::array<std::string_view, 4> graph_fields = {"enabled", "linked", "nodes", "edges"};
// "linked" is the one field that may be missing, because both graph writers leave it out when it
// is false.
constexpr std::array<FieldRule, 4> graph_rules = {FieldRule::required, FieldRule::defaulted, FieldRule::required,
                                                  FieldRule::required};
// A field's position in the names array is the number the record readers hand to their callbacks.
// The graph readers switch on 0 to 3, so moving a name here means moving the matching case in both
// of them.
constexpr RecordShape graph_shape{"Graph", graph_fields, graph_rules, UnknownKeys::refuse};

constexpr std::array<std::string_view, 3> edge_fields = {"from", "to", "input"};
constexpr std::array<FieldRule, 3> edge_rules = {FieldRule::required, FieldRule::required, FieldRule::required};
constexpr RecordShape edge_shape{"Edge", edge_fields, edge_rules, UnknownKeys::refuse};

// The order matters twice: the first five names are also the whole of a channel's range, and
// read_range_field maps positions 0 to 4 onto its targets. "channels" has to stay at position 5,
// where read_levels looks for it.
constexpr std::array<std::string_view, 6> levels_fields = {"input_black",  "input_white",  "gamma",
                                                           "output_black", "output_white", "channels"};
// Uniformly defaulted, so other shapes borrow a prefix of this array when all of their fields may
// be missing. Making one entry required would also change the channel, curve, point list or HSL
// shapes that cover that position.
constexpr std::array<FieldRule, 6> levels_rules = {FieldRule::defaulted, FieldRule::defaulted, FieldRule::defaulted,
                                                   FieldRule::defaulted, FieldRule::defaulted, FieldRule::defaulted};
constexpr RecordShape levels_shape{"Levels", levels_fields, levels_rules, UnknownKeys::refuse};
// Cut to the five plain fields, so a "channels" member inside a single channel is an unknown key
// and is refused; channels do not nest.
constexpr RecordShape levels_range_shape{"LevelsRange", std::span(levels_fields).first(5),
                                         std::span(levels_rules).first(5), UnknownKeys::refuse};
constexpr std::array<std::string_view, 3> channels_fields = {"red", "green", "blue"};
constexpr RecordShape channels_shape{"LevelsChannels", channels_fields, std::span(levels_rules).first(3),
                                     UnknownKeys::refuse};

constexpr std::array<std::string_view, 4> curves_fields = {"master", "red", "green", "blue"};
constexpr RecordShape curves_shape{"Curves", curves_fields, std::span(levels_rules).first(4), UnknownKeys::refuse};
constexpr std::array<std::string_view, 2> curve_fields = {"interpolation", "points"};
constexpr RecordShape curve_shape{"Curve", curve_fields, std::span(levels_rules).first(2), UnknownKeys::refuse};
constexpr std::array<std::string_view, 2> point_fields = {"input", "output"};
// Borrows its rules from the edge, whose fields are all required: a curve may leave out its
// points, but a point that is given needs both numbers.
constexpr RecordShape point_shape{"Point", point_fields, std::span(edge_rules).first(2), UnknownKeys::refuse};

constexpr std::array<std::string_view, 3> hsl_fields = {"hue", "saturation", "lightness"};
constexpr RecordShape hsl_shape{"Hsl", hsl_fields, std::span(levels_rules).first(3), UnknownKeys::refuse};
constexpr std::array<std::string_view, 2> quantization_fields = {"effect", "value"};
constexpr RecordShape quantization_shape{"Quantization", quantization_fields, std::span(edge_rules).first(2),
                                         UnknownKeys::refuse};

// The fields of each kind, in declaration order; every one is required.
constexpr std::array<std::string_view, 1> index_fields = {"index"};
// For kinds with two fields the second is the float: read_kind_field treats position 1 as the
// amount or opacity and position 0 as the name.
constexpr std::array<std::string_view, 2> filter_fields = {"filter", "amount"};
constexpr std::array<std::string_view, 1> parameters_fields = {"parameters"};
constexpr std::array<std::string_view, 1> curves_kind_fields = {"curves"};
constexpr std::array<std::string_view, 1> hsl_kind_fields = {"hsl"};
constexpr std::array<std::string_view, 1> quantization_kind_fields = {"quantization"};
constexpr std::array<std::string_view, 2> blend_fields = {"mode", "opacity"};
constexpr std::array<std::string_view, 1> opacity_fields = {"opacity"};
constexpr std::array<std::string_view, 1> mask_fields = {"mask_id"};

// Gives the payload names for a tag, used both to look up object members and to count positional
// elements. The spans view constants with static lifetime, so they can be kept. The longest has
// two names, and read_kind_entries sizes its bitset for that; a kind with a third field needs a
// wider one.
std::span<const std::string_view> kind_fields(NodeKindTag tag) {
  switch (tag) {
    case NodeKindTag::layer: return index_fields;
    case NodeKindTag::filter: return filter_fields;
    case NodeKindTag::levels: return parameters_fields;
    case NodeKindTag::curves: return curves_kind_fields;
    case NodeKindTag::hsl: return hsl_kind_fields;
    case NodeKindTag::quantization: return quantization_kind_fields;
    case NodeKindTag::blend: return blend_fields;
    case NodeKindTag::mix:
    case NodeKindTag::apply_mask:
    case NodeKindTag::masked_mix: return opacity_fields;
    case NodeKindTag::mask_source: return mask_fields;
    case NodeKindTag::transparent:
    case NodeKindTag::output: return {};
  }
  return {};
}

// These expectation texts are shared by the tree and text readers, so the same wrong input is
// described in the same words whichever carrier it came from.
constexpr std::string_view position_expectation = "an array of length 2";
constexpr std::string_view endpoint_message = "Levels endpoints require integral bytes from 0 to 255";
constexpr std::string_view node_expectation = "struct Node";
constexpr std::string_view layer_entry_expectation = "a tuple of size 3";

// A layer holds its blend mode as a plain number, not as the enum, so the bound is checked before
// the number indexes the name table. Both layer writers go through here.
std::string_view layer_blend_name(const LayerComposition& layer) {
  detail::require(layer.blend_mode < blend_mode_count, "layer blend mode id outside 0..25");
  return blend_mode_names()[layer.blend_mode];
}

// ---- Value tree writers ---------------------------------------------------------

// Non-finite floats are written as null.
Value f64_value(double value) { return std::isfinite(value) ? Value(value) : Value(nullptr); }
// The qualified call inside goes to the JSON helper, while unqualified calls in this file land
// here and so get the check for non-finite input first.
Value f32_value(float value) { return std::isfinite(value) ? json::f32_value(value) : Value(nullptr); }
Value unsigned_value(std::uint64_t value) { return Value(value); }

// Takes loose numbers because Levels and LevelsRange are separate types that carry the same five
// values. The object is returned open to additions: levels_to_json puts "channels" into it
// afterwards.
Value levels_range_to_json(std::uint8_t input_black, std::uint8_t input_white, double gamma,
                           std::uint8_t output_black, std::uint8_t output_white) {
  Value object = Value::object();
  object["input_black"] = unsigned_value(input_black);
  object["input_white"] = unsigned_value(input_white);
  object["gamma"] = f64_value(gamma);
  object["output_black"] = unsigned_value(output_black);
  object["output_white"] = unsigned_value(output_white);
  return object;
}

Value range_to_json(const LevelsRange& range) {
  return levels_range_to_json(range.input_black, range.input_white, range.gamma, range.output_black,
                              range.output_white);
}

// Writes the tag and the payload straight into the caller's object with no nesting. A blend node
// thus holds "kind", "mode" and "opacity" side by side with its "id" and "position", and a
// transparent or output node gains nothing but "kind".
void insert_kind_fields(Value& object, const NodeKind& kind) {
  object["kind"] = std::string(node_kind_tag_name(kind.tag()));
  std::visit(
      [&](const auto& payload) {
        using T = std::decay_t<decltype(payload)>;
        // The chain has no final else, so a payload type without a branch compiles and is written
        // as its bare tag. A new kind with fields needs a branch here, in write_node_text and in
        // read_kind_field, as well as an entry in kind_fields.
        if constexpr (std::is_same_v<T, NodeKind::Layer>) {
          object["index"] = unsigned_value(payload.index);
        } else if constexpr (std::is_same_v<T, NodeKind::Filter>) {
          object["filter"] = filter_kind_to_json_value(payload.filter);
          object["amount"] = f32_value(payload.amount);
        } else if constexpr (std::is_same_v<T, NodeKind::Levels>) {
          object["parameters"] = levels_to_json(payload.parameters);
        } else if constexpr (std::is_same_v<T, NodeKind::Curves>) {
          object["curves"] = curves_to_json(payload.curves);
        } else if constexpr (std::is_same_v<T, NodeKind::Hsl>) {
          object["hsl"] = hsl_to_json(payload.hsl);
        } else if constexpr (std::is_same_v<T, NodeKind::Quantization>) {
          object["quantization"] = quantization_to_json(payload.quantization);
        } else if constexpr (std::is_same_v<T, NodeKind::Blend>) {
          object["mode"] = blend_mode_to_json_value(payload.mode);
          object["opacity"] = f32_value(payload.opacity);
        } else if constexpr (std::is_same_v<T, NodeKind::Mix> || std::is_same_v<T, NodeKind::ApplyMask> ||
                             std::is_same_v<T, NodeKind::MaskedMix>) {
          object["opacity"] = f32_value(payload.opacity);
        } else if constexpr (std::is_same_v<T, NodeKind::MaskSource>) {
          object["mask_id"] = unsigned_value(payload.mask_id);
        }
      },
      kind.value);
}

// ---- Compact text writers --------------------------------------------------------

void write_range_text(json::ObjectWriter& object, std::uint8_t input_black, std::uint8_t input_white, double gamma,
                      std::uint8_t output_black, std::uint8_t output_white) {
  // The calls run in the order of levels_fields, and that order is what appears in the text. The
  // caller opens and closes the object, which lets write_levels_text add "channels" after these
  // five.
  object.add_unsigned("input_black", input_black);
  object.add_unsigned("input_white", input_white);
  object.add_f64("gamma", gamma);
  object.add_unsigned("output_black", output_black);
  object.add_unsigned("output_white", output_white);
}

void write_levels_range_text(const LevelsRange& range, std::string& out) {
  json::ObjectWriter object(out);
  write_range_text(object, range.input_black, range.input_white, range.gamma, range.output_black,
                   range.output_white);
  object.close();
}

// Appends one curve to the output. The interpolation is cast to an index into its name table, so
// the enum must hold one of the two listed values.
void write_curve_text(const Curve& curve, std::string& out) {
  json::ObjectWriter object(out);
  object.add_string("interpolation", interpolation_names[static_cast<std::uint32_t>(curve.interpolation)]);
  // key() writes the member name and hands back the string for its value, so the array is written
  // in place. It has to be closed before the curve's object is, or the brackets would end in the
  // wrong order.
  json::ArrayWriter points(object.key("points"));
  for (const CurvePoint& point : curve.points) {
    json::ObjectWriter entry(points.element());
    entry.add_unsigned("input", point.input);
    entry.add_unsigned("output", point.output);
    entry.close();
  }
  points.close();
  object.close();
}

// Text counterpart of the node part of compositing_graph_to_value: the same members under the same
// conditions, but in the order of these calls instead of sorted. The payload follows "kind"
// directly, though the readers do not depend on that.
void write_node_text(const Node& node, std::string& out) {
  json::ObjectWriter object(out);
  // An unset node type leaves the key out altogether; nothing is written as null for it, although
  // the readers accept null as well.
  if (node.node_type) object.add_string("node_type", *node.node_type);
  object.add_unsigned("id", node.id);
  json::ArrayWriter position(object.key("position"));
  position.add_f32(node.position.x);
  position.add_f32(node.position.y);
  position.close();
  object.add_string("kind", node_kind_tag_name(node.kind.tag()));
  std::visit(
      [&](const auto& payload) {
        using T = std::decay_t<decltype(payload)>;
        // Each branch must write the names that kind_fields lists for the tag, since a missing or
        // differently spelled one makes the node unreadable. Structured payloads pass
        // object.key(...) on as the output of their own writer.
        if constexpr (std::is_same_v<T, NodeKind::Layer>) {
          object.add_unsigned("index", payload.index);
        } else if constexpr (std::is_same_v<T, NodeKind::Filter>) {
          object.add_string("filter", filter_kind_name(payload.filter));
          object.add_f32("amount", payload.amount);
        } else if constexpr (std::is_same_v<T, NodeKind::Levels>) {
          write_levels_text(payload.parameters, object.key("parameters"));
        } else if constexpr (std::is_same_v<T, NodeKind::Curves>) {
          write_curves_text(payload.curves, object.key("curves"));
        } else if constexpr (std::is_same_v<T, NodeKind::Hsl>) {
          write_hsl_text(payload.hsl, object.key("hsl"));
        } else if constexpr (std::is_same_v<T, NodeKind::Quantization>) {
          write_quantization_text(payload.quantization, object.key("quantization"));
        } else if constexpr (std::is_same_v<T, NodeKind::Blend>) {
          write_blend_mode_name_text(payload.mode, object.key("mode"));
          object.add_f32("opacity", payload.opacity);
        } else if constexpr (std::is_same_v<T, NodeKind::Mix> || std::is_same_v<T, NodeKind::ApplyMask> ||
                             std::is_same_v<T, NodeKind::MaskedMix>) {
          object.add_f32("opacity", payload.opacity);
        } else if constexpr (std::is_same_v<T, NodeKind::MaskSource>) {
          object.add_unsigned("mask_id", payload.mask_id);
        }
      },
      node.kind.value);
  object.close();
}

// ---- Kind readers ------------------------------------------------------------------
// A kind and its parameters are read from buffered content: members in text
// order with repeats (text), or in the sorted order of a value tree.

bool fail(Error& error, std::string description) { return json::tree::fail(error, std::move(description)); }

// Goes by the numeric value and not by how the number is stored, so 12 and 12.0 both give 12. The
// inputs 12.5, 256, -1 and the string "12" all end in the same message. The output is left alone
// on failure.
bool read_endpoint(const Content& value, std::uint8_t& out, Error& error) {
  if (value.is_number()) {
    const double number = value.number();
    // The whole test comes before the cast because converting a double outside the target's range
    // to an integer type is undefined behaviour in C++.
    if (std::isfinite(number) && std::floor(number) == number && number >= 0.0 && number <= 255.0) {
      out = static_cast<std::uint8_t>(number);
      return true;
    }
  }
  return fail(error, std::string(endpoint_message));
}

// Reads into 64 bits with the 32-bit bound applied there, so the narrowing cast drops no bits. An
// overload further down does the same for value trees.
bool read_u32(const Content& value, std::uint32_t& out, Error& error) {
  std::uint64_t wide = 0;
  if (!json::content::read_unsigned(value, wide, json::kU32, error)) return false;
  out = static_cast<std::uint32_t>(wide);
  return true;
}

// Sets one of five targets by its position in levels_fields. The default branch stands for
// position 4, so a caller whose shape has more fields must deal with the later positions itself
// before calling.
bool read_range_field(std::size_t field, const Content& value, std::uint8_t& input_black, std::uint8_t& input_white,
                      double& gamma, std::uint8_t& output_black, std::uint8_t& output_white, Error& error) {
  switch (field) {
    case 0: return read_endpoint(value, input_black, error);
    case 1: return read_endpoint(value, input_white, error);
    case 2: return json::content::read_f64(value, gamma, error);
    case 3: return read_endpoint(value, output_black, error);
    default: return read_endpoint(value, output_white, error);
  }
}

// Members that are absent get no callback and keep what the range held before, which for a freshly
// made Levels is its default value.
bool read_levels_range(const Content& value, LevelsRange& out, Error& error) {
  return json::content::read_record(value, levels_range_shape, error, [&](std::size_t field, const Content& member) {
    return read_range_field(field, member, out.input_black, out.input_white, out.gamma, out.output_black,
                            out.output_white, error);
  });
}

bool read_levels_channels(const Content& value, LevelsChannels& out, Error& error) {
  return json::content::read_record(value, channels_shape, error, [&](std::size_t field, const Content& member) {
    // Picks the target by position in channels_fields: 0 is red, 1 is green and what remains is
    // blue.
    LevelsRange& range = field == 0 ? out.red : field == 1 ? out.green : out.blue;
    return read_levels_range(member, range, error);
  });
}

bool read_levels(const Content& value, Levels& out, Error& error) {
  return json::content::read_record(value, levels_shape, error, [&](std::size_t field, const Content& member) {
    // Position 5 is "channels" and has to be taken out first; read_range_field would take it for
    // the output white endpoint and refuse the object.
    if (field == 5) return read_levels_channels(member, out.channels, error);
    return read_range_field(field, member, out.input_black, out.input_white, out.gamma, out.output_black,
                            out.output_white, error);
  });
}

bool read_point(const Content& value, CurvePoint& out, Error& error) {
  return json::content::read_record(value, point_shape, error, [&](std::size_t field, const Content& member) {
    return read_endpoint(member, field == 0 ? out.input : out.output, error);
  });
}

// Both members are optional, so an empty object gives the curve as it was on entry. Names are
// matched to a table position, which is then cast to the enum.
bool read_curve(const Content& value, Curve& out, Error& error) {
  return json::content::read_record(value, curve_shape, error, [&](std::size_t field, const Content& member) {
    if (field == 0) {
      std::size_t index = 0;
      if (!json::content::read_variant(member, index, interpolation_names, error)) return false;
      out.interpolation = static_cast<CurveInterpolation>(index);
      return true;
    }
    // A given list replaces the points the curve already holds instead of adding to them. Without
    // a "points" member this line does not run and the existing points stay.
    out.points.clear();
    return json::content::read_list(member, error, [&](const Content& element) {
      CurvePoint point;
      if (!read_point(element, point, error)) return false;
      out.points.push_back(point);
      return true;
    });
  });
}

bool read_curves(const Content& value, Curves& out, Error& error) {
  return json::content::read_record(value, curves_shape, error, [&](std::size_t field, const Content& member) {
    // The positions follow curves_fields, with the master curve first and the three colours after
    // it. Each curve is optional, and one that is missing keeps its earlier content.
    Curve& curve = field == 0 ? out.master : field == 1 ? out.red : field == 2 ? out.green : out.blue;
    return read_curve(member, curve, error);
  });
}

bool read_hsl(const Content& value, Hsl& out, Error& error) {
  return json::content::read_record(value, hsl_shape, error, [&](std::size_t field, const Content& member) {
    double& target = field == 0 ? out.hue : field == 1 ? out.saturation : out.lightness;
    return json::content::read_f64(member, target, error);
  });
}

// The effect is matched by name and the value is bounded to 32 bits. Both are required by the
// shape, unlike the fields of levels, curves and HSL.
bool read_quantization(const Content& value, Quantization& out, Error& error) {
  return json::content::read_record(value, quantization_shape, error, [&](std::size_t field, const Content& member) {
    if (field == 0) {
      std::size_t index = 0;
      if (!json::content::read_variant(member, index, effect_names, error)) return false;
      out.effect = static_cast<QuantizationEffect>(index);
      return true;
    }
    return read_u32(member, out.value, error);
  });
}

// The tag: a variant name, or (where the kind stands inside a node) the
// variant's index.
bool read_kind_tag(const Content& value, NodeKindTag& out, Error& error, bool index_allowed) {
  // A string is compared with the tag names and nothing else, so a number in quotes is an unknown
  // variant even where an index is allowed. The matching position becomes the enum value, which
  // ties the order of the names to that of NodeKindTag.
  if (value.kind == Content::Kind::string) {
    const std::string& name = value.text;
    for (std::uint32_t i = 0; i < node_kind_count; ++i) {
      if (node_kind_tag_names()[i] == name) {
        out = static_cast<NodeKindTag>(i);
        return true;
      }
    }
    return fail(error, json::unknown_variant_fault(name, node_kind_tag_names()));
  }
  // Index 3, for example, selects the levels kind, and 13 is refused since the kinds are numbered
  // 0 to 12. Where indices are not allowed, a number drops through to the type fault at the end.
  if (index_allowed && value.kind == Content::Kind::unsigned_integer) {
    const std::uint64_t index = value.unsigned_value;
    // The bound is tested before the cast because the tag later indexes kind_type_names, which has
    // node_kind_count entries.
    if (index >= node_kind_count) {
      return fail(error, json::invalid_value_fault(json::found_unsigned(index), "variant index 0 <= i < 13"));
    }
    out = static_cast<NodeKindTag>(index);
    return true;
  }
  return fail(error, json::invalid_type_fault(json::found_name(value), "variant identifier"));
}

// Reads one field of a kind's payload into `kind`, which already holds the variant.
bool read_kind_field(NodeKind& kind, std::size_t field, const Content& value, Error& error) {
  // The active alternative of the variant decides how the value is read, so the caller must have
  // put empty_kind(tag) into `kind` first. `field` is the position within kind_fields for the same
  // tag.
  return std::visit(
      [&](auto& payload) -> bool {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, NodeKind::Layer>) {
          return json::content::read_unsigned(value, payload.index, json::kUsize, error);
        } else if constexpr (std::is_same_v<T, NodeKind::Filter>) {
          // The amount at position 1 is handled first; what follows is position 0, the filter's
          // name, looked up and cast by its place in the table.
          if (field == 1) return json::content::read_f32(value, payload.amount, error);
          std::size_t index = 0;
          if (!json::content::read_variant(value, index, filter_kind_names(), error)) return false;
          payload.filter = static_cast<FilterKind>(index);
          return true;
        } else if constexpr (std::is_same_v<T, NodeKind::Levels>) {
          return read_levels(value, payload.parameters, error);
        } else if constexpr (std::is_same_v<T, NodeKind::Curves>) {
          return read_curves(value, payload.curves, error);
        } else if constexpr (std::is_same_v<T, NodeKind::Hsl>) {
          return read_hsl(value, payload.hsl, error);
        } else if constexpr (std::is_same_v<T, NodeKind::Quantization>) {
          return read_quantization(value, payload.quantization, error);
        } else if constexpr (std::is_same_v<T, NodeKind::Blend>) {
          if (field == 1) return json::content::read_f32(value, payload.opacity, error);
          std::size_t index = 0;
          if (!json::content::read_variant(value, index, blend_mode_names(), error)) return false;
          payload.mode = static_cast<BlendMode>(index);
          return true;
        } else if constexpr (std::is_same_v<T, NodeKind::Mix> || std::is_same_v<T, NodeKind::ApplyMask> ||
                             std::is_same_v<T, NodeKind::MaskedMix>) {
          return json::content::read_f32(value, payload.opacity, error);
        } else if constexpr (std::is_same_v<T, NodeKind::MaskSource>) {
          return json::content::read_unsigned(value, payload.mask_id, json::kU64, error);
        } else {
          // Stands for the kinds without fields. Both callers return before the payload loop for
          // those, so this branch mainly keeps the visitor complete for all alternatives.
          return true;
        }
      },
      kind.value);
}

// Selects the variant's alternative so that read_kind_field has a payload to fill. The initial
// values do not show in a finished kind, because both callers insist on each listed field being
// given.
NodeKind empty_kind(NodeKindTag tag) {
  switch (tag) {
    case NodeKindTag::transparent: return NodeKind::Transparent{};
    case NodeKindTag::layer: return NodeKind::Layer{};
    case NodeKindTag::filter: return NodeKind::Filter{};
    case NodeKindTag::levels: return NodeKind::Levels{};
    case NodeKindTag::curves: return NodeKind::Curves{};
    case NodeKindTag::hsl: return NodeKind::Hsl{};
    case NodeKindTag::quantization: return NodeKind::Quantization{};
    case NodeKindTag::blend: return NodeKind::Blend{};
    case NodeKindTag::mix: return NodeKind::Mix{};
    case NodeKindTag::mask_source: return NodeKind::MaskSource{};
    case NodeKindTag::apply_mask: return NodeKind::ApplyMask{};
    case NodeKindTag::masked_mix: return NodeKind::MaskedMix{};
    case NodeKindTag::output: return NodeKind::Output{};
  }
  // Reached just for a number that is no enumerator. read_kind_tag bounds indices and takes names
  // from the table, so a tag that comes from it is handled in the switch.
  return NodeKind::Transparent{};
}

// Builds the name used in length faults, such as "variant NodeKind::Blend". It uses the type
// spelling from kind_type_names, which differs from the tag names that stand in the JSON.
std::string kind_record_name(NodeKindTag tag) {
  return "variant NodeKind::" + std::string(kind_type_names[static_cast<std::uint32_t>(tag)]);
}

// Reads the positional form: the tag first, then the payload in kind_fields order, so a blend is
// its tag, its mode and its opacity. The tag must be a name here, because this form is reached
// from deserialize_node_kind and not from inside a node.
Result<NodeKind, Error> kind_from_array(const std::vector<Content>& elements) {
  Error error;
  if (elements.empty()) {
    fail(error, json::missing_field_fault("kind"));
    return tavelu::fail(std::move(error));
  }
  NodeKindTag tag{};
  if (!read_kind_tag(elements[0], tag, error, false)) return tavelu::fail(std::move(error));
  NodeKind kind = empty_kind(tag);
  const auto fields = kind_fields(tag);
  // Returns before any length is checked, so surplus elements after a transparent or output tag
  // are ignored, just as extra members are in the object form.
  if (fields.empty()) return kind;
  // Leaves the tag out of the count, so `given` compares directly with the number of fields.
  const std::size_t given = elements.size() - 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The reported length counts payload elements without the tag. A blend given as tag and mode
    // has given = 1 and stops at i = 1, reporting length 1 where two were expected.
    if (i >= given) {
      fail(error, json::invalid_length_fault(i, json::positional_expectation(kind_record_name(tag), fields.size())));
      return tavelu::fail(std::move(error));
    }
    if (!read_kind_field(kind, i, elements[i + 1], error)) return tavelu::fail(std::move(error));
  }
  // Checked after the fields, so a wrong value among them is reported ahead of the surplus. This
  // length does include the tag: a blend with three payload elements has given = 3 and reports 4.
  if (given > fields.size()) {
    fail(error, json::invalid_length_fault(elements.size(), "fewer elements in array"));
    return tavelu::fail(std::move(error));
  }
  return kind;
}

// ---- Value tree readers ------------------------------------------------------------

bool read_u32(const Value& value, std::uint32_t& out, Error& error) {
  std::uint64_t wide = 0;
  if (!json::tree::read_unsigned(value, wide, json::kU32, error)) return false;
  out = static_cast<std::uint32_t>(wide);
  return true;
}

// The shape requires all three numbers and refuses other keys. Whether the node ids exist in the
// graph is not looked at here.
bool read_edge(const Value& value, Edge& out, Error& error) {
  return json::tree::read_record(value, edge_shape, error, [&](std::size_t field, const Value& member) {
    std::uint32_t& target = field == 0 ? out.from : field == 1 ? out.to : out.input;
    return read_u32(member, target, error);
  });
}

bool read_position(const Value& value, NodePosition& out, Error& error) {
  if (!value.is_array()) return fail(error, json::invalid_type_fault(json::found_name(value), position_expectation));
  const auto& elements = *value.get_ptr<const Value::array_t*>();
  // Too short an array is refused before any coordinate is read, so an array holding one string
  // gives a length fault and not a type fault. An array that is too long is noticed after both
  // coordinates have been read.
  if (elements.size() < 2) return fail(error, json::invalid_length_fault(elements.size(), position_expectation));
  if (!json::tree::read_f32(elements[0], out.x, error) || !json::tree::read_f32(elements[1], out.y, error)) {
    return false;
  }
  if (elements.size() > 2) return fail(error, json::invalid_length_fault(elements.size(), "fewer elements in array"));
  return true;
}

// Sorts a node's members into its own three fields and the rest. The rest, unknown keys included,
// is left for read_node_kind_from_content to judge, because which keys are valid depends on the
// kind.
bool read_node(const Value& value, Node& out, Error& error) {
  if (!value.is_object()) return fail(error, json::invalid_type_fault(json::found_name(value), node_expectation));
  NodeKindContent content;
  content.kind = Content::Kind::object;
  bool has_id = false;
  bool has_position = false;
  for (const auto& [key, member] : *value.get_ptr<const Value::object_t*>()) {
    if (key == "node_type") {
      // A null node type counts as an absent one and leaves the optional empty.
      if (member.is_null()) continue;
      std::string text;
      if (!json::tree::read_string(member, text, error)) return false;
      out.node_type = std::move(text);
    } else if (key == "id") {
      if (!read_u32(member, out.id, error)) return false;
      has_id = true;
    } else if (key == "position") {
      if (!read_position(member, out.position, error)) return false;
      has_position = true;
    } else {
      // Keys and elements are parallel lists: entry n of one belongs to entry n of the other, so
      // they have to grow together.
      content.keys.push_back(key);
      content.elements.push_back(json::content_of(member));
    }
  }
  if (!has_id) return fail(error, json::missing_field_fault("id"));
  if (!has_position) return fail(error, json::missing_field_fault("position"));
  // The kind is built after the loop because the tree yields keys in sorted order: a filter node's
  // "amount" and "filter" both come before its "kind". Faults in the payload are therefore
  // reported after those of the id and position.
  auto kind = read_node_kind_from_content(content);
  if (!kind.ok()) {
    error = std::move(kind).error();
    return false;
  }
  out.kind = std::move(kind).value();
  return true;
}

bool read_nodes(const Value& value, std::vector<Node>& out, Error& error) {
  // The list replaces what the vector held. A failure can leave it partly filled, which does no
  // harm as read_whole drops the whole result in that case.
  out.clear();
  return json::tree::read_list(value, error, [&](const Value& element) {
    Node node;
    if (!read_node(element, node, error)) return false;
    out.push_back(std::move(node));
    return true;
  });
}

bool read_edges(const Value& value, std::vector<Edge>& out, Error& error) {
  out.clear();
  return json::tree::read_list(value, error, [&](const Value& element) {
    // A fresh edge for each element keeps values from one entry from reaching the next.
    Edge edge;
    if (!read_edge(element, edge, error)) return false;
    out.push_back(edge);
    return true;
  });
}

template <typename T, typename Input, typename Read>
Result<T, Error> read_whole(const Input& value, Read&& read) {
  // Value-initialises the result, and that is where fields missing from the input get their
  // values. On failure the partly filled object is dropped and the error alone is returned, so the
  // readers passed in need not undo anything.
  T out{};
  Error error;
  if (!read(value, out, error)) return tavelu::fail(std::move(error));
  return out;
}

// ---- Text readers ------------------------------------------------------------------

bool read_text_u32(TextReader& reader, std::uint32_t& out) {
  // Same two steps as the content and tree versions, with the bound checked by the reader so that
  // the narrowing keeps the number intact.
  std::uint64_t wide = 0;
  if (!reader.read_unsigned(wide, json::kU32)) return false;
  out = static_cast<std::uint32_t>(wide);
  return true;
}

bool read_text_position(TextReader& reader, NodePosition& out) {
  // Failures take two routes here: a fault in the list's own structure returns at once, while one
  // in an element sets `ok` and still goes through close.
  TextReader::Container list;
  if (!reader.open_list(list, position_expectation)) return false;
  bool ok = true;
  std::size_t count = 0;
  for (float* coordinate : {&out.x, &out.y}) {
    bool present = false;
    if (!reader.next_element(list, present)) return false;
    if (!present) {
      // `count` is the number of coordinates already read, so [1.5] reports length 1 and an empty
      // list length 0. Unlike the tree reader, a bad first coordinate is reported even when the
      // second is missing.
      ok = reader.fail(json::invalid_length_fault(count, position_expectation));
      break;
    }
    if (!reader.read_f32(*coordinate)) {
      ok = false;
      break;
    }
    ++count;
  }
  // A third element is refused by the close as trailing characters.
  return reader.close(list, ok);
}

bool read_text_node(TextReader& reader, Node& out) {
  TextReader::Container container;
  if (!reader.open_object(container, node_expectation)) return false;
  NodeKindContent content;
  content.kind = Content::Kind::object;
  // One bit for each of the node's own keys: 0 is the node type, 1 the id, 2 the position. The
  // tree reader needs no such check for repeats, as its object holds a key once.
  std::bitset<3> seen;
  bool ok = true;
  for (;;) {
    bool present = false;
    std::string_view key;
    if (!reader.next_key(container, present, key)) return false;
    if (!present) break;
    const std::size_t own = key == "node_type" ? 0 : key == "id" ? 1 : key == "position" ? 2 : 3;
    // Other members are buffered whole and may repeat at this stage; read_kind_entries finds
    // duplicates later. The key is copied first because it is a view, and emplace_back keeps the
    // two lists equally long.
    if (own == 3) {
      content.keys.emplace_back(key);
      if (!reader.read_colon() || !reader.read_content(content.elements.emplace_back())) return false;
      continue;
    }
    // Tested before the colon and the value are read, so the fault concerns the repeated key
    // itself and its value is never looked at.
    if (seen[own]) {
      ok = reader.fail(json::duplicate_field_fault(key));
      break;
    }
    seen[own] = true;
    if (!reader.read_colon()) return false;
    bool read = true;
    if (own == 0) {
      // A null leaves the optional empty, but the key has been marked as seen, so a second
      // "node_type" is still a duplicate. A string is read just when no null was found.
      bool is_null = false;
      read = reader.read_null(is_null);
      if (read && !is_null) {
        std::string text;
        read = reader.read_string(text);
        out.node_type = std::move(text);
      }
    } else if (own == 1) {
      read = read_text_u32(reader, out.id);
    } else {
      read = read_text_position(reader, out.position);
    }
    if (!read) {
      ok = false;
      break;
    }
  }
  // The missing-field checks need the object's end, since members come in any order. When both are
  // missing the id is named, because the second check requires `ok` to be still true.
  if (ok && !seen[1]) ok = reader.fail(json::missing_field_fault("id"));
  if (ok && !seen[2]) ok = reader.fail(json::missing_field_fault("position"));
  if (ok) {
    auto kind = read_node_kind_from_content(content);
    if (kind.ok()) {
      out.kind = std::move(kind).value();
    } else {
      // The kind was read from buffered content, which is why its fault is raised again through
      // the reader: text faults take their line and column from there. Just the description is
      // carried over.
      ok = reader.fail(std::move(kind).error().description);
    }
  }
  return reader.close(container, ok);
}

bool read_layer_entry(const Value& value, LayerComposition& out, Error& error) {
  if (!value.is_array()) return fail(error, json::invalid_type_fault(json::found_name(value), layer_entry_expectation));
  const auto& elements = *value.get_ptr<const Value::array_t*>();
  for (std::size_t i = 0; i < 3; ++i) {
    // The length is checked element by element, not up front, so an earlier fault wins: [5]
    // complains about the boolean, while [true] reports length 1.
    if (i >= elements.size()) return fail(error, json::invalid_length_fault(i, layer_entry_expectation));
    if (i == 0) {
      bool visible = false;
      if (!json::tree::read_bool(elements[0], visible, error)) return false;
      // Visibility is held as a number, 1 or 0, and the writers turn any value other than 0 back
      // into true.
      out.visible = visible ? 1 : 0;
    } else if (i == 1) {
      std::uint64_t opacity = 0;
      if (!json::tree::read_unsigned(elements[1], opacity, json::kU8, error)) return false;
      out.opacity = static_cast<std::uint8_t>(opacity);
    } else {
      std::size_t mode = 0;
      // Finds the mode's position in the same table that layer_blend_name reads from, so a mode
      // that was read here can be written again under the same name.
      if (!json::tree::read_variant(elements[2], mode, blend_mode_names(), error)) return false;
      out.blend_mode = static_cast<std::uint32_t>(mode);
    }
  }
  if (elements.size() > 3) return fail(error, json::invalid_length_fault(elements.size(), "fewer elements in array"));
  return true;
}

bool read_text_layer_entry(TextReader& reader, LayerComposition& out) {
  TextReader::Container list;
  if (!reader.open_list(list, layer_entry_expectation)) return false;
  bool ok = true;
  // The loop stops at the first failed element, and close then receives that result. A fourth
  // element is left for close to find, in contrast to the explicit length check of the tree
  // reader.
  for (std::size_t i = 0; i < 3 && ok; ++i) {
    bool present = false;
    if (!reader.next_element(list, present)) return false;
    if (!present) {
      ok = reader.fail(json::invalid_length_fault(i, layer_entry_expectation));
    } else if (i == 0) {
      bool visible = false;
      ok = reader.read_bool(visible);
      // Assigned even if the read failed; the caller throws the layer away in that case, so the
      // value is not used.
      out.visible = visible ? 1 : 0;
    } else if (i == 1) {
      std::uint64_t opacity = 0;
      ok = reader.read_unsigned(opacity, json::kU8);
      out.opacity = static_cast<std::uint8_t>(opacity);
    } else {
      std::size_t mode = 0;
      ok = reader.read_variant(mode, blend_mode_names());
      out.blend_mode = static_cast<std::uint32_t>(mode);
    }
  }
  return reader.close(list, ok);
}

bool read_text_edge(TextReader& reader, Edge& out) {
  // The reader calls back with the position in edge_fields in whatever order the text has the
  // members, so the target is chosen by number and not by sequence.
  return reader.read_record(edge_shape, [&](std::size_t field) {
    return read_text_u32(reader, field == 0 ? out.from : field == 1 ? out.to : out.input);
  });
}

}  // namespace

// ---- Public: value trees ----------------------------------------------------------

json::Value blend_mode_to_json_value(BlendMode mode) {
  return Value(std::string(blend_mode_name(mode)));
}

json::Value filter_kind_to_json_value(FilterKind kind) {
  return Value(std::string(filter_kind_name(kind)));
}

// All three channels are written once the object is written at all, including those that change
// nothing on their own.
json::Value levels_channels_to_json(const LevelsChannels& channels) {
  Value object = Value::object();
  object["red"] = range_to_json(channels.red);
  object["green"] = range_to_json(channels.green);
  object["blue"] = range_to_json(channels.blue);
  return object;
}

json::Value levels_to_json(const Levels& levels) {
  Value object = levels_range_to_json(levels.input_black, levels.input_white, levels.gamma, levels.output_black,
                                      levels.output_white);
  // Identity channels are left out, and the shape's defaulted rule is what lets such an object be
  // read again. write_levels_text makes the same test, and the two have to agree for both carriers
  // to hold the same members.
  if (!levels_channels_are_identity(levels)) object["channels"] = levels_channels_to_json(levels.channels);
  return object;
}

// Points are written in the order they are stored, without sorting or merging. A curve without
// points gives an empty array, not a missing member.
json::Value curve_to_json(const Curve& curve) {
  Value points = Value::array();
  for (const CurvePoint& point : curve.points) {
    Value entry = Value::object();
    entry["input"] = unsigned_value(point.input);
    entry["output"] = unsigned_value(point.output);
    points.push_back(std::move(entry));
  }
  Value object = Value::object();
  object["interpolation"] = std::string(interpolation_names[static_cast<std::uint32_t>(curve.interpolation)]);
  object["points"] = std::move(points);
  return object;
}

json::Value curves_to_json(const Curves& curves) {
  Value object = Value::object();
  object["master"] = curve_to_json(curves.master);
  object["red"] = curve_to_json(curves.red);
  object["green"] = curve_to_json(curves.green);
  object["blue"] = curve_to_json(curves.blue);
  return object;
}

json::Value hsl_to_json(const Hsl& hsl) {
  Value object = Value::object();
  object["hue"] = f64_value(hsl.hue);
  object["saturation"] = f64_value(hsl.saturation);
  object["lightness"] = f64_value(hsl.lightness);
  return object;
}

json::Value quantization_to_json(const Quantization& quantization) {
  Value object = Value::object();
  object["effect"] = std::string(effect_names[static_cast<std::uint32_t>(quantization.effect)]);
  object["value"] = unsigned_value(quantization.value);
  return object;
}

// Gives the kind on its own, without id or position. deserialize_node_kind accepts this object,
// since the tag is written by name.
json::Value node_kind_to_json_value(const NodeKind& kind) {
  Value object = Value::object();
  insert_kind_fields(object, kind);
  return object;
}

// Adds the position as an array of x and y, in that order. A coordinate that is not finite becomes
// null, so the array keeps its length of two.
void insert_position_field(json::Value& object, NodePosition position) {
  Value pair = Value::array();
  pair.push_back(f32_value(position.x));
  pair.push_back(f32_value(position.y));
  object["position"] = std::move(pair);
}

// The order of the insertions has no effect on the result, since a value tree sorts its keys; the
// order of nodes and edges in their arrays is kept.
json::Value compositing_graph_to_value(const Graph& graph) {
  Value nodes = Value::array();
  for (const Node& node : graph.nodes) {
    Value object = Value::object();
    if (node.node_type) object["node_type"] = *node.node_type;
    object["id"] = unsigned_value(node.id);
    insert_position_field(object, node.position);
    insert_kind_fields(object, node.kind);
    nodes.push_back(std::move(object));
  }
  Value edges = Value::array();
  for (const Edge& edge : graph.edges) {
    Value object = Value::object();
    object["from"] = unsigned_value(edge.from);
    object["to"] = unsigned_value(edge.to);
    object["input"] = unsigned_value(edge.input);
    edges.push_back(std::move(object));
  }
  Value object = Value::object();
  object["enabled"] = graph.enabled;
  // Written when true and left out when false, whereas "enabled" is required by the shape and is
  // written either way.
  if (graph.linked) object["linked"] = true;
  object["nodes"] = std::move(nodes);
  object["edges"] = std::move(edges);
  return object;
}

namespace {

// Goes over the members twice: first to find the tag, then to read the payload in input order. A
// missing, repeated or unknown tag is thus reported before any payload fault, even one that stands
// earlier. `index_allowed` separates a kind inside a node from one standing alone.
Result<NodeKind, json::Error> read_kind_entries(const Content& content, bool index_allowed) {
  Error error;
  std::optional<NodeKindTag> tag;
  std::vector<std::size_t> payload;
  for (std::size_t m = 0; m < content.elements.size(); ++m) {
    if (content.keys[m] == "kind") {
      if (tag) {
        fail(error, json::duplicate_field_fault("kind"));
        return tavelu::fail(std::move(error));
      }
      NodeKindTag read{};
      if (!read_kind_tag(content.elements[m], read, error, index_allowed)) return tavelu::fail(std::move(error));
      tag = read;
    } else {
      // Remembers positions instead of copying content, so the second pass can reach both the key
      // and its value in their original order.
      payload.push_back(m);
    }
  }
  if (!tag) {
    fail(error, json::missing_field_fault("kind"));
    return tavelu::fail(std::move(error));
  }
  NodeKind kind = empty_kind(*tag);
  const auto fields = kind_fields(*tag);
  // Kinds without fields ignore whatever else the object holds.
  if (fields.empty()) return kind;
  // Two bits are enough for the longest list that kind_fields returns.
  std::bitset<2> seen;
  for (const std::size_t m : payload) {
    const std::string& key = content.keys[m];
    // fields.size() means that no name matched; a found index is smaller. An unknown key is a
    // fault for kinds with fields, which is how a misspelled member of the node itself is caught
    // too.
    std::size_t index = fields.size();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i] == key) index = i;
    }
    if (index == fields.size()) {
      fail(error, json::unknown_field_fault(key, fields));
      return tavelu::fail(std::move(error));
    }
    // Repeats can come from text, where the node reader buffers each member as it stands. They are
    // refused before the second value is read.
    if (seen[index]) {
      fail(error, json::duplicate_field_fault(fields[index]));
      return tavelu::fail(std::move(error));
    }
    seen[index] = true;
    if (!read_kind_field(kind, index, content.elements[m], error)) return tavelu::fail(std::move(error));
  }
  // Runs after all given members have been read, so a wrong value is reported ahead of a missing
  // one. With several missing, the first in declaration order is named: a bare filter kind reports
  // "filter", not "amount".
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!seen[i]) {
      fail(error, json::missing_field_fault(fields[i]));
      return tavelu::fail(std::move(error));
    }
  }
  return kind;
}

}  // namespace

// For a kind that stands inside a node, where the tag may also be given as an index. Both node
// readers end here.
Result<NodeKind, json::Error> read_node_kind_from_content(const NodeKindContent& content) {
  return read_kind_entries(content, true);
}

// For a kind standing alone: an object or the positional array, each with the tag as a name. Any
// other type is refused before a tag is looked for.
Result<NodeKind, json::Error> deserialize_node_kind(const json::Value& value) {
  if (value.is_object()) return read_kind_entries(json::content_of(value), false);
  if (value.is_array()) return kind_from_array(json::content_of(value).elements);
  Error error;
  fail(error, json::invalid_type_fault(json::found_name(value), "internally tagged enum NodeKind"));
  return tavelu::fail(std::move(error));
}

// Converts the tree to content so that one endpoint, or one parameter record in the functions
// below, passes through the very reader that node payloads use. The accepted input and the fault
// texts are then the same in both places.
Result<std::uint8_t, json::Error> read_levels_endpoint(const json::Value& value) {
  return read_whole<std::uint8_t>(json::content_of(value), read_endpoint);
}

Result<Levels, json::Error> read_levels_from_value(const json::Value& value) {
  return read_whole<Levels>(json::content_of(value), read_levels);
}

Result<Curves, json::Error> read_curves_from_value(const json::Value& value) {
  return read_whole<Curves>(json::content_of(value), read_curves);
}

Result<Hsl, json::Error> read_hsl_from_value(const json::Value& value) {
  return read_whole<Hsl>(json::content_of(value), read_hsl);
}

Result<Quantization, json::Error> read_quantization_from_value(const json::Value& value) {
  return read_whole<Quantization>(json::content_of(value), read_quantization);
}

// Works on the tree directly, without turning the whole list into content first; read_node
// converts just the members that belong to the kind.
Result<std::vector<Node>, json::Error> read_compositing_nodes_from_value(const json::Value& value) {
  return read_whole<std::vector<Node>>(value, read_nodes);
}

Result<std::vector<Edge>, json::Error> read_compositing_edges_from_value(const json::Value& value) {
  return read_whole<std::vector<Edge>>(value, read_edges);
}

// Each layer becomes an array of three and not an object, for example true, 255 and a blend mode
// name. The readers go by position, so this order is part of the format.
json::Value composition_layers_to_value(std::span<const LayerComposition> layers) {
  Value list = Value::array();
  for (const LayerComposition& layer : layers) {
    Value entry = Value::array();
    entry.push_back(layer.visible != 0);
    entry.push_back(unsigned_value(layer.opacity));
    entry.push_back(std::string(layer_blend_name(layer)));
    list.push_back(std::move(entry));
  }
  return list;
}

Result<std::vector<LayerComposition>, json::Error> read_composition_layers_from_value(const json::Value& value) {
  // The vector comes empty from read_whole, so the layers can be appended without clearing it. At
  // the first bad entry the whole list is given up.
  return read_whole<std::vector<LayerComposition>>(value, [](const Value& input, auto& out, Error& error) {
    return json::tree::read_list(input, error, [&](const Value& element) {
      LayerComposition layer;
      if (!read_layer_entry(element, layer, error)) return false;
      out.push_back(layer);
      return true;
    });
  });
}

Result<Graph, json::Error> read_compositing_graph_from_value(const json::Value& value) {
  return read_whole<Graph>(value, [](const Value& input, Graph& out, Error& error) {
    // The positions are those of graph_fields. Position 1 may never come, in which case `linked`
    // keeps the value of a default Graph.
    return json::tree::read_record(input, graph_shape, error, [&](std::size_t field, const Value& member) {
      switch (field) {
        case 0: return json::tree::read_bool(member, out.enabled, error);
        case 1: return json::tree::read_bool(member, out.linked, error);
        case 2: return read_nodes(member, out.nodes, error);
        default: return read_edges(member, out.edges, error);
      }
    });
  });
}

// ---- Public: compact text ---------------------------------------------------------

void write_blend_mode_name_text(BlendMode mode, std::string& out) {
  json::append_string(out, blend_mode_name(mode));
}

// Follows levels_to_json member for member, including the condition on "channels", which stands
// last here because the calls set the order.
void write_levels_text(const Levels& levels, std::string& out) {
  json::ObjectWriter object(out);
  write_range_text(object, levels.input_black, levels.input_white, levels.gamma, levels.output_black,
                   levels.output_white);
  if (!levels_channels_are_identity(levels)) {
    // The channel writer has its own object inside the levels object. Each range is written
    // completely before the next key is asked for, and this writer is closed before the outer one.
    json::ObjectWriter channels(object.key("channels"));
    write_levels_range_text(levels.channels.red, channels.key("red"));
    write_levels_range_text(levels.channels.green, channels.key("green"));
    write_levels_range_text(levels.channels.blue, channels.key("blue"));
    channels.close();
  }
  object.close();
}

void write_curves_text(const Curves& curves, std::string& out) {
  json::ObjectWriter object(out);
  write_curve_text(curves.master, object.key("master"));
  write_curve_text(curves.red, object.key("red"));
  write_curve_text(curves.green, object.key("green"));
  write_curve_text(curves.blue, object.key("blue"));
  object.close();
}

void write_hsl_text(const Hsl& hsl, std::string& out) {
  json::ObjectWriter object(out);
  object.add_f64("hue", hsl.hue);
  object.add_f64("saturation", hsl.saturation);
  object.add_f64("lightness", hsl.lightness);
  object.close();
}

// The members go out in the order of quantization_fields, and the effect's number must lie within
// effect_names.
void write_quantization_text(const Quantization& quantization, std::string& out) {
  json::ObjectWriter object(out);
  object.add_string("effect", effect_names[static_cast<std::uint32_t>(quantization.effect)]);
  object.add_unsigned("value", quantization.value);
  object.close();
}

// The calls follow graph_fields, so the text has its keys in declaration order. An empty graph
// still gets both arrays, as the reader requires them.
void write_compositing_graph_text(const Graph& graph, std::string& out) {
  json::ObjectWriter object(out);
  object.add_bool("enabled", graph.enabled);
  if (graph.linked) object.add_bool("linked", true);
  json::ArrayWriter nodes(object.key("nodes"));
  for (const Node& node : graph.nodes) write_node_text(node, nodes.element());
  // The node array is closed before "edges" is asked for; both writers append to the same text, so
  // the next key would otherwise land inside the array.
  nodes.close();
  json::ArrayWriter edges(object.key("edges"));
  for (const Edge& edge : graph.edges) {
    json::ObjectWriter entry(edges.element());
    entry.add_unsigned("from", edge.from);
    entry.add_unsigned("to", edge.to);
    entry.add_unsigned("input", edge.input);
    entry.close();
  }
  edges.close();
  object.close();
}

bool deserialize_compositing_nodes(json::TextReader& reader, std::vector<Node>& out) {
  // Collected in a local list and moved out on success, so the caller's vector keeps its old
  // content when any node fails. The edge, layer and graph readers below do the same.
  std::vector<Node> nodes;
  const bool ok = reader.read_list([&] {
    Node node;
    if (!read_text_node(reader, node)) return false;
    nodes.push_back(std::move(node));
    return true;
  });
  if (ok) out = std::move(nodes);
  return ok;
}

bool deserialize_compositing_edges(json::TextReader& reader, std::vector<Edge>& out) {
  std::vector<Edge> edges;
  const bool ok = reader.read_list([&] {
    Edge edge;
    if (!read_text_edge(reader, edge)) return false;
    edges.push_back(edge);
    return true;
  });
  if (ok) out = std::move(edges);
  return ok;
}

// The text form of the same triples as composition_layers_to_value. An entry's writer is closed
// before the list asks for its next element.
void write_composition_layers_text(std::span<const LayerComposition> layers, std::string& out) {
  json::ArrayWriter list(out);
  for (const LayerComposition& layer : layers) {
    json::ArrayWriter entry(list.element());
    entry.add_bool(layer.visible != 0);
    entry.add_unsigned(layer.opacity);
    entry.add_string(layer_blend_name(layer));
    entry.close();
  }
  list.close();
}

bool deserialize_composition_layers(json::TextReader& reader, std::vector<LayerComposition>& out) {
  std::vector<LayerComposition> layers;
  const bool ok = reader.read_list([&] {
    LayerComposition layer;
    if (!read_text_layer_entry(reader, layer)) return false;
    layers.push_back(layer);
    return true;
  });
  if (ok) out = std::move(layers);
  return ok;
}

bool deserialize_compositing_graph(json::TextReader& reader, Graph& out) {
  // The nodes may already be read when a fault turns up in the edges, so everything goes into this
  // local graph first and the caller's graph is replaced in one move.
  Graph graph;
  const bool ok = reader.read_record(graph_shape, [&](std::size_t field) {
    switch (field) {
      case 0: return reader.read_bool(graph.enabled);
      case 1: return reader.read_bool(graph.linked);
      case 2: return deserialize_compositing_nodes(reader, graph.nodes);
      default: return deserialize_compositing_edges(reader, graph.edges);
    }
  });
  if (ok) out = std::move(graph);
  return ok;
}

Result<Graph, json::Error> read_compositing_graph_text(std::string_view text) {
  json::TextReader reader(text);
  Graph graph;
  // finish() refuses anything that follows the graph. It is skipped when the graph itself failed,
  // so the error taken from the reader is that first fault.
  if (!deserialize_compositing_graph(reader, graph) || !reader.finish()) return tavelu::fail(reader.take_error());
  return graph;
}

}  // namespace tavelu::engine
