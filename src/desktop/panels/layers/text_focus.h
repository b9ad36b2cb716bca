#pragma once
// Keyboard focus asked of the Layers panel's text fields from outside a
// frame of the panel ("layer.rename.focus", "layer.find", a new group):
// one request under a fixed key, honoured by the field it names during
// one draw of the panel while the document is the one it was asked for,
// then dropped. The inspection requests make a group or an adjustment
// layer the panel's active item.

#include <cstddef>
#include <cstdint>
#include <string>

#include <imgui.h>

#include "desktop/panels/layers/panel_memory.h"

namespace tavelu::desktop {

struct App;

// The document state it was asked for; the field takes the focus only while
// the document is still that one.
struct TextFieldFocusRequest {
  ImGuiID field = 0;
  std::uint64_t document_identity = 0;
  std::uint64_t revision = 0;
};

// `find`: the search field; otherwise the name field of the panel's active
// item (group, controller, or the active layer), in the window that shows
// the panel.
void focus_layers_text_field(App& app, bool find);

// The group or adjustment layer becomes the panel's active item, in the
// memory of the window that shows the panel, and the panel is brought
// forward.
void inspect_in_layers_panel(App& app, ActiveItemKind kind, std::uint64_t id);

// Called just before the field is drawn; true when it took the keyboard
// focus (the caller keeps it in view).
bool consume_text_field_focus(App& app, ImGuiID field);

// Called just after the search field is drawn, with what
// `consume_text_field_focus` gave for it: once a focus request made the
// field active, its whole text is selected, so typing replaces the search.
void select_search_text_once_focused(ImGuiID field, bool focused);

// The end of the panel's frame.
void drop_text_field_focus();

// A name field (layer, group, controller) as wide as the row, holding at
// most 120 characters: when a focus request gives it the keyboard, its
// cursor stands after the last character, nothing selected, so typing
// adds to the name. True when it took the focus (kept in view already).
bool show_name_field(App& app, ImGuiID field, const char* label, const char* hint, std::string& text);

// The name fields (layer, group, controller) keep at most 120 characters;
// a cut never falls inside one.
inline constexpr std::size_t name_field_characters = 120;
void cut_to_name_field_length(std::string& text);

}  // namespace tavelu::desktop
