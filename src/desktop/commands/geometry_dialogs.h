#pragma once
// Canvas Size, Crop, Trim and Image Size share one dialog slot: opening one
// releases whatever held it and stamps the document it is for.

namespace tavelu::desktop {

struct App;

void open_canvas_size_dialog(App& app, bool crop);
void open_trim_dialog(App& app);
void open_image_size_dialog(App& app);

}  // namespace tavelu::desktop
