#pragma once
// One screenshot job's work on the writer thread: the image checked, then
// written as an 8-bit RGBA PNG (adaptive row filters, the fastest deflate
// level, no chunk but IHDR, IDAT and IEND) through an 8 KiB buffer into an
// exclusively created temporary file beside the destination, flushed to
// disk and moved over the destination in one step. A failure removes the
// temporary file and leaves the destination as it was.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "common/text_key.h"
#include "desktop/capture/capture_records.h"

namespace tavelu::desktop {

inline constexpr std::uint64_t max_capture_pixels = 16'777'216;

inline constexpr std::string_view capture_dimensions_refused =
    tr_key("Screenshot dimensions must contain between 1 and 16777216 pixels");
inline constexpr std::string_view capture_pixel_count_differs =
    tr_key("Screenshot pixel count does not match its dimensions");
inline constexpr std::string_view capture_destination_unnamed = tr_key("Screenshot destination has no file name");

// "." + the file name + ".capture-" + pid + "-" + n + ".tmp" in the
// destination's folder.
std::filesystem::path capture_temporary_path(const std::filesystem::path& destination, std::uint64_t process_id,
                                             std::uint64_t sequence);

CaptureOutcome encode_capture_png(const CaptureJob& job);

}  // namespace tavelu::desktop
