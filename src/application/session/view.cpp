/*
 * Turns a view into the JSON object that reports it, leaving unset mirror flags out so that a
 * missing key means false.
 */
#include "application/session/view.h"

#include "application/session/json_numbers.h"

namespace tavelu::application {

json::Value view_to_value(const View& view) {
  json::Value out = json::Value::object();
  out["zoom"] = f32_value(view.zoom);
  out["pan_x"] = f32_value(view.pan_x);
  out["pan_y"] = f32_value(view.pan_y);
  out["fit"] = view.fit;
  if (view.mirror_x) out["mirror_x"] = true;
  if (view.mirror_y) out["mirror_y"] = true;
  return out;
}

}  // namespace tavelu::application
