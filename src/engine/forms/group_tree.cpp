/*
 * Maps the group tree's records to JSON through one constexpr field table per type, which pairs
 * each key with a member and the codec for its value. The tree is stored flat: roots and group
 * children hold kind-and-id references, while groups and adjustments sit in lists of their own.
 * Tables of inner types come before those that nest them, and the definitions at the end, which
 * put the tables to use, come after them all.
 */
#include "engine/forms/group_tree.h"

#include <array>

#include "engine/forms/adjustments.h"
#include "engine/forms/detail/definitions.h"
#include "engine/graph/blend_mode.h"
#include "engine/graph/filter_kind.h"

namespace tavelu::engine {
namespace {

// These arrays hold names alone, so position is the only tie to an enumerator: "group" is at index
// 1 and has to stay there while the enumerator's value is 1. Reordering entries changes the
// meaning of stored documents.
constexpr std::array<std::string_view, 3> item_kind_names = {"layer", "group", "adjustment"};
constexpr std::array<std::string_view, 2> compositing_names = {"isolated", "pass_through"};

// Modes and filters are held as their ids.
constexpr auto blend_mode_by_id = json::codec::enumeration<std::uint32_t>(blend_mode_names);
constexpr auto filter_by_id = json::codec::enumeration<std::uint32_t>(filter_kind_names);

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {
using engine::Adjustment;
using engine::AdjustmentBody;
using engine::Group;
using engine::GroupItem;
using engine::GroupTree;

template <>
struct Form<GroupItem> {
  static constexpr std::string_view name = "GroupItem";
  // A key missing from the table is refused rather than dropped, so a new member needs its field
  // here before input carrying it can be read.
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("kind", &GroupItem::kind, codec::enumeration<engine::GroupItemKind>(engine::item_kind_names)),
      field("id", &GroupItem::id, codec::u64)};
};

// Nesting doesn't deepen the JSON. With group 7 inside group 3, the children of 3 hold
// {"kind":"group","id":7}, and the record of 7 stands beside that of 3 in the tree's groups list.
template <>
struct Form<Group> {
  static constexpr std::string_view name = "Group";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("id", &Group::id, codec::u64),
      field("name", &Group::name, codec::string),
      field("visible", &Group::visible, codec::boolean),
      field("opacity", &Group::opacity, codec::u8),
      field("blend_mode", &Group::blend_mode, engine::blend_mode_by_id),
      // Isolated is left out.
      field("compositing", &Group::compositing,
            codec::enumeration<engine::GroupCompositing>(engine::compositing_names), FieldRule::defaulted,
            Omit::when_default),
      field("children", &Group::children, codec::list(codec::nested<GroupItem>))};
};

template <>
struct Form<Adjustment> {
  static constexpr std::string_view name = "Adjustment";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Joins two member pointers, so fields held in the inner body are written beside "id" at one
  // level, with no "body" key.
  template <auto Member>
  static constexpr auto body = member_of<&Adjustment::body, Member>;
  static constexpr auto fields = std::tuple{
      field("id", &Adjustment::id, codec::u64),
      field("name", body<&AdjustmentBody::name>, codec::string),
      field("visible", body<&AdjustmentBody::visible>, codec::boolean),
      field("opacity", body<&AdjustmentBody::opacity>, codec::u8),
      field("node_type", body<&AdjustmentBody::node_type>, codec::string),
      field("filter", body<&AdjustmentBody::filter>, engine::filter_by_id),
      field("amount", body<&AdjustmentBody::amount>, codec::f32),
      field("levels", body<&AdjustmentBody::levels>, codec::optional(engine::form_of<engine::Levels>),
            FieldRule::defaulted, Omit::when_default),
      field("curves", body<&AdjustmentBody::curves>, codec::optional(engine::form_of<engine::Curves>),
            FieldRule::defaulted, Omit::when_default),
      field("hsl", body<&AdjustmentBody::hsl>, codec::optional(engine::form_of<engine::Hsl>), FieldRule::defaulted,
            Omit::when_default),
      field("quantization", body<&AdjustmentBody::quantization>,
            codec::optional(engine::form_of<engine::Quantization>), FieldRule::defaulted, Omit::when_default),
      // An empty list is written: it binds the adjustment to no layer.
      field("target_layer_ids", body<&AdjustmentBody::target_layer_ids>, codec::optional(codec::list(codec::u64)),
            FieldRule::defaulted, Omit::when_default)};
};

template <>
struct Form<GroupTree> {
  static constexpr std::string_view name = "GroupTree";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // A tree whose last two members hold their defaults is written with version, roots and groups
  // only. Omission on writing relies on the defaulted rule on reading; without it that output
  // couldn't be read back.
  static constexpr auto fields = std::tuple{
      field("version", &GroupTree::version, codec::u32),
      field("roots", &GroupTree::roots, codec::list(codec::nested<GroupItem>)),
      field("groups", &GroupTree::groups, codec::list(codec::nested<Group>)),
      field("adjustments", &GroupTree::adjustments, codec::list(codec::nested<Adjustment>), FieldRule::defaulted,
            Omit::when_default),
      field("next_adjustment_id", &GroupTree::next_adjustment_id, codec::u64, FieldRule::defaulted,
            Omit::when_default)};
};

}  // namespace tavelu::json

namespace tavelu::engine {

// These match the header's declarations one for one. Group has no entry of its own, as it is
// reached through the tree.
TAVELU_FORM_DEFINITIONS(GroupTree, json::codec::nested<GroupTree>)
TAVELU_FORM_DEFINITIONS(OptionalGroupTree, json::codec::optional(json::codec::nested<GroupTree>))
TAVELU_FORM_DEFINITIONS(GroupItem, json::codec::nested<GroupItem>)
TAVELU_FORM_DEFINITIONS(GroupItems, json::codec::list(json::codec::nested<GroupItem>))
TAVELU_FORM_DEFINITIONS(Adjustments, json::codec::list(json::codec::nested<Adjustment>))
TAVELU_FORM_DEFINITIONS(GroupCompositing, json::codec::enumeration<GroupCompositing>(compositing_names))

}  // namespace tavelu::engine
