/*
 * Builds the schemas of two node graphs that look alike but connect differently. Workflow edges
 * name a port by text at both ends, whereas compositing edges carry just a numbered input at the
 * receiving node. The schemas check the shape of nodes and edges one at a time; that an edge
 * refers to an existing node, or that ids are unique, is beyond them and is the graph reader's
 * concern.
 */
#include "plugins/compositing/graph_schemas.h"

#include "common/json_schema.h"
#include "engine/graph/blend_mode.h"
#include "plugins/adjustments/parameter_schemas.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

namespace {

// Node ids of both graphs start at 0, unlike document identities.
Value node_id() { return schema::parent_identity(); }

// Equal minimum and maximum lengths make this exactly a pair, such as [120.5, -40]. Fractions and
// negative coordinates are allowed.
Value position() {
  return schema::array(schema::number({.minimum = -1000000, .maximum = 1000000}), {.min_items = 2, .max_items = 2});
}

}  // namespace

Value workflow_schema() {
  // The parameters member is open and optional, because its content depends on the node type,
  // which is itself a free string here.
  Value node = schema::object(schema::properties({
                                  {"id", node_id()},
                                  {"type", schema::string()},
                                  {"position", position()},
                                  {"parameters", schema::any_object()},
                              }),
                              {"id", "type", "position"});
  Value edge = schema::object(schema::properties({
                                  {"from", node_id()},
                                  {"to", node_id()},
                                  {"input", schema::string()},
                                  {"output", schema::string()},
                              }),
                              {"from", "output", "to", "input"});
  // An enum with the single value 1 pins the format version, so a document with version 2 fails at
  // the schema.
  Value version = schema::integer();
  version["enum"] = Value::array({1});
  return schema::object(schema::properties({
                            {"version", std::move(version)},
                            {"nodes", schema::array(std::move(node), {.max_items = 128})},
                            {"edges", schema::array(std::move(edge), {.max_items = 512})},
                        }),
                        {"version", "nodes", "edges"});
}

Value graph_schema() {
  // The filter and blend names come from the code that defines them instead of a list typed here,
  // so a new name is published without an edit to this function. The enum is attached to a plain
  // string schema because the names arrive as a ready JSON array.
  Value filter = schema::string();
  filter["enum"] = filter_kind_names_json();
  Value mode = schema::string();
  mode["enum"] = blend_mode_names_json();
  // Just id, position and kind are required, since a field needed by one kind has no meaning for
  // another: an opacity says nothing on an output node. A new kind has to be added to this list
  // before a graph using it can pass.
  Value node = schema::object(
      schema::properties({
          {"node_type", schema::string()},
          {"id", node_id()},
          {"position", position()},
          {"kind", schema::string_enum({"layer", "filter", "levels", "curves", "hsl", "quantization", "blend", "mix",
                                        "output", "transparent", "mask_source", "apply_mask", "masked_mix"})},
          {"index", schema::integer({.minimum = 0, .maximum = 15})},
          {"parameters", levels_with_channels_schema()},
          {"curves", curves_schema()},
          {"hsl", hsl_parameters_schema()},
          {"quantization", quantization_schema()},
          {"mask_id", schema::identity()},
          {"filter", std::move(filter)},
          {"amount", schema::number({.minimum = -1, .maximum = 1})},
          {"mode", std::move(mode)},
          {"opacity", schema::number({.minimum = 0, .maximum = 1})},
      }),
      {"id", "position", "kind"});
  Value edge = schema::object(schema::properties({
                                  {"from", node_id()},
                                  {"to", node_id()},
                                  {"input", schema::integer({.minimum = 0, .maximum = 2})},
                              }),
                              {"from", "to", "input"});
  // The edge limit follows from the node limit: 64 nodes with inputs 0 to 2 have 64 * 3 = 192
  // inputs, one edge for each. Raising one limit calls for raising the other. A graph without
  // linked counts as not linked.
  return schema::object(
      schema::properties({
          {"enabled", schema::boolean()},
          {"linked", schema::boolean({.default_value = false,
                                      .description = "A validated layer-stack chain; structural layer edits keep "
                                                     "its branches synchronized"})},
          {"nodes", schema::array(std::move(node), {.max_items = 64})},
          {"edges", schema::array(std::move(edge), {.max_items = 192})},
      }),
      {"enabled", "nodes", "edges"});
}

Value blend_mode_names_json() { return schema::string_array(engine::blend_mode_names()); }

}  // namespace tavelu::plugins
