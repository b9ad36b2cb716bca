#pragma once
// Lengths in pixels, millimetres or inches and the resolution that turns
// them into whole pixels; the resampling methods; the aspect lock. New
// documents, image size and export output size all size through here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/result.h"
#include "common/text_key.h"
#include "engine/document/document_info.h"

namespace tavelu::engine {

enum class LengthUnit : uint8_t { px = 0, mm = 1, in = 2 };
inline constexpr std::array<std::string_view, 3> kLengthUnitNames = {"px", "mm", "in"};

// The method code the painting library's resample kernels take.
enum class ImageResampleMethod : uint8_t { nearest = 0, bilinear = 1, area = 2 };
inline constexpr std::array<std::string_view, 3> kResampleMethodNames = {"nearest", "bilinear", "area"};

inline std::string_view resample_method_name(ImageResampleMethod method) {
  return kResampleMethodNames[static_cast<size_t>(method)];
}

inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kMetresPerInch = 0.0254;

// Pixels per inch on each axis.
struct AxisDensity {
  double x = 0.0;
  double y = 0.0;
};

// The resolution without a PNG density; a metric density with both axes
// nonzero, unrounded; none otherwise (the physical size is unknown).
std::optional<AxisDensity> physical_density(const DocumentInfo& info);

// One length to whole pixels, rounded half away from zero, 1..4096. Physical
// units need the axis' density (none: unknown).
Result<uint64_t, std::string> convert_length_to_pixels(LengthUnit unit, std::optional<double> density, double value);

// With the lock exactly one side is given and the other follows the source
// ratio, rounded half up in integers; without it both are given. Both final
// sides 1..4096.
Result<std::pair<uint64_t, uint64_t>, std::string> derive_locked_dimensions(uint64_t source_width,
                                                                           uint64_t source_height,
                                                                           std::optional<uint64_t> width,
                                                                           std::optional<uint64_t> height,
                                                                           bool lock_aspect);

inline constexpr const char* kAspectLockMessage =
    "With aspect lock supply exactly one dimension; otherwise supply both";
inline constexpr const char* kDimensionsFinitePositive = "Dimensions must be finite and positive";
inline constexpr const char* kPixelDimensionsIntegers = tr_key("Pixel dimensions must be integers");
inline constexpr const char* kDerivedDimensionsRange = tr_key("Derived dimensions must be between 1 and 4096 pixels");

}  // namespace tavelu::engine
