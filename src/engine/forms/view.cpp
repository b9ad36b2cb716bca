/*
 * Builds the JSON operations of the canvas view from a field tuple, and those of the tool kind
 * from its table of names.
 */
#include "engine/forms/view.h"

#include "engine/forms/detail/definitions.h"

namespace tavelu::engine {
namespace {

constexpr auto tool_kind = json::codec::enumeration<ToolKind>(tool_kind_names);

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {
using engine::View;

template <>
struct Form<View> {
  static constexpr std::string_view name = "View";
  // An unknown key is passed over, so a view with extra members still reads.
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  // The mirror flags may be missing and are left out at their defaults; the four fields before
  // them carry no such rule.
  static constexpr auto fields = std::tuple{
      field("zoom", &View::zoom, codec::f32), field("pan_x", &View::pan_x, codec::f32),
      field("pan_y", &View::pan_y, codec::f32), field("fit", &View::fit, codec::boolean),
      field("mirror_x", &View::mirror_x, codec::boolean, FieldRule::defaulted, Omit::when_default),
      field("mirror_y", &View::mirror_y, codec::boolean, FieldRule::defaulted, Omit::when_default)};
};

}  // namespace tavelu::json

namespace tavelu::engine {

TAVELU_FORM_DEFINITIONS(View, json::codec::nested<View>)
TAVELU_FORM_DEFINITIONS(ToolKind, tool_kind)

}  // namespace tavelu::engine
