#pragma once
// Until the theme and the fonts come: the toolkit's default font, and the
// window, panel, control, line and text colours of the three themes laid on
// the toolkit's style, so the window looks like the program from the start.

#include <array>
#include <cstdint>

#include "configuration/appearance.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

// 0xRRGGBB.
struct ShellColours {
  std::uint32_t window = 0;
  std::uint32_t panel = 0;
  std::uint32_t control = 0;
  std::uint32_t line = 0;
  std::uint32_t text = 0;
  std::uint32_t muted_text = 0;
  std::uint32_t accent = 0;
};

// "light", "warm", any other name "graphite"; the accent from its setting
// (#B8A2E4 when it does not read).
ShellColours shell_colours(const configuration::Appearance& appearance);

void install_ui_fonts(windowing::NativeWindow& window);
void apply_ui_visuals(windowing::NativeWindow& window, const configuration::Appearance& appearance);

}  // namespace tavelu::desktop
