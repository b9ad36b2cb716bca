#pragma once
// The window frame every canvas dialog is drawn in: title and close button,
// its width, a scrolled body no taller than the screen allows, the
// separator and the bottom row; weak, strong and error lines; and which
// dialog an Escape press belongs to.

#include <optional>
#include <span>
#include <string_view>

#include "configuration/appearance.h"
#include "desktop/windows/canvas_dialogs/dialog_fields.h"

namespace tavelu::desktop {

// One frame of one dialog window.
struct DialogFrame {
  bool open = true;
  bool primary = false;
  bool cancel = false;
  bool escape = false;
};

// top_centred: first shown centred across the screen, its top 1.5 title
// heights below the screen's top; the user may move it after that.
enum class DialogPlacement : std::uint8_t { centred, right_side, free, top_centred };

// Draws the window up to its body; the body follows, then
// `end_canvas_dialog`. `id` is fixed ("###...") so a language change keeps
// the window. Returns false when nothing of the body is to be drawn. The
// width lies within `min_factor`..`factor` control heights; a window at the
// right side starts `rows_above` control heights above the middle.
bool begin_canvas_dialog(const char* english_title, const char* id, float factor, DialogPlacement placement,
                         const configuration::Appearance& look, DialogFrame& frame, float min_factor = 8,
                         float rows_above = 8);
// The same with the width and body height given.
bool begin_canvas_dialog(const char* english_title, const char* id, const DialogSize& size, DialogPlacement placement,
                         const configuration::Appearance& look, DialogFrame& frame, float rows_above = 8);
// The body's end, the separator and the bottom row, then the window's end.
void end_canvas_dialog(const char* primary_label, bool primary_enabled, const configuration::Appearance& look,
                       DialogFrame& frame);
// The same in two steps, for lines between the body and the buttons. True
// while the window still follows a change of its body's height: the caller
// asks for another frame.
bool end_canvas_dialog_body(const configuration::Appearance& look);
void end_canvas_dialog_buttons(const char* primary_label, bool primary_enabled, const configuration::Appearance& look,
                               DialogFrame& frame);
// Only the window's end, for a body that was not drawn.
void end_collapsed_canvas_dialog();

// A two-column grid of labelled fields (column gap section_spacing, row
// gap item_spacing); `field_row` starts a row with its label and leaves the
// field's width set.
bool begin_field_grid(const char* id, const configuration::Appearance& look);
void field_row(const char* label);
void end_field_grid();

void weak_line(const char* text);
void strong_line(const char* text);
// In the theme's warning colour, wrapped.
void warning_line(const char* text);
void error_line(const char* text);
// A separator with 6 points of spacing, as before a dialog's buttons.
void dialog_separator();

struct App;
// After an applied dialog: the interface's copies read again and the new
// canvas fitted to the view, unpanned.
void refresh_after_canvas_change(App& app);

// Among the windows that take Escape, in the toolkit's display order, the
// one on top; a window not drawn yet counts as on top (it opens in front).
// `display_index` holds each window's position, none when not drawn yet.
std::optional<std::size_t> topmost_window(std::span<const std::optional<int>> display_index);
// The display positions of the named windows ("###id") this frame.
std::optional<int> window_display_index(const char* id);

}  // namespace tavelu::desktop
