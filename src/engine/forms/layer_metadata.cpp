/*
 * Ties layer metadata records to JSON through constexpr field tables, which the definitions at the
 * end turn into the operations the header declares. The link set's form stands before the layer's
 * because the layer's table nests it. The colour label codec sits in the engine namespace, where
 * both the layer's table and the label's own definition use it.
 */
#include "engine/forms/layer_metadata.h"

#include <array>

#include "engine/forms/detail/definitions.h"

namespace tavelu::engine {
namespace {

// The position of a name is the numeric value of its label, so value 3 is "yellow". Reordering the
// names would change what stored text means.
constexpr std::array<std::string_view, 8> color_label_names = {"none", "red",  "orange", "yellow",
                                                               "green", "blue", "violet", "gray"};
constexpr auto color_label = json::codec::enumeration<ColorLabel>(color_label_names);

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {
using engine::LayerLinks;
using engine::LayerRecord;

template <>
struct Form<LayerLinks> {
  static constexpr std::string_view name = "LayerLinks";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{field("version", &LayerLinks::version, codec::u32),
                                            field("layer_ids", &LayerLinks::layer_ids, codec::list(codec::u64))};
};

// An absent defaulted field is accepted on reading, which is what lets the writer leave it out;
// the two settings have to stay paired. Only "id" and "name" must be present.
template <>
struct Form<LayerRecord> {
  static constexpr std::string_view name = "LayerMetadata";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("id", &LayerRecord::id, codec::u64), field("name", &LayerRecord::name, codec::string),
      field("alpha_locked", &LayerRecord::alpha_locked, codec::boolean, FieldRule::defaulted, Omit::when_default),
      field("pixel_locked", &LayerRecord::pixel_locked, codec::boolean, FieldRule::defaulted, Omit::when_default),
      field("position_locked", &LayerRecord::position_locked, codec::boolean, FieldRule::defaulted,
            Omit::when_default),
      field("color_label", &LayerRecord::color_label, engine::color_label, FieldRule::defaulted, Omit::when_default),
      field("links", &LayerRecord::links, codec::optional(codec::nested<LayerLinks>), FieldRule::defaulted,
            Omit::when_default)};
};

}  // namespace tavelu::json

namespace tavelu::engine {

TAVELU_FORM_DEFINITIONS(LayerRecord, json::codec::nested<LayerRecord>)
TAVELU_FORM_DEFINITIONS(LayerMetadataList, json::codec::list(json::codec::nested<LayerRecord>))
TAVELU_FORM_DEFINITIONS(OptionalLayerLinks, json::codec::optional(json::codec::nested<LayerLinks>))
TAVELU_FORM_DEFINITIONS(ColorLabel, color_label)

}  // namespace tavelu::engine
