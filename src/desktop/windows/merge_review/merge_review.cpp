/*
 * Opens, refreshes and settles the review, apart from drawing it. A request's plan is checked and
 * stored in the app's merge_layers dialog slot, stamped with a document identity and revision; the
 * review is stale once that stamp differs from the live session. Refresh and merge both run as
 * session actions on the layer ids first requested. Display names are copied into the state with
 * each plan, so plan, stamp and names have to be replaced together.
 */
#include "desktop/windows/merge_review/merge_review.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <utility>

#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "common/action.h"
#include "common/action_error.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/requests/merge_plan_reader.h"
#include "desktop/requests/request_fields.h"
#include "engine/document/document.h"
#include "engine/document/name_rules.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// Stored as a key when it goes into state.error: the window puts that text through tr when it
// draws it.
constexpr const char* bad_policy_text = tr_key("Invalid selected-layer merge backdrop policy");

std::string hash_id(std::uint64_t id) {
  std::string text(1, '#');
  text.append(std::to_string(id));
  return text;
}

json::Value ids_value(const std::vector<std::uint64_t>& ids) {
  json::Value list = json::Value::array();
  for (std::uint64_t id : ids) list.push_back(id);
  return list;
}

// Reads the parent id from state.plan, so a new plan must already be in the state when this runs.
void rebuild_names(const engine::Document& document, MergeLayersDialogState& state) {
  state.layer_names = merge_review_layer_names(document);
  state.destination_name = merge_review_destination_name(document, state.plan.common_parent_id);
}

}  // namespace

std::map<std::uint64_t, std::string> merge_review_layer_names(const engine::Document& document) {
  std::map<std::uint64_t, std::string> names;
  const auto& records = document.layers.records;
  // The label is looked up by position in the records, while the map is keyed by layer id.
  for (std::uint64_t i = 0; i < records.size(); ++i)
    names[records[i].id] = layer_display_label(document, i);
  return names;
}

std::optional<std::string> merge_review_destination_name(const engine::Document& document, std::uint64_t parent) {
  // A document without a group tree gives no name, the same answer as for a parent that is not
  // found.
  if (!document.layers.groups) return std::nullopt;
  for (const engine::Group& group : document.layers.groups->groups)
    if (group.id == parent) return group.name;
  return std::nullopt;
}

std::string merge_review_layer_text(const MergeLayersDialogState& state, std::uint64_t id) {
  // Names are a copy from the last rebuild. An id missing from them still gets a readable line: 12
  // shows as "#12".
  if (const auto found = state.layer_names.find(id); found != state.layer_names.end()) return found->second;
  return hash_id(id);
}

std::string merge_review_destination_text(const MergeLayersDialogState& state) {
  const std::uint64_t parent = state.plan.common_parent_id;
  // Parent 0 means the root stack and is tested first, so it never shows as "#0".
  if (parent == 0) return std::string(tr("Root Stack"));
  if (state.destination_name) return *state.destination_name;
  return hash_id(parent);
}

std::string merge_review_buffer_text(std::uint64_t bytes) {
  char text[64];
  // Divides by 1024 × 1024, so 1,572,864 bytes read "1.50 MiB". Even the largest 64-bit count
  // needs only 21 characters, well within the buffer.
  std::snprintf(text, sizeof text, "%.2f MiB", static_cast<double>(bytes) / 1048576.0);
  return text;
}

bool merge_review_stale(const App& app, const MergeLayersDialogState& state) {
  const application::PaintingSession& session = app.session();
  // Tests for difference, not order: a plan stamped with a revision ahead of the session's is as
  // stale as one behind it.
  return state.opened_on.identity != session.document.identity || state.opened_on.revision != session.revision;
}

bool merge_review_busy(const App& app) { return !app.session().contact.idle(); }

bool merge_review_can_merge(const App& app, const MergeLayersDialogState& state) {
  // A failed refresh or merge leaves its text in state.error, which keeps Merge disabled until a
  // refresh succeeds and clears it.
  return !merge_review_stale(app, state) && !merge_review_busy(app) && state.error.empty();
}

void open_merge_review(App& app, const json::Value& request) {
  const application::PaintingSession& session = app.session();
  // A request for another document, or one without an unsigned revision, ends here with no message
  // and leaves an open review alone.
  if (!request_matches_document(request, session.document.identity)) return;
  const auto revision = unsigned_member(request, "revision");
  if (!revision) return;
  const auto given = request.find("value");
  auto plan = read_merge_plan(given != request.end() ? *given : json::Value(nullptr));
  if (!plan.ok()) {
    app.status_text = i18n::compose_text("Invalid selected-layer merge plan: {}", {i18n::ComposedText(plan.error())});
    return;
  }
  if (plan->backdrop_policy != merge_review_backdrop_policy) {
    app.status_text = bad_policy_text;
    return;
  }
  MergeLayersDialogState state;
  // The revision is the request's, not the session's. If the document has moved on since, the
  // review opens stale and Merge waits for a refresh.
  state.opened_on = DocumentStamp{session.document.identity, *revision};
  state.plan = std::move(plan).value();
  // Kept apart from the plan: later refreshes and the merge send these ids, even if a refreshed
  // plan lists others.
  state.requested_ids = state.plan.layer_ids;
  rebuild_names(session.document, state);
  app.actions.dialogs.merge_layers = std::move(state);
}

void refresh_merge_review(App& app, MergeLayersDialogState& state) {
  application::PaintingSession& session = app.session();
  // Only the identity has to match. A changed revision is the very case refreshing handles, but in
  // another document the captured ids could mean other layers.
  if (session.document.identity != state.opened_on.identity) {
    state.error = tr_key("The document changed. Reopen this review.");
    return;
  }
  auto answer = application::execute_action(
      session, Action{"layer.merge_selected.plan", json::Value{{"layer_ids", ids_value(state.requested_ids)}}, session.revision},
      true);
  if (!answer.ok()) {
    state.error = answer.error().message;
    return;
  }
  const auto result = answer->find("result");
  auto plan = read_merge_plan(result != answer->end() ? *result : json::Value(nullptr));
  if (!plan.ok()) {
    state.error = plan.error();
    return;
  }
  if (plan->backdrop_policy != merge_review_backdrop_policy) {
    state.error = bad_policy_text;
    return;
  }
  // All checks have passed, so plan, revision and names change together; an earlier return leaves
  // the old three in place. Clearing the error afterwards lets Merge be enabled again.
  state.plan = std::move(plan).value();
  state.opened_on.revision = session.revision;
  rebuild_names(session.document, state);
  state.error.clear();
}

bool merge_in_review(App& app, MergeLayersDialogState& state) {
  if (merge_review_stale(app, state)) {
    state.error = stale_merge_plan_text;
    return false;
  }
  // Sends the revision the plan was made for. The check above has just found it equal to the
  // session's.
  auto answer = application::execute_action(
      app.session(),
      Action{"layer.merge_selected", json::Value{{"layer_ids", ids_value(state.requested_ids)}}, state.opened_on.revision},
      true);
  if (!answer.ok()) {
    state.error = answer.error().message;
    app.status_text = action_error_text(answer.error());
    return false;
  }
  remember_active_group_in_layers_panel(state.opened_on.identity, false, 0);
  refresh_ui_after_action(app);
  return true;
}

// Refresh goes first, so a merge asked for in the same frame uses the new stamp. A successful
// merge ends the review; a failed one keeps it open with its error, unless cancel was set too.
bool settle_merge_review(App& app, MergeLayersDialogState& state, const MergeReviewClicks& clicks) {
  if (clicks.refresh) refresh_merge_review(app, state);
  if (clicks.merge && merge_in_review(app, state)) return false;
  return !clicks.cancel;
}

DialogSize merge_review_size(const configuration::Appearance& look, float work_width, float work_height, float stroke,
                             float title_bar, float item_spacing) {
  const float h = look.control_height;
  DialogSize size;
  size.margin = std::round(std::clamp(look.panel_padding, -128.0f, 127.0f));
  const float frame = 2 * (stroke + size.margin);
  // With h = 30, outer padding 8 and a frame of 22, a 1000 wide screen leaves 962 and the width is
  // 22 × 30 = 660; a 500 wide one leaves 462, which is used as is. The floor is 6 × 30 = 180.
  size.width = std::min(22 * h, std::max(work_width - 2 * look.outer_padding - frame, 6 * h));
  // Below the body: the separator with its spacing of 6 and one row of buttons.
  const float top = 1.5f * look.title_height + title_bar;
  // The height left over for the body, not a side. It may come out negative on a very low screen;
  // the clamp below then gives the body one control height.
  const float left = work_height - look.outer_padding - top - frame - 3 * item_spacing - (6 + h);
  size.content_height = std::clamp(left, h, 14 * h);
  return size;
}

}  // namespace tavelu::desktop
