#pragma once
// Dear ImGui text fields over a std::string that grows as the user types
// (the library's own string helpers are not part of the Debian package).

#include <cstddef>
#include <string>
#include <string_view>

#include <imgui.h>

namespace tavelu::ui {

bool input_text(const char* label, std::string& text, ImGuiInputTextFlags flags = 0);
bool input_text_with_hint(const char* label, const char* hint, std::string& text, ImGuiInputTextFlags flags = 0);
// The same, holding at most `limit` characters (UTF-8 code points): what is
// typed or pasted beyond them is cut off while the field is edited.
bool input_text_with_hint_limited(const char* label, const char* hint, std::string& text, std::size_t limit);

// The byte length of the first `limit` characters of UTF-8 text.
std::size_t utf8_prefix_bytes(std::string_view text, std::size_t limit);
bool input_text_multiline(const char* label, std::string& text, ImVec2 size, ImGuiInputTextFlags flags = 0);

}  // namespace tavelu::ui
