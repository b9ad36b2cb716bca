#pragma once
// The end of the canvas's pen contact, for the requests and the openers
// that need the canvas idle. The canvas's own gesture state joins this
// when the canvas lands; until then the session's contact is finished and
// the stroke mark re-read.

namespace tavelu::desktop {

struct App;

void end_canvas_contact(App& app);

}  // namespace tavelu::desktop
