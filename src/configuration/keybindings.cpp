/*
 * Turns the settings text into a keymap and back. Reading parses the whole text, checks its shape,
 * lays the named shortcuts over the default keymap, takes clashing defaults away from commands
 * that yield them, and validates the result last. The first fault ends the read, so a caller gets
 * a complete keymap or a message. Writing lists built-in, attached and pending rows in one object,
 * which a later read takes back with the attached plugin rows as pending bindings.
 */
#include "configuration/keybindings.h"

#include <algorithm>
#include <utility>

#include "configuration/settings_text_reader.h"

namespace tavelu::configuration {
namespace {

// 1 MiB, measured on the raw text before byte order marks are stripped.
constexpr std::size_t kMaxDocumentBytes = 1048576;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Commands whose defaults give way to the shortcuts the document names.
bool yields_defaults(std::string_view id) {
  static constexpr std::string_view kIds[] = {
      "hold.erase",     "hold.brush_adjust",       "hold.straight_stroke",          "layer.merge",
      "layer.via_copy", "layer.via_cut",           "canvas.image_size",             "canvas.transform.open",
      "canvas.transform.repeat", "canvas.transform.repeat_copy", "toolbox.mode.move",
  };
  static constexpr std::string_view kPrefixes[] = {"toolbox.mode.selection_", "clipboard.system_", "group.",
                                                   "movement."};
  if (std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds)) return true;
  return std::any_of(std::begin(kPrefixes), std::end(kPrefixes),
                     [id](std::string_view prefix) { return id.starts_with(prefix); });
}

// The 160-byte limit includes the seven bytes of "plugin.", which leaves 153 for the action id.
// Only ASCII letters, digits and three punctuation marks pass, so no UTF-8 multibyte character
// does.
bool is_catalog_id(std::string_view id) {
  if (!id.starts_with("plugin.") || id.size() > 160) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
  });
}

bool is_layer_pixels_row(std::size_t row) {
  const CommandAction& action = command_table()[row].action;
  return action.kind == CommandKind::hold && action.hold == HoldGesture::layer_pixels;
}

bool contains(const ShortcutList& list, Shortcut shortcut) {
  return std::find(list.begin(), list.end(), shortcut) != list.end();
}

// Keeps the order of what remains. The list may end up empty, which leaves the command without a
// shortcut.
void remove_taken(ShortcutList& list, const ShortcutList& taken) {
  std::erase_if(list, [&taken](Shortcut shortcut) { return contains(taken, shortcut); });
}

void append_minimal_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

// The separator goes before every entry but the first, so no trailing comma appears. An empty list
// is written as [], which reads back as a named command with no shortcuts and so keeps its
// defaults off.
void append_entry(std::string& out, bool& first, std::string_view id, const ShortcutList& shortcuts) {
  if (!first) out += ",\n";
  first = false;
  out += "    ";
  append_minimal_string(out, id);
  out += ": [";
  for (std::size_t i = 0; i < shortcuts.size(); ++i) {
    if (i > 0) out += ", ";
    append_minimal_string(out, format_shortcut(shortcuts[i]));
  }
  out += ']';
}

// Both members view strings owned by the parsed document, which has to outlive the entries.
struct Entry {
  std::string_view id;
  std::vector<std::string_view> texts;
};

// A single string yields one text and an array one per element. An empty array is valid and yields
// none.
Result<Entry, ComposedText> entry_of(const SettingsMember& member) {
  Entry entry{member.name, {}};
  const SettingsValue& value = member.value;
  if (value.kind == SettingsValue::Kind::string) {
    entry.texts.push_back(value.text);
    return entry;
  }
  if (value.kind != SettingsValue::Kind::array) return fail(member.name + " 需要字符串或字符串数组");
  for (const SettingsValue& element : value.elements) {
    if (element.kind != SettingsValue::Kind::string) return fail(member.name + " 的绑定需要字符串");
    entry.texts.push_back(element.text);
  }
  return entry;
}

}  // namespace

Result<Keymap, ComposedText> read_keybindings(std::string_view text) {
  Keymap keymap = default_keymap();
  if (text.size() > kMaxDocumentBytes) return fail(std::string("settings.json 超过 1 MB"));
  while (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

  SettingsReader reader(text);
  auto parsed = reader.read_value();
  if (!parsed) return fail(std::move(parsed).error());
  SettingsValue document = std::move(parsed).value();
  if (document.kind != SettingsValue::Kind::object) return fail(std::string("settings.json 顶层需要对象"));
  // The reader stops after one value, so anything but white space behind it has to be refused
  // here.
  reader.skip_white_space();
  if (!reader.at_end()) return fail(settings_position_error(reader.position(), "文档末尾有多余内容"));

  // A missing version is accepted; a present one must be the number 1.
  const SettingsValue* version = document.find("version");
  if (version != nullptr && (version->kind != SettingsValue::Kind::version_number || version->number != 1))
    return fail(std::string("不支持的 settings.json 版本"));
  const SettingsValue* bindings = document.find("keybindings");
  if (bindings != nullptr && bindings->kind != SettingsValue::Kind::object)
    return fail(std::string("keybindings 需要对象"));
  // Refusing unknown fields makes a misspelt "keybinding" an error instead of a silent return to
  // the defaults.
  for (const SettingsMember& member : document.members)
    if (member.name != "version" && member.name != "keybindings") return fail("未知设置字段：" + member.name);

  // All entries are checked for shape before any shortcut is parsed, so a wrongly typed later
  // entry is reported ahead of an unreadable shortcut in an earlier one.
  std::vector<Entry> entries;
  if (bindings != nullptr) {
    for (const SettingsMember& member : bindings->members) {
      auto entry = entry_of(member);
      if (!entry) return fail(std::move(entry).error());
      entries.push_back(std::move(entry).value());
    }
  }

  // Records that a row was named, which an empty list alone could not show: a default row may be
  // empty too.
  std::vector<bool> named(kBuiltinCommandCount, false);
  for (const Entry& entry : entries) {
    ShortcutList shortcuts;
    for (std::string_view shortcut_text : entry.texts) {
      auto shortcut = parse_shortcut(shortcut_text);
      if (!shortcut) return fail(std::move(shortcut).error());
      shortcuts.push_back(shortcut.value());
    }
    // A named row replaces its defaults entirely; nothing is merged.
    if (auto row = builtin_command_index(entry.id)) {
      keymap.bindings[*row] = std::move(shortcuts);
      named[*row] = true;
    } else if (is_catalog_id(entry.id)) {
      if (!std::all_of(shortcuts.begin(), shortcuts.end(), [](Shortcut s) { return s.has_regular_key(); }))
        return fail(std::string("Plugin commands require a regular key"));
      keymap.pending_plugin_bindings[std::string(entry.id)] = std::move(shortcuts);
    } else {
      return fail(compose_text("Unknown Command: {}", {entry.id}));
    }
  }

  // Defaults of unnamed commands give way to what the document names.
  ShortcutList taken_by_named;
  // Kept apart because a layer_pixels hold may share a shortcut with the other hold gestures, so
  // naming one need not cost the other its default.
  ShortcutList taken_by_layer_pixels;
  for (std::size_t row = 0; row < kBuiltinCommandCount; ++row) {
    if (!named[row]) continue;
    ShortcutList& target = is_layer_pixels_row(row) ? taken_by_layer_pixels : taken_by_named;
    target.insert(target.end(), keymap.bindings[row].begin(), keymap.bindings[row].end());
  }
  for (const auto& [id, shortcuts] : keymap.pending_plugin_bindings)
    taken_by_named.insert(taken_by_named.end(), shortcuts.begin(), shortcuts.end());
  // Named rows are left alone here, so two named commands with the same shortcut still reach
  // validation as a conflict. If the document gives "layer.merge" a shortcut that "group."
  // commands have by default, those unnamed commands lose it; an unnamed command outside the
  // yielding lists keeps its default, and validation then refuses the clash.
  for (std::size_t row = 0; row < kBuiltinCommandCount; ++row) {
    if (named[row]) continue;
    if (is_layer_pixels_row(row)) remove_taken(keymap.bindings[row], taken_by_layer_pixels);
    if (yields_defaults(command_table()[row].id)) remove_taken(keymap.bindings[row], taken_by_named);
  }

  // Has to follow the removal above, or defaults that were meant to give way would be reported as
  // conflicts.
  TAVELU_TRY(validate_keymap(keymap));
  return keymap;
}

std::string write_keybindings(const Keymap& keymap) {
  std::string out = "{\n  \"version\": 1,\n  \"keybindings\": {\n";
  bool first = true;
  for (std::size_t row = 0; row < kBuiltinCommandCount && row < keymap.bindings.size(); ++row)
    append_entry(out, first, command_table()[row].id, keymap.bindings[row]);
  for (std::size_t i = 0; i < keymap.plugin_commands.size(); ++i) {
    // Plugin rows follow the built-in ones in bindings, so command i sits at kBuiltinCommandCount
    // + i.
    const std::size_t row = kBuiltinCommandCount + i;
    append_entry(out, first, keymap.plugin_commands[i].id,
                 row < keymap.bindings.size() ? keymap.bindings[row] : ShortcutList{});
  }
  for (const auto& [id, shortcuts] : keymap.pending_plugin_bindings) append_entry(out, first, id, shortcuts);
  out += "\n  }\n}\n";
  return out;
}

}  // namespace tavelu::configuration
