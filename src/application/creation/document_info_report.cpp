#include "application/creation/document_info_report.h"

#include <cmath>
#include <cstdio>

namespace tavelu::application {

namespace {

constexpr std::uint32_t max_density_axis = 2147483647;
constexpr std::uint32_t max_resolution_ppi = 2400;
constexpr double metres_per_inch = 0.0254;
constexpr double millimetres_per_inch = 25.4;

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string background_text(std::uint32_t background) {
  if (background == 0) return "transparent";
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", background & 0xFFFFFFu);
  return text;
}

json::Value finite_or_null(double value) { return std::isfinite(value) ? json::Value(value) : json::Value(nullptr); }

}  // namespace

Result<std::uint32_t, std::string> parse_initial_background(std::string_view text) {
  if (text == "transparent") return std::uint32_t{0};
  if (text.size() == 7 && text[0] == '#') {
    std::uint32_t rgb = 0;
    for (char c : text.substr(1)) {
      if (!is_hex_digit(c)) return fail(std::string("Background must be transparent or #RRGGBB"));
      const std::uint32_t digit = c <= '9' ? static_cast<std::uint32_t>(c - '0')
                                           : static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
      rgb = rgb << 4 | digit;
    }
    return 0xFF000000u | rgb;
  }
  return fail(std::string("Background must be transparent or #RRGGBB"));
}

Result<void, std::string> validate_document_info(const engine::DocumentInfo& info) {
  if (info.png_density && (info.png_density->xppu > max_density_axis || info.png_density->yppu > max_density_axis))
    return fail(std::string("PNG density axes must be between 0 and 2147483647"));
  if (info.resolution_ppi == 0 || info.resolution_ppi > max_resolution_ppi)
    return fail(std::string("Resolution must be between 1 and 2400 pixels per inch"));
  if (info.initial_background != 0 && info.initial_background >> 24 != 0xFF)
    return fail(std::string("Initial background must be transparent or an opaque RGB color"));
  return {};
}

json::Value document_info_to_value(const engine::DocumentInfo& info) {
  json::Value out = json::Value::object();
  out["resolution_ppi"] = info.resolution_ppi;
  if (info.resolution_explicit) out["resolution_explicit"] = true;
  if (info.png_density) {
    out["png_density"] = json::Value{
        {"xppu", info.png_density->xppu},
        {"yppu", info.png_density->yppu},
        {"unit", info.png_density->unit == engine::StoredDensity::Unit::kMeter ? "meter" : "unspecified"}};
  }
  out["initial_background"] = background_text(info.initial_background);
  return out;
}

json::Value build_document_info_json(const engine::DocumentInfo& info, std::uint64_t width, std::uint64_t height) {
  json::Value out = document_info_to_value(info);
  out["width"] = width;
  out["height"] = height;
  const auto& density = info.png_density;
  out["resolution_source"] = density ? "png" : "document";
  const bool known = !density || (density->unit == engine::StoredDensity::Unit::kMeter && density->xppu != 0 &&
                                  density->yppu != 0);
  out["physical_size_known"] = known;
  if (!known) return out;
  double x = info.resolution_ppi;
  double y = info.resolution_ppi;
  if (density) {
    x = density->xppu * metres_per_inch;
    y = density->yppu * metres_per_inch;
  }
  // Without a density the resolutions are the integer ppi, as stored.
  if (density) {
    out["resolution_ppi_x"] = x;
    out["resolution_ppi_y"] = y;
  } else {
    out["resolution_ppi_x"] = info.resolution_ppi;
    out["resolution_ppi_y"] = info.resolution_ppi;
  }
  out["width_mm"] = finite_or_null(static_cast<double>(width) * millimetres_per_inch / x);
  out["height_mm"] = finite_or_null(static_cast<double>(height) * millimetres_per_inch / y);
  return out;
}

}  // namespace tavelu::application
