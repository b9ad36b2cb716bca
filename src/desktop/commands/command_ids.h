#pragma once
// The command ids the processor, the dispatcher and the menus name by
// number (the command table says what each stands for).

#include <cstdint>

namespace tavelu::desktop::command_id {

inline constexpr std::uint32_t new_canvas = 1;
inline constexpr std::uint32_t undo = 5;
inline constexpr std::uint32_t redo = 6;
inline constexpr std::uint32_t clear_layer = 43;
inline constexpr std::uint32_t nudge_first = 10176;
inline constexpr std::uint32_t nudge_large_first = 10180;
inline constexpr std::uint32_t nudge_last = 10183;
// Outside the table: the main window's close button.
inline constexpr std::uint32_t application_close = 19999;

constexpr bool is_nudge(std::uint32_t id) { return id >= nudge_first && id <= nudge_last; }

}  // namespace tavelu::desktop::command_id

namespace tavelu::desktop {
using command_id::is_nudge;
}
