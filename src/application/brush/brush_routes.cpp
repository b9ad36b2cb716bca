/*
 * Binds each brush and preset operation to its handler in a constant table, which the session
 * reaches through brush_routes.
 */
#include "application/brush/brush_preview.h"
#include "application/brush/brush_tip.h"
#include "application/brush/preset_actions.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

// The preset operations share one reader and one handler; the handler tells them apart by the
// Operation it is given. The four routes without a reader leave argument checks to their handlers.
constexpr ArgumentReader presets = read_brush_preset_query_arguments;

constexpr Route routes[] = {
    {Operation::brush_angle_adjust, rotate_brush_tip},
    {Operation::brush_tip_capture, capture_brush_tip},
    {Operation::brush_symmetry_place, place_brush_symmetry},
    {Operation::brush_preview, preview_brush_stroke},
    {Operation::brush_presets_query, handle_brush_preset_action, presets},
    {Operation::brush_preset_upsert, handle_brush_preset_action, presets},
    {Operation::brush_preset_delete, handle_brush_preset_action, presets},
    {Operation::brush_preset_apply, handle_brush_preset_action, presets},
    {Operation::brush_presets_import, handle_brush_preset_action, presets},
    {Operation::brush_presets_export, handle_brush_preset_action, presets},
    {Operation::brush_presets_reload, handle_brush_preset_action, presets},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const Route> brush_routes() { return routes; }

}  // namespace tavelu::application
