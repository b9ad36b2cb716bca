/*
 * Turns a comma-separated binding text into caps and paints them into the window's draw list.
 * shortcut_key_caps splits the text and has the reader parse each part, giving plain data without
 * a toolkit call; show_shortcut_keys lays that data out in one row and draw_cap paints each cap.
 * command_menu_item paints an icon over an empty button and reuses the same row in its tooltip.
 * Nothing is kept between frames, so a text is parsed again whenever it is shown.
 */
#include "ui/widgets/key_caps.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/translate.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::ui {
namespace {

// These three must match the bits documented at ParsedShortcut::modifiers, since they are tested
// against what the reader returns.
constexpr std::uint8_t ctrl_bit = 1;
constexpr std::uint8_t shift_bit = 2;
constexpr std::uint8_t alt_bit = 4;
constexpr float cap_icon_size = 14;

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The icon for a key that has one; for the rest the caller falls back to a text cap with the key's
// name.
std::optional<std::uint32_t> key_icon(std::uint16_t key_code) {
  switch (key_code) {
    case 8: return 0xE14A;   // Backspace
    case 9: return 0xE31C;   // Tab
    case 13: return 0xE31B;  // Enter
    case 32: return 0xE256;  // Space
    case 37: return 0xE5C4;  // Left
    case 38: return 0xE5D8;  // Up
    case 39: return 0xE5C8;  // Right
    case 40: return 0xE5DB;  // Down
    case wheel_key_code: return 0xE323;
    default: return std::nullopt;
  }
}

KeyCap text_cap(std::string text) { return KeyCap{KeyCap::Kind::text, std::move(text), 0}; }
KeyCap icon_cap(std::uint32_t icon) { return KeyCap{KeyCap::Kind::icon, {}, icon}; }

void label(std::string_view text) {
  const std::string shown = translate(text);
  ImGui::TextUnformatted(shown.c_str());
}

// One cap: its content in a rounded frame, 5 px inside left and right and 2
// px above and below.
void draw_cap(const KeyCap& cap) {
  const std::string text = cap.kind == KeyCap::Kind::text ? translate(cap.text) : std::string();
  const ImVec2 content = cap.kind == KeyCap::Kind::icon ? icon_size(cap.icon, cap_icon_size)
                                                         : ImGui::CalcTextSize(text.c_str());
  const ImVec2 margin(5, 2);
  const ImVec2 size(content.x + margin.x * 2, content.y + margin.y * 2);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImRect box(at, ImVec2(at.x + size.x, at.y + size.y));
  // Takes the room before the visibility test, so a cap scrolled out of view still moves the
  // cursor on and the row keeps its layout. A text of 8 by 13 takes 18 by 17.
  ImGui::ItemSize(size, 0.0f);
  if (!ImGui::ItemAdd(box, 0)) return;
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  draw.AddRectFilled(box.Min, box.Max, ImGui::GetColorU32(ImGuiCol_FrameBg), 3.0f);
  draw.AddRect(box.Min, box.Max, ImGui::GetColorU32(ImGuiCol_Border), 3.0f);
  const ImVec2 inner(box.Min.x + margin.x, box.Min.y + margin.y);
  if (cap.kind == KeyCap::Kind::icon) {
    draw_icon(draw, inner, cap.icon, cap_icon_size, ImGui::GetColorU32(ImGuiCol_Text));
  } else {
    draw.AddText(inner, ImGui::GetColorU32(ImGuiCol_Text), text.data(), text.data() + text.size());
  }
}

}  // namespace

// Walks the text from comma to comma. "Ctrl+Z, ,F5" gives the parts "Ctrl+Z", a blank one that is
// skipped, and "F5", so two bindings come back. An empty text makes one pass with an empty part
// and gives none.
std::vector<BindingCaps> shortcut_key_caps(std::string_view binding_text, const ShortcutReader& reader) {
  std::vector<BindingCaps> bindings;
  std::size_t start = 0;
  while (start <= binding_text.size()) {
    std::size_t comma = binding_text.find(',', start);
    if (comma == std::string_view::npos) comma = binding_text.size();
    const std::string_view one = trimmed(binding_text.substr(start, comma - start));
    // Moved on before either `continue`, or a blank or unparsed part would be read again forever.
    // After the last part it lies one past the size, which ends the loop.
    start = comma + 1;
    if (one.empty()) continue;
    BindingCaps binding;
    const std::optional<ParsedShortcut> shortcut = reader.parse(one);
    if (!shortcut) {
      binding.unparsed = std::string(one);
      bindings.push_back(std::move(binding));
      continue;
    }
    if (shortcut->modifiers & ctrl_bit) binding.caps.push_back(text_cap("Ctrl"));
    if (shortcut->modifiers & alt_bit) binding.caps.push_back(text_cap("Alt"));
    if (shortcut->modifiers & shift_bit) binding.caps.push_back(icon_cap(shift_icon));
    if (shortcut->key_code != 0) {
      // Icons are looked up first, so the reader is not asked to name the wheel's code or another
      // key that has an icon.
      if (const auto icon = key_icon(shortcut->key_code)) {
        binding.caps.push_back(icon_cap(*icon));
      } else if (shortcut->key_code == 192) {
        // This key shows as a backtick whatever name the reader has for it.
        binding.caps.push_back(text_cap("`"));
      } else {
        binding.caps.push_back(text_cap(reader.key_name(shortcut->key_code)));
      }
    }
    bindings.push_back(std::move(binding));
  }
  return bindings;
}

void show_shortcut_keys(std::string_view binding_text, const ShortcutReader& reader) {
  const std::vector<BindingCaps> bindings = shortcut_key_caps(binding_text, reader);
  if (bindings.empty()) return;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3, ImGui::GetStyle().ItemSpacing.y));
  bool first_item = true;
  // Joins every item but the first to the one before it; a SameLine ahead of the first would pull
  // the row up beside whatever the caller drew last. "Ctrl+Z, F5" draws five items (Ctrl, +, Z, /,
  // F5) with four joins.
  const auto next_item = [&first_item] {
    if (!first_item) ImGui::SameLine();
    first_item = false;
  };
  for (std::size_t b = 0; b < bindings.size(); ++b) {
    if (b > 0) {
      next_item();
      label("/");
    }
    const BindingCaps& binding = bindings[b];
    if (binding.unparsed) {
      next_item();
      label(*binding.unparsed);
      continue;
    }
    for (std::size_t c = 0; c < binding.caps.size(); ++c) {
      if (c > 0) {
        next_item();
        label("+");
      }
      next_item();
      draw_cap(binding.caps[c]);
    }
  }
  ImGui::PopStyleVar();
}

bool command_menu_item(std::string_view id, const CommandButton& button, const ShortcutReader& reader,
                       float icon_points, float control_height, bool enabled) {
  // Every button here has the label "##command", so only this scope tells them apart: `id` must be
  // unique among the buttons of one window scope.
  ImGui::PushID(id.data(), id.data() + id.size());
  const ImVec2 size(control_height + 4, control_height);
  ImGui::BeginDisabled(!enabled);
  const bool clicked = ImGui::Button("##command", size);
  const ImVec2 min = ImGui::GetItemRectMin();
  // Centres the icon: a control height of 24 makes the button 28 by 24, and a 16 by 16 icon starts
  // 6 right of and 4 below its corner. Painting into the draw list adds no item, so the hover test
  // below still means the button.
  const ImVec2 icon = icon_size(button.icon, icon_points);
  draw_icon(*ImGui::GetWindowDrawList(),
            ImVec2(min.x + (size.x - icon.x) / 2, min.y + (size.y - icon.y) / 2), button.icon, icon_points,
            ImGui::GetColorU32(ImGuiCol_Text));
  // Ended only after the icon, so that it fades with a disabled button, and before the tooltip,
  // which stays at full strength.
  ImGui::EndDisabled();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    // "Undo  Ctrl+Z" is cut to "Undo", as the shortcuts are drawn as caps from `bindings`. Without
    // two spaces `split` is npos and the whole hint is the title.
    const std::size_t split = button.hint.find("  ");
    const std::string_view title = button.hint.substr(0, split);
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(title.data(), title.data() + title.size());
    if (!trimmed(button.bindings).empty()) {
      ImGui::SameLine();
      show_shortcut_keys(button.bindings, reader);
    }
    ImGui::EndTooltip();
  }
  ImGui::PopID();
  return clicked && enabled;
}

}  // namespace tavelu::ui
