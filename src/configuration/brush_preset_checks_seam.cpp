/*
 * Checks a preset library and its presets, and returns the first broken rule as text. The library
 * check calls the preset check for each item, and that one ends by sending the parameters through
 * text, a parse and the default brush. Nothing passed in is changed.
 */
#include "configuration/brush_preset_checks_seam.h"

#include "common/identifier.h"
#include "common/unicode_text.h"
#include "engine/forms/brush_parameters.h"
#include "plugins/catalog/brush_parameter_arguments.h"

namespace tavelu::configuration {
namespace {

constexpr std::size_t kMaxPresets = 128;
// One past the largest id, so that a preset with id 4294967295 can still lie below next_id.
constexpr std::uint64_t kMaxNextId = 4294967296u;
constexpr std::size_t kMaxNameBytes = 512;
constexpr std::size_t kMaxContributionIdBytes = 96;

}  // namespace

Result<void, std::string> validate_preset_library(const LibraryWire& library) {
  if (library.version != 1 || library.next_id < 1 || library.next_id > kMaxNextId ||
      library.items.size() > kMaxPresets)
    return fail(std::string("Unsupported brush preset library version, count or allocator"));
  // Ids start at 1, so 0 lets the first preset pass. Ids 1, 3 with next_id 4 are accepted; 3, 3
  // and 3, 1 both fail the comparison with `previous`.
  std::uint64_t previous = 0;
  for (const UserPreset& preset : library.items) {
    TAVELU_TRY(validate_user_preset(preset));
    if (preset.id <= previous || preset.id >= library.next_id)
      return fail(std::string("Brush preset IDs must be sorted, unique and below next_id"));
    previous = preset.id;
  }
  return {};
}

Result<void, std::string> validate_user_preset(const UserPreset& preset) {
  if (preset.id < 1 || preset.id > 4294967295u)
    return fail(std::string("Brush preset IDs must be positive 32-bit identities"));
  if (is_blank_text(preset.name) || preset.name.size() > kMaxNameBytes || has_control_code_point(preset.name))
    return fail(std::string("Brush preset names require 1 to 512 UTF-8 bytes without controls"));
  if (!is_lowercase_identifier(preset.owner, kMaxContributionIdBytes) ||
      !is_lowercase_identifier(preset.tool_id, kMaxContributionIdBytes))
    return fail(std::string("Brush preset owner and tool_id must be exact bounded contribution identifiers"));
  return parse_brush_parameters_value(preset.parameters);
}

Result<void, std::string> parse_brush_parameters_value(const engine::PresetParameters& parameters) {
  std::string text;
  if (auto written = engine::write_text(parameters, text); !written) return fail(written.error().message());
  auto value = json::parse(text);
  if (!value) return fail(value.error().message());
  // The resulting brush is dropped; only whether the arguments were accepted matters. A refusal is
  // reported as its code and message.
  auto applied = plugins::apply_brush_parameter_arguments(engine::default_brush_parameters(), value.value());
  if (!applied) return fail(applied.error().code + ": " + applied.error().message);
  return {};
}

}  // namespace tavelu::configuration
