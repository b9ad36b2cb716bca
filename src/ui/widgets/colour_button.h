#pragma once
// An RGB colour as a swatch that opens a picker when clicked. The toolkit's
// own picker names its two preview swatches in English; this one draws them
// under translated names, and the original swatch puts that colour back.

namespace tavelu::ui {

// `rgb`: red, green and blue in 0..1. True in the frame the colour changed.
bool colour_button(const char* id, float rgb[3]);

}  // namespace tavelu::ui
