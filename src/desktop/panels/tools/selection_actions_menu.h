#pragma once
// The "…" menu of the selection modes: Grow Selection and Select Similar
// with the wand's sampling, then the four commands that reshape a
// selection through their parameter form.

#include <cstdint>
#include <optional>

#include "common/json/json.h"
#include "configuration/selection_sampling.h"

namespace tavelu::desktop {

struct App;

// tolerance, then sample_layer_id with a reference layer, else sample_merged.
json::Value wand_menu_arguments(const configuration::SelectionSampling& options,
                                std::optional<std::uint64_t> reference_layer);

void show_selection_actions_menu(App& app);

}  // namespace tavelu::desktop
