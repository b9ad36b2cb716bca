#pragma once
// Numeric properties of the inspectors in one uniform row: a label cell, a
// slider and a numeric field with a suffix, on one line when the row is
// wide enough, else the label and the field on the first line and a
// full-width slider on a second.

#include <string_view>

namespace tavelu::ui {

inline constexpr float slider_row_field_width = 58;

struct SliderRowLayout {
  bool narrow = false;
  float available_width = 0;
  float label_column = 0;  // 0.32 × the width, clamped to 64..104
  float item_spacing = 0;  // horizontal
  float label_cell = 0;    // the label's cell: the column, or all but the field when narrow
  float slider = 0;        // the one-line slider, at least 24
  bool operator==(const SliderRowLayout&) const = default;
};

// Narrow when the width is less than 2 × spacing + (label column + 58) + 60.
SliderRowLayout slider_row_layout(float available_width, float item_spacing);

struct ValueRange {
  float minimum = 0;
  float maximum = 1;
};

// What a control did in this frame.
struct ControlResponse {
  bool changed = false;
  bool hovered = false;
  bool active = false;    // being dragged or typed into
  bool released = false;  // the user let go of it after changing it
};

struct SliderCellsResponse {
  ControlResponse slider;
  ControlResponse field;
  bool changed() const { return slider.changed || field.changed; }
};

// The label cell: exactly `width` × the row height, the translated label in
// the weak text colour cut to the cell; hovering shows it whole (or
// `hover_text` when given).
void draw_property_row_label(float width, std::string_view label, std::string_view hover_text = {});

// The cells inside a laid-out row: the label, the slider (one-line layout
// only) and the numeric field. In percent mode the field shows value × 100
// over the range × 100. The value is written back on change.
SliderCellsResponse draw_property_slider_cells(const SliderRowLayout& layout, std::string_view label, float& value,
                                               ValueRange range, bool percent, std::string_view suffix);

// A whole row over the available width, with the narrow layout's second line.
SliderCellsResponse property_slider_row(std::string_view label, float& value, ValueRange range,
                                        std::string_view suffix, bool percent);

// The group inspector's opacity row (0..1 shown as 0..100 %); it sends
// nothing: the caller reads the two responses and sends the opacity once
// the user lets go.
void draw_group_opacity_row(const SliderRowLayout& layout, float& opacity, ControlResponse& slider,
                            ControlResponse& field);

}  // namespace tavelu::ui
