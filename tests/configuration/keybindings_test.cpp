/*
 * Turns settings text into a keymap and back, comparing error messages and written text exactly.
 * Reading starts from the default keymap and lays the commands named in the document over it,
 * which may take shortcuts from unnamed ones; writing lists every row, so its output can be read
 * again with the same result. Built-in commands are looked up by their row number, while plugin
 * commands that are not yet known are kept apart by id.
 */
#include "configuration/keybindings.h"

#include <gtest/gtest.h>

#include <string>

namespace tavelu::configuration {
namespace {

// These are positions in Keymap::bindings. They depend on the order of the built-in commands, so
// inserting or moving a command means adjusting them, as well as the plain row number used further
// down.
constexpr std::size_t kFileNew = 8;
constexpr std::size_t kFileSave = 12;
constexpr std::size_t kViewFit = 22;
constexpr std::size_t kTransformOpen = 46;
constexpr std::size_t kLayerPixelsReplace = 109;
constexpr std::size_t kLayerPixelsSubtract = 111;
constexpr std::size_t kBrushAdjust = 113;

// Gives the shortcuts of a row as one text joined by ", ", and an empty text for a row without
// any.
std::string row_text(const Keymap& keymap, std::size_t row) { return format_command_shortcuts(keymap.bindings, row); }

// Puts keybindings before version and pastes the bindings as they are. The 15 characters before
// them count in the byte positions of the expected messages.
std::string document(const std::string& bindings) { return R"({"keybindings":)" + bindings + R"(,"version":1})"; }

TEST(Keybindings, DocumentFaults) {
  // Byte positions count from 1: in "{} x" the x is byte 4. In the nesting row the string "x"
  // starts at byte 34, inside two objects and six arrays. A repeated field is reported only after
  // its value, at the closing brace in byte 13. A comma does not separate shortcuts within one
  // string: splitting at the plus signs leaves "S, Ctrl" as a key name.
  const std::pair<std::string, std::string> cases[] = {
      {"[]", "settings.json 顶层需要对象"},
      {"{} x", "settings.json at byte 4: 文档末尾有多余内容"},
      {"{\"version\":2}", "不支持的 settings.json 版本"},
      {"{\"version\":\"1\"}", "不支持的 settings.json 版本"},
      {"{\"keybindings\":1}", "keybindings 需要对象"},
      {"{\"zz\":1,\"ui\":{}}", "未知设置字段：ui"},
      {document(R"({"file.save":1})"), "file.save 需要字符串或字符串数组"},
      {document(R"({"file.save":["Ctrl+S",[]]})"), "file.save 的绑定需要字符串"},
      {document(R"({"file.save":"Ctrl+S, Ctrl+Shift+S"})"), "Unknown Key: S, Ctrl"},
      {document(R"({"file.save":"Ctrl+Foo"})"), "Unknown Key: Foo"},
      {document(R"({"plugin.layer.find":"Alt"})"), "Plugin commands require a regular key"},
      {document(R"({"plugin.layer.find":"Wheel"})"), "Plugin commands require a regular key"},
      {document(R"({"plugin.a b":[]})"), "Unknown Command: plugin.a b"},
      {document(R"({"nosuch.command":[]})"), "Unknown Command: nosuch.command"},
      {document(R"({"canvas.transform.open":"Ctrl+T","file.new":"Ctrl+T"})"),
       "Ctrl+T Conflicts between New Canvas and Free Transform…"},
      {document(R"({"file.new":"Ctrl+0"})"), "Ctrl+0 Conflicts between New Canvas and Fit to Window"},
      // Member names are taken in byte order: the first bad one decides.
      {document(R"({"zz.bad":[],"aa.bad":[]})"), "Unknown Command: aa.bad"},
      {document(R"({"file.new":[[[[[["x"]]]]]]})"), "settings.json at byte 34: Settings are nested too deeply"},
      {"{\"a\":1,\"a\":1}", "settings.json at byte 13: 字段重复"},
      {"{\"version\":1.0}", "settings.json at byte 13: Expected ,"},
      {std::string(1048577, ' '), "settings.json 超过 1 MB"},
  };
  for (const auto& [text, message] : cases) {
    auto keymap = read_keybindings(text);
    // Fatal because error() is read next, so the first text that is wrongly accepted ends the
    // test.
    ASSERT_FALSE(keymap) << text;
    EXPECT_EQ(keymap.error(), message) << text;
  }
}

TEST(Keybindings, ReadsOnTopOfTheDefaults) {
  // None of these texts names a command, so the defaults must come back unchanged. The version may
  // be left out, and repeated byte-order marks and white space at the end are skipped.
  for (const char* text : {"{}", "{\"keybindings\":{}}", "{\"version\":1}", "\xEF\xBB\xBF\xEF\xBB\xBF{} \r\n"}) {
    auto keymap = read_keybindings(text);
    ASSERT_TRUE(keymap) << text << ": " << keymap.error();
    EXPECT_EQ(keymap.value(), default_keymap()) << text;
  }

  // A single string, a list of one and a lower-case spelling all give the same binding, which is
  // shown in its standard spelling.
  for (const char* binding : {R"("Ctrl+S")", R"(["Ctrl+S"])", R"(["ctrl+s"])"}) {
    auto keymap = read_keybindings(document(std::string(R"({"file.save":)") + binding + "}"));
    ASSERT_TRUE(keymap) << binding << ": " << keymap.error();
    EXPECT_EQ(row_text(keymap.value(), kFileSave), "Ctrl+S");
  }

  // An empty list removes the default, unlike leaving the command out. It has to be written as []
  // too, or the default would return at the next reading.
  auto unbound = read_keybindings(document(R"({"file.save":[]})"));
  ASSERT_TRUE(unbound) << unbound.error();
  EXPECT_EQ(row_text(unbound.value(), kFileSave), "");
  EXPECT_NE(write_keybindings(unbound.value()).find("    \"file.save\": [],\n"), std::string::npos);

  // Ids that start with "plugin." are kept as pending even when no such command is known, and even
  // with nothing after the dot. They add no row, so the 153 built-in rows stay as they are.
  auto pending = read_keybindings(document(R"({"plugin.layer.find":"Ctrl+F","plugin.":[]})"));
  ASSERT_TRUE(pending) << pending.error();
  EXPECT_EQ(pending->bindings.size(), 153u);
  ASSERT_EQ(pending->pending_plugin_bindings.size(), 2u);
  EXPECT_EQ(format_shortcut_list(pending->pending_plugin_bindings.at("plugin.layer.find")), "Ctrl+F");
  EXPECT_TRUE(pending->pending_plugin_bindings.at("plugin.").empty());
}

TEST(Keybindings, DefaultsOfUnnamedCommandsGiveWay) {
  // A yielding command loses a default that a named command takes.
  auto transform = read_keybindings(document(R"({"file.new":"Ctrl+T"})"));
  ASSERT_TRUE(transform) << transform.error();
  EXPECT_EQ(row_text(transform.value(), kFileNew), "Ctrl+T");
  EXPECT_EQ(row_text(transform.value(), kTransformOpen), "");
  // Other commands keep theirs.
  EXPECT_EQ(row_text(transform.value(), kViewFit), "Ctrl+0, Ctrl+Num0");

  // A layer-pixels row gives way to the shortcut of a named layer-pixels row;
  // the yielding brush adjust row does not, a layer-pixels row being no rival.
  auto pixels = read_keybindings(document(R"({"hold.layer_pixels.replace":"Ctrl+Alt"})"));
  ASSERT_TRUE(pixels) << pixels.error();
  EXPECT_EQ(row_text(pixels.value(), kLayerPixelsReplace), "Ctrl+Alt");
  EXPECT_EQ(row_text(pixels.value(), kLayerPixelsSubtract), "");
  EXPECT_EQ(row_text(pixels.value(), kBrushAdjust), "Ctrl+Alt");

  // A pending catalog binding takes a yielding default too.
  auto copy = read_keybindings(document(R"({"plugin.layer.find":"Ctrl+J"})"));
  ASSERT_TRUE(copy) << copy.error();
  EXPECT_EQ(row_text(copy.value(), 55), "");  // layer.via_copy
}

TEST(Keybindings, WrittenDocument) {
  const std::string text = write_keybindings(default_keymap());
  // The version comes first and commands without a shortcut are listed as well, starting with the
  // first row.
  EXPECT_TRUE(text.starts_with("{\n  \"version\": 1,\n  \"keybindings\": {\n    \"replay.open\": [],\n"));
  EXPECT_NE(text.find("\n    \"view.zoom_in\": [\"Ctrl+Plus\", \"Ctrl+Shift+Plus\", \"Ctrl+NumPlus\"],\n"),
            std::string::npos);
  EXPECT_TRUE(text.ends_with("\n    \"canvas.size_preset\": []\n  }\n}\n"));
  // Since each built-in row is written out, reading the text again must give an equal keymap.
  auto again = read_keybindings(text);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again.value(), default_keymap());

  // Catalog rows follow the built-in rows, then the pending bindings by id.
  Keymap keymap = default_keymap();
  // A catalog command and its shortcuts are matched by position, so each entry added here needs
  // one entry added to bindings, in the same order.
  keymap.plugin_commands.push_back({"plugin.layer.find", "Find Layer", "layer.find", std::nullopt, 1});
  keymap.bindings.push_back({Shortcut{70, kCtrl}});
  // Added before plugin.a on purpose, to show that the output follows the ids and not the order of
  // insertion.
  keymap.pending_plugin_bindings["plugin.b"] = {};
  // The quote, the backslash and the control character 1 must be escaped in the output, while the
  // byte 0x7F is written as it is.
  keymap.pending_plugin_bindings["plugin.a\"\\\x01\x7F"] = {Shortcut{65, 0}};
  const std::string written = write_keybindings(keymap);
  // The expected ending starts at the last built-in row, so it also proves that nothing stands
  // between the three groups.
  EXPECT_TRUE(written.ends_with(
      "    \"canvas.size_preset\": [],\n"
      "    \"plugin.layer.find\": [\"Ctrl+F\"],\n"
      "    \"plugin.a\\\"\\\\\\u0001\x7F\": [\"A\"],\n"
      "    \"plugin.b\": []\n  }\n}\n"));
}

}  // namespace
}  // namespace tavelu::configuration
