#pragma once
// The Run Command form: the arguments of one action edited under its input
// schema, checked against the schema and the document revision, and the
// Run button the checks enable.

#include <cstdint>
#include <optional>
#include <string>

#include "common/json/json.h"
#include "desktop/windows/run_command/run_command_state.h"
#include "engine/document/document_info.h"

namespace tavelu::desktop {

struct RunCommandOutputs {
  // Run is disabled: bad arguments, unparsed JSON text or a stale revision.
  bool invalid = false;
  bool run = false;
};

// A pixel or geometry action pins the revision its arguments were made for.
bool run_command_pins_revision(std::uint8_t access);

// The message that keeps Run disabled for these arguments, empty when they
// pass the schema.
std::string run_command_argument_fault(const json::Value& schema, const json::Value& arguments);

// An optional property ticked on or off: on starts from the schema's
// default, off removes the argument and the text kept for it.
void set_optional_argument(RunCommandState& state, const std::string& name, const json::Value& property_schema,
                           bool included);

// The outcome text of a run: the "result" member as two-space JSON (null
// when absent), or the error's code, ": " and message.
std::string run_command_result_text(const json::Value& result);

// The resolution action's line about the imported PNG density: "Imported
// PNG Density: X × Y " and its unit, translated; and whether that density
// leaves the physical size unknown (no metre, or a zero).
std::string png_density_label(const engine::StoredDensity& density);
bool png_density_size_unknown(const engine::StoredDensity& density);

// The window's body for one frame; the document's imported PNG density is
// shown for the resolution action.
RunCommandOutputs show_run_command_form(RunCommandState& state, std::uint64_t current_revision,
                                        const std::optional<engine::StoredDensity>& png_density = std::nullopt);

}  // namespace tavelu::desktop
