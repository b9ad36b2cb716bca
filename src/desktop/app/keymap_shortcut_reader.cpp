/*
 * Adapts the configuration's shortcut parser and formatter to the interface the key caps expect; a
 * text that does not parse becomes an empty optional, its error dropped.
 */
#include "desktop/app/keymap_shortcut_reader.h"

#include "configuration/shortcut.h"

namespace tavelu::desktop {

namespace {

class KeymapShortcutReader final : public ui::ShortcutReader {
 public:
  std::optional<ui::ParsedShortcut> parse(std::string_view text) const override {
    auto parsed = configuration::parse_shortcut(text);
    if (!parsed.ok()) return std::nullopt;
    return ui::ParsedShortcut{parsed->key_code, parsed->modifiers};
  }
  // Formatted with no modifiers, so the result names the key alone.
  std::string key_name(std::uint16_t key_code) const override {
    return configuration::format_shortcut(configuration::Shortcut{key_code, 0});
  }
};

}  // namespace

const ui::ShortcutReader& keymap_shortcut_reader() {
  static const KeymapShortcutReader reader;
  return reader;
}

}  // namespace tavelu::desktop
