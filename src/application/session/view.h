#pragma once
// The canvas view's zoom, pan, fit and mirroring, and its value form.

#include "common/json/json.h"

namespace tavelu::application {

struct View {
  float zoom = 1.0f;
  float pan_x = 0.0f;
  float pan_y = 0.0f;
  bool fit = true;
  bool mirror_x = false;
  bool mirror_y = false;

  bool operator==(const View&) const = default;
};

// zoom, pan_x, pan_y and fit always; a mirror flag only when it is true.
json::Value view_to_value(const View& view);

}  // namespace tavelu::application
