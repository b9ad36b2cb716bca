#pragma once
// What every canvas dialog shares, as plain functions: the units and their
// names, the size value of the JSON arguments, the rows read from a plan
// result, the raw-mask sampler check, the plan request, staleness and the
// window's size.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"
#include "common/text_key.h"
#include "configuration/appearance.h"
#include "desktop/requests/request_fields.h"
#include "desktop/windows/canvas_dialogs/canvas_dialog_states.h"
#include "desktop/windows/command_values.h"

namespace tavelu::application {
struct PaintingSession;
}

namespace tavelu::desktop {

// Opaque RGB (255, 128, 128), as ImGui packs it.
inline constexpr std::uint32_t dialog_error_colour = 0xFF8080FFu;

inline constexpr const char* canvas_changed_text = tr_key("The canvas changed. Reopen this dialog.");
inline constexpr const char* finish_contact_text = tr_key("Finish the current contact before changing canvas geometry");
inline constexpr const char* switch_units_text = tr_key("Enter valid dimensions before switching units.");

std::string_view canvas_unit_json_name(CanvasUnit unit);
const char* canvas_unit_label(CanvasUnit unit);
const char* canvas_unit_suffix(CanvasUnit unit);

inline constexpr std::array<std::string_view, 9> canvas_anchor_names = {
    "top_left", "top", "top_right", "left", "center", "right", "bottom_left", "bottom", "bottom_right"};
inline constexpr std::array<const char*, 9> canvas_anchor_labels = {
    tr_key("Top Left"),    tr_key("Top"),    tr_key("Top Right"),    tr_key("Left"),        tr_key("Center"),
    tr_key("Right"),       tr_key("Bottom Left"), tr_key("Bottom"), tr_key("Bottom Right")};

// A width or height of New Canvas and Image Size: an unsigned integer for a
// whole pixel count within 1..4096, null when not finite, else a float, so
// the plan reports what is wrong with it.
json::Value canvas_size_value(double value, CanvasUnit unit);

// `pixels` in `unit` at `ppi` pixels per inch.
double pixels_in_unit(double pixels, CanvasUnit unit, double ppi);

// "Pixel Dimensions: W × H px"; none without both sizes.
std::optional<std::string> pixel_size_row(const json::Value& plan);
// "Physical Size: w × h mm" from "document_info".
std::optional<std::string> physical_size_row(const json::Value& plan);
// "<label>: n.n MiB" from an unsigned member.
std::optional<std::string> memory_row(const json::Value& plan, std::string_view member, const char* label);
// `bytes` in MiB with one decimal: "33.2 MiB".
std::string mebibytes_text(std::uint64_t bytes);
// The plan counts raster masks (the two mask rows show then).
bool plan_has_raster_masks(const json::Value& plan);

// Names the painting library by its file on this platform.
inline constexpr const char* a8_sampler_text =
    tr_key("Painting library tavelu_painting_tools.so does not support raw raster-mask geometry");
// The painting library cannot resample the masks this plan needs.
bool a8_sampler_missing(const json::Value& plan);

// A plan action's "result" (null when absent), or its error message.
using PlanOutcome = Result<json::Value, std::string>;
PlanOutcome run_plan(application::PaintingSession& session, std::string_view action, json::Value args);

// Apply of Canvas Size, Crop Canvas and Image Size: fresh, idle, planned,
// and the painting library can resample what the plan needs.
bool geometry_apply_enabled(bool stale, bool busy, const PlanOutcome& plan);

// A pen contact or one still recording.
bool contact_busy(const application::PaintingSession& session);
DocumentStamp current_stamp(const application::PaintingSession& session);

// The window's width for its factor (New Canvas and Image Size 18, Canvas
// Size and Crop 14, Trim 16, Export 20, Free Transform 14, Liquify 13),
// never below `min_factor` control heights (6 for Free Transform and
// Liquify, 8 for the others), and the height its body may take.
struct DialogSize {
  float width = 0;
  float content_height = 0;
  float margin = 0;
};
DialogSize canvas_dialog_size(float factor, const configuration::Appearance& look, float available_width,
                              float available_height, float stroke, float min_factor = 8);

// Where a window at the right of the usable area starts: its outer right
// edge `outer_padding` from the area's, its top `rows_above` control heights
// above the area's vertical centre.
struct DialogOrigin {
  float x = 0;
  float y = 0;
};
DialogOrigin right_side_dialog_origin(const configuration::Appearance& look, float area_x, float area_y,
                                      float area_width, float area_height, float outer_width, float rows_above);

}  // namespace tavelu::desktop
