#pragma once
// Every user-visible text is an English catalog key, translated when it is
// drawn. The toolkit cannot see the catalogs, so the program installs the
// lookup here once; until it does, texts show as written.

#include <string>
#include <string_view>

namespace tavelu::ui {

using Translator = std::string (*)(std::string_view key);

// The text for `key` in the calling thread's language.
std::string translate(std::string_view key);

// Installs the lookup (GUI thread, before the first frame); null restores
// the untranslated texts.
void set_translator(Translator translator);

}  // namespace tavelu::ui
