/*
 * Builds the context menu of a layer row as a list of entry models, then draws it and hands back
 * at most one request. layer_menu_facts gathers what is needed from the app, and
 * layer_menu_entries combines that with the document without drawing anything.
 * show_layer_context_menu builds the list anew on each call, runs the submenu bodies and adapts
 * the picked request to the targets. Row indices are used unchecked, so they must be below the
 * layer count.
 */
#include "desktop/panels/layers/context_menu.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "desktop/app/app.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/panels/adjustments/creation_menu.h"
#include "desktop/panels/layers/color_labels.h"
#include "desktop/panels/layers/menu_drawing.h"
#include "desktop/panels/layers/requests.h"
#include "engine/document/document.h"
#include "engine/edits/layer_selection.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

namespace {

// Also the ceiling for duplicating, layer via copy or cut, and stamping, not just for adding blank
// layers.
constexpr std::uint64_t max_layers = 16;
// Summed over all layers at document size, the new one included. A 4096 by 4096 document has
// 16,777,216 pixels per layer, so it can go from three layers to four but not to five.
constexpr std::uint64_t max_layer_pixels = 67'108'864;
// Blank layers are offered only while the document's next_layer_id is below this value, however
// much room is left.
constexpr std::uint64_t max_layer_id = std::uint64_t{1} << 32;

json::Value ids_value(std::span<const std::uint64_t> ids) {
  json::Value list = json::Value::array();
  for (std::uint64_t id : ids) list.push_back(id);
  return list;
}

// Selects the row's layer, then runs the step: one atomic pipeline.
Action layer_pipeline(std::uint64_t layer_id, std::string_view step_id, std::string_view action,
                      std::optional<json::Value> args) {
  // Fills, turns and transfers name no layer in their own args, so this selection has to come
  // before them.
  json::Value select{{"id", "select"}, {"action", "layer.select"}, {"args", json::Value{{"layer_id", layer_id}}}};
  json::Value step{{"id", std::string(step_id)}, {"action", std::string(action)}};
  // Without args the key is left out, which is not the same as an empty object: turns send no
  // args, layer via copy sends {}.
  if (args) step["args"] = std::move(*args);
  json::Value steps = json::Value::array();
  steps.push_back(std::move(select));
  steps.push_back(std::move(step));
  return new_action_request("pipeline.run", json::Value{{"atomic", true}, {"steps", std::move(steps)}});
}

// The request is stored even when the entry is disabled, so callers must be able to build its
// arguments in that case too.
MenuEntryModel button(std::string label, bool enabled, Action request, std::string tooltip = {}) {
  MenuEntryModel entry;
  entry.label = std::move(label);
  entry.enabled = enabled;
  entry.request = std::move(request);
  entry.tooltip = std::move(tooltip);
  return entry;
}

MenuEntryModel separator() {
  MenuEntryModel entry;
  entry.kind = MenuEntryModel::Kind::separator;
  return entry;
}

// The label is also the key by which show_layer_context_menu picks the submenu's body, so it has
// to be stored untranslated.
MenuEntryModel submenu(std::string label) {
  MenuEntryModel entry;
  entry.kind = MenuEntryModel::Kind::submenu;
  entry.label = std::move(label);
  return entry;
}

// Alpha lock counts here as well as pixel lock. Clearing, merging and flattening use this wider
// test, while fills and turns look at pixel_locked without alpha_locked.
bool locked_for_pixels(const engine::LayerRecord& record) { return record.alpha_locked || record.pixel_locked; }

}  // namespace

std::vector<std::uint64_t> layer_menu_targets(const engine::Document& document, std::uint64_t row) {
  const std::uint64_t id = document.layers.records[row].id;
  const auto& selected = document.layers.selected_ids;
  // The active row stands for the selection even if its id is not in selected_ids. With layers 3
  // and 4 selected and 4 active, the menu on layer 7 acts on 7 alone.
  if (row == document.layers.active || std::find(selected.begin(), selected.end(), id) != selected.end())
    return engine::collect_selected_layer_ids(document);
  return {id};
}

std::vector<MenuEntryModel> layer_menu_entries(const engine::Document& document, std::uint64_t row,
                                               const LayerMenuFacts& facts) {
  const auto& records = document.layers.records;
  // Calling an empty std::function would throw, so facts without a lookup count as nothing being
  // registered.
  const auto registered = [&](std::string_view action) { return facts.registered && facts.registered(action); };
  const std::uint64_t layer_count = records.size();
  const std::uint64_t row_id = records[row].id;
  const std::vector<std::uint64_t> targets = layer_menu_targets(document, row);
  const std::uint64_t n = targets.size();
  const bool several = n >= 2;
  // Starts one past the last index, so the first target found replaces it through min.
  std::uint64_t lowest = layer_count;
  bool pixel_locked_target = false;
  bool position_locked_target = false;
  bool target_locked_for_pixels = false;
  // Walks the layers rather than the targets, because position and locks are read from the
  // records. One locked target is enough to set a flag for all of them.
  for (std::uint64_t i = 0; i < layer_count; ++i) {
    if (std::find(targets.begin(), targets.end(), records[i].id) == targets.end()) continue;
    lowest = std::min(lowest, i);
    pixel_locked_target = pixel_locked_target || records[i].pixel_locked;
    position_locked_target = position_locked_target || records[i].position_locked;
    target_locked_for_pixels = target_locked_for_pixels || locked_for_pixels(records[i]);
  }
  const bool grouped = document.layers.groups.has_value();
  const json::Value row_arg{{"layer_id", row_id}};

  std::vector<MenuEntryModel> entries;
  // An active contact, a full layer list, too many pixels or a used-up id range each disable both
  // entries that add a blank layer.
  const bool may_add = facts.contact_idle && layer_count < max_layers &&
                       (layer_count + 1) * document.width * document.height <= max_layer_pixels &&
                       document.layers.next_layer_id < max_layer_id;
  entries.push_back(button(tr_key("New Layer Below"), may_add,
                           new_action_request("layer.add", {{"below_layer_id", row_id}, {"pin_line_art", false}}),
                           tr_key("Add a blank layer directly below this layer in the same group.")));
  entries.push_back(button(tr_key("New Flats Layer"), may_add,
                           new_action_request("layer.add", {{"below_layer_id", row_id}, {"pin_line_art", true}}),
                           tr_key("Use this layer as line art and add a blank layer underneath.")));
  // Without a reference the optional is empty and equals no id, so the entry offers to set one.
  const bool is_reference = facts.reference_layer == row_id;
  entries.push_back(button(is_reference ? tr_key("Clear Line Art Reference") : tr_key("Use as Line Art"),
                           facts.contact_idle,
                           is_reference ? new_action_request("painting.reference.clear", json::Value::object())
                                        : new_action_request("painting.reference.set", row_arg),
                           tr_key("Use this layer for Fill and Magic Wand without switching the painting layer.")));
  entries.push_back(layer_alpha_selection_entry(
      document, facts.contact_idle, facts.pointer_held,
      several ? tr_key("Select Pixels from Selected Layers") : tr_key("Select Painted Pixels"), targets));
  // These entries are left out when the action is not registered, whereas most of those further
  // down stay listed but disabled.
  if (registered("canvas.liquify.open")) {
    entries.push_back(liquify_open_entry(document, tr_key("Multi-layer Liquify…"), targets));
    if (auto linked = engine::linked_layer_ids(records, row_id); linked.ok() && linked->size() >= 2) {
      // The linked layers get an entry of their own only if they differ from the targets, order
      // aside. Links 2 and 5 with targets 5 and 2 are the same set; with targets 2, 5 and 7 the
      // sizes differ and the entry appears.
      const bool same_set = linked->size() == n && std::all_of(linked->begin(), linked->end(), [&](std::uint64_t id) {
                              return std::find(targets.begin(), targets.end(), id) != targets.end();
                            });
      if (!same_set) entries.push_back(liquify_open_entry(document, tr_key("Liquify Linked Layers…"), *linked));
    }
  }
  if (several) {
    MenuEntryModel count;
    count.kind = MenuEntryModel::Kind::label;
    count.label = i18n::format_text(tr_key("{} selected"), {n});
    entries.push_back(std::move(count));
    // Visibility can be changed on locked layers, while clearing needs every target free of both
    // locks. These requests carry the full target list, unlike duplicate, layer move and delete,
    // which name the row's layer alone.
    entries.push_back(button(tr_key("Show Selected Layers"), true,
                             build_layer_batch_request("layer.set", targets, {{"visible", true}})));
    entries.push_back(button(tr_key("Hide Selected Layers"), true,
                             build_layer_batch_request("layer.set", targets, {{"visible", false}})));
    entries.push_back(button(tr_key("Clear Selected Layers"), !target_locked_for_pixels,
                             build_layer_batch_request("layer.clear", targets, json::Value::object())));
    entries.push_back(separator());
  }

  // Room is needed for one copy per target: with 14 layers, two targets still fit and three do
  // not.
  entries.push_back(button(several ? tr_key("Duplicate Selected Layers") : tr_key("Duplicate Layer"),
                           layer_count + n <= max_layers, new_action_request("layer.duplicate", row_arg)));
  for (const bool up : {true, false}) {
    const char* label = up ? (several ? tr_key("Move Selected Layers Up") : tr_key("Move Layer Up"))
                           : (several ? tr_key("Move Selected Layers Down") : tr_key("Move Layer Down"));
    if (grouped) {
      // No value means there is no move in this direction; the empty object then merely fills the
      // disabled entry's request. Moving from *args leaves the optional engaged, so has_value
      // gives the same answer whichever argument is evaluated first.
      auto args = group_move_arguments(document, targets, up);
      entries.push_back(button(label, args.has_value(),
                               new_action_request("group.move", args ? std::move(*args) : json::Value::object())));
    } else {
      // The highest index the lowest target can take with all targets in one block at the top.
      // With five layers and targets at 1 and 3, top is 3, so up asks for 2 and down for 0. With
      // targets at 3 and 4, up is disabled.
      const std::uint64_t top = layer_count - std::min(layer_count, n);
      const bool enabled = up ? lowest < top : lowest > 0;
      // The test for 0 keeps the unsigned subtraction from wrapping, since this value is computed
      // for a disabled entry too.
      const std::uint64_t to = up ? std::min(lowest + 1, top) : (lowest == 0 ? 0 : lowest - 1);
      entries.push_back(button(label, enabled, new_action_request("layer.move", {{"layer_id", row_id}, {"to", to}})));
    }
  }
  // At least one layer has to remain, so the entry is disabled when the targets are the whole
  // stack.
  entries.push_back(button(several ? tr_key("Delete Selected Layers") : tr_key("Delete Layer"), n < layer_count,
                           new_action_request("layer.delete", row_arg)));
  entries.push_back(separator());

  const bool room_for_one = layer_count < max_layers;
  entries.push_back(button(tr_key("Layer via Copy"), registered("layer.via_copy") && room_for_one && n == 1,
                           layer_pipeline(row_id, "transfer", "layer.via_copy", json::Value::object())));
  // Unlike copying, cutting also needs a current selection and a row without alpha or pixel lock.
  entries.push_back(button(tr_key("Layer via Cut"),
                           registered("layer.via_cut") && room_for_one && n == 1 &&
                               document.selection.current != nullptr && !records[row].alpha_locked &&
                               !pixel_locked_target,
                           layer_pipeline(row_id, "transfer", "layer.via_cut", json::Value::object())));
  entries.push_back(separator());

  if (several) {
    entries.push_back(button(tr_key("Merge Selected Layers"), registered("layer.merge_selected"),
                             new_action_request("layer.merge_selected", {{"layer_ids", ids_value(targets)}})));
  } else {
    // Index 0 is the bottom layer. The row > 0 test has to come first, or records[row - 1] would
    // read outside the list.
    const bool mergeable =
        row > 0 && !locked_for_pixels(records[row]) && !locked_for_pixels(records[row - 1]);
    entries.push_back(button(tr_key("Merge Down"), registered("layer.merge_down") && mergeable,
                             new_action_request("layer.merge_down", row_arg)));
  }
  std::uint64_t shown = 0;
  bool shown_locked = false;
  bool any_locked = false;
  // Layers and rasters share their index. Locks are collected twice: a locked layer that is hidden
  // blocks Flatten Image but not Merge Visible, which looks only at layers that are effectively
  // shown.
  for (std::uint64_t i = 0; i < layer_count; ++i) {
    any_locked = any_locked || locked_for_pixels(records[i]);
    if (document.layers.rasters[i].visible == 0 || !engine::layer_effectively_visible(document, i)) continue;
    ++shown;
    shown_locked = shown_locked || locked_for_pixels(records[i]);
  }
  // A document with groups may merge with fewer than two visible layers; without groups there must
  // be at least two.
  entries.push_back(button(tr_key("Merge Visible"),
                           registered("layer.merge_visible") && (grouped || shown >= 2) && !shown_locked,
                           new_action_request("layer.merge_visible", json::Value::object())));
  entries.push_back(button(tr_key("Flatten Image"), registered("layer.flatten") && !any_locked,
                           new_action_request("layer.flatten", json::Value::object())));
  entries.push_back(button(tr_key("Stamp Visible"), registered("layer.stamp_visible") && room_for_one,
                           new_action_request("layer.stamp_visible", json::Value::object())));
  if (several && registered("layer.merge_selected.open"))
    entries.push_back(button(tr_key("Review Selected Merge…"), true,
                             new_action_request("layer.merge_selected.open", {{"layer_ids", ids_value(targets)}})));
  entries.push_back(separator());

  const bool may_fill = registered("layer.fill_color") && n == 1 && !pixel_locked_target;
  // JSON has no number for NaN or infinity, so such an opacity is sent as null.
  const json::Value opacity = std::isfinite(facts.brush_opacity) ? json::Value(facts.brush_opacity) : json::Value(nullptr);
  entries.push_back(button(tr_key("Fill with Foreground"), may_fill,
                           layer_pipeline(row_id, "fill", "layer.fill_color",
                                          json::Value{{"color", facts.brush_color}, {"opacity", opacity}})));
  entries.push_back(button(tr_key("Fill with Background"), may_fill,
                           layer_pipeline(row_id, "fill", "layer.fill_color",
                                          json::Value{{"color", facts.background_color}, {"opacity", opacity}})));
  entries.push_back(separator());

  struct Turn {
    const char* label;
    std::string_view action;
    bool for_several;
  };
  const Turn turns[] = {{tr_key("Flip Layer Horizontally"), "layer.flip_horizontal", true},
                        {tr_key("Flip Layer Vertically"), "layer.flip_vertical", true},
                        {tr_key("Rotate Layer 180°"), "layer.rotate_180", true},
                        {tr_key("Rotate Layer 90° Clockwise"), "layer.rotate_90_cw", false},
                        {tr_key("Rotate Layer 90° Counterclockwise"), "layer.rotate_90_ccw", false}};
  for (const Turn& turn : turns) {
    // With two targets the flips and the 180° turn stay available and the 90° turns are disabled.
    // A pixel or position lock on one target disables all of them.
    const bool enabled = registered(turn.action) && !pixel_locked_target && !position_locked_target &&
                         (n == 1 || turn.for_several);
    entries.push_back(button(turn.label, enabled, layer_pipeline(row_id, "transform", turn.action, std::nullopt)));
  }
  entries.push_back(submenu(tr_key("Offset Layer")));
  entries.push_back(separator());
  entries.push_back(submenu(tr_key("Color Label")));
  entries.push_back(separator());
  entries.push_back(submenu(tr_key("New Adjustment")));
  return entries;
}

LayerMenuFacts layer_menu_facts(const App& app) {
  const application::PaintingSession& session = app.session();
  LayerMenuFacts facts;
  facts.contact_idle = !session.contact.active();
  facts.pointer_held = canvas_pointer_held(app.canvas.input);
  const application::SessionRegistry* registry = session.registry;
  // Captures the registry pointer by value, so the facts must not be used after the registry is
  // gone. A null registry reports every action as unregistered.
  facts.registered = [registry](std::string_view action) {
    return registry != nullptr && registry->find_action(action) != nullptr;
  };
  facts.brush_color = session.parameters.color;
  facts.background_color = session.parameters.background_color;
  facts.brush_opacity = app.brush_mirror.opacity;
  // Only an unsigned number is taken as a layer id; a missing entry or another JSON type leaves
  // reference_layer empty.
  if (const auto found = session.state_entries.find("painting.reference");
      found != session.state_entries.end() && found->second.is_number_unsigned())
    facts.reference_layer = found->second.get<std::uint64_t>();
  return facts;
}

std::optional<Action> show_layer_context_menu(App& app, std::uint64_t row) {
  const engine::Document& document = app.session().document;
  // Derived from the same document and row as in layer_menu_entries, so the rewrite below covers
  // the layers for which the entries were enabled.
  const std::vector<std::uint64_t> targets = layer_menu_targets(document, row);
  const std::uint64_t row_id = document.layers.records[row].id;
  std::optional<Action> request;
  // A new controller names its own targets: it is never rewritten per layer.
  std::optional<Action> creation;
  for (MenuEntryModel& entry : layer_menu_entries(document, row, layer_menu_facts(app))) {
    if (entry.kind == MenuEntryModel::Kind::submenu) {
      // ImGui allows EndMenu only after a submenu has opened, hence the early continue.
      if (!begin_submenu(i18n::tr(entry.label))) continue;
      // Compares the untranslated key. Any submenu other than the two named here lands in the
      // offset branch, so a new one needs its own test.
      if (entry.label == "New Adjustment") {
        std::vector<Action> pending;
        adjustments::show_adjustment_creation_menu(app, adjustments::new_adjustment_state_id(document.identity),
                                                   pending);
        // Only the last pending action is passed on.
        if (!pending.empty()) creation = std::move(pending.back());
      } else if (entry.label == "Color Label") {
        // Assigned only when something was picked, so an idle submenu does not erase a request
        // from an earlier entry.
        if (auto picked = show_color_label_menu(app, row, row_id)) request = std::move(picked);
      } else {
        bool pixel_locked = false;
        bool position_locked = false;
        // One locked target disables the offset for all of them, as with the turns.
        for (const engine::LayerRecord& record : document.layers.records) {
          if (std::find(targets.begin(), targets.end(), record.id) == targets.end()) continue;
          pixel_locked = pixel_locked || record.pixel_locked;
          position_locked = position_locked || record.position_locked;
        }
        if (auto offset = show_layer_offset_menu(app, row_id, pixel_locked, position_locked)) request = std::move(offset);
      }
      ImGui::EndMenu();
      continue;
    }
    if (auto clicked = draw_menu_entry(entry, app.settings.ui.font_size)) request = std::move(clicked);
  }
  // Must come before creation is taken over, which keeps that action out of the rewrite. If both
  // are set, creation wins.
  if (request && targets.size() >= 2) request = rewrite_for_targets(std::move(*request), targets);
  if (creation) request = std::move(creation);
  if (request) ImGui::CloseCurrentPopup();
  return request;
}

}  // namespace tavelu::desktop
