/*
 * Converts the workspace settings to and from key=value text and stores that text on disk. Reading
 * starts from a record of initial values, lets each line overwrite one field, then repairs the
 * panel groups and, for older texts, derives a docked arrangement. A value that cannot be parsed
 * leaves its field alone in nearly every case, so for a repeated key the last readable line wins.
 * Ranges are enforced while reading; writing puts out the fields as they stand, then checks the
 * target before replacing it.
 */
#include "desktop/workspace/workspace_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

#include "common/unicode_text.h"
#include "common/utf8.h"
#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "platform/path_kind.h"

namespace tavelu::desktop {

namespace {

// Indexed by the value of PanelSide in both directions, so the order must match the enum: "float"
// at 2 is PanelSide::floating.
constexpr std::array<std::string_view, 5> side_names = {"left", "right", "float", "top", "bottom"};
// The position of a key is the index of its panel in `placements`, so this order must follow
// WorkspacePanel.
constexpr std::array<std::string_view, workspace_panel_count> placement_keys = {"dock_color", "dock_brush",
                                                                                  "dock_navigator", "dock_layers"};

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one empty part. Callers
// rely on this to count fields exactly. The parts are views into `text` and live no longer than it
// does.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Refusing the empty text is what rejects a lone sign in parse_integer.
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Decimal digits with an optional sign ("+" always, "-" only when signed),
// within the type before any clamping.
template <typename Integer>
std::optional<Integer> parse_integer(std::string_view text) {
  bool negative = false;
  // For an unsigned type a "-" is not taken off, so the digit test below refuses "-1".
  if (!text.empty() && (text.front() == '+' || (std::numeric_limits<Integer>::is_signed && text.front() == '-'))) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (!all_digits(text)) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    value = value * 10 + (c - '0');
    // One above the maximum is let through so that the minimum can be read: for 32 bits,
    // 2147483648 passes here, becomes the minimum if negative, and is refused below if positive.
    // Leaving the loop early also keeps `value` from overflowing, however many digits follow.
    if (value > std::int64_t{std::numeric_limits<Integer>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::int64_t{std::numeric_limits<Integer>::min()} ||
      value > std::int64_t{std::numeric_limits<Integer>::max()})
    return std::nullopt;
  return static_cast<Integer>(value);
}

// A decimal number, an exponent allowed; NaN and the infinities (also as
// the overflow of a huge exponent) are refused, an underflow reads as zero.
std::optional<float> parse_float(std::string_view text) {
  // from_chars does not accept a leading "+", so one is removed. Before a second sign it stays,
  // which makes "+-1" fail instead of reading as -1.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  float value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // The number must use up the whole text, so "1.5x" is refused and not read as 1.5.
  if (stop != end) return std::nullopt;
  // This error covers both too large and too small, so the text is read again as a double to tell
  // them apart: 1e-50 is below 1 and becomes zero with its sign, 1e50 is refused.
  if (error == std::errc::result_out_of_range) {
    double wide = 0;
    auto [wide_stop, wide_error] = std::from_chars(text.data(), end, wide, std::chars_format::general);
    if (wide_stop != end || !(std::fabs(wide) < 1.0)) return std::nullopt;
    value = std::signbit(wide) ? -0.0f : 0.0f;
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  // from_chars reads the words "inf" and "nan" without an error, so they are caught here.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// Exact lower-case words; "True" or "1" gives none and the setting keeps its value.
std::optional<bool> parse_bool(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Six bytes read as one hexadecimal number ("+" counts as one of them).
std::optional<std::uint32_t> parse_accent(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_hex_digit)) return std::nullopt;
  std::uint32_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return value;
}

// One bad entry refuses the whole list. Spaces around a comma are not trimmed, so "0, 1,2,3" is
// refused as well.
std::optional<PanelNumbers> parse_numbers(std::string_view text) {
  const auto parts = split(text, ',');
  if (parts.size() != workspace_panel_count) return std::nullopt;
  PanelNumbers numbers{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto value = parse_integer<std::uint8_t>(parts[i]);
    // The limit is more than a check of form: normalise_panel_groups uses these numbers as indexes
    // into arrays of four.
    if (!value || *value > 3) return std::nullopt;
    numbers[i] = *value;
  }
  return numbers;
}

// A wrong count, side or number refuses the whole placement, while a readable number out of range
// is clamped. "float,300,0,50,-20000,100,2000" gives order 250, docked size 1, position 50 by
// -10000 and a floating size of 224 by 1200.
std::optional<PanelPlacement> parse_placement(std::string_view text) {
  const auto parts = split(text, ',');
  if (parts.size() != 7) return std::nullopt;
  const auto side = std::find(side_names.begin(), side_names.end(), parts[0]);
  if (side == side_names.end()) return std::nullopt;
  std::array<std::int32_t, 6> fields{};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto value = parse_integer<std::int32_t>(parts[i + 1]);
    if (!value) return std::nullopt;
    fields[i] = *value;
  }
  PanelPlacement placement;
  placement.side = static_cast<PanelSide>(side - side_names.begin());
  // Clamping before the cast keeps the order within eight bits, so 300 becomes 250 and does not
  // wrap to 44.
  placement.order = static_cast<std::uint8_t>(std::clamp(fields[0], 0, 250));
  placement.docked_size = std::clamp(fields[1], 1, 2000);
  placement.float_x = std::clamp(fields[2], -10000, 10000);
  placement.float_y = std::clamp(fields[3], -10000, 10000);
  placement.float_width = std::clamp(fields[4], 224, 800);
  placement.float_height = std::clamp(fields[5], 150, 1200);
  return placement;
}

// A number too large for the type is unreadable and leaves the field alone, whereas a merely large
// one is clamped: for a limit of 360, 5000 gives 360 but 99999999999 changes nothing.
void set_clamped(std::int32_t& field, std::string_view value, std::int32_t low, std::int32_t high) {
  if (const auto read = parse_integer<std::int32_t>(value)) field = std::clamp(*read, low, high);
}

void set_clamped(float& field, std::string_view value, float low, float high) {
  if (const auto read = parse_float(value)) field = std::clamp(*read, low, high);
}

void set_bool(bool& field, std::string_view value) {
  if (const auto read = parse_bool(value)) field = *read;
}

// Unknown keys are ignored without a trace, and since a save builds its text from the record
// alone, their lines are not carried over.
void apply_line(WorkspaceSettings& settings, std::string_view key, std::string_view value) {
  if (key == "tools_page") {
    // Any readable number other than 0 selects page 1; 256 does not fit the type and changes
    // nothing.
    if (const auto read = parse_integer<std::uint8_t>(value)) settings.tools_page = *read != 0 ? 1 : 0;
  } else if (key == "tools_width") {
    set_clamped(settings.tools_width, value, 224, 360);
  } else if (key == "layers_width") {
    set_clamped(settings.layers_width, value, 208, 360);
  } else if (key == "swapped") {
    set_bool(settings.swapped, value);
  } else if (key == "tools_visible") {
    set_bool(settings.tools_visible, value);
  } else if (key == "layers_visible") {
    set_bool(settings.layers_visible, value);
  } else if (key == "theme") {
    if (const auto read = parse_integer<std::uint8_t>(value)) settings.theme = std::min<std::uint8_t>(*read, 2);
  } else if (key == "accent") {
    // Six bytes that are not hexadecimal clear the accent. Any other length leaves it alone,
    // including the "auto" that accent_text writes, which in a fresh record means it stays unset.
    if (value.size() == 6) settings.accent = parse_accent(value);
  } else if (key == "stabilizer") {
    set_clamped(settings.stabilizer, value, 0.0f, 1.0f);
  } else if (key == "pressure_size") {
    set_bool(settings.pressure_size, value);
  } else if (key == "pressure_opacity") {
    set_bool(settings.pressure_opacity, value);
  } else if (key == "pressure_gamma") {
    set_clamped(settings.pressure_gamma, value, 0.25f, 4.0f);
  } else if (key == "pressure_minimum") {
    set_clamped(settings.pressure_minimum, value, 0.01f, 1.0f);
  } else if (key == "dock_enabled") {
    set_bool(settings.dock_enabled, value);
  } else if (key == "dock_left_width") {
    set_clamped(settings.dock_left_width, value, 224, 420);
  } else if (key == "dock_right_width") {
    set_clamped(settings.dock_right_width, value, 224, 420);
  } else if (key == "dock_top_height") {
    set_clamped(settings.dock_top_height, value, 96, 420);
  } else if (key == "dock_bottom_height") {
    set_clamped(settings.dock_bottom_height, value, 96, 420);
  } else if (key == "dock_groups" || key == "dock_tabs" || key == "dock_active") {
    const auto numbers = parse_numbers(value);
    if (!numbers) return;
    PanelNumbers& field = key == "dock_groups" ? settings.dock_groups
                          : key == "dock_tabs" ? settings.dock_tabs
                                               : settings.dock_active;
    field = *numbers;
  } else {
    // What remains can still be a placement key; its position in the list selects the panel.
    const auto panel = std::find(placement_keys.begin(), placement_keys.end(), key);
    if (panel == placement_keys.end()) return;
    if (const auto placement = parse_placement(value))
      settings.placements[static_cast<std::size_t>(panel - placement_keys.begin())] = *placement;
  }
}

// Each panel joins the group of the first panel that had its group value;
// each group's active panel is the one named for its old group when that
// panel was in it, else its first member; members take their first
// member's placement.
void normalise_panel_groups(WorkspaceSettings& settings) {
  // Groups of 2,2,0,3 with active panels 0,1,1,3 become groups 0,0,2,3 and active panels 1,1,2,3.
  // Old group 2 names panel 1, which is a member and stays active; old group 0 names panel 0,
  // which is not, so panel 2 takes its place.
  const PanelNumbers read_groups = settings.dock_groups;
  const PanelNumbers read_active = settings.dock_active;
  PanelNumbers groups{};
  for (std::size_t i = 0; i < workspace_panel_count; ++i) {
    // The search needs no bound, because it matches at `i` at the latest. A group is thus numbered
    // by its lowest member, and that member's entry equals its own index.
    std::size_t first = 0;
    while (read_groups[first] != read_groups[i]) ++first;
    groups[i] = static_cast<std::uint8_t>(first);
  }
  // Starts from the values read, so an entry whose index is no longer a group number keeps what
  // the file gave.
  PanelNumbers active = read_active;
  for (std::size_t i = 0; i < workspace_panel_count; ++i) {
    const std::uint8_t old_group = read_groups[i];
    const std::uint8_t named = read_active[old_group];
    active[groups[i]] = read_groups[named] == old_group ? named : groups[i];
  }
  settings.dock_groups = groups;
  settings.dock_active = active;
  for (std::size_t i = 0; i < workspace_panel_count; ++i) {
    // The first member is never overwritten in this loop, so copying in place gives later members
    // its own placement.
    if (groups[i] != i) settings.placements[i] = settings.placements[groups[i]];
  }
}

// A file from before docking: the column widths become the side widths
// when nothing of the arrangement was set, with the sides swapped as the
// columns were.
void migrate_to_docking(WorkspaceSettings& settings) {
  // Fields are compared with a fresh record, so values a file spells out count as untouched when
  // they equal the initial ones.
  const WorkspaceSettings initial;
  const bool initial_sides = settings.dock_left_width == initial.dock_left_width &&
                             settings.dock_right_width == initial.dock_right_width &&
                             settings.dock_top_height == initial.dock_top_height &&
                             settings.dock_bottom_height == initial.dock_bottom_height;
  const bool initial_arrangement = settings.placements == initial.placements &&
                                   settings.dock_groups == initial.dock_groups &&
                                   settings.dock_active == initial.dock_active &&
                                   settings.dock_tabs == initial.dock_tabs;
  if (initial_sides && initial_arrangement) {
    // A layers column may be as narrow as 208, but 224 is the least width a docked side accepts.
    // With tools at 300, layers at 208 and the columns swapped, the left side gets 224 and the
    // right side 300.
    const std::int32_t tools = std::max(settings.tools_width, 224);
    const std::int32_t layers = std::max(settings.layers_width, 224);
    auto place = [&](WorkspacePanel panel, PanelSide side) {
      settings.placements[static_cast<std::size_t>(panel)].side = side;
    };
    const PanelSide tools_side = settings.swapped ? PanelSide::right : PanelSide::left;
    const PanelSide layers_side = settings.swapped ? PanelSide::left : PanelSide::right;
    place(WorkspacePanel::color, tools_side);
    place(WorkspacePanel::brush, tools_side);
    place(WorkspacePanel::navigator, layers_side);
    place(WorkspacePanel::layers, layers_side);
    settings.dock_left_width = settings.swapped ? layers : tools;
    settings.dock_right_width = settings.swapped ? tools : layers;
  }
  // Set even when the arrangement was left alone, so every text without the key ends up with
  // docking on.
  settings.dock_enabled = true;
}

std::string float_text(float value) {
  char buffer[64];
  // -0 is written as 0.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0f, std::chars_format::fixed);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string numbers_text(const PanelNumbers& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i != 0) text += ',';
    text += std::to_string(numbers[i]);
  }
  return text;
}

// The field order must match the one parse_placement reads: side, order, docked size, then
// floating position and size.
std::string placement_text(const PanelPlacement& placement) {
  std::string text(side_names[static_cast<std::size_t>(placement.side)]);
  for (const std::int32_t field : {std::int32_t{placement.order}, placement.docked_size, placement.float_x,
                                   placement.float_y, placement.float_width, placement.float_height}) {
    text += ',';
    text += std::to_string(field);
  }
  return text;
}

// Filled from the last digit backwards, four bits at a time, over a text of zeros. 0x0A1B2C gives
// "0a1b2c"; the leading zero matters, since an accent is read back from exactly six bytes.
std::string accent_text(const std::optional<std::uint32_t>& accent) {
  if (!accent) return "auto";
  constexpr char digits[] = "0123456789abcdef";
  std::string text(6, '0');
  for (int i = 5, value = static_cast<int>(*accent & 0xFFFFFFu); i >= 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = digits[value & 0xF];
  return text;
}

// Missing, or a regular file of UTF-8 text without NUL bytes, within the limit.
Result<void, std::string> check_workspace_target(const std::filesystem::path& path) {
  // The link itself is examined, not what it points to, so a link is refused whatever its target
  // is.
  switch (platform::path_kind_no_follow(path)) {
    case platform::PathKind::missing: return {};
    case platform::PathKind::symbolic_link: return fail(std::string(workspace_ini_is_link));
    case platform::PathKind::regular_file: {
      // One byte beyond the limit is enough to tell a file that is too long from one exactly at
      // the limit, without loading a huge file.
      auto bytes = platform::read_file_prefix(path, max_workspace_ini_bytes + 1);
      if (!bytes) return fail(std::move(bytes).error().text);
      if (bytes->size() <= max_workspace_ini_bytes && is_valid_utf8(*bytes) &&
          bytes->find('\0') == std::string::npos)
        return {};
      break;
    }
    // A folder or any other kind of entry falls through to the same refusal as a file with
    // unsuitable content.
    default: break;
  }
  return fail(std::string(workspace_ini_not_ours));
}

}  // namespace

// Listed in WorkspacePanel order. The sizes lie within the limits of parse_placement, so an
// initial record that is saved reads back with the same placements.
PanelPlacements initial_panel_placements() {
  return {PanelPlacement{PanelSide::left, 0, 350, 80, 80, 240, 350},
          PanelPlacement{PanelSide::left, 1, 450, 120, 120, 260, 450},
          PanelPlacement{PanelSide::right, 0, 230, 700, 80, 240, 230},
          PanelPlacement{PanelSide::right, 1, 570, 740, 160, 260, 440}};
}

std::filesystem::path workspace_file_path(const std::filesystem::path& settings_path) {
  return settings_path.parent_path() / workspace_file_name;
}

WorkspaceSettings read_workspace_text(std::string_view text) {
  WorkspaceSettings settings;
  bool saw_dock_enabled = false;
  for (std::string_view line : split(text, '\n')) {
    // Takes off the carriage return of a file with CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t equals = line.find('=');
    // Skips lines without "=", among them the header that workspace_file_text writes. The first
    // "=" separates key and value, so later ones stay in the value.
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trim_unicode_white_space(line.substr(0, equals));
    const std::string_view value = trim_unicode_white_space(line.substr(equals + 1));
    // Noted whether or not the value can be read, so "dock_enabled=maybe" already prevents the
    // migration.
    if (key == "dock_enabled") saw_dock_enabled = true;
    apply_line(settings, key, value);
  }
  // Goes before the migration, which compares groups with the initial ones: groups of 3,2,1,0 hold
  // one panel each and become 0,1,2,3, so such a file still counts as unarranged.
  normalise_panel_groups(settings);
  if (!saw_dock_enabled) migrate_to_docking(settings);
  return settings;
}

WorkspaceSettings read_workspace_file(const std::filesystem::path& path) {
  auto bytes = platform::read_file_prefix(path, max_workspace_ini_bytes + 1);
  // A file over the limit is ignored as a whole, not cut short. The empty text still passes
  // through the migration, so a missing file gives docking on and both side widths at 224, not the
  // record's 240.
  if (!bytes || bytes->size() > max_workspace_ini_bytes || !is_valid_utf8(*bytes)) return read_workspace_text({});
  return read_workspace_text(*bytes);
}

// The keys must be spelled as apply_line and `placement_keys` have them, or a saved value would be
// ignored on the next start. Writing dock_enabled each time also keeps a saved file from being
// migrated again.
std::string workspace_file_text(const WorkspaceSettings& settings) {
  std::string text;
  auto line = [&](std::string_view key, const std::string& value) {
    text += key;
    text += '=';
    text += value;
    text += '\n';
  };
  auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
  text += workspace_file_header;
  text += '\n';
  line("tools_page", std::to_string(settings.tools_page));
  line("tools_width", std::to_string(settings.tools_width));
  line("layers_width", std::to_string(settings.layers_width));
  line("swapped", flag(settings.swapped));
  line("tools_visible", flag(settings.tools_visible));
  line("layers_visible", flag(settings.layers_visible));
  line("theme", std::to_string(settings.theme));
  line("accent", accent_text(settings.accent));
  line("stabilizer", float_text(settings.stabilizer));
  line("pressure_size", flag(settings.pressure_size));
  line("pressure_opacity", flag(settings.pressure_opacity));
  line("pressure_gamma", float_text(settings.pressure_gamma));
  line("pressure_minimum", float_text(settings.pressure_minimum));
  line("dock_enabled", flag(settings.dock_enabled));
  line("dock_left_width", std::to_string(settings.dock_left_width));
  line("dock_right_width", std::to_string(settings.dock_right_width));
  line("dock_groups", numbers_text(settings.dock_groups));
  line("dock_active", numbers_text(settings.dock_active));
  line("dock_tabs", numbers_text(settings.dock_tabs));
  line("dock_top_height", std::to_string(settings.dock_top_height));
  line("dock_bottom_height", std::to_string(settings.dock_bottom_height));
  for (std::size_t i = 0; i < workspace_panel_count; ++i) line(placement_keys[i], placement_text(settings.placements[i]));
  return text;
}

Result<void, std::string> write_workspace_file(const WorkspaceSettings& settings, const std::filesystem::path& path) {
  // A bare file name has no parent, and there is no folder to make for it.
  if (path.has_parent_path()) {
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    if (code) return fail(IoError::from_error_code(code).text);
  }
  // Checked before the temporary file is written, so a refused target leaves nothing new behind
  // except folders just made.
  if (auto target = check_workspace_target(path); !target) return target;
  std::filesystem::path temporary = path;
  // Replaces the last extension alone, which turns "TaVeLu.workspace.ini" into
  // "TaVeLu.workspace.ini.tmp" in the same folder.
  temporary.replace_extension("ini.tmp");
  auto written = platform::write_file_atomically(path, workspace_file_text(settings), temporary);
  if (!written) return fail(std::move(written).error().text);
  return {};
}

}  // namespace tavelu::desktop
