#pragma once
// Marks an English text of the user interface that is kept as it is and
// translated only when it is shown (a status message, a table of titles): the
// text is its own catalog key. The marker changes nothing at run time; the
// catalog scanner (src/i18n/catalog_texts.py) finds every literal passed to it,
// so the language files must translate it. Any layer may mark its texts; the
// desktop translates them when it draws them (src/i18n/README.md).

namespace tavelu {

constexpr const char* tr_key(const char* english) { return english; }

}  // namespace tavelu
