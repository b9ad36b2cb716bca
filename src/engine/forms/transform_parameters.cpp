/*
 * Describes in tables how the transform controls and the movement target are read from and written
 * to JSON. The codecs declared first are plugged into the field tuple of
 * Form<TransformParameters>, and the macros at the end build the declared operations from that
 * form and from the target codec.
 */
#include "engine/forms/transform_parameters.h"

#include "engine/forms/detail/definitions.h"

namespace tavelu::engine {
namespace {

// The enumeration codec is given names alone, so a name's place here ties it to a ResampleMethod
// value; keep both in the same order.
constexpr std::array<std::string_view, 2> method_names = {"nearest", "bilinear"};
constexpr auto target = json::codec::enumeration<MovementTarget>(movement_target_names);
constexpr auto corner = json::codec::fixed_array<2>(json::codec::f64, "an array of length 2");
// A quad nests four corners of two numbers each, as in [[0,0],[10,0],[10,5],[0,5]].
constexpr auto quad = json::codec::fixed_array<4>(corner, "an array of length 4");

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {
using engine::TransformParameters;

// Set options only when set; the skews only when not zero.
template <>
struct Form<TransformParameters> {
  static constexpr std::string_view name = "TransformParameters";
  // A missing key falls back to its default, so a misspelt one such as "scalex" has to be an
  // error, or the caller's value would be lost unnoticed.
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // The array form goes by position, so a field added in the middle shifts those after it.
  static constexpr auto fields = std::tuple{
      field("target", &TransformParameters::target, codec::optional(engine::target), FieldRule::defaulted,
            Omit::when_default),
      field("quad", &TransformParameters::quad, codec::optional(engine::quad), FieldRule::defaulted,
            Omit::when_default),
      field("translate_x", &TransformParameters::translate_x, codec::f64, FieldRule::defaulted),
      field("translate_y", &TransformParameters::translate_y, codec::f64, FieldRule::defaulted),
      field("scale_x", &TransformParameters::scale_x, codec::f64, FieldRule::defaulted),
      field("scale_y", &TransformParameters::scale_y, codec::f64, FieldRule::defaulted),
      field("angle", &TransformParameters::angle, codec::f64, FieldRule::defaulted),
      field("skew_x", &TransformParameters::skew_x, codec::f64, FieldRule::defaulted, Omit::when_default),
      field("skew_y", &TransformParameters::skew_y, codec::f64, FieldRule::defaulted, Omit::when_default),
      field("flip_x", &TransformParameters::flip_x, codec::boolean, FieldRule::defaulted),
      field("flip_y", &TransformParameters::flip_y, codec::boolean, FieldRule::defaulted),
      field("pivot_x", &TransformParameters::pivot_x, codec::optional(codec::f64), FieldRule::defaulted,
            Omit::when_default),
      field("pivot_y", &TransformParameters::pivot_y, codec::optional(codec::f64), FieldRule::defaulted,
            Omit::when_default),
      field("method", &TransformParameters::method,
            codec::enumeration<engine::ResampleMethod>(engine::method_names), FieldRule::defaulted)};
};

}  // namespace tavelu::json

namespace tavelu::engine {

// Has to stand below the Form specialisation, which must be declared before its first use.
TAVELU_FORM_DEFINITIONS(TransformParameters, json::codec::nested<TransformParameters>)
TAVELU_FORM_DEFINITIONS(MovementTarget, target)

}  // namespace tavelu::engine
