/*
 * Checks how shortcut texts become key caps, and the menu item, key code table and zoom row that
 * go with them. TableReader replaces the keymap's parser with a fixed table and counts its calls,
 * so a test can tell whether a tooltip went as far as reading its bindings. The widget tests draw
 * in headless frames, take positions from the drawn items and click there, with frames after each
 * click so that the widget can react.
 */
#include "ui/widgets/key_caps.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <map>

#include "support/headless_frames.h"
#include "ui/widgets/virtual_key_code.h"
#include "ui/widgets/zoom_row.h"

namespace tavelu::ui {
namespace {

using test::HeadlessUi;

// The keymap's parser stands behind this interface in the program; here a
// table of the texts the tests use, with the key codes of the keymap.
class TableReader final : public ShortcutReader {
 public:
  // Looks the text up exactly as given, so a piece that still had blanks around it would not be
  // found. Unknown texts give nullopt, which the caller has to turn into plain text.
  std::optional<ParsedShortcut> parse(std::string_view text) const override {
    ++parses;
    // Each entry is a key code and its modifier bits: 1 for Ctrl, 2 for Shift, 4 for Alt. Code 0
    // stands for modifiers without a key.
    static const std::map<std::string_view, ParsedShortcut> table = {
        {"Ctrl+Shift+Z", {90, 1 | 2}}, {"Ctrl+0", {48, 1}},      {"Ctrl+Num0", {96, 1}},
        {"Ctrl", {0, 1}},              {"Alt+Wheel", {0xFF01, 4}}, {"Shift+Up", {38, 2}},
        {"Ctrl+Backtick", {192, 1}},   {"Alt+Shift+Enter", {13, 4 | 2}}, {"F2", {113, 0}},
    };
    const auto at = table.find(text);
    if (at == table.end()) return std::nullopt;
    return at->second;
  }
  // Names only the keys whose caps come from the reader. Arrow, wheel, Enter and backtick are left
  // out, so asking for them would put "?" into a cap and fail the comparison.
  std::string key_name(std::uint16_t code) const override {
    static const std::map<std::uint16_t, std::string> names = {{90, "Z"}, {48, "0"}, {96, "Num0"}, {113, "F2"}};
    const auto at = names.find(code);
    return at != names.end() ? at->second : "?";
  }
  // Mutable because parse is const in the interface.
  mutable int parses = 0;
};

KeyCap text(std::string t) { return KeyCap{KeyCap::Kind::text, std::move(t), 0}; }
KeyCap icon(std::uint32_t code_point) { return KeyCap{KeyCap::Kind::icon, {}, code_point}; }
// An expected binding has either caps or its raw text: this one fills the caps, `unparsed` below
// leaves them empty and keeps the text.
BindingCaps caps(std::vector<KeyCap> list) { return BindingCaps{std::move(list), std::nullopt}; }
BindingCaps unparsed(std::string text) { return BindingCaps{{}, std::move(text)}; }

TEST(ShortcutKeyCaps, BindingTextsBecomeCapsInTheirOrder) {
  struct Case {
    const char* text;
    std::vector<BindingCaps> expected;
  };
  // Commas separate bindings, blanks around a piece are trimmed and empty pieces vanish: " F2 ,,
  // A+B ," leaves F2 and A+B, and the unknown A+B stays as text. Shift is drawn as an icon, Ctrl
  // and Alt as words.
  const Case cases[] = {
      {"Ctrl+Shift+Z", {caps({text("Ctrl"), icon(0xE5F2), text("Z")})}},
      {"Ctrl+0, Ctrl+Num0", {caps({text("Ctrl"), text("0")}), caps({text("Ctrl"), text("Num0")})}},
      {"Ctrl", {caps({text("Ctrl")})}},
      {"Alt+Wheel", {caps({text("Alt"), icon(0xE323)})}},
      {"Shift+Up", {caps({icon(0xE5F2), icon(0xE5D8)})}},
      {"Alt+Shift+Enter", {caps({text("Alt"), icon(0xE5F2), icon(0xE31B)})}},
      {"Ctrl+Backtick", {caps({text("Ctrl"), text("`")})}},
      {" F2 ,, A+B ,", {caps({text("F2")}), unparsed("A+B")}},
      {"", {}},
      {" , ", {}},
  };
  const TableReader reader;
  for (const Case& c : cases) EXPECT_EQ(shortcut_key_caps(c.text, reader), c.expected) << c.text;
}

TEST(ShortcutKeyCaps, AnEmptyTextDrawsNothing) {
  HeadlessUi ui;
  const TableReader reader;
  ImVec2 before{};
  ImVec2 after{};
  ImVec2 after_caps{};
  ui.frame([&](const FrameInput&) {
    ImGui::Begin("Keys");
    before = ImGui::GetCursorScreenPos();
    show_shortcut_keys("", reader);
    after = ImGui::GetCursorScreenPos();
    show_shortcut_keys("Ctrl+0, Ctrl+Num0", reader);
    after_caps = ImGui::GetCursorScreenPos();
    ImGui::End();
  });
  // An unmoved cursor shows that the empty text took up no line, not even an empty one.
  EXPECT_EQ(before.x, after.x);
  EXPECT_EQ(before.y, after.y);
  EXPECT_GT(after_caps.y, after.y);
}

TEST(CommandMenuItem, ClicksAndATooltipWithCapsOnlyWhenBound) {
  HeadlessUi ui;
  const TableReader reader;
  // The body captures these views by reference, so assigning to them later changes what the next
  // frame draws under the same item id.
  std::string_view hint = "Zoom In";
  std::string_view bindings;
  int clicks = 0;
  ImVec2 centre{};
  ImVec2 size{};
  const auto body = [&](const FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::Begin("Navigator");
    if (command_menu_item("view.zoom_in", CommandButton{0xE8FF, hint, bindings}, reader, 18, 26)) ++clicks;
    centre = test::last_item_centre();
    size = ImGui::GetItemRectSize();
    ImGui::End();
  };
  ui.frame(body);
  // The item is 12 wider than the 18 passed in, while its height is exactly the 26 passed in.
  EXPECT_EQ(size.x, 30);
  EXPECT_EQ(size.y, 26);
  ui.move_pointer(centre);
  ui.frames(2, body);
  EXPECT_EQ(reader.parses, 0);  // the title alone
  hint = "Zoom In  Ctrl+Shift+Z";
  bindings = "Ctrl+Shift+Z";
  // The pointer still rests on the item, so one more frame shows the tooltip with its caps.
  ui.frame(body);
  EXPECT_GT(reader.parses, 0);
  ui.click(centre);
  ui.frames(2, body);
  ui.click(centre);
  ui.frames(2, body);
  // Several frames follow each click, so a click reported on more than one of them would push the
  // count above two.
  EXPECT_EQ(clicks, 2);
}

TEST(VirtualKeyCode, TheTableOfKeys) {
  struct Case {
    Key key;
    std::optional<std::uint16_t> code;
  };
  // Characters that share a key share a code, such as colon and semicolon with 186. Digits count
  // up from 48, so Num7 is 55, and function keys from 112 for F1, so F24 is 112 + 23 = 135. Keys
  // without a code give nullopt.
  const Case cases[] = {
      {Key::ArrowDown, 40}, {Key::ArrowLeft, 37}, {Key::ArrowRight, 39}, {Key::ArrowUp, 38},
      {Key::Escape, 27}, {Key::Tab, 9}, {Key::Backspace, 8}, {Key::Enter, 13}, {Key::Space, 32},
      {Key::Delete, 46}, {Key::Home, 36}, {Key::End, 35}, {Key::PageUp, 33}, {Key::PageDown, 34},
      {Key::Colon, 186}, {Key::Semicolon, 186}, {Key::Plus, 187}, {Key::Equals, 187},
      {Key::Comma, 188}, {Key::Minus, 189}, {Key::Period, 190}, {Key::Slash, 191}, {Key::Questionmark, 191},
      {Key::Backtick, 192}, {Key::OpenBracket, 219}, {Key::OpenCurlyBracket, 219}, {Key::Backslash, 220},
      {Key::Pipe, 220}, {Key::CloseBracket, 221}, {Key::CloseCurlyBracket, 221}, {Key::Quote, 222},
      {Key::Num0, 48}, {Key::Num7, 55}, {Key::Num9, 57}, {Key::A, 65}, {Key::Z, 90},
      {Key::F1, 112}, {Key::F12, 123}, {Key::F24, 135}, {Key::F35, 146},
      {Key::Insert, std::nullopt}, {Key::Copy, std::nullopt}, {Key::Cut, std::nullopt},
      {Key::Paste, std::nullopt}, {Key::Exclamationmark, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(virtual_key_code(c.key), c.code) << key_name(c.key);
}

// The decimal is kept for whole percentages too, and there is no grouping in 1600.0%.
TEST(ZoomRow, PercentWithOneDecimal) {
  EXPECT_EQ(zoom_percent_text(0.125f), "12.5%");
  EXPECT_EQ(zoom_percent_text(1.0f), "100.0%");
  EXPECT_EQ(zoom_percent_text(0.2f), "20.0%");
  EXPECT_EQ(zoom_percent_text(16.0f), "1600.0%");
}

TEST(ZoomRow, EachClickIsOneChoice) {
  HeadlessUi ui;
  const TableReader reader;
  const ZoomRowButtons buttons{{0xE900, "Zoom Out", ""}, {0xE901, "Fit to Window", ""}, {0xE902, "Zoom In", ""}};
  std::vector<ZoomRowChoice> choices;
  ImVec2 start{};
  const auto body = [&](const FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::Begin("Navigator");
    start = ImGui::GetCursorScreenPos();
    const ZoomRowChoice choice = show_zoom_row(0.125f, buttons, reader, 18, 26);
    // Only real choices are kept, so the final comparison also catches a click that is reported
    // twice.
    if (choice != ZoomRowChoice::none) choices.push_back(choice);
    ImGui::End();
  };
  ui.frames(2, body);  // a new window without a size shows from its second frame
  // Buttons are 30 wide with the item spacing between them. Adding 15 reaches the middle of a
  // button, and 13 is half the height of 26.
  const float step = 30 + ui.context()->Style.ItemSpacing.x;
  const ImVec2 fit(start.x + step + 15, start.y + 13);
  const ImVec2 zoom_in(start.x + 2 * step + 15, start.y + 13);
  ui.click(zoom_in);
  ui.frames(2, body);
  ui.click(zoom_in);
  ui.frames(2, body);
  ui.click(fit);
  ui.frames(2, body);
  EXPECT_EQ(choices, (std::vector<ZoomRowChoice>{ZoomRowChoice::zoom_in, ZoomRowChoice::zoom_in, ZoomRowChoice::fit}));
}

}  // namespace
}  // namespace tavelu::ui
