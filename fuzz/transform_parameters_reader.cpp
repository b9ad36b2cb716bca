// The Free Transform controls from JSON, in both carriers, and the matrices
// of whatever is accepted: an accepted record writes a form that reads back
// (forms.h), and a matrix the controls give over a rectangle meets the
// kernels' limits, with last row 0, 0, 1 unless corners were given.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/document/record_checks.h"
#include "engine/forms/transform_parameters.h"
#include "engine/transform/transform_parameters.h"
#include "forms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu::engine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tavelu::fuzz::forms_read_back<TransformParameters, MovementTarget>(text);
  const auto parameters = read_text<TransformParameters>(text);
  if (!parameters.ok()) return 0;
  for (const SourceBounds& bounds : {SourceBounds{0, 0, 4096, 4096}, SourceBounds{3, 5, 4, 6}, SourceBounds{7, 7, 7, 9}}) {
    const auto made = projective_matrix_from_parameters(parameters.value(), bounds);
    if (!made.ok()) continue;
    tavelu::fuzz::check(validate_projective_matrix(made->matrix).ok(), "a matrix given meets the kernels' limits");
    tavelu::fuzz::check(parameters->quad.has_value() || has_affine_denominator(made->matrix),
                        "affine controls give an affine matrix");
    tavelu::fuzz::check(projective_bounds(made->matrix, bounds).ok() || !parameters->quad,
                        "corners accepted map the rectangle in front of the horizon");
  }
  return 0;
}
