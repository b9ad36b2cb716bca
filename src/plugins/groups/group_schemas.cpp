/*
 * Builds the argument schemas for group commands and the layer filter. groups_schema picks a form
 * by operation and assembles it from small helpers, so a group name, a stack entry or a lone group
 * id looks the same wherever it is used. Each call builds a new value and nothing is cached. Rules
 * that need the document itself, such as whether a group can be merged, appear only as description
 * text.
 */
#include "plugins/groups/group_schemas.h"

#include "common/json_schema.h"
#include "engine/graph/blend_mode.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

namespace {

// Attached to group_id, the command's single argument, so this is where a caller learns what is
// lost and what survives.
constexpr std::string_view ungroup_description =
    "Lift the children of a group without its own mask. Child masks and shared target bindings survive. Group "
    "appearance is removed and affect-below adjustments use the new parent backdrop.";
// States the conditions a schema cannot test, as they depend on the group's content and on its
// compositing mode.
constexpr std::string_view merge_description =
    "Nonempty isolated group to bake, including hidden descendants and nested Pass Through groups. A Pass Through "
    "target depends on the external backdrop and rejects this command. The fresh raster retains this group's own "
    "name, visibility, opacity and blend mode; pixel/alpha-locked descendants reject the operation. Requires an "
    "idle contact.";

// The 512-byte name rule is the handler's: schema lengths count characters.
Value group_name_schema() {
  // A length limit would not do the same job: 200 characters of three bytes each are 600 bytes,
  // yet would pass a limit of 512 characters.
  return schema::string({.description = "An artist-owned, single-line name, at most 512 UTF-8 bytes."});
}

// Wraps a ready identity schema, with or without a description, as the one required argument.
Value group_id_only(Value group_id) {
  return schema::object(schema::properties({{"group_id", std::move(group_id)}}), {"group_id"});
}

}  // namespace

// Chooses the form by operation; cases without special needs end in the default.
Value groups_schema(Operation operation) {
  switch (operation) {
    case Operation::group_query:
      return layer_query_filter_schema();
    case Operation::group_create:
      // Only members is required. The list has an upper limit of 32 but no lower one, so the
      // schema also admits an empty list.
      return schema::object(schema::properties({
                                {"members", schema::array(stack_entry_schema(), {.max_items = 32})},
                                {"name", group_name_schema()},
                                {"parent_id", schema::parent_identity()},
                            }),
                            {"members"});
    case Operation::group_create_selected:
      // The name is optional and no members are taken, since the selection supplies them.
      return schema::object(schema::properties({{"name", group_name_schema()}}), {});
    case Operation::group_properties:
      // Only the id is required, so a call can change one property and leave the rest out. The
      // blend mode names come from the engine's list, which keeps the accepted values in step with
      // it.
      return schema::object(
          schema::properties({
              {"group_id", schema::identity()},
              {"name", group_name_schema()},
              {"visible", schema::boolean()},
              {"opacity", schema::number({.minimum = 0, .maximum = 1})},
              {"blend_mode", schema::string_enum_from(engine::blend_mode_names())},
              {"compositing",
               schema::string_enum({"isolated", "pass_through"},
                                   {.description = "Isolated blends children independently; Pass Through blends "
                                                   "children against the parent backdrop then mixes the group "
                                                   "result once. Retains blend_mode for later isolated use."})},
          }),
          {"group_id"});
    case Operation::group_move:
      // Unlike in group_create, the parent must be given and the list cannot be empty. The index
      // counts the siblings left after removal: with A, B, C, D from bottom to top, moving A
      // between C and D takes index 2, because B is 0 and C is 1.
      return schema::object(
          schema::properties({
              {"items", schema::array(stack_entry_schema(), {.min_items = 1, .max_items = 32})},
              {"parent_id", schema::parent_identity()},
              {"index", schema::integer({.minimum = 0,
                                         .maximum = 47,
                                         .description = "Bottom-to-top sibling slot after removing all moved "
                                                        "entries."})},
          }),
          {"items", "parent_id", "index"});
    case Operation::group_ungroup:
      return group_id_only(schema::described(schema::identity(), ungroup_description));
    case Operation::group_ungroup_parent:
      return schema::empty_object();
    case Operation::group_merge:
      return group_id_only(schema::described(schema::identity(), merge_description));
    // A new group operation that takes more than an id needs its own case, or it will silently get
    // this form.
    default:
      return group_id_only(schema::identity());
  }
}

// Nested as the item type in both group_create and group_move, so a kind added here is admitted by
// both.
Value stack_entry_schema() {
  return schema::object(schema::properties({
                            {"kind", schema::string_enum({"layer", "group", "adjustment"})},
                            {"id", schema::identity()},
                        }),
                        {"kind", "id"});
}

Value layer_query_filter_schema() {
  // No filter is required, so an empty object is valid. A visible layer inside a hidden group
  // matches visible true but effective_visible false.
  return schema::object(
      schema::properties({
          {"query", schema::string({.description = "Case-insensitive Unicode substring of public layer names; at "
                                                   "most 512 UTF-8 bytes, no control characters."})},
          {"color_label",
           schema::string_enum({"none", "red", "orange", "yellow", "green", "blue", "violet", "gray"})},
          {"visible", schema::boolean()},
          {"locked", schema::boolean({.description = "Any transparency, pixel or position lock. All supplied "
                                                     "filters are combined with AND."})},
          {"alpha_locked", schema::boolean()},
          {"pixel_locked", schema::boolean()},
          {"position_locked", schema::boolean()},
          {"selected", schema::boolean({.description = "Matches membership in the current layer selection, "
                                                       "independently of the active painting layer."})},
          {"effective_visible", schema::boolean({.description = "Visibility after applying all ancestor group "
                                                                "visibility flags; local visibility is preserved "
                                                                "separately."})},
      }),
      {});
}

}  // namespace tavelu::plugins
