/*
 * Holds the fixed contents of the program's file dialogs and confirmations, and opens none of them
 * itself. Filter labels and questions go through tr_key as English catalog keys, while names,
 * patterns and extensions stay literal. A DialogService takes the finished requests.
 */
#include "windowing/dialogs.h"

namespace tavelu::windowing {

// The first filter joins the project and image patterns, so a new image format has to be added
// there to be listed alongside the rest.
FileDialogRequest open_image_or_project_dialog() {
  return {.save = false,
          .default_name = {},
          .filters = {{tr_key("TaVeLu / Images"), "*.tvl;*.png;*.jpg;*.jpeg;*.bmp"},
                      {tr_key("TaVeLu project"), "*.tvl"},
                      {tr_key("PNG image"), "*.png"},
                      {tr_key("All files"), "*.*"}},
          .default_extension = "tvl"};
}

FileDialogRequest export_png_dialog() {
  return {.save = true,
          .default_name = "Untitled.png",
          .filters = {{tr_key("PNG image"), "*.png"}},
          .default_extension = "png"};
}

FileDialogRequest save_project_dialog() {
  return {.save = true,
          .default_name = "Untitled.tvl",
          .filters = {{tr_key("TaVeLu project"), "*.tvl"}},
          .default_extension = "tvl"};
}

FileDialogRequest save_replay_dialog() {
  return {.save = true,
          .default_name = "Untitled.tvreplay",
          .filters = {{tr_key("TaVeLu replay"), "*.tvreplay"}, {tr_key("All files"), "*.*"}},
          .default_extension = "tvreplay"};
}

FileDialogRequest open_replay_dialog() {
  return {.save = false,
          .default_name = "Untitled.tvreplay",
          .filters = {{tr_key("TaVeLu replay"), "*.tvreplay"}, {tr_key("All files"), "*.*"}},
          .default_extension = "tvreplay"};
}

// The proposed name has no extension and the default extension is empty, so the request asks for
// none to be added.
FileDialogRequest export_frames_dialog() {
  return {.save = true,
          .default_name = "timelapse",
          .filters = {{tr_key("PNG frame folder"), "*.*"}},
          .default_extension = {}};
}

// Saving and loading share name, filters and extension, and differ only in the flag.
FileDialogRequest brush_presets_dialog(bool save) {
  return {.save = save,
          .default_name = "My Brushes.json",
          .filters = {{tr_key("TaVeLu brush presets"), "*.json"}, {tr_key("All files"), "*.*"}},
          .default_extension = "json"};
}

const char* confirmation_text(Confirmation which) {
  switch (which) {
    case Confirmation::discard_changes: return tr_key("Discard Unsaved Changes to This Artwork?");
    case Confirmation::clear_layer: return tr_key("Clear the Current Layer? This Can Be Undone.");
  }
  // Reached only by a value outside the enumeration. The switch has no default, so compilers can
  // warn when a new confirmation lacks its text.
  return "";
}

}  // namespace tavelu::windowing
