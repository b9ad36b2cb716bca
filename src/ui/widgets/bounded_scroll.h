#pragma once
// A vertical scroll area as tall as its contents were in the last frame,
// but never taller than a maximum: below it, it takes no room it does not
// use; above it, it scrolls. Its contents' height lives in the toolkit's
// state storage under the area's id.
//
// It shows whole rows only: a row (a stretch of what its contents drew,
// the rows of areas inside it included) that its top or bottom edge would
// cut is left out, and the pointer over the room it leaves reaches nothing
// in the area; the scroll then settles on a row's top (the next one's when
// it went down). A row taller than the area is shown as far as it goes.

namespace tavelu::ui {

void begin_bounded_scroll_area(const char* id, float max_height);
// True when the contents' height, the rows shown or the scroll changed:
// the caller asks for another frame so that the area settles at once.
bool end_bounded_scroll_area(const char* id);

}  // namespace tavelu::ui
