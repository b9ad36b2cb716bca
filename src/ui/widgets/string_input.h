#pragma once
// Dear ImGui text fields over a std::string that grows as the user types
// (the library's own string helpers are not part of the Debian package).

#include <cstddef>
#include <string>

#include <imgui.h>

namespace tavelu::ui {

bool input_text(const char* label, std::string& text, ImGuiInputTextFlags flags = 0);
bool input_text_with_hint(const char* label, const char* hint, std::string& text, ImGuiInputTextFlags flags = 0);
// The same holding at most `max_characters` characters: what is typed or
// pasted past them is dropped, a whole character at a time. With
// `cursor_to_end`, a field active in this frame shows no selection and its
// cursor after the last character.
bool input_text_with_hint(const char* label, const char* hint, std::string& text, std::size_t max_characters,
                          ImGuiInputTextFlags flags = 0, bool cursor_to_end = false);
bool input_text_multiline(const char* label, std::string& text, ImVec2 size, ImGuiInputTextFlags flags = 0);

}  // namespace tavelu::ui
