#pragma once
// The command palette window the frame runs while a palette is open: the
// query, the ranked rows with their key caps, the Keyboard Shortcuts mode
// with its binding editor, and what the frame does with the body's
// requests (run a row, open the editor, clear, restore, save, close).

#include <optional>
#include <string_view>

namespace tavelu::desktop {

struct App;

// The frame's palette step; nothing while no palette is open. `escape` is
// whether this frame's Escape press belongs to the palette.
void show_command_palette_window(App& app, bool escape);

// Saves the editor's text for its row: "Binding Saved", the rows ranked
// again and the editor closed; on failure the message, the editor kept.
void save_palette_binding(App& app);

}  // namespace tavelu::desktop
