#include "ui/widgets/string_input.h"

namespace tavelu::ui {
namespace {

int resize_string(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = text->data();
  }
  return 0;
}

struct LimitedText {
  std::string* text;
  std::size_t limit;
};

int resize_and_limit(ImGuiInputTextCallbackData* data) {
  auto* limited = static_cast<LimitedText*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    limited->text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = limited->text->data();
  } else if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit) {
    const std::string_view typed(data->Buf, static_cast<std::size_t>(data->BufTextLen));
    const std::size_t keep = utf8_prefix_bytes(typed, limited->limit);
    if (keep < typed.size()) data->DeleteChars(static_cast<int>(keep), data->BufTextLen - static_cast<int>(keep));
  }
  return 0;
}

}  // namespace

std::size_t utf8_prefix_bytes(std::string_view text, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A character starts at every byte that is no continuation byte.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (characters == limit) return i;
      ++characters;
    }
  }
  return text.size();
}

bool input_text_with_hint_limited(const char* label, const char* hint, std::string& text, std::size_t limit) {
  text.resize(utf8_prefix_bytes(text, limit));
  LimitedText limited{&text, limit};
  return ImGui::InputTextWithHint(label, hint, text.data(), text.capacity() + 1,
                                  ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_CallbackEdit,
                                  &resize_and_limit, &limited);
}

bool input_text(const char* label, std::string& text, ImGuiInputTextFlags flags) {
  return ImGui::InputText(label, text.data(), text.capacity() + 1, flags | ImGuiInputTextFlags_CallbackResize,
                          &resize_string, &text);
}

bool input_text_with_hint(const char* label, const char* hint, std::string& text, ImGuiInputTextFlags flags) {
  return ImGui::InputTextWithHint(label, hint, text.data(), text.capacity() + 1,
                                  flags | ImGuiInputTextFlags_CallbackResize, &resize_string, &text);
}

bool input_text_multiline(const char* label, std::string& text, ImVec2 size, ImGuiInputTextFlags flags) {
  return ImGui::InputTextMultiline(label, text.data(), text.capacity() + 1, size,
                                   flags | ImGuiInputTextFlags_CallbackResize, &resize_string, &text);
}

}  // namespace tavelu::ui
