/*
 * Pins the built-in command table and the keymap built on it to exact rows, codes and message
 * texts. The table tests fix what rows 0 to 152 hold; the keymap tests start from default_keymap()
 * and pass it to rebind_command or rebuild_keymap, which hand back a result and leave the input as
 * it was. Catalog actions get rows from 153 on, in the order they are given. Inserting or moving a
 * built-in row therefore shifts the numbers used in both groups of tests.
 */
#include "configuration/keymap.h"

#include <gtest/gtest.h>

#include <string>

namespace tavelu::configuration {
namespace {

// Rows of the command table, by index.
constexpr std::size_t kFileNew = 8;
constexpr std::size_t kFileOpen = 9;
constexpr std::size_t kFileSave = 12;
constexpr std::size_t kEditUndo = 15;
constexpr std::size_t kToolBrush = 17;
constexpr std::size_t kZoomIn = 24;
// First of the hold rows; kWheelZoom is the first of the wheel rows. RebindRules needs rows of
// both kinds because each kind accepts different shortcuts.
constexpr std::size_t kHoldPan = 106;
constexpr std::size_t kBrushAdjustSecondary = 114;
constexpr std::size_t kHoldZoom = 116;
constexpr std::size_t kWheelZoom = 119;

// Empty text means "no shortcuts" and skips the parser. Text that does not parse marks the test as
// failed but still returns an empty list, so the caller runs on.
ShortcutList shortcuts(const char* text) {
  if (*text == '\0') return {};
  auto parsed = parse_shortcut_list(text);
  EXPECT_TRUE(parsed) << text;
  return parsed ? parsed.value() : ShortcutList{};
}

TEST(CommandTable, RowsAndCodes) {
  const auto table = command_table();
  // Must be fatal: the rows below are read by fixed index, up to 152, which would run past the end
  // of a shorter table.
  ASSERT_EQ(table.size(), 153u);
  struct Row {
    std::size_t index;
    const char* id;
    std::uint32_t code;
    const char* defaults;
  } rows[] = {
      {0, "replay.open", 10131, ""},
      {8, "file.new", 1, "Ctrl+N"},
      {24, "view.zoom_in", 85, "Ctrl+Plus, Ctrl+Shift+Plus, Ctrl+NumPlus"},
      {46, "canvas.transform.open", 10184, "Ctrl+T"},
      {79, "brush.opacity.0", 0, "0"},
      {105, "input.cancel", 0, "Escape"},
      {112, "hold.layer_pixels.intersect", 0, "Ctrl+Alt+Shift"},
      {121, "wheel.vertical", 0, "Wheel"},
      {152, "canvas.size_preset", 46, ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(table[row.index].id, row.id);
    EXPECT_EQ(table[row.index].command_code, row.code) << row.id;
    EXPECT_EQ(table[row.index].default_shortcuts, row.defaults) << row.id;
    // The reverse lookup has to lead back to the same row, so an id that moved or appears twice
    // shows up here.
    EXPECT_EQ(builtin_command_index(row.id), row.index) << row.id;
  }
  EXPECT_FALSE(builtin_command_index("nosuch.command"));

  // Rows 106-118 hold, 119-121 wheel, every other row a command.
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Both ends of each range belong to it: 106 and 118 are holds, 119 and 121 are wheel rows, 105
    // and 122 are commands again.
    const CommandKind expected = i >= 106 && i <= 118   ? CommandKind::hold
                                 : i >= 119 && i <= 121 ? CommandKind::wheel
                                                        : CommandKind::run_command;
    EXPECT_EQ(table[i].action.kind, expected) << table[i].id;
    if (expected != CommandKind::run_command) {
      EXPECT_EQ(table[i].category, "Gestures");
    }
  }
  EXPECT_EQ(table[111].action.mode_name(), "subtract");
}

TEST(CommandTable, QueueWords) {
  const auto table = command_table();
  // Variant in bits 0-7, the opacity digit in bits 8-15, a code in bits 32-63.
  EXPECT_EQ(table[kFileNew].action.command.packed(), 7u);
  // Variant 25 with digit 7 gives 25 + 7 * 256 = 1817. The ten opacity rows start at 79, so digit
  // 7 is row 86.
  EXPECT_EQ(table[86].action.command.packed(), 25u | 7u << 8);  // brush.opacity.7
  // The code is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
  // undefined.
  EXPECT_EQ(table[29].action.command.packed(), std::uint64_t{10161} << 32 | 32u);  // clipboard.system_copy
  EXPECT_EQ(DesktopCommand::from_packed(std::uint64_t{10161} << 32 | 32u), table[29].action.command);
  EXPECT_EQ(table[105].action.command.variant, 31);  // input.cancel
}

TEST(CommandTable, CatalogCodesAndDefaults) {
  // FNV-1a of the id's bytes with bit 31 set, from an outside computation.
  EXPECT_EQ(plugin_command_code("plugin.layer.find"), 3606357066u);
  // These two ids hash to the same code. RebuildFailures uses the pair to provoke an identity
  // collision, so a change to the hash needs a new pair there too.
  EXPECT_EQ(plugin_command_code("plugin.x388824"), 4158991761u);
  EXPECT_EQ(plugin_command_code("plugin.x778140"), 4158991761u);
  // Defaults are looked up by the bare action id, while plugin_command_code above takes the id
  // with its "plugin." prefix. An action without a default gives an empty string.
  EXPECT_EQ(default_shortcut_for("layer.find"), "Ctrl+F");
  EXPECT_EQ(default_shortcut_for("layer.rename.focus"), "F2");
  EXPECT_EQ(default_shortcut_for("canvas.liquify.open"), "Ctrl+Shift+X");
  EXPECT_EQ(default_shortcut_for("view.selection_edges"), "Ctrl+H");
  EXPECT_EQ(default_shortcut_for("view.selection_overlay"), "Q");
  EXPECT_EQ(default_shortcut_for("layer.new"), "");
}

TEST(Keymap, DefaultsAreValid) {
  const Keymap keymap = default_keymap();
  ASSERT_EQ(keymap.bindings.size(), 153u);
  EXPECT_TRUE(keymap.plugin_commands.empty());
  EXPECT_TRUE(keymap.pending_plugin_bindings.empty());
  EXPECT_EQ(format_command_shortcuts(keymap.bindings, kZoomIn), "Ctrl+Plus, Ctrl+Shift+Plus, Ctrl+NumPlus");
  EXPECT_EQ(format_command_shortcuts(keymap.bindings, 0), "");
  // Row 153 is one past the last; formatting it gives empty text, just like a row with no
  // shortcuts.
  EXPECT_EQ(format_command_shortcuts(keymap.bindings, 153), "");
  auto valid = validate_keymap(keymap);
  EXPECT_TRUE(valid) << valid.error();
}

// Each case rebinds one row of the untouched defaults, so no case sees the result of another. A
// conflict message lists the earlier row first, whichever side was rebound: Ctrl+S on row 9 and
// Ctrl+O on row 12 both read "Open Artwork and Save Project". An empty list is accepted and clears
// the row.
TEST(Keymap, RebindRules) {
  struct Case {
    std::size_t row;
    const char* shortcuts;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {kHoldZoom, "Ctrl+Alt", "Ctrl+Alt Conflicts between Adjust Brush With Pen or Left Drag and Temporary Zoom In (Hold)"},
      {kHoldZoom, "Alt", "Alt Conflicts between Temporary Eyedropper (Hold) and Temporary Zoom In (Hold)"},
      {kBrushAdjustSecondary, "Space", nullptr},
      {kEditUndo, "Alt", "Undo Requires a Regular Key"},
      {kEditUndo, "Wheel", "Undo Requires a Regular Key"},
      {kWheelZoom, "Ctrl+Z", "Bind Scroll Actions to Wheel or Modifier+Wheel"},
      {kWheelZoom, "Ctrl+Wheel", nullptr},
      {kHoldPan, "Ctrl+Wheel", "Hold Gestures Cannot Use the Scroll Wheel"},
      {kToolBrush, "B, B", "Duplicate Shortcut in Brush Tool"},
      {kFileOpen, "Ctrl+S", "Ctrl+S Conflicts between Open Artwork and Save Project"},
      {kFileSave, "Ctrl+O", "Ctrl+O Conflicts between Open Artwork and Save Project"},
      {kFileSave, "", nullptr},
  };
  const Keymap keymap = default_keymap();
  for (const Case& c : cases) {
    auto rebound = rebind_command(keymap, c.row, shortcuts(c.shortcuts));
    if (c.message == nullptr) {
      ASSERT_TRUE(rebound) << c.shortcuts << ": " << rebound.error();
      EXPECT_EQ(rebound->bindings[c.row], shortcuts(c.shortcuts));
    } else {
      ASSERT_FALSE(rebound) << c.shortcuts;
      EXPECT_EQ(rebound.error(), c.message);
    }
  }
}

TEST(Keymap, PendingBindingsReserveTheirShortcuts) {
  Keymap keymap = default_keymap();
  keymap.pending_plugin_bindings["plugin.some.action"] = shortcuts("Ctrl+Q");
  auto rebound = rebind_command(keymap, kFileNew, shortcuts("Ctrl+Q"));
  ASSERT_FALSE(rebound);
  // A pending binding has no label yet, so the message shows its full id in place of a title.
  EXPECT_EQ(rebound.error(), "Ctrl+Q Conflicts between plugin.some.action and New Canvas");

  // A catalog default that a pending binding holds is dropped; the pending
  // binding of an attached command becomes its row.
  keymap.pending_plugin_bindings["plugin.x"] = shortcuts("Ctrl+F");
  // Replaces the Ctrl+Q entry set above. In the rebuild, layer.find gets row 153 but loses Ctrl+F
  // to plugin.x, and some.action takes both its shortcuts into row 154. Only plugin.x stays
  // pending, as no catalog action matches it.
  keymap.pending_plugin_bindings["plugin.some.action"] = shortcuts("Ctrl+Q, Ctrl+Shift+Q");
  const CatalogAction actions[] = {{"layer.find", "Find Layer"}, {"some.action", "Some Action"}};
  const auto rebuilt = rebuild_keymap(keymap, actions, [](std::string_view) { return std::nullopt; });
  EXPECT_EQ(rebuilt.status, "");
  ASSERT_EQ(rebuilt.keymap.bindings.size(), 155u);
  EXPECT_TRUE(rebuilt.keymap.bindings[153].empty());
  EXPECT_EQ(rebuilt.keymap.bindings[154], shortcuts("Ctrl+Q, Ctrl+Shift+Q"));
  EXPECT_EQ(rebuilt.keymap.pending_plugin_bindings.size(), 1u);
  EXPECT_TRUE(rebuilt.keymap.pending_plugin_bindings.contains("plugin.x"));
}

TEST(Keymap, RebuildAttachesTheCatalog) {
  const CatalogAction actions[] = {{"canvas.liquify.open", "Multi-layer Liquify"},
                                   {"layer.find", "Find Layer"},
                                   {"layer.rename.focus", "Rename Layer"}};
  // The return type is spelled out because the two returns have different types, which a lambda
  // cannot deduce on its own.
  const auto owner = [](std::string_view action) -> std::optional<std::string> {
    if (action == "layer.find") return std::string("layers");
    return std::nullopt;
  };
  const auto rebuilt = rebuild_keymap(default_keymap(), actions, owner);
  EXPECT_EQ(rebuilt.status, "");
  const Keymap& keymap = rebuilt.keymap;
  ASSERT_EQ(keymap.plugin_commands.size(), 3u);
  ASSERT_EQ(keymap.bindings.size(), 156u);
  // Row 154 belongs to plugin_commands[1]: the row of a catalog command is 153 plus its position.
  // The code is that of the prefixed id.
  EXPECT_EQ(keymap.plugin_commands[1],
            (PluginCommand{"plugin.layer.find", "Find Layer", "layer.find", "layers", 3606357066u}));
  EXPECT_FALSE(keymap.plugin_commands[0].plugin);
  EXPECT_EQ(format_command_shortcuts(keymap.bindings, 153), "Ctrl+Shift+X");
  EXPECT_EQ(format_command_shortcuts(keymap.bindings, 154), "Ctrl+F");
  EXPECT_EQ(format_command_shortcuts(keymap.bindings, 155), "F2");

  // A second rebuild attaches nothing new.
  const auto again = rebuild_keymap(keymap, actions, owner);
  // Compares whole keymaps, so a repeated rebuild may neither add rows nor lose bindings or
  // owners.
  EXPECT_EQ(again.keymap, keymap);

  // A built-in row holding the default keeps it; the catalog row goes without.
  auto taken = rebind_command(default_keymap(), kFileNew, shortcuts("Ctrl+N, Ctrl+F"));
  // Row 8 now holds Ctrl+F ahead of the rebuild, so layer.find in row 154 must come out empty
  // without any conflict being raised.
  ASSERT_TRUE(taken);
  const auto without = rebuild_keymap(taken.value(), actions, owner);
  EXPECT_EQ(format_command_shortcuts(without.keymap.bindings, 154), "");

  // No catalog actions leave the 153 rows.
  EXPECT_EQ(rebuild_keymap(default_keymap(), {}, owner).keymap.bindings.size(), 153u);
}

TEST(Keymap, RebuildFailures) {
  const auto no_owner = [](std::string_view) { return std::optional<std::string>(); };
  // Two ids with one code: the rebuild stops and the keymap stays as it was.
  const CatalogAction colliding[] = {{"x388824", "First"}, {"x778140", "Second"}};
  const auto collision = rebuild_keymap(default_keymap(), colliding, no_owner);
  EXPECT_EQ(collision.status, "Command identity collision: plugin.x778140");
  // Not even the first action, which had no clash when its turn came, is left attached.
  EXPECT_EQ(collision.keymap, default_keymap());

  // A pending binding that a built-in row also holds makes the rebuilt keymap
  // invalid: the catalog rows are emptied and the rest kept.
  Keymap keymap = default_keymap();
  // Ctrl+S is the default of Save Project. Unlike a catalog default, a pending binding is not
  // dropped silently: it reaches row 153, validation fails, and its message follows the "Plugin
  // Bindings Disabled: " prefix. The row remains, empty, and the pending entry is used up.
  keymap.pending_plugin_bindings["plugin.layer.find"] = shortcuts("Ctrl+S");
  const CatalogAction find[] = {{"layer.find", "Find Layer"}};
  const auto disabled = rebuild_keymap(keymap, find, no_owner);
  EXPECT_EQ(disabled.status, "Plugin Bindings Disabled: Ctrl+S Conflicts between Save Project and Find Layer");
  ASSERT_EQ(disabled.keymap.bindings.size(), 154u);
  EXPECT_TRUE(disabled.keymap.bindings[153].empty());
  EXPECT_TRUE(disabled.keymap.pending_plugin_bindings.empty());
}

}  // namespace
}  // namespace tavelu::configuration
