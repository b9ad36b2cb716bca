#pragma once
// The Merge Selected Layers review: a plan request opens it, Refresh Plan
// asks the document for the plan of the same layers again, and Merge runs
// only while the plan still describes the document.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "common/json/json.h"
#include "configuration/appearance.h"
#include "desktop/requests/dialog_states.h"
#include "desktop/windows/canvas_dialogs/dialog_fields.h"
#include "i18n/tr.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

struct App;

inline constexpr const char* merge_review_backdrop_policy = "selected_only_transparent";
inline constexpr const char* stale_merge_plan_text =
    tr_key("The document changed. Refresh the captured layer plan before merging.");

// Every layer's display name, by id.
std::map<std::uint64_t, std::string> merge_review_layer_names(const engine::Document& document);
// The name of group `parent` in the document's group tree, none for the
// root stack or a group not there.
std::optional<std::string> merge_review_destination_name(const engine::Document& document, std::uint64_t parent);

// The name a line of the review shows for `id`, or "#" and the id.
std::string merge_review_layer_text(const MergeLayersDialogState& state, std::uint64_t id);
// What follows "Destination: " (translated).
std::string merge_review_destination_text(const MergeLayersDialogState& state);
// "3.00 MiB" for 3,145,728 bytes.
std::string merge_review_buffer_text(std::uint64_t bytes);

// The review window's width and body height on a screen of `work_width` ×
// `work_height`: as wide as the screen allows between 6 and 22 control
// heights; the body between 1 and 14 control heights, within what the
// screen leaves below the window's top part (`title_bar` tall), its frame
// (`stroke` wide), three item spacings and the button row.
DialogSize merge_review_size(const configuration::Appearance& look, float work_width, float work_height, float stroke,
                             float title_bar, float item_spacing);

// The document identity or its revision differs from the plan's.
bool merge_review_stale(const App& app, const MergeLayersDialogState& state);
// A contact is in progress or being recorded: the merge would be refused.
bool merge_review_busy(const App& app);
bool merge_review_can_merge(const App& app, const MergeLayersDialogState& state);

// A "layer.merge_selected.open" presentation request: opens the review,
// or leaves the reason on the status line.
void open_merge_review(App& app, const json::Value& request);

// Asks for the plan again; on any failure the old plan stays and the
// error text says why.
void refresh_merge_review(App& app, MergeLayersDialogState& state);
// Runs the merge; true when it succeeded (the review then ends).
bool merge_in_review(App& app, MergeLayersDialogState& state);

// What one frame of the window asked for.
struct MergeReviewClicks {
  bool refresh = false;
  bool merge = false;
  bool cancel = false;
};

// The window's clicks acted on, in the order refresh, merge, cancel; true
// while the review stays open.
bool settle_merge_review(App& app, MergeLayersDialogState& state, const MergeReviewClicks& clicks);

// One frame of the window while a review is open.
void run_merge_review_window(App& app);

}  // namespace tavelu::desktop
