#pragma once
// The Move mode's options: what a move acts on, and in words what a drag
// would move now, with the layer's name and notes on linked layers and
// masks.

#include <cstdint>
#include <string>
#include <vector>

#include "configuration/movement_preferences.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

struct App;

// The subject line and the notes under it (both translated), for a target.
struct MovementSubject {
  std::string line;
  std::vector<std::string> notes;
};
MovementSubject movement_subject(const engine::Document& document, configuration::MovementTarget target);

// The combo box width: min(panel − 2 × spacing, 16 × font size).
float movement_target_width(float panel_width, float font_size, float item_spacing);

class OptionRow;
// In the Tool Options row after the header: the Target box, then the
// subject line and its notes, each on the row where it fits.
void show_movement_options(float panel_width, App& app, OptionRow& row);

}  // namespace tavelu::desktop
