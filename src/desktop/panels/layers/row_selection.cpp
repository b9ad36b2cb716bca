/*
 * Works out the new selection, active layer and anchor for a click, without changing the document.
 * selection_click_for gathers the document's side of the input; the caller then adds the modifier
 * keys and the stored anchor before plan_selection_click decides. A plan's anchor should be stored
 * once the selection has been applied, since the next Shift click measures from it.
 */
#include "desktop/panels/layers/row_selection.h"

#include <algorithm>
#include <cstdlib>

#include "engine/document/document.h"
#include "engine/edits/layer_selection.h"

namespace tavelu::desktop {

namespace {

bool contains(std::span<const std::uint64_t> ids, std::uint64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::optional<std::size_t> index_of(std::span<const std::uint64_t> ids, std::uint64_t id) {
  const auto found = std::find(ids.begin(), ids.end(), id);
  if (found == ids.end()) return std::nullopt;
  return static_cast<std::size_t>(found - ids.begin());
}

}  // namespace

std::uint64_t resolve_selection_anchor(const SelectionClick& click) {
  if (click.stored && click.stored->selection == click.selection && click.stored->active == click.active &&
      contains(click.visible_rows, click.stored->anchor))
    return click.stored->anchor;
  if (contains(click.visible_rows, click.active)) return click.active;
  return click.clicked;
}

std::optional<SelectionPlan> plan_selection_click(const SelectionClick& click) {
  const std::uint64_t anchor = resolve_selection_anchor(click);
  const std::uint64_t c = click.clicked;
  if (click.shift) {
    const auto from = index_of(click.visible_rows, anchor);
    const auto to = index_of(click.visible_rows, c);
    // Both ends must be shown rows; otherwise no range can be counted between them.
    if (!from || !to) return std::nullopt;
    // Shift alone replaces the selection with the range; with Ctrl the range is added to it,
    // skipping ids already there.
    std::vector<std::uint64_t> ids = click.ctrl ? click.selection : std::vector<std::uint64_t>{};
    for (std::size_t i = std::min(*from, *to); i <= std::max(*from, *to); ++i)
      if (!contains(ids, click.visible_rows[i])) ids.push_back(click.visible_rows[i]);
    // The anchor stays put while the active layer moves. With rows 5, 4, 3, 2 and anchor 4, Shift
    // on 2 selects 4, 3, 2, and a following Shift on 5 selects 5, 4.
    return SelectionPlan{std::move(ids), c, anchor};
  }
  if (click.ctrl) {
    if (contains(click.selection, c)) {
      // The last selected layer cannot be toggled off, which also keeps `ids` below from being
      // empty when front() is read.
      if (click.selection.size() == 1) return std::nullopt;
      std::vector<std::uint64_t> ids;
      for (std::uint64_t id : click.selection)
        if (id != c) ids.push_back(id);
      // Dropping a layer that is not active leaves the active one in place and makes it the
      // anchor.
      if (c != click.active) return SelectionPlan{std::move(ids), click.active, click.active};
      // The nearest remaining layer in list order; the lower one on a tie.
      const auto position = [&](std::uint64_t id) {
        return static_cast<long long>(index_of(click.layer_order, id).value_or(0));
      };
      const long long from = position(c);
      // With list order 10, 20, 30 and active 20 removed, 10 and 30 are both one step away; 10
      // wins by its lower position.
      std::uint64_t best = ids.front();
      for (std::uint64_t id : ids) {
        const long long d = std::llabs(position(id) - from);
        const long long best_d = std::llabs(position(best) - from);
        if (d < best_d || (d == best_d && position(id) < position(best))) best = id;
      }
      return SelectionPlan{std::move(ids), best, best};
    }
    std::vector<std::uint64_t> ids = click.selection;
    ids.push_back(c);
    return SelectionPlan{std::move(ids), c, c};
  }
  return SelectionPlan{{c}, c, c};
}

SelectionClick selection_click_for(const engine::Document& document, std::uint64_t clicked,
                                   std::span<const std::uint64_t> visible_rows) {
  SelectionClick click;
  click.clicked = clicked;
  click.selection = engine::collect_selected_layer_ids(document);
  const auto& records = document.layers.records;
  // An active index outside the records becomes id 0 instead of reading past the end.
  click.active = document.layers.active < records.size() ? records[document.layers.active].id : 0;
  click.visible_rows.assign(visible_rows.begin(), visible_rows.end());
  for (const auto& record : records) click.layer_order.push_back(record.id);
  return click;
}

}  // namespace tavelu::desktop
