/*
 * Drives the JSON value editor through headless ImGui frames with simulated clicks and keys, then
 * checks the stored value, the text buffers and the reported result. EditorPanel keeps the schema,
 * value and buffers between frames, and its body draws the editor again each time and replaces the
 * result. The fixture installs a translator that records its keys, which is how a test learns
 * which texts were shown. Tests alternate input with frames, because the editor takes in input
 * only while it is drawn.
 */
#include "ui/widgets/json_value_editor.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "support/headless_frames.h"
#include "ui/translate.h"

namespace tavelu::ui {
namespace {

using test::HeadlessUi;

// Uses EXPECT because ASSERT cannot return from a function with a result. A bad literal is
// recorded as a failure and the test goes on with a default value.
json::Value parsed(std::string_view text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? std::move(*value) : json::Value();
}

// Every text a frame passed through the translator, in order.
std::vector<std::string>& translated_texts() {
  // The translator is installed as a plain function and can capture nothing, so the record is
  // static. It outlives each test and has to be cleared.
  static std::vector<std::string> texts;
  return texts;
}
// Returns the key unchanged, so the editor shows the same texts the tests look for.
std::string record_translation(std::string_view key) {
  translated_texts().emplace_back(key);
  return std::string(key);
}
bool was_translated(std::string_view text) {
  for (const std::string& seen : translated_texts())
    if (seen == text) return true;
  return false;
}

// One editor in a window of its own, with what the last frame reported.
struct EditorPanel {
  // The same id on every frame leads back to the same buffer; the buffer tests look it up by this
  // id too.
  EditorId id{3, "width"};
  json::Value schema;
  json::Value value;
  JsonTextBuffers buffers;
  JsonEditorOptions options;
  // Replaced on every frame, so a flag that is raised for one frame must be read before the next
  // one runs.
  JsonEditorResult result;
  ImVec2 field{};  // the centre of the editor's first item

  explicit EditorPanel(json::Value s, json::Value v) : schema(std::move(s)), value(std::move(v)) {}

  // The body captures `this`, so the panel must stay in place and outlive it.
  HeadlessUi::Body body() {
    return [this](const FrameInput&) {
      ImGui::SetNextWindowPos(ImVec2(20, 20));
      ImGui::SetNextWindowSize(ImVec2(400, 200));
      ImGui::Begin("Parameters");
      // Taken before the editor is drawn, since drawing moves the cursor on.
      const ImVec2 at = ImGui::GetCursorScreenPos();
      result = show_json_value_editor(id, schema, value, buffers, options);
      // A point 20 to the right of the first item's left edge and half a frame height down, which
      // suits any editor that fills at least that much of the row.
      field = ImVec2(at.x + 20, at.y + ImGui::GetFrameHeight() / 2);
      ImGui::End();
    };
  }
};

class JsonValueEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops what an earlier test recorded before this one starts recording.
    translated_texts().clear();
    set_translator(&record_translation);
  }
  void TearDown() override { set_translator(nullptr); }

  // Two clicks close together: a drag field turns into a text field.
  void double_click(ImVec2 at, const HeadlessUi::Body& body) {
    ui.click(at);
    ui.frames(2, body);
    ui.click(at);
    ui.frames(2, body);
  }

  HeadlessUi ui;
};

// 4.6 rounds to 5, inside the range 1 to 8, and is stored as a signed integer even though it is
// not negative.
TEST_F(JsonValueEditor, AnIntegerFieldRoundsTypedNumbersAndKeepsItsRange) {
  EditorPanel panel(parsed(R"({"type": "integer", "minimum": 1, "maximum": 8})"), parsed("2"));
  const auto body = panel.body();
  ui.frame(body);
  double_click(panel.field, body);
  ui.type("4.6");
  ui.frame(body);
  EXPECT_TRUE(panel.result.changed);
  EXPECT_EQ(panel.value, parsed("5"));
  EXPECT_TRUE(panel.value.is_number_integer() && !panel.value.is_number_unsigned());

  // Select the text again and type past the maximum.
  ui.key(Key::A, true, {.ctrl = true});
  ui.frame(body);
  ui.key(Key::A, false);
  ui.frame(body);
  ui.type("12");
  ui.frame(body);
  // 12 lies above the maximum, so the stored value is 8 and not the typed number.
  EXPECT_EQ(panel.value, parsed("8"));
}

// Without bounds in the schema a negative number can be typed. -2.5 lies halfway between two
// integers and goes to -3, not to -2.
TEST_F(JsonValueEditor, AWiderIntegerFieldTakesNegativeHalvesAwayFromZero) {
  EditorPanel panel(parsed(R"({"type": "integer"})"), parsed("0"));
  const auto body = panel.body();
  ui.frame(body);
  double_click(panel.field, body);
  ui.type("-2.5");
  ui.frame(body);
  EXPECT_EQ(panel.value, parsed("-3"));
}

TEST_F(JsonValueEditor, ANumberFieldStoresTheTypedFloat) {
  EditorPanel panel(parsed(R"({"type": "number"})"), parsed(R"("not a number")"));
  const auto body = panel.body();
  ui.frame(body);
  double_click(panel.field, body);
  ui.type("0.1");
  ui.frame(body);
  ASSERT_TRUE(panel.value.is_number_float());
  // Exact on purpose: a detour through a 32-bit float would give about 0.1000000015 and fail here.
  EXPECT_EQ(panel.value.get<double>(), 0.1);
}

TEST_F(JsonValueEditor, IncompleteJsonKeepsTheValueUntilTheTextParses) {
  EditorPanel panel(parsed(R"({"type": "object"})"), parsed(R"({"b": 2})"));
  const auto body = panel.body();
  ui.frame(body);
  ASSERT_NE(panel.buffers.find(panel.id), nullptr);
  // The first frame fills the buffer with compact JSON, without the space of the source text.
  EXPECT_EQ(panel.buffers.find(panel.id)->text, R"({"b":2})");
  ui.click(panel.field);
  ui.frames(2, body);
  ui.key(Key::A, true, {.ctrl = true});
  ui.frame(body);
  ui.key(Key::A, false);
  ui.frame(body);

  // Cleared so that the message found below must come from the frame that follows the typing.
  translated_texts().clear();
  ui.type(R"({"a":)");
  ui.frame(body);
  EXPECT_TRUE(panel.result.incomplete_json);
  EXPECT_FALSE(panel.result.changed);
  EXPECT_EQ(panel.value, parsed(R"({"b": 2})"));
  EXPECT_TRUE(was_translated("Incomplete JSON"));

  // Not repeated while the text stays as it is.
  translated_texts().clear();
  ui.frame(body);
  EXPECT_FALSE(panel.result.incomplete_json);
  EXPECT_FALSE(was_translated("Incomplete JSON"));
  EXPECT_EQ(panel.buffers.find(panel.id)->text, R"({"a":)");

  // Typed after the kept text `{"a":`, this completes `{"a":1}`, and only now is the old value
  // replaced.
  ui.type("1}");
  ui.frame(body);
  EXPECT_TRUE(panel.result.changed);
  EXPECT_EQ(panel.value, parsed(R"({"a": 1})"));
  EXPECT_EQ(panel.buffers.find(panel.id)->text, R"({"a":1})");
}

TEST_F(JsonValueEditor, AValueChangedElsewhereReloadsItsText) {
  EditorPanel panel(parsed(R"({"type": "array"})"), parsed("[1, 2]"));
  const auto body = panel.body();
  ui.frame(body);
  EXPECT_EQ(panel.buffers.find(panel.id)->text, "[1,2]");
  // Set behind the editor's back; the next frame has to notice that the buffer no longer matches
  // the value.
  panel.value = parsed(R"(["loaded"])");  // a load or a connection
  ui.frame(body);
  EXPECT_EQ(panel.buffers.find(panel.id)->text, R"(["loaded"])");

  // The next edit works on the new text, not on the stale one.
  ui.click(panel.field);
  ui.frames(2, body);
  // End puts the caret behind the closing bracket, Backspace removes the bracket, and `,3]` then
  // closes a longer array. From the stale text the result would have been [1, 2, 3].
  ui.key(Key::End);
  ui.frame(body);
  ui.key(Key::End, false);
  ui.frame(body);
  ui.key(Key::Backspace);
  ui.frame(body);
  ui.key(Key::Backspace, false);
  ui.frame(body);
  ui.type(",3]");
  ui.frame(body);
  EXPECT_EQ(panel.value, parsed(R"(["loaded", 3])"));
}

TEST_F(JsonValueEditor, AKeptTextStaysUntilTheUserEditsIt) {
  EditorPanel panel(parsed(R"({"type": "array"})"), parsed("[1, 2]"));
  // With this off, a value set from outside leaves the shown text alone, so the two may differ
  // until the next edit.
  panel.options.text_follows_value = false;
  const auto body = panel.body();
  ui.frame(body);
  EXPECT_EQ(panel.buffers.find(panel.id)->text, "[1,2]");
  panel.value = parsed(R"(["loaded"])");  // a load or a connection
  ui.frames(2, body);
  EXPECT_EQ(panel.buffers.find(panel.id)->text, "[1,2]");
  EXPECT_EQ(panel.value, parsed(R"(["loaded"])"));

  // The user's edit works on the text the field shows.
  ui.click(panel.field);
  ui.frames(2, body);
  ui.key(Key::End);
  ui.frame(body);
  ui.key(Key::End, false);
  ui.frame(body);
  ui.key(Key::Backspace);
  ui.frame(body);
  ui.key(Key::Backspace, false);
  ui.frame(body);
  ui.type(",3]");
  ui.frame(body);
  // The edit starts from the shown `[1,2]`, so it replaces the outside value "loaded" altogether.
  EXPECT_EQ(panel.value, parsed("[1, 2, 3]"));
  EXPECT_EQ(panel.buffers.find(panel.id)->text, "[1,2,3]");
}

TEST(JsonTextBuffers, ForgettingAGroupDropsOnlyItsBuffers) {
  JsonTextBuffers buffers;
  buffers.synced(EditorId{3, "width"}, parsed("1"));
  buffers.synced(EditorId{3, "all-parameters"}, parsed("{}"));
  buffers.synced(EditorId{4, "width"}, parsed("2"));
  // Group 30 begins with the same digit as group 3, so a match on the start of a textual key would
  // drop it wrongly.
  buffers.synced(EditorId{30, "width"}, parsed("3"));
  buffers.forget_group(3);
  EXPECT_EQ(buffers.size(), 2u);
  EXPECT_EQ(buffers.find(EditorId{3, "width"}), nullptr);
  EXPECT_EQ(buffers.find(EditorId{4, "width"})->text, "2");
  EXPECT_EQ(buffers.find(EditorId{30, "width"})->text, "3");
  buffers.forget(EditorId{4, "width"});
  EXPECT_EQ(buffers.find(EditorId{4, "width"}), nullptr);
  // A new node in a reused slot starts from its own value.
  EXPECT_EQ(buffers.synced(EditorId{3, "width"}, parsed("9")).text, "9");
}

TEST_F(JsonValueEditor, TheComboListsDisplayNamesAndStoresTheJsonName) {
  EditorPanel panel(parsed(R"({"enum": ["multiply", "add"]})"), parsed(R"("multiply")"));
  const auto body = panel.body();
  ui.frame(body);
  EXPECT_TRUE(was_translated("Multiply"));
  ui.click(panel.field);
  ui.frames(2, body);
  // Cleared once the list is open, so that both names must come from a frame that draws the list.
  translated_texts().clear();
  ui.frame(body);
  EXPECT_TRUE(was_translated("Multiply"));
  EXPECT_TRUE(was_translated("Linear Dodge"));

  // The second entry of the open list.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  // FindWindowByName searches the current context, so the harness's context is made current for
  // the lookup and the previous one is put back.
  ImGui::SetCurrentContext(ui.context());
  ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00");
  ImGui::SetCurrentContext(previous);
  ASSERT_NE(list, nullptr);
  const ImGuiStyle& style = ui.context()->Style;
  const float row = ui.context()->FontSize + style.ItemSpacing.y;
  // Rows start below the window padding. Half a row down is the middle of the first entry, one and
  // a half rows down the middle of the second.
  const ImVec2 second(list->Pos.x + 30, list->Pos.y + style.WindowPadding.y + row * 1.5f);
  ui.click(second);
  ui.frames(2, body);
  EXPECT_EQ(panel.value, parsed(R"("add")"));
}

// Enum entries need not be strings: the number and the null are listed by their JSON text, the
// string without its quotes.
TEST_F(JsonValueEditor, ChoicesOfAnyKindShowTheirDisplayText) {
  EditorPanel panel(parsed(R"({"enum": [1, "two", null]})"), parsed("1"));
  const auto body = panel.body();
  ui.frame(body);
  ui.click(panel.field);
  ui.frames(3, body);
  EXPECT_TRUE(was_translated("1"));
  EXPECT_TRUE(was_translated("two"));
  EXPECT_TRUE(was_translated("null"));
}

// The schema picks the editor, not the value's present kind. The 5 does not end up in the typed
// text, and the 3 counts as not ticked, so one click makes it true.
TEST_F(JsonValueEditor, TextAndCheckBoxReplaceAValueOfAnotherKind) {
  EditorPanel text(parsed(R"({"type": "string"})"), parsed("5"));
  const auto text_body = text.body();
  ui.frame(text_body);
  ui.click(text.field);
  ui.frames(2, text_body);
  ui.type("ab");
  ui.frame(text_body);
  EXPECT_EQ(text.value, parsed(R"("ab")"));

  // Both panels use the same window name and editor id, so a second context keeps focus and text
  // state of the first away from the check box.
  HeadlessUi other;
  EditorPanel box(parsed(R"({"type": "boolean"})"), parsed("3"));
  const auto box_body = box.body();
  other.frame(box_body);
  // 12 to the left of the usual point is 8 from the item's left edge, which lands on the box
  // itself.
  other.click(ImVec2(box.field.x - 12, box.field.y));
  other.frames(2, box_body);
  EXPECT_EQ(box.value, parsed("true"));
}

}  // namespace
}  // namespace tavelu::ui
