#pragma once
// The keymap's shortcut texts read for the toolkit's key caps (the toolkit
// layer may not see the configuration's shortcut parser).

#include "ui/widgets/key_caps.h"

namespace tavelu::desktop {

const ui::ShortcutReader& keymap_shortcut_reader();

}  // namespace tavelu::desktop
