/*
 * Runs the canvas tab for one frame: lays out the canvas and view bar, routes keys, pen and
 * pointer input, then draws the picture with its overlays and cursor. The view is a local copy of
 * the brush mirror's zoom, pan and fit; steps that run an action or a sync read it back, and the
 * frame's own edits are stored again. Input goes to a symmetry placement first, then to liquify or
 * free transform, and the rest to the canvas routing. Drawing follows input, so it shows this
 * frame's result. Queued view commands wait for run_view_commands.
 */
#include "desktop/canvas/canvas_tab.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <variant>

#include "application/session/painting_session.h"
#include "desktop/actions/brush_view_push.h"
#include "desktop/actions/canvas_hold.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/canvas/canvas_cancel.h"
#include "desktop/canvas/canvas_cursor.h"
#include "desktop/canvas/canvas_palette.h"
#include "desktop/canvas/canvas_picture.h"
#include "desktop/canvas/canvas_routing.h"
#include "desktop/canvas/gestures/canvas_gestures.h"
#include "desktop/canvas/overlays/brush_adjust_hud.h"
#include "desktop/canvas/overlays/brush_cursor.h"
#include "desktop/canvas/overlays/canvas_overlays.h"
#include "desktop/canvas/overlays/eyedropper_loupe.h"
#include "desktop/canvas/overlays/symmetry_placement_hud.h"
#include "desktop/canvas/gestures/symmetry_placement_gesture.h"
#include "desktop/actions/symmetry_placement.h"
#include "desktop/canvas/view_bar.h"
#include "desktop/frame/modal_states.h"
#include "desktop/panels/layers/shared_adjustment_preview.h"
#include "desktop/windows/color_drafts/color_draft_window.h"
#include "desktop/liquify/liquify_canvas.h"
#include "desktop/liquify/liquify_window.h"
#include "desktop/transform/free_transform_window.h"
#include "desktop/transform/transform_canvas.h"
#include "ui/dock/soft_shadow.h"
#include "ui/widgets/virtual_key_code.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

// Variants of a queued `DesktopCommand`. run_view_commands carries out fit, actual pixels and the
// two zooms; export passes through it and stays in the queue.
constexpr std::uint8_t export_command = 11;
constexpr std::uint8_t fit_command = 13;
constexpr std::uint8_t actual_pixels_command = 14;
constexpr std::uint8_t zoom_in_command = 15;
constexpr std::uint8_t zoom_out_command = 16;

// The mirror in the app outlasts the frame; a caller that edits the returned copy must hand it to
// store_view_copy or the edit is lost.
CanvasView view_copy(const App& app) {
  return CanvasView{app.brush_mirror.zoom, app.brush_mirror.pan_x, app.brush_mirror.pan_y, app.brush_mirror.fit};
}

void store_view_copy(App& app, const CanvasView& view) {
  app.brush_mirror.zoom = view.zoom;
  app.brush_mirror.pan_x = view.pan_x;
  app.brush_mirror.pan_y = view.pan_y;
  app.brush_mirror.fit = view.fit;
}

void queue_command(App& app, std::uint8_t variant) {
  app.commands.queued.emplace_back(configuration::DesktopCommand{variant, 0, 0});
}

ImVec2 im(ViewPoint p) { return ImVec2(p.x, p.y); }

// Red is the lowest byte and alpha the highest, so 0x80FF0000 becomes red 0, green 0, blue 255,
// alpha 128.
ui::dock::Rgba rgba_of(std::uint32_t packed) {
  return ui::dock::Rgba{static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                        static_cast<std::uint8_t>((packed >> 16) & 0xFF), static_cast<std::uint8_t>(packed >> 24)};
}

GradientRoad gradient_road(App& app) {
  GradientRoad road;
  // The colours and opacity are taken now, while `remember` captures the app by reference and
  // reads the mirror at the time it is called.
  road.colours = GradientColours{rgb_text(app.brush_mirror.foreground), rgb_text(app.brush_mirror.background),
                                 app.brush_mirror.opacity};
  road.options = app.brush_panel.gradient;
  // A gradient with a transparent end does not need the background colour, so only the foreground
  // is remembered then.
  if (!road.options.transparent_end)
    road.remember = [&app] {
      // The background is pushed first, so the foreground is the more recent of the two.
      push_recent_color(app.canvas.input.recent, app.brush_mirror.background);
      push_recent_color(app.canvas.input.recent, app.brush_mirror.foreground);
    };
  else
    road.remember = [&app] { push_recent_color(app.canvas.input.recent, app.brush_mirror.foreground); };
  return road;
}

ChipFacts chip_facts(const application::PaintingSession& session, const SelectionPreviewCache& preview,
                     bool pen_contact) {
  ChipFacts facts;
  facts.selection = session.document.selection.current != nullptr;
  facts.display = application::current_selection_display(session);
  // Emptiness is known only once a preview texture exists; before that the selection is not
  // reported as empty.
  facts.empty = preview.texture.has_value() && preview.empty;
  facts.pen_contact = pen_contact;
  return facts;
}

void draw_strip(const App& app, const CanvasPalette& palette, ViewRect strip) {
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  const float rounding = std::clamp(app.settings.ui.corner_radius + 2.0f, 0.0f, 255.0f);
  draw.AddRectFilled(im(strip.min), im(strip.max), palette.panel, rounding, ImDrawFlags_RoundCornersBottom);
  // Dark themes dim the line's red, green and blue to 0.8, so a channel of 100 becomes 80, while
  // alpha stays.
  const std::uint32_t line = palette.dark ? scale_rgb(palette.border, 0.8f) : palette.border;
  draw.AddLine(ImVec2(strip.min.x, strip.min.y + 0.5f), ImVec2(strip.max.x, strip.min.y + 0.5f), line, 1.0f);
}

ChosenPicture canvas_picture(App& app) {
  // The liquify and free transform previews count only while their state matches the session and
  // their texture can be found, so a stale one falls through to the next choice and in the end to
  // the document's texture. With no candidate at all the picture is none.
  PictureCandidates candidates;
  candidates.colour_adjustment = color_draft_canvas_texture(app);
  if (const std::optional<LiquifyDialogState>& liquify = app.actions.dialogs.liquify;
      liquify && liquify->preview_texture && liquify_state_current(*liquify, app.session()))
    if (const auto texture = app.environment.windows.textures().find(liquify_preview_texture))
      candidates.liquify = texture->id;
  if (const std::optional<FreeTransformState>& transform = app.actions.dialogs.free_transform;
      transform && free_transform_preview_current(*transform, app.session()))
    if (const auto texture = app.environment.windows.textures().find(transform_preview_texture))
      candidates.free_transform = texture->id;
  if (const std::optional<ui::TextureInfo> shared = canvas_shared_preview_texture(app))
    candidates.shared_adjustment = shared->id;
  if (app.canvas.texture.texture) candidates.document = app.canvas.texture.texture->id;
  return choose_canvas_picture(candidates);
}

void draw_picture(App& app, const CanvasPalette& palette, const CanvasPlacement& placement,
                  const ChosenPicture& picture) {
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  // Keeps the drawing off the view bar strip. The PopClipRect at the end has to match it, so a
  // return added in between would leave the clip in force for whatever is drawn next.
  draw.PushClipRect(im(placement.canvas.min), im(placement.canvas.max), true);
  // 1. The backdrop.
  draw.AddRectFilled(im(placement.canvas.min), im(placement.canvas.max), palette.backdrop);
  // 2. Two soft shadows and the picture.
  const ViewRect image = placement.image;
  if (!image.empty() && picture.kind != CanvasPicture::none) {
    for (const PictureShadow& shadow : picture_shadows(palette.shadow)) {
      const ui::dock::Rect below{ImVec2(image.min.x, image.min.y + shadow.drop),
                                 ImVec2(image.max.x, image.max.y + shadow.drop)};
      // The shadow is the image rectangle moved down by `drop`, with its premultiplied colour
      // turned into straight alpha for the painter. It has to come before the image, which covers
      // its middle.
      ui::dock::draw_soft_shadow(draw, below, 1.0f, rgba_of(painter_colour(shadow.colour)), shadow.blur);
    }
    const PictureCoordinates uv = picture_coordinates(placement.mirror);
    draw.AddImage(ui::imgui_texture(picture.texture), im(image.min), im(image.max), im(uv.uv_min), im(uv.uv_max));
  }
  // 3-11 over the picture in this order: the symmetry axes, the movement
  // rectangle, the trim preview, the selection gesture's shape, the
  // selection overlay, the transform handles, the liquify brush, the
  // gradient line with the cursors and the loupe, then the HUDs.
  const CanvasInputState& input = app.canvas.input;
  // An active placement gets its own symmetry HUD later in the frame, so the plain axes stay
  // hidden meanwhile.
  const auto placing = app.actions.placement && !app.actions.placement->cancelled;
  const engine::Parameters& brush = app.session().parameters;
  // The axes belong to painting: the tool has to be brush or eraser and the painting mode brush,
  // and an open liquify dialog hides them.
  const bool painting_tool = input.tool_copy == static_cast<std::uint8_t>(engine::ToolKind::brush) ||
                             input.tool_copy == static_cast<std::uint8_t>(engine::ToolKind::eraser);
  if (!placing && brush.symmetry != engine::Symmetry::off && input.painting_mode == PaintingMode::brush &&
      painting_tool && !app.actions.dialogs.liquify)
    draw_symmetry_axes(draw, placement, static_cast<std::uint8_t>(brush.symmetry), brush.symmetry_x,
                       brush.symmetry_y, palette.accent, false);
  if (input.movement) draw_movement_overlay(draw, placement, *input.movement, palette, app.settings.ui.small_font_size);
  if (app.actions.dialogs.canvas_geometry) {
    const application::PaintingSession& session = app.session();
    // The stamp pairs document identity with revision, so a Trim answer computed before an edit is
    // not drawn.
    const TrimDocumentFacts facts{DocumentStamp{session.document.identity, session.revision}, session.document.width,
                                  session.document.height, input.stroke};
    if (const std::optional<TrimRectangle> trim = trim_preview_rectangle(*app.actions.dialogs.canvas_geometry, facts))
      draw_trim_preview(draw, placement, *trim, palette);
  }
  if (input.selection_shape) draw_selection_shape(draw, placement, *input.selection_shape);
  draw_selection_overlay(draw, placement, app.canvas.selection_preview, app.environment.windows.textures());
  draw_free_transform_frame(app, draw, placement, palette.accent);
  draw_liquify_brush(app, draw, placement, palette.accent);
  draw_gradient_line(draw, placement, input.gradient, palette);
  draw.PopClipRect();
}

// The brush outline where the next dab would land, while a painting tool
// is over the canvas.
void draw_loupe(App& app, const CanvasPalette& palette, const CanvasPlacement& placement, ViewPoint at) {
  LoupeInput loupe = eyedropper_loupe_input(app, palette);
  loupe.image_min = placement.image.min;
  loupe.zoom = placement.zoom;
  loupe.mirror = placement.mirror;
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  draw.PushClipRect(im(placement.canvas.min), im(placement.canvas.max), true);
  show_eyedropper_loupe(draw, loupe, at);
  draw.PopClipRect();
}

void draw_cursor(App& app, windowing::NativeWindow& window, const CanvasPalette& palette,
                 const CanvasPlacement& placement, bool hovered, bool locked, const HoldGestures& holds,
                 bool adjustment_preview_shown) {
  const CanvasInputState& input = app.canvas.input;
  if (locked || (app.actions.placement && !app.actions.placement->cancelled)) return;
  // While the drag is live the outline stays at its anchor and only the size follows, as document
  // pixels times zoom: a radius of 12 at zoom 2 is drawn with a radius of 24 points. The normal
  // cursor is skipped.
  if (input.brush_adjust.phase == BrushAdjustPhase::live) {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.PushClipRect(im(placement.canvas.min), im(placement.canvas.max), true);
    const CursorView view{placement.image.min, placement.zoom, placement.mirror, placement.document};
    draw_brush_cursor(draw, app.canvas.tip_outline, app.session().parameters, view, input.brush_adjust.anchor,
                      input.brush_adjust.live.radius * placement.zoom);
    const configuration::Appearance& look = app.settings.ui;
    const HudLook hud{palette, look.font_size, look.corner_radius,
                      HudSpacing{std::max(look.panel_padding, 3.0f), std::max(look.item_spacing, 2.0f)}};
    draw_brush_adjust_hud(draw, input.brush_adjust, placement.zoom, hud, placement.canvas);
    draw.PopClipRect();
    return;
  }
  // The outline's place, by precedence: the constrained point of a straight stroke, then the pen,
  // then the mouse. The straight point is kept in document pixels, so it goes back through zoom
  // and mirroring; the raw pointer would put the outline off the line.
  std::optional<ViewPoint> at;
  if (input.straight.state != StraightLine::State::off)
    at = document_to_screen(input.straight.last, placement.image, placement.zoom, placement.document,
                            placement.mirror);
  else if (input.pen_hover)
    at = input.pen_hover;
  else if (ImGui::IsMousePosValid())
    at = ViewPoint{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
  // A pen over the canvas is enough by itself, even when the toolkit does not report the area as
  // hovered.
  if (!at || !placement.canvas.contains(*at) || (!hovered && !input.pen_hover)) return;
  CanvasCursorFacts facts;
  facts.stroke = input.stroke;
  facts.pointer = input.pointer;
  facts.tool_copy = input.tool_copy;
  facts.painting_mode = input.painting_mode;
  facts.holds = holds;
  facts.liquify_open = app.actions.dialogs.liquify.has_value();
  facts.liquify_ready = facts.liquify_open && liquify_canvas_ready(*app.actions.dialogs.liquify, app.session());
  const CanvasCursor cursor = choose_canvas_cursor(facts);
  // Set only under toolkit hover, so the canvas does not change the shape over another window or
  // widget.
  if (hovered) window.set_cursor(cursor.shape);
  // The eyedropper shows no brush outline, with or without the loupe.
  if (cursor.eyedropper) {
    if (app.settings.ui.eyedropper_preview && !app.session().contact.active() && !input.contact &&
        !input.gradient.active && !app.actions.dialogs.free_transform && !adjustment_preview_shown)
      draw_loupe(app, palette, placement, *at);
    return;
  }
  if (!cursor.brush_outline) return;
  const application::PaintingSession& session = app.session();
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  draw.PushClipRect(im(placement.canvas.min), im(placement.canvas.max), true);
  // cursor_brush_radius answers in document pixels, so the zoom turns it into points; the pressure
  // is the last one seen.
  const float r = cursor_brush_radius(session.parameters, input.last_pressure, input.pen_contact) * placement.zoom;
  const CursorView view{placement.image.min, placement.zoom, placement.mirror, placement.document};
  draw_brush_cursor(draw, app.canvas.tip_outline, session.parameters, view, *at, r);
  // During a stroke the contact's effective tool decides, whatever keys are held now. Between
  // strokes the mark predicts the next one: the eraser tool, a held erase key, or the pen hovering
  // with its eraser end.
  const bool erases = input.stroke ? (session.contact.slot && session.contact.slot->effective_tool == engine::ToolKind::eraser)
                                   : (input.tool_copy == static_cast<std::uint8_t>(engine::ToolKind::eraser) ||
                                      holds.erase || (input.pen_hover && input.pen_eraser));
  if (erases) {
    // The minus mark sits below and right of the centre, at 0.72 of the radius plus 5. With a
    // control height of 26, r = 2 gives 6.44 and is raised to 8, r = 20 gives 19.4, and r = 40
    // gives 33.8 and is cut to 26. The upper bound is itself at least 8, since std::clamp needs
    // its bounds in order.
    const float o = std::clamp(0.72f * r + 5.0f, 8.0f, std::max(app.settings.ui.control_height, 8.0f));
    const ImVec2 a(at->x + o - 3.5f, at->y + o);
    const ImVec2 b(at->x + o + 3.5f, at->y + o);
    // A white line over a wider black one stays visible on light and dark pictures alike.
    draw.AddLine(a, b, IM_COL32(0, 0, 0, 255), 3.0f);
    draw.AddLine(a, b, IM_COL32(255, 255, 255, 255), 1.5f);
  }
  // An outline under 4 points in radius is hard to see, so a small cross marks the spot.
  if (r < 4.0f) {
    draw.AddLine(ImVec2(at->x - 3.0f, at->y), ImVec2(at->x + 3.0f, at->y), palette.text, 1.0f);
    draw.AddLine(ImVec2(at->x, at->y - 3.0f), ImVec2(at->x, at->y + 3.0f), palette.text, 1.0f);
  }
  draw.PopClipRect();
}

PlacementCanvas placement_canvas(const CanvasPlacement& placement, bool hovered, const CanvasSurroundings& around) {
  return PlacementCanvas{placement.canvas, placement.image, placement.zoom, placement.document, placement.mirror,
                         hovered, around.focused, around.viewport};
}

// Every native window draws in a toolkit context of its own: the context
// tells which window the canvas is in.
std::uint64_t current_viewport() {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(ImGui::GetCurrentContext()));
}

CanvasSurroundings canvas_surroundings(const App& app, const CanvasFrame& frame) {
  CanvasSurroundings around;
  around.locked = frame.canvas_lock;
  around.held = canvas_held(app);
  around.free_transform_open = app.actions.dialogs.free_transform.has_value();
  around.liquify_open = app.actions.dialogs.liquify.has_value();
  // A frame without input counts as focused, so no loss of focus is inferred from missing input.
  around.focused = frame.input == nullptr || frame.input->focused;
  around.viewport = current_viewport();
  return around;
}

// The caller must have checked that a placement exists, since it is dereferenced here. Idle means
// that no contact or gesture of the canvas runs and that the document still has the identity and
// revision the placement holds, so an edit from elsewhere also ends the idle state.
bool idle_for_placement(const App& app, bool locked) {
  const CanvasInputState& input = app.canvas.input;
  const application::PaintingSession& session = app.session();
  const SymmetryPlacementStart& placement = *app.actions.placement;
  return !locked && canvas_idle_for_placement(app) && !input.contact &&
         !input.stroke && !input.pen_contact && !input.pointer &&
         input.brush_adjust.phase == BrushAdjustPhase::none && !input.gradient.active && !input.movement &&
         !input.selection_shape && placement.document_identity == session.document.identity &&
         placement.revision == session.revision;
}

// The pen samples stay in window pixels as they came, since route_pen_samples does its own
// conversion to points.
struct PlacementRouting {
  std::vector<PenSample> pen_samples;
  std::vector<ui::InputEvent> events;
};

// Pen samples and pointer events go to the placement first; what it does
// not consume goes on to the canvas.
PlacementRouting route_to_placement(App& app, const CanvasFrame& frame, bool hovered) {
  PlacementRouting kept;
  const CanvasPlacement& placement = app.canvas.placement;
  const application::PaintingSession& session = app.session();
  CanvasSurroundings around = canvas_surroundings(app, frame);
  // Brush symmetry, idleness and revision are read anew for each event: the brush.set below can
  // change the session between two events of the same frame.
  const auto feed = [&](PlacementEvent event, std::uint8_t button, ViewPoint at) {
    const PlacementBrush brush{static_cast<std::uint8_t>(session.parameters.symmetry), session.parameters.symmetry_x,
                               session.parameters.symmetry_y};
    // The existence test must come first, because an earlier event may have closed the placement.
    const bool idle = app.actions.placement && idle_for_placement(app, frame.canvas_lock);
    PlacementOutcome outcome =
        place_symmetry_on_canvas(app.actions.placement, event, button, at, placement_canvas(placement, hovered, around),
                                 brush, idle, session.document.identity, session.revision);
    // The action carries the revision the placement answered with, so it is not applied to a
    // document that has moved on.
    if (outcome.brush_set) run_desktop_action(app, "brush.set", std::move(*outcome.brush_set), outcome.revision);
    return outcome.consumed;
  };
  const float scale = frame.pixels_per_point > 0.0f ? frame.pixels_per_point : 1.0f;
  for (const PenSample& sample : frame.pen_samples) {
    // Indexed by the phase's number, so the order has to follow the pen phases; a number past the
    // end becomes a cancel.
    static constexpr PlacementEvent kinds[] = {PlacementEvent::down, PlacementEvent::move, PlacementEvent::up,
                                               PlacementEvent::hover, PlacementEvent::cancel, PlacementEvent::leave};
    const auto phase = static_cast<std::size_t>(sample.phase);
    const PlacementEvent event = phase < std::size(kinds) ? kinds[phase] : PlacementEvent::cancel;
    if (!feed(event, placement_pen_button, ViewPoint{sample.x / scale, sample.y / scale})) kept.pen_samples.push_back(sample);
  }
  if (frame.input == nullptr) return kept;
  for (const ui::InputEvent& event : frame.input->events) {
    // The placement may close part way through the frame.
    if (!app.actions.placement) {
      kept.events.push_back(event);
      continue;
    }
    bool consumed = false;
    if (const auto* moved = std::get_if<ui::PointerMoved>(&event)) {
      consumed = feed(PlacementEvent::move, placement_mouse_button, ViewPoint{moved->x, moved->y});
    } else if (const auto* button = std::get_if<ui::PointerButtonEvent>(&event)) {
      // A right click cancels; the primary button places; every other
      // button event goes nowhere.
      consumed = true;
      // `consumed` is already true here, so a secondary release or a middle button is swallowed;
      // for the primary button the placement decides.
      if (button->button == ui::PointerButton::secondary && button->pressed)
        cancel_symmetry_placement(app.actions.placement);
      else if (button->button == ui::PointerButton::primary)
        consumed = feed(button->pressed ? PlacementEvent::down : PlacementEvent::up, placement_mouse_button,
                        ViewPoint{button->x, button->y});
    } else if (std::holds_alternative<ui::WheelEvent>(event)) {
      // The view stays where the axes are being placed.
      consumed = true;
    } else if (std::holds_alternative<ui::PointerGone>(event)) {
      // A default point stands in, as the event has no position. When the placement does not
      // consume the cancel, the event still reaches the canvas.
      consumed = feed(PlacementEvent::cancel, placement_mouse_button, ViewPoint{});
    } else if (const auto* focus = std::get_if<ui::FocusEvent>(&event)) {
      // Updated before the feed, which reads `around` by reference, so the placement learns of the
      // lost focus together with its cancel.
      around.focused = focus->focused;
      if (!around.focused) consumed = feed(PlacementEvent::cancel, placement_mouse_button, ViewPoint{});
    }
    if (!consumed) kept.events.push_back(event);
  }
  return kept;
}

}  // namespace

// The steps depend on their order: the placement is computed before the input because presses are
// mapped through it, and again afterwards because a wheel, a hand drag or an action may have moved
// the view.
void show_canvas_tab(App& app, ViewRect region, const CanvasFrame& frame) {
  CanvasState& canvas = app.canvas;
  application::PaintingSession& session = app.session();
  const configuration::Appearance& look = app.settings.ui;
  const CanvasPalette palette = canvas_palette(look);
  CanvasPlacement& placement = canvas.placement;

  // Layout: the canvas area over the strip.
  const float strip_height = std::round(look.control_height + 2.0f);
  // At least one point each way, because the toolkit's InvisibleButton asserts on a zero size.
  const float width = std::max(region.max.x - region.min.x, 1.0f);
  const float height = std::max(region.max.y - region.min.y - strip_height, 1.0f);
  ImGui::SetCursorScreenPos(im(region.min));
  // This item claims the area for three mouse buttons, so a press on it does not drag the window,
  // and it gives the hover test; the events themselves are read from the frame's input.
  ImGui::InvisibleButton("##canvas-area", ImVec2(width, height),
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                             ImGuiButtonFlags_MouseButtonMiddle);
  const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  placement.canvas = ViewRect{region.min, {region.min.x + width, region.min.y + height}};
  placement.document = DocumentExtent{static_cast<float>(session.document.width),
                                      static_cast<float>(session.document.height)};
  placement.mirror = MirrorFlags{session.view.mirror_x, session.view.mirror_y};
  CanvasView view = view_copy(app);
  placement.image = image_rect_of(view, placement.canvas, placement.document);
  placement.zoom = view.zoom;

  // The view bar strip.
  const float strip_top = std::max(region.min.y, region.max.y - strip_height);
  // With less than 8 points left for it the strip is skipped. A control height of 26 asks for 28
  // points; a region 5 points high leaves only 5, so none is drawn.
  if (region.max.y - strip_top >= 8.0f) {
    const ViewRect strip{{region.min.x, strip_top}, region.max};
    draw_strip(app, palette, strip);
    const float inset = look.panel_padding / 2.0f;
    const ViewRect bar{{strip.min.x + inset, strip.min.y + 3.0f}, {strip.max.x - inset, strip.max.y - 3.0f}};
    ViewBarFacts facts;
    facts.pen_contact = canvas.input.pen_contact;
    facts.last_pressure = canvas.input.last_pressure;
    facts.mirror_x = session.view.mirror_x;
    facts.mirror_y = session.view.mirror_y;
    facts.status_line = app.status_text;
    facts.mask_target = session.document.masks.state.target.kind == engine::PaintTarget::Kind::kMask;
    ViewBarState state;
    // Starts at the current zoom, so a difference afterwards means the bar changed it.
    state.zoom_edit = view.zoom;
    show_view_bar(bar, facts, chip_facts(session, canvas.selection_preview, canvas.input.pen_contact), palette, app.settings.keybindings, state);
    // One request is served per frame, the first in this order. An action may change the view, so
    // the copy is read back after it.
    if (state.action_id) {
      run_desktop_action(app, *state.action_id, json::Value::object());
      view = view_copy(app);
    } else if (state.export_request) {
      queue_command(app, export_command);
    } else if (state.fit_request) {
      queue_command(app, fit_command);
    } else if (state.actual_size_request) {
      queue_command(app, actual_pixels_command);
    } else if (zoom_edit_changes(state.zoom_edit, view.zoom)) {
      // The function takes a factor, not a target: from zoom 2 to an edited 3 it is 1.5. The clamp
      // comes before the division so the view ends within the zoom limits.
      zoom_about_point(view, placement.canvas, placement.image, placement.document, placement.canvas.centre(),
                       clamp_zoom(state.zoom_edit) / view.zoom);
    }
  }

  // Fit and the image rectangle.
  apply_fit(view, placement.canvas, placement.document, look.canvas_margin);
  // Fitting may have changed zoom and pan, so the rectangle and the zoom are taken again; the
  // routing below maps through them.
  placement.image = image_rect_of(view, placement.canvas, placement.document);
  placement.zoom = view.zoom;

  // Holds, then the pen samples and the events.
  const configuration::Keymap& keymap = app.settings.keybindings;
  const HoldGestures holds = frame.input != nullptr ? frame_hold_gestures(keymap, *frame.input) : HoldGestures{};
  // The request is a plain number; it is checked against the mode names before the cast, and one
  // out of range keeps the former mode.
  if (app.requests.painting_mode < std::size(painting_mode_names))
    canvas.input.painting_mode = static_cast<PaintingMode>(app.requests.painting_mode);
  canvas.input.selection_mode = app.requests.selection_combine;
  // The tool chosen elsewhere (toolbox, console) shows in the cursor at once.
  if (!canvas.input.contact) canvas.input.tool_copy = static_cast<std::uint8_t>(session.tool_kind);
  // Every refresh from the session (after an action, or a hand or zoom
  // contact that moved the view) reaches the frame's own view copy too, so
  // storing the copy later keeps what the session did.
  CanvasRoad road{session,
                  canvas.input,
                  placement,
                  app.status_text,
                  [&app, &view](std::string_view action, json::Value args, std::optional<std::uint64_t> revision) {
                    // `view` is a local of this function captured by reference, so the road must
                    // not outlive the call.
                    const bool ran = run_desktop_action(app, action, std::move(args), revision);
                    view = view_copy(app);
                    return ran;
                  },
                  [&app, &view] {
                    sync_brush_mirror(app);
                    view = view_copy(app);
                  },
                  [&app] { return app.brush_mirror.foreground; },
                  [&app] { return app.brush_mirror.opacity; },
                  [&app] { return gradient_road(app); },
                  canvas_surroundings(app, frame),
                  [&app, &view] {
                    // Stored first so the push sees this frame's edits, and read back afterwards
                    // because the push may change the mirror.
                    store_view_copy(app, view);
                    push_copies(app);
                    view = view_copy(app);
                  },
                  [&app] { return BrushAdjustValues{app.brush_mirror.radius, app.brush_mirror.hardness}; },
                  [&view] { return view; }};
  // A selection being drawn on a document that moved on, or under a lock,
  // ends before anything else of the frame.
  keep_selection_gesture(road);
  // Escape, Enter and a cancel the shortcut asked for, before the input.
  std::span<const ui::InputEvent> frame_events;
  if (frame.input != nullptr) frame_events = frame.input->events;
  handle_canvas_keys(road, canvas.cancel, frame_events);
  // The drags of the brush adjust and of the symmetry placement end with
  // their window, their focus or an idle canvas.
  keep_brush_adjust(road);
  if (app.actions.placement)
    keep_symmetry_placement(app.actions.placement, placement_canvas(placement, hovered, road.around),
                            idle_for_placement(app, frame.canvas_lock));
  RoutingFrame routing;
  routing.holds = holds;
  routing.locked = frame.canvas_lock;
  routing.modifiers = frame.input != nullptr ? frame.input->modifiers : ui::Modifiers{};
  routing.time = mouse_time_ms(ImGui::GetTime());
  routing.pixels_per_point = frame.pixels_per_point;
  routing.own_layer = [hovered](ViewPoint) { return hovered; };
  routing.keymap = &keymap;
  routing.key_held = [&frame](std::uint16_t code) {
    if (frame.input == nullptr) return false;
    return std::any_of(frame.input->held_keys.begin(), frame.input->held_keys.end(),
                       [code](ui::Key key) { return ui::virtual_key_code(key) == code; });
  };
  routing.hovered = hovered;
  routing.control_height = look.control_height;
  // Whatever a sync after an action copied, the canvas's own view edits of
  // this frame stand.
  store_view_copy(app, view);
  std::span<const PenSample> pen_samples = frame.pen_samples;
  std::span<const ui::InputEvent> events;
  if (frame.input != nullptr) events = frame.input->events;
  // Declared out here, like `unclaimed` below: `events` and `pen_samples` become spans into these
  // vectors and are read after the blocks that fill them.
  PlacementRouting left_over;
  if (app.actions.placement) {
    left_over = route_to_placement(app, frame, hovered);
    pen_samples = left_over.pen_samples;
    events = left_over.events;
  }
  // The Free Transform handles take the pen and the pointer; the wheel and
  // the keys still reach the canvas.
  std::vector<ui::InputEvent> unclaimed;
  // Liquify is asked first, and when it takes the input free transform is not asked at all. Pen
  // samples are then dropped whole, while wheel, keys and focus changes go on through `unclaimed`.
  if (route_liquify_input(app, frame, placement, hovered, routing.time) ||
      route_free_transform_input(app, frame, placement, hovered)) {
    pen_samples = {};
    for (const ui::InputEvent& event : events)
      if (!std::holds_alternative<ui::PointerMoved>(event) && !std::holds_alternative<ui::PointerButtonEvent>(event) &&
          !std::holds_alternative<ui::PointerGone>(event))
        unclaimed.push_back(event);
    events = unclaimed;
  }
  // The pen goes first, so a stroke begun in this frame already holds off the mouse events that
  // follow.
  route_pen_samples(road, routing, pen_samples);
  if (frame.input != nullptr) {
    // Pen samples can run actions that renew the mirror, so the copy is read again before the
    // wheel edits it and stored after.
    view = view_copy(app);
    route_pointer_events(road, routing, view, events);
    store_view_copy(app, view);
  }
  // The windows that hold the canvas may have closed or changed since the
  // frame set its mark.
  if (frame.locked && canvas.input.contact && !(frame.keep_contacts && holds_canvas_gestures(modal_states(app))))
    end_canvas_contact(road);
  publish_canvas_cancel_states(canvas.cancel, canvas.input, session);

  // The texture, then the picture.
  view = view_copy(app);
  // Recomputed for drawing, since the events may have zoomed or panned the view.
  placement.image = image_rect_of(view, placement.canvas, placement.document);
  placement.zoom = view.zoom;
  upload_document_texture(canvas.texture, session.document, session.drawing_performance.display,
                          app.environment.windows.textures(), app.clock());
  // Under a Free Transform preview the selection shown is the one it
  // leaves.
  engine::SharedSelectionWire shown_selection = session.document.selection.current;
  if (const std::optional<FreeTransformState>& transform = app.actions.dialogs.free_transform;
      transform && free_transform_preview_current(*transform, session))
    shown_selection = transform->preview_selection;
  // The last value is device pixels per document pixel: zoom 0.5 on a display of 2 pixels per
  // point gives 1.
  SelectionPreviewFrame preview{shown_selection,
                                 application::current_selection_display(session),
                                 app.environment.windows.textures(),
                                 app.environment.capture_threads,
                                 &app.environment.windows.waker(),
                                 &app.environment.main_window.repaints(),
                                 current_viewport(),
                                 placement.zoom * (frame.pixels_per_point > 0.0f ? frame.pixels_per_point : 1.0f)};
  update_selection_preview(canvas.selection_preview, preview);
  const ChosenPicture picture = canvas_picture(app);
  draw_picture(app, palette, placement, picture);
  if (!free_transform_handles_live(app))
    draw_cursor(app, canvas_window(app, frame), palette, placement, hovered, frame.canvas_lock, holds,
                adjustment_preview_shown(picture));
  if (app.actions.placement && !app.actions.placement->cancelled) {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.PushClipRect(im(placement.canvas.min), im(placement.canvas.max), true);
    const PlacementHudLook hud{palette,
                               look.font_size,
                               look.small_font_size,
                               look.corner_radius,
                               std::max(look.panel_padding, 3.0f),
                               std::max(look.item_spacing, 2.0f)};
    std::optional<float> pointer_y;
    if (hovered && ImGui::IsMousePosValid()) pointer_y = ImGui::GetIO().MousePos.y;
    draw_symmetry_placement_hud(draw, placement, *app.actions.placement, hud, pointer_y);
    draw.PopClipRect();
    // A drag keeps the crosshair even after it has left the canvas.
    if (hovered || app.actions.placement->dragging_button)
      canvas_window(app, frame).set_cursor(windowing::CursorShape::crosshair);
  }
  // A window that holds the canvas gets the view once it lets go.
  if (!canvas.input.contact && !canvas_held(app)) push_view_changes(app);
}

windowing::NativeWindow& canvas_window(App& app, const CanvasFrame& frame) {
  return frame.window != nullptr ? *frame.window : app.environment.main_window;
}

// Applies the queued view commands to one local view and stores it once at the end, while other
// commands keep their order in the queue. The canvas rectangle and document size are those the
// placement was last given, and the placement itself is left alone: the tab works out a new image
// rectangle from the stored view when it is next shown.
void run_view_commands(App& app, float pixels_per_point) {
  std::deque<QueuedCommand> kept;
  CanvasView view = view_copy(app);
  CanvasPlacement& placement = app.canvas.placement;
  ViewRect image = image_rect_of(view, placement.canvas, placement.document);
  for (QueuedCommand& queued : app.commands.queued) {
    const auto* command = std::get_if<configuration::DesktopCommand>(&queued);
    if (command == nullptr) {
      kept.push_back(std::move(queued));
      continue;
    }
    switch (command->variant) {
      case fit_command:
        apply_view_command(view, ViewCommand::fit, placement.canvas, image, placement.document, pixels_per_point);
        break;
      case actual_pixels_command:
        apply_view_command(view, ViewCommand::actual_pixels, placement.canvas, image, placement.document,
                           pixels_per_point);
        break;
      case zoom_in_command:
        apply_view_command(view, ViewCommand::zoom_in, placement.canvas, image, placement.document, pixels_per_point);
        break;
      case zoom_out_command:
        apply_view_command(view, ViewCommand::zoom_out, placement.canvas, image, placement.document, pixels_per_point);
        break;
      default:
        kept.push_back(std::move(queued));
        break;
    }
  }
  // Replaced after the loop, since changing the deque while iterating over it would invalidate the
  // iteration.
  app.commands.queued = std::move(kept);
  store_view_copy(app, view);
}

}  // namespace tavelu::desktop
