/*
 * Draws the panel's list of layer, group and adjustment rows and turns clicks on them into
 * changes. show_layer_rows flattens the query result through build_row_list, then hands each entry
 * to the function for its kind together with one shared RowContext. A row function places
 * invisible buttons, paints in two draw channels, registers the row for dragging and finally
 * settles what the click meant. Selecting a layer and toggling a layer's eye run at once; the
 * other edits go into `requests`. State that must outlast a frame, such as the selection anchor or
 * a thumbnail press, lives in widget memory keyed by the document's identity.
 */
#include "desktop/panels/layers/rows.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "common/text_key.h"
#include "configuration/command_table.h"
#include "configuration/shortcut.h"
#include "desktop/app/app.h"
#include "desktop/actions/canvas_contact.h"
#include "desktop/app/desktop_action.h"
#include "desktop/canvas/hold_gestures.h"
#include "desktop/frame/look.h"
#include "desktop/panels/layers/color_labels.h"
#include "desktop/panels/layers/context_menu.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/panels/layers/mask_section.h"
#include "desktop/panels/layers/menu_drawing.h"
#include "desktop/panels/layers/panel_busy.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/requests.h"
#include "desktop/panels/layers/row_metrics.h"
#include "desktop/panels/layers/row_painting.h"
#include "desktop/panels/layers/row_selection.h"
#include "desktop/panels/layers/shared_entries.h"
#include "desktop/panels/layers/thumbnails.h"
#include "engine/document/document.h"
#include "engine/document/name_rules.h"
#include "engine/edits/layer_selection.h"
#include "i18n/tr.h"
#include "ui/theme/theme_style.h"
#include "ui/widgets/blend_mode_picker.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;
using i18n::tr_format;

using ui::packed;

enum class EntryKind : std::uint8_t { layer, group, adjustment };

// One row to draw, flattened from the query. It names its item by id and position and owns
// nothing, so it is good for the frame it was built in.
struct RowEntry {
  EntryKind kind = EntryKind::layer;
  std::uint64_t id = 0;
  std::uint64_t depth = 0;
  bool effective_visible = true;
  // Layer rows: the layer's position; group and adjustment rows: their query row.
  std::uint64_t position = 0;
  // Points into the filter's query result, which must outlive the entry. It stays null when the
  // result has no groups; show_group_row dereferences it, which works because group entries come
  // from the grouped branch alone.
  const QueryRow* row = nullptr;
  // Shown only because a matching layer sits in the same group.
  bool context_only = false;
};

// What build_row_list hands to show_layer_rows: the rows in drawing order and the notes shown
// above them.
struct RowList {
  std::vector<RowEntry> entries;
  // Layer ids of the shown rows, top to bottom.
  std::vector<std::uint64_t> visible_layers;
  // Selected layers that have no row because a collapsed group hides them; above zero it is shown
  // as a hint.
  std::uint64_t selected_in_collapsed = 0;
  std::string error;
};

// The active layer counts as selected even when its id is not in selected_ids. `position` must be
// a valid index into the records.
bool is_selected(const engine::LayerStack& stack, std::uint64_t position) {
  return position == stack.active || std::find(stack.selected_ids.begin(), stack.selected_ids.end(),
                                                stack.records[position].id) != stack.selected_ids.end();
}

// Walks the query rows in their order and leaves out what lies inside collapsed groups; without
// groups it lists the plain positions instead. A failed query gives an empty list with the error
// text set.
RowList build_row_list(const App& app, const FilterArea& filtered) {
  const engine::Document& document = app.session().document;
  const auto& stack = document.layers;
  RowList list;
  if (!filtered.result.ok()) {
    list.error = filtered.result.error();
    return list;
  }
  const FilteredLayers& result = *filtered.result;
  const bool filter_active = filtered.filter.active();
  // Without an active filter or a match list no row counts as mere context.
  const auto context_only = [&](std::uint64_t position) {
    return filter_active && result.matches &&
           std::find(result.matches->begin(), result.matches->end(), position) == result.matches->end();
  };
  if (result.groups) {
    const LayersPanelActiveItem item = read_layers_panel_item(document.identity);
    // While a collapsed group is open: its depth.
    bool skipping = false;
    // Rows deeper than this belong to the collapsed group. With a group at depth 1, rows at depth
    // 2 and more are dropped, and the next row at depth 1 or 0 ends the skipping and is itself
    // examined, so it may start another.
    std::uint64_t skipping_below = 0;
    std::size_t layer_row = 0;
    for (const QueryRow& row : result.groups->rows) {
      const bool is_layer = row.kind == "layer";
      // layer_row_positions holds one entry per layer row, in step with the rows. The index must
      // advance before the skip test below; otherwise layers after a collapsed group would take
      // the positions of hidden ones.
      const std::uint64_t position = is_layer ? result.groups->layer_row_positions[layer_row++] : 0;
      if (skipping) {
        if (row.depth > skipping_below) continue;
        skipping = false;
      }
      RowEntry entry;
      entry.id = row.id;
      entry.depth = row.depth;
      entry.effective_visible = row.effective_visible;
      entry.row = &row;
      if (is_layer) {
        entry.kind = EntryKind::layer;
        entry.position = position;
        entry.context_only = context_only(position);
        // Filled in drawing order, because Shift ranges are counted along this list.
        list.visible_layers.push_back(row.id);
      } else if (row.kind == "group") {
        entry.kind = EntryKind::group;
        // An active filter overrides collapsing, so that matches inside collapsed groups still
        // show; the stored collapse state is left alone.
        if (!filter_active && item.collapsed_groups.contains(row.id)) {
          skipping = true;
          skipping_below = row.depth;
        }
      } else {
        entry.kind = EntryKind::adjustment;
      }
      list.entries.push_back(entry);
    }
    // Runs over the layers of the whole query, hidden rows included, and counts the selected ones
    // that got no row. Under an active filter nothing is collapsed, so the count stays 0.
    for (std::uint64_t position : result.groups->layer_row_positions)
      if (is_selected(stack, position) &&
          std::find(list.visible_layers.begin(), list.visible_layers.end(), stack.records[position].id) ==
              list.visible_layers.end())
        ++list.selected_in_collapsed;
    return list;
  }
  // Top of the stack first.
  std::vector<std::uint64_t> positions = *result.positions;
  // Sorting through reverse iterators puts the highest position first: 0, 5, 2 becomes 5, 2, 0.
  std::sort(positions.rbegin(), positions.rend());
  for (std::uint64_t position : positions) {
    RowEntry entry;
    entry.id = stack.records[position].id;
    entry.position = position;
    // Without groups there is no parent to hide a layer, so its own flag is the effective one.
    // Depth stays 0 as well.
    entry.effective_visible = stack.rasters[position].visible != 0;
    entry.context_only = context_only(position);
    list.entries.push_back(entry);
    list.visible_layers.push_back(entry.id);
  }
  return list;
}

// What the row functions share during one call of show_layer_rows. It holds references to that
// call's arguments and to its local row list, so it must not be kept beyond the call.
struct RowContext {
  App& app;
  const configuration::Appearance& look;
  ui::ThemePalette palette;
  std::uint64_t identity = 0;
  RowDragRegistry& registry;
  std::vector<Action>& requests;
  std::uint32_t panel_id = 0;
  const std::vector<std::uint64_t>& visible_layers;
};

bool no_modifier() {
  const ImGuiIO& io = ImGui::GetIO();
  return !io.KeyCtrl && !io.KeyShift && !io.KeyAlt && !io.KeySuper;
}

// Buttons report a click on release, when the toolkit's per-press click count is already back at
// zero; the last count remains readable.
bool double_click_release() { return ImGui::GetIO().MouseClickedLastCount[ImGuiMouseButton_Left] >= 2; }

// Left and top edges count as inside, right and bottom do not. A rectangle with equal corners
// therefore contains nothing, which is how callers pass a mask thumbnail that was not drawn.
bool inside(ImVec2 point, ImVec2 min, ImVec2 max) {
  return point.x >= min.x && point.y >= min.y && point.x < max.x && point.y < max.y;
}

// Starts a row drag when the press began on the row body, outside its
// controls, and registers every row while a drag may be on.
void register_row_drag(RowContext& ctx, bool row_active, engine::GroupItem item, std::uint64_t depth, ImVec2 min,
                       ImVec2 max, std::initializer_list<std::pair<ImVec2, ImVec2>> controls) {
  // Three things keep a drag from starting: a payload that already exists, a drag cancelled while
  // the button is still down, and a contact or other interaction on the canvas.
  App& app = ctx.app;
  const ImVec2 pressed = ImGui::GetIO().MouseClickedPos[ImGuiMouseButton_Left];
  if (row_active && ImGui::IsMouseDragging(ImGuiMouseButton_Left) && ImGui::IsMouseDown(ImGuiMouseButton_Left) &&
      ImGui::IsMousePosValid(&pressed) && !app.layers_panel.drag && !app.layers_panel.drag_cancelled_while_held &&
      app.session().contact.idle() && !app.canvas.input.contact && !canvas_interaction_active(app)) {
    // Tests where the press began, not where the pointer is now, so a press on the eye that slides
    // onto the row body does not drag the row.
    bool on_control = false;
    for (const auto& [a, b] : controls) on_control = on_control || inside(pressed, a, b);
    if (!on_control) {
      const engine::Document& document = app.session().document;
      auto payload = std::make_shared<LayerDragPayload>();
      // The payload fixes the dragged items, the drop tree, the document's identity and its
      // revision as they are at the start, so later code can compare them with the document it
      // finds.
      payload->items = dragged_items(document, item);
      payload->tree = snapshot_drop_tree(document);
      payload->viewport_id = current_viewport_id();
      payload->panel_id = ctx.panel_id;
      payload->document_identity = document.identity;
      payload->revision = app.session().revision;
      app.layers_panel.drag = std::move(payload);
      // Armed here too, because show_layer_rows set the flag before the payload existed.
      ctx.registry.armed = true;
    }
  }
  // Runs for a row whether or not it is the one dragged, since the others are possible drop
  // places. Records follow the drawing order.
  ctx.registry.rows.push_back(RowDragRecord{min.x, min.y, max.x, max.y, depth, item});
}

// Applies a click on a layer row: works out the plan, runs it at once, stores the new anchor, and
// asks for the rename field on an unmodified double click.
void select_layer_row(RowContext& ctx, std::uint64_t layer_id) {
  App& app = ctx.app;
  const engine::Document& document = app.session().document;
  // Choosing a layer ends any group being the panel's active item.
  remember_active_group_in_layers_panel(ctx.identity, false, 0);
  SelectionClick click = selection_click_for(document, layer_id, ctx.visible_layers);
  const ImGuiIO& io = ImGui::GetIO();
  click.ctrl = io.KeyCtrl;
  click.shift = io.KeyShift;
  const ImGuiID anchor_id = document_widget_id("layer-selection-anchor", ctx.identity);
  if (const auto* stored = ui::find_widget_state<LayerSelectionAnchor>(anchor_id)) click.stored = *stored;
  const std::optional<SelectionPlan> plan = plan_selection_click(click);
  // Without a plan the click ends here unless it was Ctrl without Shift, the case of Ctrl on the
  // sole selected layer.
  const bool unchanged_ctrl = !plan && click.ctrl && !click.shift;
  if (plan) {
    // A pointer still held on the canvas lets go first.
    if (canvas_pointer_activity(app)) end_canvas_contact(app);
    json::Value ids = json::Value::array();
    for (std::uint64_t id : plan->layer_ids) ids.push_back(id);
    // A failed action returns before the anchor is written and before a rename is asked for, so
    // the stored anchor keeps describing the last click that worked.
    if (!run_desktop_action(app, "layer.selection.set", json::Value{{"layer_ids", ids}, {"active_layer_id", plan->active}},
                            app.session().revision))
      return;
    const engine::Document& after = app.session().document;
    LayerSelectionAnchor stored;
    // Read back from the document instead of copied from the plan. resolve_selection_anchor
    // compares this list with a later collect_selected_layer_ids, order included, while a plan may
    // hold ids in another order, such as a Ctrl click that appends its layer at the end.
    stored.selection = engine::collect_selected_layer_ids(after);
    stored.anchor = plan->anchor;
    stored.active = after.layers.records[after.layers.active].id;
    ui::widget_state<LayerSelectionAnchor>(anchor_id) = std::move(stored);
  } else if (!unchanged_ctrl) {
    return;
  }
  // The first click of the pair has already selected the layer; the second asks for the rename
  // field. Held modifiers rule this out, so quick Ctrl or Shift clicks do not open it.
  if (double_click_release() && no_modifier())
    ctx.requests.push_back(new_action_request("layer.rename.focus", json::Value::object()));
}

// "Paint Layer Pixels", then each thumbnail gesture that has a binding:
// its title, "  ·  " and its shortcuts.
std::string pixel_thumbnail_tooltip(const App& app) {
  std::string tip = tr("Paint Layer Pixels").c_str();
  const configuration::Keymap& keymap = app.settings.keybindings;
  const auto table = configuration::command_table();
  for (const char* id : {"hold.layer_pixels.replace", "hold.layer_pixels.add", "hold.layer_pixels.subtract",
                         "hold.layer_pixels.intersect"}) {
    const auto row = configuration::builtin_command_index(id);
    // The command's index serves both the command table and the keymap's bindings. An unknown id,
    // an index past the bindings or an empty binding leaves the gesture out of the tooltip.
    if (!row || *row >= keymap.bindings.size() || keymap.bindings[*row].empty()) continue;
    const std::string title(table[*row].title);
    tip += "\n";
    tip += tr(title).c_str();
    tip += "  ·  ";
    tip += configuration::format_shortcut_list(keymap.bindings[*row]);
  }
  return tip;
}

// A press on a pixel thumbnail with the modifiers of a selection gesture.
struct ThumbnailSelectionPress {
  configuration::LayerPixelsMode mode = configuration::LayerPixelsMode::replace;
  // The document's revision at the press; select_painted_pixels refuses the click if it has
  // changed by the release.
  std::uint64_t revision = 0;
};

// Keyed by document and layer, so a press on one thumbnail cannot be taken up by another's click.
ImGuiID thumbnail_press_id(const RowContext& ctx, std::uint64_t layer_id) {
  return document_widget_id("layer-pixels", ctx.identity, layer_id);
}

// Runs in the frame a thumbnail is pressed and keeps the gesture for the release, when the
// modifier keys may already be up.
void remember_thumbnail_press(RowContext& ctx, std::uint64_t layer_id) {
  const ImGuiIO& io = ImGui::GetIO();
  // One bit per modifier: Ctrl 1, Shift 2, Alt 4. Ctrl with Alt gives 5.
  const std::uint8_t modifiers =
      static_cast<std::uint8_t>((io.KeyCtrl ? 1 : 0) | (io.KeyShift ? 2 : 0) | (io.KeyAlt ? 4 : 0));
  // The callback answers false for whatever key it is asked about, so the modifiers are the only
  // input that can bring about a gesture here.
  const HoldGestures holds =
      evaluate_hold_gestures(ctx.app.settings.keybindings, modifiers, [](std::uint16_t) { return false; });
  if (holds.layer_pixels) {
    ui::widget_state<ThumbnailSelectionPress>(thumbnail_press_id(ctx, layer_id)) =
        ThumbnailSelectionPress{*holds.layer_pixels, ctx.app.session().revision};
  } else {
    // A press without a gesture clears what an earlier press left behind, for instance one
    // released away from the thumbnail; otherwise this plain click would act on it.
    ui::forget_widget_state(thumbnail_press_id(ctx, layer_id));
  }
}

const char* layer_pixels_mode_name(configuration::LayerPixelsMode mode) {
  switch (mode) {
    case configuration::LayerPixelsMode::replace:
      return "replace";
    case configuration::LayerPixelsMode::add:
      return "add";
    case configuration::LayerPixelsMode::subtract:
      return "subtract";
    case configuration::LayerPixelsMode::intersect:
      return "intersect";
  }
  // Reached only by a value outside the four enumerators; the return also gives every path a
  // result.
  return "replace";
}

// Takes the stored press; true when it held a mode (the click is handled).
bool select_painted_pixels(RowContext& ctx, std::uint64_t layer_id) {
  const ImGuiID id = thumbnail_press_id(ctx, layer_id);
  const auto* stored = ui::find_widget_state<ThumbnailSelectionPress>(id);
  if (stored == nullptr) return false;
  // Copied before the state is forgotten, because `stored` points into the memory being released.
  const ThumbnailSelectionPress press = *stored;
  ui::forget_widget_state(id);
  App& app = ctx.app;
  // A busy panel or canvas, or a changed revision, turns the gesture into a status message. The
  // function still returns true then, so the click does not go on to select the row instead.
  if (!layers_panel_idle(app) || canvas_interaction_active(app)) {
    app.status_text = tr_key("Lift the pen before selecting painted pixels.");
  } else if (press.revision != app.session().revision) {
    app.status_text = tr_key("The artwork changed. Click the thumbnail again.");
  } else {
    Action request = new_action_request(
        "selection.layer_alpha", json::Value{{"layer_ids", {layer_id}}, {"mode", layer_pixels_mode_name(press.mode)}});
    // Ties the queued request to the artwork the user pressed on; new_action_request leaves this
    // field empty.
    request.expected_revision = press.revision;
    ctx.requests.push_back(std::move(request));
  }
  return true;
}

// The layer's 16 × 16 cells over the light background.
void paint_pixel_thumbnail(ImDrawList& draw, const engine::Document& document, std::uint64_t position,
                           std::uint64_t revision, ImVec2 min, ImVec2 max, float radius) {
  draw.AddRectFilled(min, max, IM_COL32(0xF8, 0xF8, 0xF8, 255), radius);
  // Rows scrolled out of the clip area stop here, before their cells are asked for.
  if (!ImGui::IsRectVisible(min, max)) return;
  // Cells are stored row by row from the top: the cell in row 2, column 3 is at 2 * thumbnail_side
  // + 3.
  const ThumbnailCells& cells = kept_layer_thumbnail(document, position, revision);
  const float cell_w = (max.x - min.x) / thumbnail_side;
  const float cell_h = (max.y - min.y) / thumbnail_side;
  for (std::size_t r = 0; r < thumbnail_side; ++r) {
    for (std::size_t c = 0; c < thumbnail_side; ++c) {
      const std::uint32_t word = cells[r * thumbnail_side + c];
      // The cell words hold alpha, red, green, blue from the top byte down, unlike the toolkit's
      // packed colours, so the channels are taken apart and repacked. 0x80FF0000 becomes red at
      // alpha 128.
      const std::uint32_t a = word >> 24;
      if (a == 0) continue;
      const ImU32 colour = IM_COL32((word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF, a);
      const ImVec2 at(min.x + cell_w * static_cast<float>(c), min.y + cell_h * static_cast<float>(r));
      draw.AddRectFilled(at, ImVec2(at.x + cell_w, at.y + cell_h), colour);
    }
  }
}

// The id kept under "painting.reference". A missing entry, or a value that is not an unsigned
// number, gives 0, and then no row shows the reference badge.
std::uint64_t reference_layer(const App& app) {
  const auto& entries = app.session().state_entries;
  if (const auto found = entries.find("painting.reference");
      found != entries.end() && found->second.is_number_unsigned())
    return found->second.get<std::uint64_t>();
  return 0;
}

// Draws one layer row and handles its clicks. The order matters: the control buttons come before
// the row button, the background is painted after hover is known, and the click is settled last,
// when the drag state is up to date.
void show_layer_row(RowContext& ctx, const RowEntry& entry) {
  App& app = ctx.app;
  const configuration::Appearance& look = ctx.look;
  const engine::Document& document = app.session().document;
  const engine::LayerStack& stack = document.layers;
  const engine::LayerRecord& record = stack.records[entry.position];
  const engine::Raster& raster = stack.rasters[entry.position];
  const bool active = entry.position == stack.active;
  const bool selected =
      std::find(stack.selected_ids.begin(), stack.selected_ids.end(), record.id) != stack.selected_ids.end();

  const float height = layer_row_height(look);
  const ImVec2 min = ImGui::GetCursorScreenPos();
  // Kept at one or more, because the toolkit's invisible button does not accept a zero size.
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const ImVec2 max(min.x + width, min.y + height);
  const float indent = row_depth_indent(entry.depth, width, look) + look.item_spacing;
  const float box = look.control_height;
  const ImVec2 eye_min(min.x + indent, min.y + (height - box) / 2);
  const ImVec2 eye_max(eye_min.x + box, eye_min.y + box);
  // With padding 8, controls 24, spacing 4 and a row 45.5 high, the side is min(30, 37.5) = 30.
  // The second term keeps the thumbnail one spacing clear of the row's edges.
  const float side = std::min(0.75f * look.panel_padding + box, height - 2 * look.item_spacing);
  // On whole pixels, so that its frame lies on whole pixels around it.
  const ImVec2 thumb_min(eye_max.x + look.item_spacing, std::round(min.y + (height - side) / 2));
  const ImVec2 thumb_max(thumb_min.x + side, thumb_min.y + side);

  ImGui::PushID("layer-row");
  ImGui::PushID(static_cast<int>(record.id));
  // The controls first: the one under the pointer takes it from the row.
  ImGui::SetCursorScreenPos(eye_min);
  const bool eye_clicked = ImGui::InvisibleButton("eye", ImVec2(box, box));
  // Hover and activation queries refer to the item submitted last, so they must directly follow
  // their button.
  const bool eye_hovered = ImGui::IsItemHovered();
  ImGui::SetCursorScreenPos(thumb_min);
  const bool thumb_clicked = ImGui::InvisibleButton("layer-pixels", ImVec2(side, side));
  const bool thumb_hovered = ImGui::IsItemHovered();
  // The press is recorded at activation; the click reported by the button arrives frames later, on
  // release.
  if (ImGui::IsItemActivated()) remember_thumbnail_press(ctx, record.id);
  // The controls paint over the background, which is known only later.
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  // Channel 0 will hold the background and channel 1 what lies over it. The split comes before
  // show_mask_thumbnail so that what it paints ends up above the background. A draw list's split
  // does not nest, so ChannelsMerge must be reached before another one starts.
  draw.ChannelsSplit(2);
  draw.ChannelsSetCurrent(1);
  const ImVec2 mask_min(thumb_max.x + look.item_spacing, thumb_min.y);
  const ImVec2 mask_max(mask_min.x + side, thumb_max.y);
  const MaskThumbnailResponse mask = show_mask_thumbnail(
      app, engine::MaskOwner{engine::MaskOwnerKind::kLayer, record.id}, mask_min, mask_max, ctx.requests);
  ImGui::SetCursorScreenPos(min);
  const bool row_clicked = ImGui::InvisibleButton("row", ImVec2(width, height));
  // The row's own hover, not through one of its controls.
  const bool row_hovered = ImGui::IsItemHovered() && !eye_hovered && !thumb_hovered && !mask.hovered;
  // Stays true while the press that began on the row is held, even once the pointer has left it;
  // the drag start depends on this.
  const bool row_active = ImGui::IsItemActive();
  const bool right_clicked = ImGui::IsItemClicked(ImGuiMouseButton_Right);
  draw.ChannelsSetCurrent(0);
  const ui::ThemePalette& palette = ctx.palette;
  const ImU32 surface = packed(palette.panel);
  const ImU32 accent = packed(palette.accent);
  const ImU32 weak = packed(palette.text_weak);
  const float radius = std::clamp(std::round(look.corner_radius), 0.0f, 255.0f);
  // Active beats selected, and selected beats hover. The weights are the accent's share: an accent
  // channel of 100 over a panel channel of 20 at 0.16 gives 33.
  ImU32 background = row_hovered ? packed(palette.raised) : surface;
  if (active) background = mix_row_colour(accent, surface, palette.dark ? 0.16f : 0.13f);
  else if (selected) background = mix_row_colour(accent, surface, palette.dark ? 0.08f : 0.06f);
  draw.AddRectFilled(min, max, background, radius);
  if (active) {
    // Mixing with 0 scales the alpha along with the colour channels, so an opaque accent comes out
    // at alpha 153.
    const ImU32 outline = mix_row_colour(accent, 0, 0.6f);
    draw.AddRect(ImVec2(min.x + 0.5f, min.y + 0.5f), ImVec2(max.x - 0.5f, max.y - 0.5f), outline, radius, 0, 1.0f);
  }
  // The colour label stripe; no label shows the accent on the active layer.
  const auto label_byte = static_cast<std::uint8_t>(record.color_label);
  std::optional<ImU32> stripe;
  // A label's own colour takes precedence over the accent, so an active layer with a label keeps
  // the label's stripe.
  if (const auto own = color_label_colour(label_byte)) stripe = IM_COL32(own->r, own->g, own->b, own->a);
  else if (active) stripe = accent;
  if (stripe) {
    const float band = height - 2 * look.panel_padding;
    draw.AddRectFilled(ImVec2(min.x, min.y + (height - band) / 2), ImVec2(min.x + 3, min.y + (height + band) / 2),
                       *stripe, 2.0f);
  }
  const ImVec2 eye_centre((eye_min.x + eye_max.x) / 2, (eye_min.y + eye_max.y) / 2);
  const bool visible = raster.visible != 0;
  // The dot follows the layer's own flag, while the accent also needs its parent groups to be
  // visible. A visible layer in a hidden group thus shows a dot in the weak colour, which the
  // tooltip explains.
  paint_eye(draw, eye_centre, visible, visible && entry.effective_visible ? accent : weak);
  if (eye_hovered && visible && !entry.effective_visible) ImGui::SetTooltip("%s", tr("Hidden by a parent group").c_str());

  // The thicker accent frame marks the thumbnail that painting goes to: this layer must be active
  // and its pixels, not a mask, must be the target.
  const bool targeted = active && document.masks.state.target.kind == engine::PaintTarget::Kind::kLayerPixels;
  const float frame_w = targeted ? 2.0f : 1.0f;
  // The stroke's middle half its width outside the thumbnail (the toolkit
  // strokes half a pixel inside the rectangle it is given), so that all of
  // it lies outside and the background drawn next covers none of it.
  const float out = frame_w / 2 + 0.5f;
  draw.AddRect(ImVec2(thumb_min.x - out, thumb_min.y - out), ImVec2(thumb_max.x + out, thumb_max.y + out),
               targeted ? accent : packed(palette.border), std::round(look.corner_radius / 2), 0, frame_w);
  paint_pixel_thumbnail(draw, document, entry.position, app.session().revision, thumb_min, thumb_max,
                        std::round(look.corner_radius * 0.5f));
  // Back to the upper channel; the texts and badges below would otherwise share the background's
  // channel.
  draw.ChannelsSetCurrent(1);
  if (thumb_hovered) ImGui::SetTooltip("%s", pixel_thumbnail_tooltip(app).c_str());

  // The two text lines and the badges.
  const float text_left = (mask.drawn ? mask_max.x : thumb_max.x) + look.item_spacing;
  const RowBadges badges = layer_row_badges(record, reference_layer(app));
  const float badge_right = max.x - look.panel_padding;
  // Slot 0 is where the badge area begins and so where both text lines end. With no slots this is
  // the right edge less the padding, and the text uses the full width.
  const float badges_left = badge_slot_left(0, badges.slots(), badge_right, text_left, look);
  const std::string shown_label = layer_row_label(record.name, entry.position);
  // A null font makes the painter use the toolkit's current one, so only the active layer's name
  // is drawn strong.
  ImFont* name_font = active ? strong_font_id(app, look.font_size) : nullptr;
  const ImU32 text_colour = entry.context_only ? weak : ImGui::GetColorU32(ImGuiCol_Text);
  const float line = 1.5f * look.font_size;
  // Both lines stop at the badges, which sit across the middle of the row.
  paint_elided_text_line(draw, ImVec2(text_left, min.y + look.item_spacing),
                         ImVec2(badges_left, min.y + look.item_spacing + line), shown_label, name_font, look.font_size,
                         text_colour);
  const std::string blend_name(ui::blend_mode_label(raster.blend_mode));
  const std::string subtitle = layer_subtitle(tr(blend_name).c_str(), raster.opacity);
  const float small_line = 1.5f * look.small_font_size;
  paint_elided_text_line(draw, ImVec2(text_left, max.y - look.item_spacing - small_line),
                         ImVec2(badges_left, max.y - look.item_spacing), subtitle, nullptr, look.small_font_size, weak);
  // Must equal the slot width used inside badge_slot_left, or the icons drift off the middle of
  // their slots.
  const float slot = look.small_font_size + look.item_spacing;
  for (std::size_t i = 0; i < badges.badges.size(); ++i) {
    const float left = badge_slot_left(i, badges.slots(), badge_right, text_left, look);
    paint_icon_glyph(draw, ImVec2(left + slot / 2, (min.y + max.y) / 2), badges.badges[i].glyph,
                     ui::widget_style().icons, look.small_font_size, weak);
  }
  if (badges.link_mark) {
    // The mark comes after the icons: with two icons there are three slots and it takes slot 2.
    const float left = badge_slot_left(badges.slots() - 1, badges.slots(), badge_right, text_left, look);
    paint_link_mark(draw, ImVec2(left + slot / 2, (min.y + max.y) / 2), look.small_font_size, weak);
  }
  // While a row is dragged, the drop's label box speaks over its own row.
  if (row_hovered && !app.layers_panel.drag) {
    std::string tip = shown_label;
    tip += '\n';
    tip += tr(color_label_name(static_cast<std::uint8_t>(record.color_label))).c_str();
    if (entry.context_only) tip += std::string("\n") + tr("Shown for group context. Excluded from matching layers.").c_str();
    if (record.links) tip += std::string("\n") + tr("Linked for movement").c_str();
    for (const RowBadge& badge : badges.badges) tip += std::string("\n") + tr(badge.tooltip).c_str();
    tip += std::string("\n") + tr("Click selects one layer. Ctrl toggles. Shift selects a visible range.").c_str();
    if (active) tip += std::string("\n") + tr("Active painting layer").c_str();
    tip += std::string("\n") + tr("Double-click the name to rename.").c_str();
    tip += std::string("\n") + tr("Drag to reorder or move into a group.").c_str();
    // Passed through "%s" because a layer name may contain percent signs, which would otherwise be
    // read as a format.
    ImGui::SetTooltip("%s", tip.c_str());
  }
  // Puts the background channel beneath the other one. No return may be added between the split
  // and this line.
  draw.ChannelsMerge();

  // The control rectangles are where a press must not start a drag. The mask's shrinks to an empty
  // one when no mask thumbnail was drawn.
  register_row_drag(ctx, row_active, {record.id, engine::GroupItemKind::kLayer}, entry.depth, min, max,
                    {{eye_min, eye_max}, {thumb_min, thumb_max}, {mask_min, mask.drawn ? mask_max : mask_min}});
  // At most one branch runs per frame, tried from the most specific control down to the row.
  // select_painted_pixels has to come before the plain thumbnail branches, because it consumes the
  // stored press and reports whether the click was a gesture.
  if (mask.clicked) {
    // The thumbnail made its owner active and queued the paint target.
  } else if (thumb_clicked && select_painted_pixels(ctx, record.id)) {
    // A modified click made the painted pixels the selection.
  } else if (eye_clicked) {
    // Runs at once and names no revision, unlike the eyes of adjustment and group rows, which
    // queue their change.
    run_desktop_action(app, "layer.set", json::Value{{"layer_id", record.id}, {"visible", !visible}});
  } else if (thumb_clicked && active && !app.layers_panel.drag) {
    // A plain click on the active layer's thumbnail moves painting back to its pixels; on another
    // layer's thumbnail it falls through to the next branch and selects that layer.
    remember_active_group_in_layers_panel(ctx.identity, false, 0);
    ctx.requests.push_back(new_action_request("mask.target", json::Value{{"target", {{"kind", "layer_pixels"}}}}));
  } else if ((row_clicked || thumb_clicked) && !app.layers_panel.drag) {
    // Skipped while a drag payload exists, so letting go of a dragged row over itself does not
    // count as a click.
    select_layer_row(ctx, record.id);
  }
  // The popup is opened and begun under the same pushed ids, which ties the menu to this row; both
  // must stay before the PopID calls.
  if (right_clicked) ImGui::OpenPopup("layer-row-menu");
  if (ImGui::BeginPopup("layer-row-menu")) {
    if (auto request = show_layer_context_menu(app, entry.position)) ctx.requests.push_back(std::move(*request));
    ImGui::EndPopup();
  }
  ImGui::PopID();
  ImGui::PopID();
  // Moves the cursor to the row's lower edge. The empty item makes the toolkit count that position
  // in the content size and adds the vertical item spacing, which layer_rows_bottom counts as the
  // gap between rows.
  ImGui::SetCursorScreenPos(ImVec2(min.x, max.y));
  ImGui::Dummy(ImVec2(0, 0));
}

// The adjustment counterpart of show_layer_row, with the same order of buttons, painting, drag and
// click. Its eye sits at the right edge and it has no context menu.
void show_adjustment_row(RowContext& ctx, const RowEntry& entry) {
  App& app = ctx.app;
  const configuration::Appearance& look = ctx.look;
  const engine::Document& document = app.session().document;
  const engine::Adjustment* adjustment = nullptr;
  if (document.layers.groups)
    for (const engine::Adjustment& candidate : document.layers.groups->adjustments)
      if (candidate.id == entry.id) adjustment = &candidate;
  // An entry whose adjustment is no longer in the document draws nothing and takes no space. This
  // comes before the ids are pushed and the channels split, so nothing needs undoing.
  if (adjustment == nullptr) return;
  const LayersPanelActiveItem item = read_layers_panel_item(ctx.identity);
  // Which adjustment is active is the panel's own memory, kept apart from the document's active
  // layer.
  const bool is_active = item.kind == ActiveItemKind::adjustment && item.id == entry.id;

  const float height = item_row_height(look);
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const ImVec2 max(min.x + width, min.y + height);
  const float box = look.control_height;
  const float indent = row_depth_indent(entry.depth, width, look);
  // The icon box starts at the indent; the mask thumbnail and the name follow it, and the eye is
  // set from the right edge.
  const ImVec2 icon_min(min.x + indent, min.y + (height - box) / 2);
  const ImVec2 eye_min(max.x - box, min.y + (height - box) / 2);
  const ImVec2 eye_max(max.x, eye_min.y + box);

  ImGui::PushID("adjustment-row");
  ImGui::PushID(static_cast<int>(entry.id));
  ImGui::SetCursorScreenPos(eye_min);
  const bool eye_clicked = ImGui::InvisibleButton("adjustment-eye", ImVec2(box, box));
  const bool eye_hovered = ImGui::IsItemHovered();
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  draw.ChannelsSplit(2);
  draw.ChannelsSetCurrent(1);
  const ImVec2 mask_min(icon_min.x + box + look.item_spacing, icon_min.y);
  const ImVec2 mask_max(mask_min.x + box, icon_min.y + box);
  const MaskThumbnailResponse mask = show_mask_thumbnail(
      app, engine::MaskOwner{engine::MaskOwnerKind::kAdjustment, entry.id}, mask_min, mask_max, ctx.requests);
  ImGui::SetCursorScreenPos(min);
  const bool row_clicked = ImGui::InvisibleButton("row", ImVec2(width, height));
  const bool row_hovered = ImGui::IsItemHovered() && !eye_hovered && !mask.hovered;
  const bool row_active = ImGui::IsItemActive();

  const ui::ThemePalette& palette = ctx.palette;
  const ImU32 accent = packed(palette.accent);
  const ImU32 weak = packed(palette.text_weak);
  const float radius = std::clamp(std::round(look.corner_radius), 0.0f, 255.0f);
  draw.ChannelsSetCurrent(0);
  // An idle row paints no background, so the panel behind shows through.
  if (is_active) draw.AddRectFilled(min, max, mix_row_colour(accent, packed(palette.panel), 0.15f), radius);
  else if (row_hovered) draw.AddRectFilled(min, max, packed(palette.raised), radius);
  draw.ChannelsSetCurrent(1);
  paint_icon_glyph(draw, ImVec2(icon_min.x + box / 2, icon_min.y + box / 2), 0xE429, ui::widget_style().icons,
                   look.icon_size, weak);
  const bool visible = adjustment->body.visible;
  paint_eye(draw, ImVec2(eye_min.x + box / 2, eye_min.y + box / 2), visible, visible ? accent : weak);
  // The name gets the full row height as its rectangle, which centres it vertically, and it ends
  // one item spacing before the eye.
  paint_elided_text_line(draw, ImVec2((mask.drawn ? mask_max.x : icon_min.x + box) + look.item_spacing, min.y),
                         ImVec2(eye_min.x - look.item_spacing, max.y), adjustment->body.name, nullptr, look.font_size,
                         entry.effective_visible ? ImGui::GetColorU32(ImGuiCol_Text) : weak);
  if (row_hovered && !app.layers_panel.drag) {
    std::string tip = adjustment->body.name;
    tip += std::string("\n") + tr("Inspect adjustment properties; painting stays on the current raster layer.").c_str();
    tip += std::string("\n") + tr("Double-click the name to rename.").c_str();
    tip += std::string("\n") + tr("Drag to reorder or move into a group.").c_str();
    ImGui::SetTooltip("%s", tip.c_str());
  }
  draw.ChannelsMerge();
  // Eye and mask thumbnail are excluded from dragging; the icon is not, so a row can be picked up
  // by it.
  register_row_drag(ctx, row_active, {entry.id, engine::GroupItemKind::kAdjustment}, entry.depth, min, max,
                    {{eye_min, eye_max}, {mask_min, mask.drawn ? mask_max : mask_min}});
  if (mask.clicked) {
    // Handled by the thumbnail.
  } else if (eye_clicked) {
    // Queued, so this frame still draws the old state.
    ctx.requests.push_back(
        new_action_request("adjustment.set", json::Value{{"adjustment_id", entry.id}, {"visible", !visible}}));
  } else if (row_clicked && !app.layers_panel.drag) {
    // Makes the adjustment the panel's active item without touching the document's selection or
    // active layer.
    remember_active_adjustment_in_layers_panel(ctx.identity, true, entry.id);
    if (double_click_release() && no_modifier())
      ctx.requests.push_back(new_action_request("layer.rename.focus", json::Value::object()));
  }
  ImGui::PopID();
  ImGui::PopID();
  ImGui::SetCursorScreenPos(ImVec2(min.x, max.y));
  ImGui::Dummy(ImVec2(0, 0));
}

// Draws a group's header row with its disclosure arrow, eye, count and menu. `force_expanded` is
// set while a filter is active: the arrow then points down and clicking it changes nothing.
void show_group_row(RowContext& ctx, const RowEntry& entry, bool force_expanded) {
  App& app = ctx.app;
  const configuration::Appearance& look = ctx.look;
  const QueryRow& row = *entry.row;
  // A private copy: the disclosure click below changes it and must write it back for the change to
  // last.
  LayersPanelActiveItem item = read_layers_panel_item(ctx.identity);
  const bool is_active = item.kind == ActiveItemKind::group && item.id == row.id;
  const float h = look.control_height;
  const float height = h + look.panel_padding;
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const ImVec2 max(min.x + width, min.y + height);
  const float indent = row_depth_indent(entry.depth, width, look);
  const ImVec2 disclosure_min(min.x + indent, min.y + 0.5f * look.item_spacing);
  const ImVec2 disclosure_max(disclosure_min.x + h, disclosure_min.y + h);
  // With controls 24, padding 8 and spacing 4 the row is 32 high and the icon side is min(24, 28)
  // = 24.
  const float icon_side = std::min(h, height - look.item_spacing);
  const ImVec2 icon_min(disclosure_max.x, min.y + (height - icon_side) / 2);
  const ImVec2 eye_min(max.x - h, min.y + (height - h) / 2);
  const ImVec2 eye_max(max.x, eye_min.y + h);
  const bool expanded = force_expanded || !item.collapsed_groups.contains(row.id);

  ImGui::PushID("group-row");
  ImGui::PushID(static_cast<int>(row.id));
  ImGui::SetCursorScreenPos(disclosure_min);
  const bool disclosure_clicked = ImGui::InvisibleButton("group-disclosure", ImVec2(h, h));
  const bool disclosure_hovered = ImGui::IsItemHovered();
  ImGui::SetCursorScreenPos(eye_min);
  const bool eye_clicked = ImGui::InvisibleButton("group-eye", ImVec2(h, h));
  const bool eye_hovered = ImGui::IsItemHovered();
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  draw.ChannelsSplit(2);
  draw.ChannelsSetCurrent(1);
  const engine::MaskOwner owner{engine::MaskOwnerKind::kGroup, row.id};
  // Asked for separately from mask.drawn because it decides something else: the frame around the
  // group's icon.
  const bool has_mask = find_owner_mask(app.session().document, owner) != nullptr;
  const ImVec2 mask_min(icon_min.x + icon_side + look.item_spacing, icon_min.y);
  const ImVec2 mask_max(mask_min.x + icon_side, icon_min.y + icon_side);
  const MaskThumbnailResponse mask = show_mask_thumbnail(app, owner, mask_min, mask_max, ctx.requests);
  ImGui::SetCursorScreenPos(min);
  const bool row_clicked = ImGui::InvisibleButton("row", ImVec2(width, height));
  // The disclosure button lies within the row's area too, so it is excluded here along with the
  // eye and the mask.
  const bool row_hovered = ImGui::IsItemHovered() && !eye_hovered && !disclosure_hovered && !mask.hovered;
  const bool row_active = ImGui::IsItemActive();
  const bool right_clicked = ImGui::IsItemClicked(ImGuiMouseButton_Right);

  const ui::ThemePalette& palette = ctx.palette;
  const ImU32 accent = packed(palette.accent);
  const ImU32 weak = packed(palette.text_weak);
  const ImU32 surface = packed(palette.panel);
  const float radius = std::clamp(std::round(look.corner_radius), 0.0f, 255.0f);
  draw.ChannelsSetCurrent(0);
  draw.AddRectFilled(min, max, is_active ? mix_row_colour(accent, surface, 0.15f) : row_hovered ? packed(palette.raised) : surface,
                     radius);
  draw.ChannelsSetCurrent(1);
  if (has_mask)
    draw.AddRect(ImVec2(icon_min.x - 1, icon_min.y - 1), ImVec2(icon_min.x + icon_side + 1, icon_min.y + icon_side + 1),
                 packed(palette.border), std::round(0.5f * look.corner_radius), 0, 1.0f);
  // Half the arrow's long side and half its height: an icon size of 20 gives 4.4 and 2.2, a
  // triangle 8.8 across and 4.4 deep.
  const float a = 0.22f * look.icon_size;
  const float b = a / 2;
  const ImVec2 c((disclosure_min.x + disclosure_max.x) / 2, (disclosure_min.y + disclosure_max.y) / 2);
  if (expanded) {
    // Points down for an expanded group; the other branch swaps the two offsets so that it points
    // right.
    const ImVec2 points[] = {{c.x - a, c.y - b}, {c.x, c.y + b}, {c.x + a, c.y - b}};
    draw.AddPolyline(points, 3, weak, ImDrawFlags_Closed, 1.5f);
  } else {
    const ImVec2 points[] = {{c.x - b, c.y - a}, {c.x + b, c.y}, {c.x - b, c.y + a}};
    draw.AddPolyline(points, 3, weak, ImDrawFlags_Closed, 1.5f);
  }
  paint_icon_glyph(draw, ImVec2(icon_min.x + icon_side / 2, icon_min.y + icon_side / 2), 0xE53B,
                   ui::widget_style().icons, look.icon_size, weak);
  // Measured from the right edge with controls 24 and padding 8, the eye takes 24, the count is
  // centred at 32.4 and the name ends at 51.2, so a short count fits between them.
  paint_elided_text_line(draw, ImVec2((mask.drawn ? mask_max.x : icon_min.x + icon_side) + look.item_spacing, min.y),
                         ImVec2(max.x - look.panel_padding - 1.8f * h, max.y), row.name,
                         strong_font_id(app, look.font_size), look.font_size,
                         row.effective_visible ? ImGui::GetColorU32(ImGuiCol_Text) : weak);
  // Adds the row's layers and adjustments; a nested group is not counted as an item of its own.
  const std::string count = std::to_string(row.layer_ids.size() + row.adjustment_ids.size());
  const ImVec2 count_size = ImGui::GetFont()->CalcTextSizeA(look.small_font_size, FLT_MAX, 0.0f, count.c_str());
  draw.AddText(ImGui::GetFont(), look.small_font_size,
               ImVec2(max.x - 1.35f * h - count_size.x / 2, (min.y + max.y - count_size.y) / 2), weak, count.c_str());
  // The eye shows the group's own flag, while the name's colour above follows the effective one. A
  // visible group inside a hidden one has an accent eye and a weak name.
  paint_eye(draw, ImVec2(eye_min.x + h / 2, eye_min.y + h / 2), row.visible, row.visible ? accent : weak);
  if (row_hovered && !app.layers_panel.drag) {
    std::string tip = row.name;
    tip += std::string("\n") + tr("Inspect group properties; painting stays on the current raster layer.").c_str();
    tip += std::string("\n") + tr("Double-click the name to rename.").c_str();
    tip += std::string("\n") + tr("Drag to reorder or move into a group.").c_str();
    ImGui::SetTooltip("%s", tip.c_str());
  }
  draw.ChannelsMerge();
  register_row_drag(ctx, row_active, {row.id, engine::GroupItemKind::kGroup}, entry.depth, min, max,
                    {{disclosure_min, disclosure_max}, {eye_min, eye_max}, {mask_min, mask.drawn ? mask_max : mask_min}});
  if (mask.clicked) {
    // Handled by the thumbnail.
  } else if (disclosure_clicked && !force_expanded) {
    // erase reports how many ids it removed. None removed means the group was expanded, so its id
    // goes in and it collapses. The rows of this frame are already built, so the change shows when
    // the list is next built.
    if (!item.collapsed_groups.erase(row.id)) item.collapsed_groups.insert(row.id);
    write_layers_panel_item(ctx.identity, item);
  } else if (eye_clicked) {
    ctx.requests.push_back(new_action_request("group.set", json::Value{{"group_id", row.id}, {"visible", !row.visible}}));
  } else if (row_clicked && !app.layers_panel.drag) {
    // Makes the group the panel's active item; the painting layer stays as it is.
    remember_active_group_in_layers_panel(ctx.identity, true, row.id);
    if (double_click_release() && no_modifier())
      ctx.requests.push_back(new_action_request("layer.rename.focus", json::Value::object()));
  }
  if (right_clicked) ImGui::OpenPopup("group-row-menu");
  if (ImGui::BeginPopup("group-row-menu")) {
    application::PaintingSession& session = app.session();
    const engine::Document& document = session.document;
    std::vector<MenuEntryModel> entries;
    // The entry appears only when a registry exists and knows the action, so the menu does not
    // offer a command that is not registered.
    if (session.registry != nullptr && session.registry->find_action("canvas.liquify.open") != nullptr)
      entries.push_back(liquify_open_entry(document, tr_key("Liquify Entire Group…"), row.layer_ids));
    entries.push_back(layer_alpha_selection_entry(document, session.contact.idle(), canvas_pointer_activity(app),
                                                  tr_key("Select Group Pixels"), row.layer_ids));
    MenuEntryModel select;
    select.label = tr_key("Select Group Layers");
    // A group without layers keeps the entry in the menu, disabled.
    select.enabled = !row.layer_ids.empty();
    select.request = new_action_request("group.select_layers", json::Value{{"group_id", row.id}});
    entries.push_back(std::move(select));
    // An entry yields a request in the frame it is chosen; it joins the frame's queue like those
    // of the row's controls.
    for (const MenuEntryModel& model : entries)
      if (auto request = draw_menu_entry(model, look.font_size)) ctx.requests.push_back(std::move(*request));
    ImGui::EndPopup();
  }
  ImGui::PopID();
  ImGui::PopID();
  ImGui::SetCursorScreenPos(ImVec2(min.x, max.y));
  ImGui::Dummy(ImVec2(0, 0));
}

// Rounds the space above the first row to a 32nd of a pixel: 4.02 becomes 4.03125. show_layer_rows
// and layer_rows_bottom share it so that the computed height matches the drawn one.
float list_lead(const configuration::Appearance& look) { return std::round(look.item_spacing * 32) / 32; }

}  // namespace

// The height the rows take, lead included, worked out without drawing them. It counts `count` rows
// at layer height; group and adjustment rows are no taller while the padding is not negative, so a
// list containing them may end higher.
float layer_rows_bottom(const configuration::Appearance& look, std::size_t count) {
  if (count == 0) return 0;
  // Read from the current style, so the call must happen under the same item spacing the rows are
  // drawn with.
  const float gap = ImGui::GetStyle().ItemSpacing.y;
  const auto rows = static_cast<float>(count);
  // Gaps lie between rows only. With a lead of 4, three rows of 45.5 and a gap of 4 the result is
  // 4 + 136.5 + 8 = 148.5.
  return list_lead(look) + rows * layer_row_height(look) + (rows - 1) * gap;
}

// Draws the whole list for one frame. It arms the registry first, because the rows add their
// records to it and may arm it themselves, then builds the list and goes through it once.
void show_layer_rows(App& app, const FilterArea& filtered, RowDragRegistry& registry, std::vector<Action>& requests,
                     std::uint32_t panel_id) {
  const configuration::Appearance& look = app.settings.ui;
  // A row payload, or another widget of the toolkit dragged with the
  // pointer over the panel (the rows' own child or the panel around it).
  ImGuiWindow* panel = ImGui::GetCurrentWindow();
  // Goes up one level at most, from the rows' child window to the panel that contains it.
  if ((panel->Flags & ImGuiWindowFlags_ChildWindow) != 0 && panel->ParentWindow != nullptr) panel = panel->ParentWindow;
  // An active widget and a moving left button together mean something is being dragged, whichever
  // widget it is.
  const bool widget_dragged = ImGui::GetActiveID() != 0 && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
  registry.armed = app.layers_panel.drag != nullptr ||
                   (widget_dragged && panel->Rect().Contains(ImGui::GetIO().MousePos));
  // A cancelled drag blocks new ones until the button is released; without this reset no row could
  // be dragged again.
  if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) app.layers_panel.drag_cancelled_while_held = false;
  // The lead alone, without the layout's gap after an item: the filter
  // area left that gap already.
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + list_lead(look));
  // Must stay alive until the loop ends, since the context below refers to its visible_layers.
  const RowList list = build_row_list(app, filtered);
  if (!list.error.empty()) ImGui::TextColored(ImGui::GetStyleColorVec4(ImGuiCol_PlotHistogram), "%s", tr(list.error).c_str());
  if (list.selected_in_collapsed > 0)
    show_panel_hint(look, tr_format("{} selected in collapsed groups", {list.selected_in_collapsed}).c_str());
  // The palette is worked out once here instead of in each row.
  RowContext ctx{app, look, theme_palette(look), app.session().document.identity, registry, requests, panel_id,
                 list.visible_layers};
  const float left = ImGui::GetCursorPosX();
  const bool filter_active = filtered.filter.active();
  // The entries hold positions taken before the loop. An edit that reordered or removed layers at
  // once would leave the remaining entries naming the wrong records, so such edits belong in
  // `requests`.
  for (const RowEntry& entry : list.entries) {
    ImGui::SetCursorPosX(left);
    switch (entry.kind) {
      case EntryKind::layer:
        show_layer_row(ctx, entry);
        break;
      case EntryKind::adjustment:
        show_adjustment_row(ctx, entry);
        break;
      case EntryKind::group:
        show_group_row(ctx, entry, filter_active);
        break;
    }
  }
}

}  // namespace tavelu::desktop
