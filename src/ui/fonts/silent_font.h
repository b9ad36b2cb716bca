#pragma once
// A twin of a font that lays text out exactly as the font does (the same
// glyphs, advances and metrics) but draws none of it: a zoomed node graph
// uses it where the atlas's glyphs, shrunk further, would lose strokes.
// GUI thread only; the twin follows its font when the atlas is built again.

#include <imgui.h>

namespace tavelu::ui {

ImFont* silent_font(ImFont* font);
// Whether `font` is such a twin.
bool is_silent_font(const ImFont* font);

}  // namespace tavelu::ui
