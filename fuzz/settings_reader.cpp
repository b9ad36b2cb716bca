// The settings readers: the keybindings document through the restricted
// reader, the whole settings text, and one shortcut text. Whatever is
// accepted writes a text that reads back to the same keymap, settings or
// shortcut, and is written the same again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "configuration/keybindings.h"
#include "configuration/settings.h"
#include "configuration/shortcut.h"
#include "input.h"

namespace {

using namespace tavelu;
using namespace tavelu::configuration;
using fuzz::check;

void keybindings_document(std::string_view text) {
  const auto keymap = read_keybindings(text);
  if (!keymap) return;
  const std::string written = write_keybindings(keymap.value());
  const auto again = read_keybindings(written);
  check(again.ok(), "the written keybindings document of an accepted one reads back");
  check(again.value() == keymap.value(), "the written keybindings document reads back to the same keymap");
  check(write_keybindings(again.value()) == written, "the keymap read back writes the same document");
}

void settings_text(std::string_view text) {
  const auto settings = parse_settings_json(text, "settings.json");
  if (!settings) return;
  const auto written = settings_to_json_text(settings.value());
  // Indenting can take an accepted text past the size limit.
  if (!written) {
    check(written.error() == "settings.json exceeds 1 MB", "accepted settings render unless too large");
    return;
  }
  const auto again = parse_settings_json(written.value(), "settings.json");
  check(again.ok(), "the written settings read back");
  const auto rewritten = settings_to_json_text(again.value());
  check(rewritten.ok() && rewritten.value() == written.value(), "the settings read back are written the same");
}

void shortcut_text(std::string_view text) {
  const auto shortcut = parse_shortcut(text);
  if (!shortcut) return;
  const std::string printed = format_shortcut(shortcut.value());
  if (printed.empty()) return;  // no key and no modifiers cannot be written
  const auto again = parse_shortcut(printed);
  check(again.ok() && again.value() == shortcut.value(), "a printed shortcut parses back to itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  keybindings_document(text);
  settings_text(text);
  shortcut_text(text.substr(0, text.find('\n')));
  return 0;
}
