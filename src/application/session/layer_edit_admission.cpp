/*
 * Translates the pixel access an action declares into the edit kind used for admission.
 */
#include "application/session/layer_edit_admission.h"

namespace tavelu::application {

engine::EditKind edit_kind_for(plugins::PixelAccess access) {
  switch (access) {
    case plugins::PixelAccess::none: return engine::EditKind::none;
    case plugins::PixelAccess::pixels: return engine::EditKind::pixel_edit;
    case plugins::PixelAccess::geometry: return engine::EditKind::pixel_transform;
  }
  // Reached for a value outside the enumerators, which is treated like geometry.
  return engine::EditKind::pixel_transform;
}

}  // namespace tavelu::application
