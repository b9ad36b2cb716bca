#pragma once
// Texts of the Nodes tab and its editors belong to the compositing plugin:
// its own catalog first, then the program's.

#include "i18n/tr.h"

namespace tavelu::desktop::nodes {

using i18n::tr;
using i18n::tr_format;
using i18n::translate_string;

inline i18n::TranslatedText compositing_text(const char* english) {
  return i18n::translate_plugin_text("compositing", i18n::current_language(), english);
}

}  // namespace tavelu::desktop::nodes
