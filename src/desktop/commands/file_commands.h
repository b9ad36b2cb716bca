#pragma once
// The commands that ask the user through the main window's dialogs: new,
// open, save, the PNG export while replay recording failed, closing the
// program and clearing a layer. The dialogs open beside the frame and the
// command goes on when they are answered. Without the main window, or for a
// command an automation client sent, no dialog opens and the status line
// says why.

namespace tavelu::desktop {

struct App;

void new_canvas_command(App& app);
void open_artwork_command(App& app);
void save_project(App& app, bool save_as);
void export_png_command(App& app);
void close_application_command(App& app);
void clear_layer_command(App& app);

}  // namespace tavelu::desktop
