#pragma once
// The icon font the program embeds ("TaVeLu Symbols", made from Debian's
// Material Design icon font when the program is built: icon_font.py), its
// code points, and the icon of each desktop command.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tavelu::ui {

// The font file's bytes.
std::span<const unsigned char> icon_font_data();

inline constexpr std::array<std::uint32_t, 46> icon_code_points = {
    0xE145, 0xE14A, 0xE152, 0xE15A, 0xE15B, 0xE161, 0xE166, 0xE23A, 0xE256, 0xE312, 0xE31B, 0xE31C,
    0xE323, 0xE3AE, 0xE3B8, 0xE3C2, 0xE3E9, 0xE3EC, 0xE3F4, 0xE40A, 0xE429, 0xE53B, 0xE5C4, 0xE5C8,
    0xE5CD, 0xE5D8, 0xE5DB, 0xE5F2, 0xE668, 0xE6D0, 0xE764, 0xE899, 0xE89C, 0xE89F, 0xE8B8, 0xE8FF,
    0xE900, 0xE945, 0xEA10, 0xEAF3, 0xEB60, 0xEF7A, 0xF090, 0xF097, 0xF7E4, 0xF7E5};

inline constexpr std::uint32_t search_icon = 0xEF7A;
inline constexpr std::uint32_t generic_command_icon = 0xE429;

// The icon of a command by its id; the generic icon for any other id.
std::uint32_t material_icon_codepoint(std::string_view command_id);

}  // namespace tavelu::ui
