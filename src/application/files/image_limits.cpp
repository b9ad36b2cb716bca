/*
 * Checks each side on its own, inclusive at both ends: 1 and 4096 pass, 0 and 4097 fail.
 */
#include "application/files/image_limits.h"

namespace tavelu::application {

Status check_image_dimensions(std::uint64_t width, std::uint64_t height) {
  if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide)
    return fail(new_action_error("image_size", "Image dimensions must be between 1 and 4096 pixels"));
  return {};
}

}  // namespace tavelu::application
