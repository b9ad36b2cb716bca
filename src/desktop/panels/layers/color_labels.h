#pragma once
// Colour labels as the Layers panel shows them, and the "Color Label" and
// "Offset Layer" submenus of its layer menus.

#include <array>
#include <cstdint>
#include <optional>

#include "common/action.h"

#include <imgui.h>

namespace tavelu::desktop {

struct App;

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba8&) const = default;
};

// English names, by label byte (0 "No Color Label" ... 7 "Gray").
const char* color_label_name(std::uint8_t label);

// The label's own colour (the row stripe); none for 0 and for 8 or more.
std::optional<Rgba8> color_label_colour(std::uint8_t label);

// The text colour of a label's name: the label's own colour on dark
// visuals, mixed 55 % text and 45 % label on light ones; the text colour
// itself for 0 and for 8 or more.
Rgba8 color_label_text_colour(std::uint8_t label, bool dark, Rgba8 text);

// A label's name as the colour label menu draws it: a toggle in the
// label's text colour; true when clicked.
bool color_label_entry(const App& app, std::uint8_t label, bool selected);
// The name in that colour at `at`, cut to `width`.
void paint_color_label_name(const App& app, ImDrawList& draw, std::uint8_t label, ImVec2 at, float width,
                            float height);

// The submenu bodies; a click gives "layer.set" (labels) or the select and
// translate pipeline (offset) and asks the menu to close.
std::optional<Action> show_color_label_menu(App& app, std::uint64_t row, std::uint64_t layer_id);
std::optional<Action> show_layer_offset_menu(App& app, std::uint64_t layer_id, bool pixel_locked, bool position_locked);

}  // namespace tavelu::desktop
