#pragma once
// The Export PNG dialog: the output size by dimensions or by scale, the
// sampling, an optional output resolution, a preview rendered only when
// asked ("canvas.export.preview"), and the file written by "canvas.export".
// It never resamples the artwork itself.

#include <utility>

#include "application/geometry/output_size.h"
#include "common/json/json.h"
#include "desktop/windows/canvas_dialogs/dialog_fields.h"

namespace tavelu::desktop {

struct App;

inline constexpr const char* export_preview_texture = "export-preview";
inline constexpr const char* preview_out_of_date_text = tr_key("Preview is out of date. Refresh to update.");

// A dialog on the current document from the request's options; the output
// size reader's error when they do not read.
Result<ExportDialogState> make_export_dialog(const application::PaintingSession& session, const json::Value& options);

json::Value export_options_json(const ExportDialogState& state);
Result<engine::ExportOutputSize> export_output_size(const ExportDialogState& state);
// Pixels in the dialog's unit, per axis.
std::pair<double, double> export_size_in_units(const ExportDialogState& state, std::uint64_t width,
                                               std::uint64_t height);
// With the lock on, the field that does not drive follows the output size.
void sync_export_dialog(ExportDialogState& state);
void switch_export_unit(ExportDialogState& state, CanvasUnit unit);
void switch_export_size_mode(ExportDialogState& state, bool scale_mode);
bool preview_out_of_date(const ExportDialogState& state);

// "Refresh Preview": the preview rendered and shown, or the error text set.
void refresh_export_preview(App& app, ExportDialogState& state, bool stale);
// "Export PNG…": the save dialog beside the frame; its answer exports with
// `options` at the revision the window opened on (a window still open then
// closes) or leaves the reason in the window's error line, or on the status
// line when the window has gone (a refusal, or a canvas that changed
// meanwhile).
void export_to_chosen_file(App& app, json::Value options, DocumentStamp opened_on);

// The frame's step while the dialog is open.
void run_export_dialog(App& app, bool escape);
// Replaces any open dialog; the status line says why when the options do
// not read.
void open_export_dialog(App& app, const json::Value& options);
// Drops the record and its texture.
void close_export_dialog(App& app);

}  // namespace tavelu::desktop
