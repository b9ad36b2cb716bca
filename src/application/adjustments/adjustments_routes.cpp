/*
 * Binds adjustment and colour operations to their handlers in one constant table. Adjustment rows
 * share a single handler and carry an argument check, while the preview and dialog rows go through
 * two small switches that pick the function for the operation. Those rows name no check, because
 * the functions behind them read and refuse arguments themselves.
 */
#include "application/adjustments/adjustment_actions.h"
#include "application/adjustments/adjustment_parameters.h"
#include "application/adjustments/color_dialogs.h"
#include "application/adjustments/color_previews.h"
#include "application/session/painting_session.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// Adapts the check to the signature a route expects: of the whole session, only the registry takes
// part.
Status read_adjustment_arguments(const PaintingSession& session, Op operation, const json::Value& args) {
  return check_adjustment_action_arguments(session.registry, operation, args);
}

Result<json::Value> color_preview(PaintingSession& session, Op operation, const json::Value& args) {
  switch (operation) {
    case Op::hsl_preview: return handle_hsl_preview_request(session, args);
    case Op::tonal_preview: return handle_tonal_preview_request(session, args);
    case Op::grayscale_preview: return handle_grayscale_preview_request(session, args);
    // Threshold and posterize share this branch, and the comparison tells them apart. An operation
    // newly routed here without its own case would be handled as threshold.
    default: return quantization_preview_request(session, args, operation == Op::posterize_preview);
  }
}

Result<json::Value> color_dialog(PaintingSession& session, Op operation, const json::Value& args) {
  switch (operation) {
    case Op::hsl_dialog: return open_hsl_controls(session, args);
    case Op::tonal_dialog: return open_tonal_controls(session, args);
    case Op::grayscale_dialog: return open_grayscale_controls(session, args);
    default: return open_quantization_controls(session, args, operation == Op::posterize_dialog);
  }
}

// A preview or dialog operation needs both its row here and the matching case in its switch above.
constexpr Route routes[] = {
    {Op::adjustment_catalog, handle_adjustment_action, read_adjustment_arguments},
    {Op::adjustment_preview, handle_adjustment_action, read_adjustment_arguments},
    {Op::adjustment_query, handle_adjustment_action, read_adjustment_arguments},
    {Op::adjustment_read, handle_adjustment_action, read_adjustment_arguments},
    {Op::adjustment_create, handle_adjustment_action, read_adjustment_arguments},
    {Op::adjustment_set, handle_adjustment_action, read_adjustment_arguments},
    {Op::adjustment_move, handle_adjustment_action, read_adjustment_arguments},
    {Op::adjustment_delete, handle_adjustment_action, read_adjustment_arguments},
    {Op::adjustment_inspect, handle_adjustment_action, read_adjustment_arguments},
    {Op::hsl_preview, color_preview},
    {Op::tonal_preview, color_preview},
    {Op::grayscale_preview, color_preview},
    {Op::threshold_preview, color_preview},
    {Op::posterize_preview, color_preview},
    {Op::hsl_dialog, color_dialog},
    {Op::tonal_dialog, color_dialog},
    {Op::grayscale_dialog, color_dialog},
    {Op::threshold_dialog, color_dialog},
    {Op::posterize_dialog, color_dialog},
};

}  // namespace

// The span stays valid for the whole run, since the array has static storage.
std::span<const Route> adjustments_routes() { return routes; }

}  // namespace tavelu::application
