#pragma once
// The keybindings document: {"version": 1, "keybindings": {command id:
// shortcut or [shortcuts]}}, read with the restricted settings reader on top
// of the default keymap, and written in one fixed layout.

#include <string>
#include <string_view>

#include "common/composed_text.h"
#include "common/result.h"
#include "configuration/keymap.h"

namespace tavelu::configuration {

// The 153 built-in rows and the pending catalog bindings of the document (no
// catalog commands), or the first fault, as the interface shows it.
Result<Keymap, ComposedText> read_keybindings(std::string_view text);

// Every built-in row in table order, then the catalog rows, then the pending
// bindings in id order; shortcuts in their canonical form.
std::string write_keybindings(const Keymap& keymap);

}  // namespace tavelu::configuration
