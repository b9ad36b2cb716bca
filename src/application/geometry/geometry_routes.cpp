/*
 * Binds the geometry operations to their handlers and hands the table out as a span, which stays
 * valid because the array has static storage.
 */
#include "application/geometry/canvas_geometry_actions.h"
#include "application/geometry/image_size_actions.h"
#include "application/geometry/trim_actions.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// Operations that share a handler are told apart by the operation passed to it. Some entries add
// an argument reader, and image_size also names a contact refusal, whereas the canvas frame and
// reorientation handlers make that check themselves.
constexpr Route routes[] = {
    {Op::canvas_size, handle_canvas_frame},
    {Op::crop, handle_canvas_frame},
    {Op::rotate_canvas_clockwise, handle_canvas_reorientation},
    {Op::rotate_canvas_counterclockwise, handle_canvas_reorientation},
    {Op::rotate_canvas_half, handle_canvas_reorientation},
    {Op::flip_canvas_horizontal, handle_canvas_reorientation},
    {Op::flip_canvas_vertical, handle_canvas_reorientation},
    {Op::canvas_geometry_plan, handle_canvas_geometry_plan, read_geometry_macro_argument},
    {Op::rotate_layer_clockwise, handle_layer_rotation},
    {Op::rotate_layer_counterclockwise, handle_layer_rotation},
    {Op::canvas_trim, handle_trim},
    {Op::trim_bounds, handle_trim},
    {Op::image_size, handle_image_size, read_image_size_arguments, refuse_image_size_during_contact},
    {Op::image_size_plan, handle_image_size_plan, read_image_size_arguments},
};

}  // namespace

std::span<const Route> geometry_routes() { return routes; }

}  // namespace tavelu::application
