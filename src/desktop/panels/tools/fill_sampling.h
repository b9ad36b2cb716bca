#pragma once
// The flood fill's options: the sampling source, tolerance, contiguous,
// close gaps and line ends, Fill Behind, expansion and feather; drawn in
// full in the brush panel and compact in the tool options.

#include "application/workbench/sampling_state.h"
#include "plugins/registry/registry.h"

namespace tavelu::desktop {

struct App;

// The options "layer.fill" declares in its own input schema.
struct FillCapabilities {
  bool sample_layer_id = false;
  bool sample_merged = false;
  bool close_gap = false;
  bool follow_ends = false;
  bool behind = false;
  bool operator==(const FillCapabilities&) const = default;
};
FillCapabilities fill_capabilities(const plugins::PluginRegistry& registry);

// A state entry that is true; anything else reads as false.
bool fill_flag(const App& app, std::string_view entry);

class OptionRow;

void show_fill_sampling_options(App& app, bool compact, OptionRow& row);

}  // namespace tavelu::desktop
