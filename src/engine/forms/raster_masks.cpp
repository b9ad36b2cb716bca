/*
 * Maps mask owners, paint targets and the mask state around them to and from JSON. Owners and
 * targets are both enumerations tagged by "kind", so one table-driven shape reads and writes them
 * as a plain pair of variant index and id, and a thin typed codec converts that pair to the
 * engine's type. The field tables of the mask metadata and mask state then use those typed codecs
 * like any other. The name tables are indexed by enumerator value, so their order must follow the
 * enumerations.
 */
#include "engine/forms/raster_masks.h"

#include <array>
#include <string>

#include "common/json/tagged.h"
#include "engine/forms/detail/definitions.h"

namespace tavelu::engine {
namespace {

using json::Content;
using json::Error;

constexpr std::array<std::string_view, 3> owner_names = {"layer", "group", "adjustment"};
// Spelled for fault texts only, as in "variant MaskOwner::Group"; the names above are what stands
// in the JSON.
constexpr std::array<std::string_view, 3> owner_types = {"Layer", "Group", "Adjustment"};
constexpr std::array<std::string_view, 2> target_names = {"layer_pixels", "mask"};
constexpr std::array<std::string_view, 2> target_types = {"LayerPixels", "Mask"};
constexpr std::array<std::string_view, 1> id_field = {"id"};

// An enumeration tagged by "kind" (common/json/tagged.h) whose variants hold
// an id or nothing.
struct TaggedVariant {
  // The index selects from the name tables and tells whether the id counts; for a variant without
  // an id, the id stays 0 on reading and is not written.
  std::size_t index = 0;
  std::uint64_t id = 0;
};

struct TaggedShape {
  std::string_view name;  // the enumeration
  std::span<const std::string_view> names;
  std::span<const std::string_view> types;
  // Tells whether a variant carries an id. A plain function pointer is enough, since the lambdas
  // given below capture nothing, and it keeps the shapes constexpr.
  bool (*has_id)(std::size_t variant);

  std::string expectation() const { return "internally tagged enum " + std::string(name); }

  // The variant's fields from the buffered members (an object or the array
  // of elements after the tag).
  bool read_fields(const Content& rest, TaggedVariant& out, Error& error) const {
    // The index must be set before this call, since it decides whether an id is expected. For
    // "mask", {"kind":"mask","id":7} leaves the member "id" and ["mask",7] leaves the single
    // element 7; both give id 7.
    const bool id = has_id(out.index);
    if (rest.kind == Content::Kind::object) {
      // A variant without an id accepts the object form whatever other members it holds, whereas
      // the array form below refuses extra elements.
      if (!id) return true;
      bool seen = false;
      // Keys and elements run in parallel, so one index serves both. Members are judged in the
      // order they stand, so an unknown or repeated key is reported before a missing "id" is.
      for (std::size_t m = 0; m < rest.elements.size(); ++m) {
        if (rest.keys[m] != "id") return json::tree::fail(error, json::unknown_field_fault(rest.keys[m], id_field));
        if (seen) return json::tree::fail(error, json::duplicate_field_fault("id"));
        seen = true;
        if (!json::tree::read_unsigned(rest.elements[m], out.id, json::kU64, error)) return false;
      }
      return seen || json::tree::fail(error, json::missing_field_fault("id"));
    }
    const std::size_t given = rest.elements.size();
    if (!id) return given == 0 || json::tree::fail(error, json::too_many_elements_fault(given, 0));
    // ["mask"] comes here with nothing after the tag, and the fault names the variant,
    // "PaintTarget::Mask", and the one element it expected.
    if (given == 0) {
      const std::string variant = "variant " + std::string(name) + "::" + std::string(types[out.index]);
      return json::tree::fail(error, json::invalid_length_fault(0, json::positional_expectation(variant, 1)));
    }
    // The id is read before the length is judged: in ["mask","a",9] the bad id is reported, and in
    // ["mask",7,9] the surplus, as 2 given where 1 was expected.
    if (!json::tree::read_unsigned(rest.elements[0], out.id, json::kU64, error)) return false;
    return given == 1 || json::tree::fail(error, json::too_many_elements_fault(given, 1));
  }

  template <typename E>
  bool write(E& emitter, const TaggedVariant& variant) const {
    // The name table is indexed without a range check, so the index must come from one of the
    // enumerators it lists.
    if (!emitter.begin_object() || !emitter.key("kind") || !emitter.string(names[variant.index])) return false;
    if (has_id(variant.index) && !(emitter.key("id") && emitter.unsigned_integer(variant.id))) return false;
    return emitter.end_object();
  }

  bool read(json::TextReader& reader, TaggedVariant& out) const {
    json::Tagged tagged;
    if (!json::read_tagged(reader, expectation(), names, tagged)) return false;
    // The fields are read once the whole value stands; their faults take
    // the position of the record around it.
    out.index = tagged.index;
    // The buffered members are read by the tree functions, which report into an Error of their
    // own; only its description is passed on to the reader.
    Error error;
    return read_fields(tagged.rest, out, error) || reader.fail(std::move(error.description));
  }

  template <typename Node>
  bool read(const Node& node, TaggedVariant& out, Error& error) const {
    json::Tagged tagged;
    if (!json::read_tagged(node, expectation(), names, tagged, error)) return false;
    out.index = tagged.index;
    return read_fields(tagged.rest, out, error);
  }
};

constexpr TaggedShape owner_shape{"MaskOwner", owner_names, owner_types, [](std::size_t) { return true; }};
// Only index 1, "mask", carries an id; "layer_pixels" stands alone.
constexpr TaggedShape target_shape{"PaintTarget", target_names, target_types,
                                   [](std::size_t variant) { return variant == 1; }};

// Adapts a shape to one engine type through two conversion functions. Reading goes into a local
// variant, so a failed read does not touch the output even when the index was already set. The
// shape is held by reference and so has to outlive the codec, as the namespace-level constants
// here do.
template <typename T>
struct TaggedCodec {
  const TaggedShape& shape;
  TaggedVariant (*to)(const T&);
  T (*from)(const TaggedVariant&);

  template <typename E>
  bool write(E& emitter, const T& value) const { return shape.write(emitter, to(value)); }
  bool read(json::TextReader& reader, T& out) const {
    TaggedVariant variant;
    if (!shape.read(reader, variant)) return false;
    out = from(variant);
    return true;
  }
  template <typename Node>
  bool read(const Node& node, T& out, Error& error) const {
    TaggedVariant variant;
    if (!shape.read(node, variant, error)) return false;
    out = from(variant);
    return true;
  }
};

// Kind and index are cast straight into each other: {"kind":"group","id":5} gives index 1, then
// the owner kind with value 1 and id 5.
constexpr TaggedCodec<MaskOwner> mask_owner{
    owner_shape,
    [](const MaskOwner& owner) { return TaggedVariant{static_cast<std::size_t>(owner.kind), owner.id}; },
    [](const TaggedVariant& variant) { return MaskOwner{static_cast<MaskOwnerKind>(variant.index), variant.id}; }};
constexpr TaggedCodec<PaintTarget> paint_target{
    target_shape,
    [](const PaintTarget& target) { return TaggedVariant{static_cast<std::size_t>(target.kind), target.mask_id}; },
    [](const TaggedVariant& variant) {
      // "layer_pixels" becomes a default-constructed target, so spelling it out reads the same as
      // leaving the field away.
      return variant.index == 1 ? PaintTarget::mask(variant.id) : PaintTarget{};
    }};

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {
using engine::MaskMetadata;
using engine::MaskState;

// "id" and "owner" are required. The others are omitted when they equal the record's own defaults,
// so changing a default in MaskMetadata changes what already written text means.
template <>
struct Form<MaskMetadata> {
  static constexpr std::string_view name = "MaskMetadata";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("id", &MaskMetadata::id, codec::u64), field("owner", &MaskMetadata::owner, engine::mask_owner),
      field("enabled", &MaskMetadata::enabled, codec::boolean, FieldRule::defaulted, Omit::when_default),
      field("linked", &MaskMetadata::linked, codec::boolean, FieldRule::defaulted, Omit::when_default),
      field("density", &MaskMetadata::density, codec::u8, FieldRule::defaulted, Omit::when_default),
      field("feather_radius_px", &MaskMetadata::feather_radius_px, codec::u16, FieldRule::defaulted,
            Omit::when_default)};
};

template <>
struct Form<MaskState> {
  static constexpr std::string_view name = "MaskState";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("version", &MaskState::version, codec::u32),
      field("items", &MaskState::items, codec::list(codec::nested<MaskMetadata>)),
      field("next_id", &MaskState::next_id, codec::u64),
      // The active layer's pixels are left out.
      field("target", &MaskState::target, engine::paint_target, FieldRule::defaulted, Omit::when_default)};
};

}  // namespace tavelu::json

namespace tavelu::engine {

TAVELU_FORM_DEFINITIONS(MaskState, json::codec::nested<MaskState>)
TAVELU_FORM_DEFINITIONS(MaskItems, json::codec::list(json::codec::nested<MaskMetadata>))
TAVELU_FORM_DEFINITIONS(MaskOwner, mask_owner)
TAVELU_FORM_DEFINITIONS(PaintTarget, paint_target)

}  // namespace tavelu::engine
