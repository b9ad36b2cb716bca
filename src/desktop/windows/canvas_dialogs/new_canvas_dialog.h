#pragma once
// The New Canvas dialog: a preset to start from, the size in pixels,
// millimetres or inches, the resolution and the first layer's background;
// planned through "canvas.new.plan" every frame, created with "canvas.new".

#include <optional>
#include <span>
#include <string>

#include "common/json/json.h"
#include "configuration/new_canvas_preferences.h"
#include "desktop/windows/canvas_dialogs/dialog_fields.h"

namespace tavelu::desktop {

struct App;

inline constexpr const char* new_canvas_contact_text =
    tr_key("Finish the current contact before creating a new canvas");

// A fresh dialog on the document stamp, with the default preset (or the
// first one) applied.
NewCanvasDialogState make_new_canvas_dialog(std::span<const configuration::CanvasPreset> presets,
                                            std::string_view default_preset, DocumentStamp stamp);
void apply_canvas_preset(NewCanvasDialogState& state, const configuration::CanvasPreset& preset);
bool preset_matches_dialog(const NewCanvasDialogState& state, const configuration::CanvasPreset& preset,
                           const json::Value& plan);
// Translated for the four built-in presets that keep their built-in name.
std::string canvas_preset_display_name(const configuration::CanvasPreset& preset);
json::Value new_canvas_arguments(const NewCanvasDialogState& state);
// The planned pixel size in the new unit, or the error text set.
void switch_new_canvas_unit(NewCanvasDialogState& state, const PlanOutcome& plan, CanvasUnit unit);
void choose_background(NewCanvasDialogState& state, BackgroundChoice choice);
// "#RRGGBB", upper case.
std::string hex_colour_text(Rgb8 colour);
// Exactly "#" and six hexadecimal digits.
std::optional<Rgb8> read_hex_colour(std::string_view text);

// "Create Canvas": true when the new document replaced the old one; else
// the error text says why.
bool apply_new_canvas(App& app, NewCanvasDialogState& state);

// The frame's step while the dialog is open.
void run_new_canvas_dialog(App& app, bool escape);

}  // namespace tavelu::desktop
