/*
 * Reads a preset through the engine's form reader and passes on only the message text when the
 * reader refuses the object.
 */
#include "application/session/brush_parameters.h"

#include <utility>

#include "engine/forms/brush_parameters.h"

namespace tavelu::application {

Result<engine::PresetParameters, std::string> preset_parameters_from_object(const json::Value& object) {
  auto read = engine::read_value<engine::PresetParameters>(object);
  if (!read.ok()) return fail(read.error().message());
  return std::move(read).value();
}

}  // namespace tavelu::application
