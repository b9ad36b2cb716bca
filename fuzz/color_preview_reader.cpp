// The colour preview requests and values: a JSON value as the request of
// each kind, as its values, and as the starting values of a dialog. Values
// that read write a canonical object that reads back to the same values.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "application/adjustments/color_preview_requests.h"
#include "common/json/json.h"
#include "input.h"

namespace {

using namespace tavelu;
using application::ColorPreviewKind;

// Sends one parsed JSON value through five kinds of colour preview, both as a request and as bare
// values, and holds whatever a reader accepts to a read, write, read loop. A refusal ends only its
// own check, with at most its error looked at. Numbers are compared so that NaN equals NaN; plain
// == would report a value that came back intact as changed.
bool same_number(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Each case reads, writes what it read and reads that again, comparing values rather than text.
// again.ok() stands first in every condition, so && keeps a failed second reading from being
// dereferenced. The switch has no default: a kind without a case here would pass unchecked.
void check_values(ColorPreviewKind kind, const json::Value& values) {
  switch (kind) {
    case ColorPreviewKind::hsl: {
      const auto hsl = application::read_hsl_values(values);
      if (!hsl.ok()) return;
      const auto again = application::read_hsl_values(application::hsl_to_json(hsl.value()));
      fuzz::check(again.ok() && same_number(again->hue, hsl->hue) && same_number(again->saturation, hsl->saturation) &&
                      same_number(again->lightness, hsl->lightness),
                  "HSL values read back");
      return;
    }
    case ColorPreviewKind::tonal: {
      const auto tonal = application::read_tonal_parameters(values);
      if (!tonal.ok()) return;
      const auto again = application::read_tonal_parameters(application::write_tonal_parameters(tonal.value()));
      fuzz::check(again.ok() && same_number(again->brightness, tonal->brightness) &&
                      same_number(again->contrast, tonal->contrast),
                  "tonal values read back");
      return;
    }
    case ColorPreviewKind::grayscale: {
      const auto grayscale = application::read_grayscale_parameters(values);
      if (!grayscale.ok()) return;
      const auto again =
          application::read_grayscale_parameters(application::write_grayscale_parameters(grayscale.value()));
      fuzz::check(again.ok() && same_number(again->amount, grayscale->amount), "grayscale values read back");
      return;
    }
    case ColorPreviewKind::threshold:
    case ColorPreviewKind::posterize: {
      // Both kinds share one reader and writer, so the same flag must go to all three calls.
      const bool posterize = kind == ColorPreviewKind::posterize;
      const auto value = application::read_quantization_parameters(posterize, values);
      if (!value.ok()) {
        fuzz::check(value.error() == invalid_arguments_error("Invalid quantization parameters"),
                    "one refusal of quantization values");
        return;
      }
      // The ranges differ by kind: 256 passes for posterize but not for threshold, and 1 for
      // threshold but not for posterize.
      fuzz::check(posterize ? value.value() >= 2 && value.value() <= 256 : value.value() <= 255,
                  "quantization values stay in their range");
      const auto again = application::read_quantization_parameters(
          posterize, application::write_quantization_parameters(posterize, value.value()));
      fuzz::check(again.ok() && again.value() == value.value(), "quantization values read back");
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parsed = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.ok()) return 0;
  const json::Value& args = parsed.value();
  constexpr std::array kinds = {ColorPreviewKind::hsl, ColorPreviewKind::tonal, ColorPreviewKind::grayscale,
                                ColorPreviewKind::threshold, ColorPreviewKind::posterize};
  // A request that reads has its own values checked. The whole of args is then tried as bare
  // values whether or not the request read, so input without the request's wrapping still reaches
  // the value readers.
  for (const ColorPreviewKind kind : kinds) {
    const auto request = application::read_color_preview_request(kind, args);
    if (request.ok()) {
      check_values(kind, request->values);
    } else {
      fuzz::check(request.error().code == "invalid_arguments", "request faults are argument faults");
    }
    check_values(kind, args);
  }
  return 0;
}
