/*
 * Maps file operations to their handlers in a constant table, which files_routes hands out as a
 * span.
 */
#include "application/files/document_files.h"
#include "application/files/png_output.h"
#include "application/files/quantization_previews.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

// Rows may share a handler: export_preview and render do, as do the threshold and posterize
// previews.
constexpr Route routes[] = {
    {Operation::open, handle_open},
    {Operation::save, handle_save},
    {Operation::export_, handle_export},
    {Operation::export_plan, handle_export_plan},
    {Operation::export_preview, handle_export_preview},
    {Operation::render, handle_export_preview},
    {Operation::export_dialog, handle_export_dialog},
    {Operation::threshold_preview, handle_quantization_preview},
    {Operation::posterize_preview, handle_quantization_preview},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const Route> files_routes() { return routes; }

}  // namespace tavelu::application
