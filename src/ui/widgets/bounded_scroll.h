#pragma once
// A vertical scroll area as tall as its contents were in the last frame,
// but never taller than a maximum: below it, it takes no room it does not
// use; above it, it scrolls. Its contents' height lives in the toolkit's
// state storage under the area's id.

namespace tavelu::ui {

void begin_bounded_scroll_area(const char* id, float max_height);
// True when the contents' height changed: the caller asks for another
// frame so that the area settles at once.
bool end_bounded_scroll_area(const char* id);

}  // namespace tavelu::ui
