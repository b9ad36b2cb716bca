/*
 * Lets Dear ImGui edit a std::string in place by handing it the string's own buffer and a callback
 * that resizes the string when the text outgrows it. The bounded variant routes its events through
 * a second callback, which trims edits and places the cursor, then passes resize events on to the
 * first.
 */
#include "ui/widgets/string_input.h"

#include <string_view>

#include "common/unicode_text.h"

namespace tavelu::ui {
namespace {

int resize_string(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    // Resizing may move the characters, so the library must be given the new address before it
    // writes on.
    text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = text->data();
  }
  return 0;
}

// Lives on the caller's stack for one call, which suffices because the callbacks run inside that
// call.
struct BoundedText {
  std::string* text;
  std::size_t max_characters;
  bool cursor_to_end;
};

int bounded_string(ImGuiInputTextCallbackData* data) {
  auto* bounded = static_cast<BoundedText*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit) {
    // Runs on edits only, so a text that was already too long stays whole until the user changes
    // it.
    const std::string_view kept =
        first_code_points(std::string_view(data->Buf, static_cast<std::size_t>(data->BufTextLen)), bounded->max_characters);
    // Sizes are in bytes, not characters: if 4 of 6 bytes are kept, 2 are deleted from offset 4.
    if (static_cast<int>(kept.size()) < data->BufTextLen)
      data->DeleteChars(static_cast<int>(kept.size()), data->BufTextLen - static_cast<int>(kept.size()));
    return 0;
  }
  if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways) {
    if (bounded->cursor_to_end) data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
    return 0;
  }
  // `resize_string` expects a plain string as its user data, so the pointer is swapped for that
  // call and then put back.
  data->UserData = bounded->text;
  resize_string(data);
  data->UserData = bounded;
  return 0;
}

}  // namespace

bool input_text(const char* label, std::string& text, ImGuiInputTextFlags flags) {
  // The capacity excludes the terminating zero, while Dear ImGui's buffer size includes it, hence
  // the added one.
  return ImGui::InputText(label, text.data(), text.capacity() + 1, flags | ImGuiInputTextFlags_CallbackResize,
                          &resize_string, &text);
}

bool input_text_with_hint(const char* label, const char* hint, std::string& text, ImGuiInputTextFlags flags) {
  return ImGui::InputTextWithHint(label, hint, text.data(), text.capacity() + 1,
                                  flags | ImGuiInputTextFlags_CallbackResize, &resize_string, &text);
}

bool input_text_with_hint(const char* label, const char* hint, std::string& text, std::size_t max_characters,
                          ImGuiInputTextFlags flags, bool cursor_to_end) {
  BoundedText bounded{&text, max_characters, cursor_to_end};
  // Requested only when needed, as this event comes in every frame the field is active.
  if (cursor_to_end) flags |= ImGuiInputTextFlags_CallbackAlways;
  return ImGui::InputTextWithHint(label, hint, text.data(), text.capacity() + 1,
                                  flags | ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_CallbackEdit,
                                  &bounded_string, &bounded);
}

bool input_text_multiline(const char* label, std::string& text, ImVec2 size, ImGuiInputTextFlags flags) {
  return ImGui::InputTextMultiline(label, text.data(), text.capacity() + 1, size,
                                   flags | ImGuiInputTextFlags_CallbackResize, &resize_string, &text);
}

}  // namespace tavelu::ui
