/*
 * Keeps the built-in commands in one constexpr array and answers lookups on it. The small builders
 * at the top each fill a CommandAction for one kind of row and leave the payloads of the other
 * kinds at their defaults. A text id goes through builtin_command_index, which searches a sorted
 * copy of the ids and gives back a position in command_table(). Catalog commands take another
 * path: plugin_command_code hashes their id into a code, and default_shortcut_for reads a short
 * list of its own. The sorted copy is built on the first lookup and only read afterwards.
 */
#include "configuration/command_table.h"

#include <algorithm>
#include <array>

namespace tavelu::configuration {
namespace {

// The digit counts only for variant 25. run(25, 3) packs to 25 + 3 * 256 = 793, while run(25, 0)
// packs to plain 25 and belongs to the 100% row. The variant is not the row's command_code:
// file.new is run(7) with code 1.
constexpr CommandAction run(std::uint8_t variant, std::uint8_t digit = 0) {
  CommandAction action;
  // The kind is not set because its default is already run_command. The code stays 0, so the upper
  // half of the packed word is empty.
  action.command = DesktopCommand{variant, digit, 0};
  return action;
}

// A command row named by its own code.
constexpr CommandAction ui(std::uint32_t code) {
  CommandAction action;
  // Every such row shares variant 32, so only the code tells them apart: ui(43) packs to 32 in the
  // low byte and 43 in bits 32-63. The rows write the same number again as their command_code, and
  // nothing ties the two together, so change both at once.
  action.command = DesktopCommand{DesktopCommand::kCodeVariant, 0, code};
  return action;
}

// The mode has meaning only for layer_pixels, which has four rows, one for each mode. The other
// gestures keep replace, which says nothing about them.
constexpr CommandAction hold(HoldGesture gesture, LayerPixelsMode mode = LayerPixelsMode::replace) {
  CommandAction action;
  // This must be set, because the default kind is run_command and the untouched command is variant
  // 0, the same value as run(0) in the brush tool row. For the same reason a reader has to test
  // the kind before it looks at the command.
  action.kind = CommandKind::hold;
  action.hold = gesture;
  action.mode = mode;
  return action;
}

constexpr CommandAction wheel(WheelAction what) {
  CommandAction action;
  // As with hold rows, the kind is what makes the row a wheel row. WheelAction::zoom is also the
  // default of the wheel field in every other row, so that field cannot be used to recognise one.
  action.kind = CommandKind::wheel;
  action.wheel = what;
  return action;
}

using H = HoldGesture;
using M = LayerPixelsMode;
using W = WheelAction;

// Rows 0-105 and 122-152 are command rows, 106-118 hold rows, 119-121 wheel rows.
constexpr std::array<CommandEntry, kBuiltinCommandCount> kCommands{{
    {ui(10131), "replay.open", "Time-lapse Replay", "View", "replay timelapse history event verify huifang", "", 10131},
    {ui(10130), "graph.open", "Node Editor…", "View", "", "", 10130},
    {ui(10122), "workspace.tabs_tools", "Group Color and Brush", "Workspace", "", "", 10122},
    {ui(10123), "workspace.tabs_layers", "Group Navigator and Layers", "Workspace", "", "", 10123},
    {ui(10120), "workspace.docking", "Toggle Docked Panels", "Workspace", "", "", 10120},
    {ui(10121), "workspace.docking_reset", "Reset Layout", "Workspace", "", "", 10121},
    {ui(10110), "workspace.colors", "Show Color Panel", "Workspace", "", "", 10110},
    {ui(10111), "workspace.brushes", "Show Brush Panel", "Workspace", "", "", 10111},
    {run(7), "file.new", "New Canvas", "File", "", "Ctrl+N", 1},
    {run(8), "file.open", "Open Artwork", "File", "", "Ctrl+O", 2},
    {ui(10144), "canvas.size_dialog", "Canvas Size…", "Canvas", "", "Ctrl+Alt+C", 10144},
    {ui(10145), "canvas.crop_dialog", "Crop Canvas…", "Canvas", "", "", 10145},
    {run(9), "file.save", "Save Project", "File", "", "Ctrl+S", 3},
    {run(10), "file.save_as", "Save As…", "File", "", "Ctrl+Shift+S", 7},
    {run(11), "file.export", "Export PNG", "File", "export daochu dc", "Ctrl+Alt+Shift+W", 4},
    {run(5), "edit.undo", "Undo", "Edit", "undo chexiao cx", "Ctrl+Z", 5},
    {run(6), "edit.redo", "Redo", "Edit", "", "Ctrl+Shift+Z", 6},
    {run(0), "tool.brush", "Brush Tool", "Tools", "", "B, Shift+B", 10},
    {run(1), "tool.eraser", "Eraser Tool", "Tools", "", "E, Shift+E", 11},
    {run(2), "tool.picker", "Eyedropper Tool", "Tools", "", "I, Shift+I", 12},
    {run(3), "tool.hand", "Hand Tool", "Tools", "", "H, Shift+H", 13},
    {run(4), "tool.zoom", "Zoom Tool", "Tools", "", "Z, Shift+Z", 14},
    {run(13), "view.fit", "Fit to Window", "View", "", "Ctrl+0, Ctrl+Num0", 40},
    {run(14), "view.actual", "Actual Pixels", "View", "", "Ctrl+1, Ctrl+Num1", 41},
    {run(15), "view.zoom_in", "Zoom In", "View", "", "Ctrl+Plus, Ctrl+Shift+Plus, Ctrl+NumPlus", 85},
    {run(16), "view.zoom_out", "Zoom Out", "View", "", "Ctrl+Minus, Ctrl+NumMinus", 86},
    {run(12), "layer.new", "New Layer", "Layers", "", "Ctrl+Shift+N, Ctrl+Alt+Shift+N", 42},
    {ui(10200), "group.create_selected", "Group Selected Layers", "Layers", "", "Ctrl+G", 10200},
    {ui(10201), "group.ungroup_parent", "Ungroup", "Layers", "", "Ctrl+Shift+G", 10201},
    {ui(10161), "clipboard.system_copy", "Copy", "Edit", "", "Ctrl+C", 10161},
    {ui(10162), "clipboard.system_copy_merged", "Copy Merged", "Edit", "", "Ctrl+Shift+C", 10162},
    {ui(10163), "clipboard.system_cut", "Cut", "Edit", "", "Ctrl+X", 10163},
    {ui(10164), "clipboard.system_paste", "Paste", "Edit", "", "Ctrl+V", 10164},
    {ui(10165), "clipboard.system_paste_in_place", "Paste in Place", "Edit", "", "Ctrl+Shift+V", 10165},
    {ui(10175), "toolbox.mode.move", "Move Tool", "Tools", "", "V", 10175},
    {ui(10176), "movement.left", "Nudge Left", "Move", "", "Left", 10176},
    {ui(10180), "movement.left.large", "Nudge Left by Large Step", "Move", "", "Shift+Left", 10180},
    {ui(10177), "movement.right", "Nudge Right", "Move", "", "Right", 10177},
    {ui(10181), "movement.right.large", "Nudge Right by Large Step", "Move", "", "Shift+Right", 10181},
    {ui(10178), "movement.up", "Nudge Up", "Move", "", "Up", 10178},
    {ui(10182), "movement.up.large", "Nudge Up by Large Step", "Move", "", "Shift+Up", 10182},
    {ui(10179), "movement.down", "Nudge Down", "Move", "", "Down", 10179},
    {ui(10183), "movement.down.large", "Nudge Down by Large Step", "Move", "", "Shift+Down", 10183},
    {ui(10174), "canvas.trim", "Trim Canvas…", "Canvas", "trim crop transparent border corner color", "", 10174},
    {ui(10185), "canvas.transform.repeat", "Repeat Last Transform", "Edit", "", "Ctrl+Shift+T", 10185},
    {ui(10186), "canvas.transform.repeat_copy", "Repeat Transform with Copy", "Edit", "", "Ctrl+Alt+Shift+T", 10186},
    {ui(10184), "canvas.transform.open", "Free Transform…", "Edit", "", "Ctrl+T", 10184},
    {ui(10173), "canvas.image_size", "Image Size…", "Image", "", "Ctrl+Alt+I", 10173},
    {ui(10166), "canvas.rotate_90_cw", "Rotate Canvas 90° Clockwise", "Image", "", "", 10166},
    {ui(10167), "canvas.rotate_90_ccw", "Rotate Canvas 90° Counterclockwise", "Image", "", "", 10167},
    {ui(10168), "canvas.rotate_180", "Rotate Canvas 180°", "Image", "", "", 10168},
    {ui(10169), "canvas.flip_horizontal", "Flip Canvas Horizontally", "Image", "", "", 10169},
    {ui(10170), "canvas.flip_vertical", "Flip Canvas Vertically", "Image", "", "", 10170},
    {ui(10171), "layer.rotate_90_cw", "Rotate Layer 90° Clockwise", "Layers", "", "", 10171},
    {ui(10172), "layer.rotate_90_ccw", "Rotate Layer 90° Counterclockwise", "Layers", "", "", 10172},
    {ui(10159), "layer.via_copy", "Layer via Copy", "Layers", "", "Ctrl+J", 10159},
    {ui(10160), "layer.via_cut", "Layer via Cut", "Layers", "", "Ctrl+Shift+J", 10160},
    {ui(10140), "layer.duplicate", "Duplicate Layer", "Layers", "", "", 10140},
    {ui(43), "layer.clear", "Clear Current Layer…", "Layers", "", "", 43},
    {ui(10187), "layer.merge", "Merge Selected Layers", "Layers", "", "Ctrl+E", 10187},
    {ui(10146), "layer.merge_down", "Merge Down", "Layers", "", "", 10146},
    {ui(10147), "layer.merge_visible", "Merge Visible", "Layers", "", "Ctrl+Shift+E", 10147},
    {ui(10148), "layer.flatten", "Flatten Image", "Layers", "", "", 10148},
    {ui(10149), "layer.stamp_visible", "Stamp Visible", "Layers", "", "Ctrl+Alt+Shift+E", 10149},
    {ui(10142), "layer.fill_foreground", "Fill with Foreground Color", "Layers", "", "Alt+Backspace", 10142},
    {ui(10150), "selection.all", "Select All", "Selection", "", "Ctrl+A", 10150},
    {ui(10154), "toolbox.mode.selection_rectangle", "Rectangle Selection", "Selection", "", "M", 10154},
    {ui(10155), "toolbox.mode.selection_ellipse", "Ellipse Selection", "Selection", "", "Shift+M", 10155},
    {ui(10156), "toolbox.mode.selection_lasso", "Lasso Selection", "Selection", "", "L", 10156},
    {ui(10157), "toolbox.mode.selection_polygon", "Polygon Selection", "Selection", "", "Shift+L", 10157},
    {ui(10158), "toolbox.mode.selection_wand", "Magic Wand", "Selection", "", "W", 10158},
    {ui(10151), "selection.deselect", "Deselect", "Selection", "", "Ctrl+D", 10151},
    {ui(10152), "selection.reselect", "Reselect", "Selection", "", "Ctrl+Shift+D", 10152},
    {ui(10153), "selection.invert", "Invert Selection", "Selection", "", "Ctrl+Shift+I", 10153},
    {ui(10143), "layer.fill_background", "Fill with Background Color", "Layers", "", "Ctrl+Backspace", 10143},
    {run(21), "brush.smaller", "Smaller Brush", "Brush", "", "[", 0},
    {run(22), "brush.larger", "Larger Brush", "Brush", "", "]", 0},
    {run(23), "brush.softer", "Softer Brush", "Brush", "", "Shift+[", 0},
    {run(24), "brush.harder", "Harder Brush", "Brush", "", "Shift+]", 0},
    {run(25, 0), "brush.opacity.0", "Opacity 100% / Key 0", "Brush", "", "0", 0},
    {run(25, 1), "brush.opacity.1", "Opacity 10% / Key 1", "Brush", "", "1", 0},
    {run(25, 2), "brush.opacity.2", "Opacity 20% / Key 2", "Brush", "", "2", 0},
    {run(25, 3), "brush.opacity.3", "Opacity 30% / Key 3", "Brush", "", "3", 0},
    {run(25, 4), "brush.opacity.4", "Opacity 40% / Key 4", "Brush", "", "4", 0},
    {run(25, 5), "brush.opacity.5", "Opacity 50% / Key 5", "Brush", "", "5", 0},
    {run(25, 6), "brush.opacity.6", "Opacity 60% / Key 6", "Brush", "", "6", 0},
    {run(25, 7), "brush.opacity.7", "Opacity 70% / Key 7", "Brush", "", "7", 0},
    {run(25, 8), "brush.opacity.8", "Opacity 80% / Key 8", "Brush", "", "8", 0},
    {run(25, 9), "brush.opacity.9", "Opacity 90% / Key 9", "Brush", "", "9", 0},
    {run(26), "color.default", "Default Colors", "Color", "", "D", 0},
    {run(27), "color.swap", "Swap Colors", "Color", "", "X", 0},
    {ui(30), "color.dialog", "Choose Color…", "Color", "", "", 30},
    {run(17), "workspace.preferences", "Appearance and Spacing…", "Workspace", "", "Ctrl+Comma, Ctrl+K", 50},
    {run(19), "workspace.panels", "Toggle Panels", "Workspace", "", "Tab", 69},
    {run(20), "workspace.layers", "Toggle Layers Panel", "Workspace", "", "Shift+Tab", 61},
    {ui(60), "workspace.tools", "Toggle Brush Panel", "Workspace", "", "", 60},
    {ui(62), "workspace.swap", "Mirror Layout", "Workspace", "", "", 62},
    {ui(67), "workspace.reset", "Reset Workspace", "Workspace", "", "", 67},
    {ui(68), "workspace.reload", "Reload UI and Shortcuts", "Workspace", "", "", 68},
    {ui(79), "workspace.path", "Show Workspace Location", "Workspace", "", "", 79},
    {run(28), "commands.open", "Open Command Palette", "Commands", "", "Ctrl+Shift+P", 95},
    {run(18), "keybindings.edit", "Configure Shortcuts", "Commands", "", "Ctrl+Alt+Shift+K", 93},
    {ui(98), "keybindings.path", "Show settings.json Location", "Commands", "", "", 98},
    {run(29), "keybindings.reload", "Reload Shortcuts", "Commands", "", "", 96},
    {run(30), "keybindings.reset", "Reset All Shortcuts", "Commands", "", "", 97},
    {run(31), "input.cancel", "Cancel Current Input", "Input", "", "Escape", 0},
    {hold(H::pan), "hold.pan", "Temporary Hand (Hold)", "Gestures", "", "Space", 0},
    {hold(H::pick), "hold.pick", "Temporary Eyedropper (Hold)", "Gestures", "", "Alt", 0},
    {hold(H::erase), "hold.erase", "Temporary Eraser (Hold)", "Gestures", "", "Backtick", 0},
    {hold(H::layer_pixels, M::replace), "hold.layer_pixels.replace", "Select Painted Pixels from Thumbnail", "Gestures", "", "Ctrl", 0},
    {hold(H::layer_pixels, M::add), "hold.layer_pixels.add", "Add Thumbnail Pixels to Selection", "Gestures", "", "Ctrl+Shift", 0},
    {hold(H::layer_pixels, M::subtract), "hold.layer_pixels.subtract", "Subtract Thumbnail Pixels from Selection", "Gestures", "", "Ctrl+Alt", 0},
    {hold(H::layer_pixels, M::intersect), "hold.layer_pixels.intersect", "Intersect Selection with Thumbnail Pixels", "Gestures", "", "Ctrl+Alt+Shift", 0},
    {hold(H::brush_adjust), "hold.brush_adjust", "Adjust Brush With Pen or Left Drag", "Gestures", "", "Ctrl+Alt", 0},
    {hold(H::brush_adjust_secondary), "hold.brush_adjust_secondary", "Adjust Brush With Right Drag", "Gestures", "", "Alt", 0},
    {hold(H::straight_stroke), "hold.straight_stroke", "Straight Stroke (Hold)", "Gestures", "", "Shift", 0},
    {hold(H::zoom), "hold.zoom", "Temporary Zoom In (Hold)", "Gestures", "", "Ctrl+Space", 0},
    {hold(H::zoom_out), "hold.zoom_out", "Temporary Zoom Out (Hold)", "Gestures", "", "Ctrl+Alt+Space", 0},
    {hold(H::tool_zoom_out), "hold.tool_zoom_out", "Zoom Tool: Temporary Zoom Out", "Gestures", "", "Alt", 0},
    {wheel(W::zoom), "wheel.zoom", "Scroll to Zoom", "Gestures", "", "Alt+Wheel", 0},
    {wheel(W::horizontal), "wheel.horizontal", "Scroll to Pan Horizontally", "Gestures", "", "Shift+Wheel", 0},
    {wheel(W::vertical), "wheel.vertical", "Scroll to Pan Vertically", "Gestures", "", "Wheel", 0},
    {ui(63), "theme.light", "Light Theme", "Appearance Settings", "", "", 63},
    {ui(64), "theme.warm", "Warm Theme", "Appearance Settings", "", "", 64},
    {ui(65), "theme.dark", "Graphite Theme", "Appearance Settings", "", "", 65},
    {ui(66), "theme.accent", "Accent Color…", "Appearance Settings", "", "", 66},
    {ui(51), "pressure.size", "Pressure Controls Size", "Brush", "", "", 51},
    {ui(52), "pressure.opacity", "Pressure Controls Opacity", "Brush", "", "", 52},
    {ui(53), "pressure.curve", "Pressure Curve", "Brush", "", "", 53},
    {ui(72), "pressure.soft", "Soft Pressure", "Brush", "", "", 72},
    {ui(73), "pressure.linear", "Linear Pressure", "Brush", "", "", 73},
    {ui(74), "pressure.firm", "Firm Pressure", "Brush", "", "", 74},
    {ui(75), "stabilizer.off", "Stabilizer Off", "Brush", "", "", 75},
    {ui(76), "stabilizer.light", "Light Stabilizer", "Brush", "", "", 76},
    {ui(77), "stabilizer.medium", "Medium Stabilizer", "Brush", "", "", 77},
    {ui(78), "stabilizer.strong", "Strong Stabilizer", "Brush", "", "", 78},
    {ui(820), "preset.pencil", "Pencil Preset", "Brush", "", "", 820},
    {ui(821), "preset.ink", "Ink Preset", "Brush", "", "", 821},
    {ui(822), "preset.brush", "Brush Preset", "Brush", "", "", 822},
    {ui(823), "preset.soft", "Soft Brush Preset", "Brush", "", "", 823},
    {ui(824), "preset.marker", "Marker Preset", "Brush", "", "", 824},
    {ui(825), "preset.eraser", "Eraser Preset", "Brush", "", "", 825},
    {ui(840), "size.1", "Brush Diameter 1 px", "Brush", "", "", 840},
    {ui(841), "size.2", "Brush Diameter 2 px", "Brush", "", "", 841},
    {ui(842), "size.3", "Brush Diameter 3 px", "Brush", "", "", 842},
    {ui(843), "size.5", "Brush Diameter 5 px", "Brush", "", "", 843},
    {ui(844), "size.8", "Brush Diameter 8 px", "Brush", "", "", 844},
    {ui(845), "size.12", "Brush Diameter 12 px", "Brush", "", "", 845},
    {ui(846), "size.20", "Brush Diameter 20 px", "Brush", "", "", 846},
    {ui(847), "size.35", "Brush Diameter 35 px", "Brush", "", "", 847},
    {ui(848), "size.60", "Brush Diameter 60 px", "Brush", "", "", 848},
    {ui(849), "size.100", "Brush Diameter 100 px", "Brush", "", "", 849},
    {ui(46), "canvas.size_preset", "Canvas Size Presets", "Canvas", "", "", 46},
}};

// Ties an id to its row, since sorting moves the ids away from their table positions. The view
// points into a string literal of the table, so copying and swapping entries while sorting leaves
// it valid.
struct IndexedId {
  std::string_view id;
  std::size_t index;
};

// The ids in byte order, for lookup.
const std::array<IndexedId, kBuiltinCommandCount>& sorted_ids() {
  // A function-local static is initialised once, on the first call, even when several threads
  // arrive together. It depends only on the constexpr table, so it can be used during the start-up
  // of other globals too.
  static const auto ids = [] {
    std::array<IndexedId, kBuiltinCommandCount> sorted{};
    // The position has to be recorded before the sort: file.new enters as {"file.new", 8} and
    // still carries 8 wherever it ends up.
    for (std::size_t i = 0; i < kBuiltinCommandCount; ++i) sorted[i] = {kCommands[i].id, i};
    // The order is by byte value with a prefix first, so "movement.left" comes before
    // "movement.left.large". The search in builtin_command_index must compare in the same way or
    // it would miss entries. Ids have to be unique: std::sort does not keep equal elements in
    // their table order, so a repeated id could resolve to either row.
    std::sort(sorted.begin(), sorted.end(), [](const IndexedId& a, const IndexedId& b) { return a.id < b.id; });
    return sorted;
  }();
  // The array has static storage, so the reference stays valid after the call.
  return ids;
}

// A default shortcut for an action id outside the built-in table. None of the ids listed below is
// also a row id in kCommands, and none of their shortcuts is a default there.
struct CatalogDefault {
  std::string_view action_id;
  std::string_view shortcuts;
};
// The size is deduced, so an entry can be added without changing a count. The order matters only
// for a repeated id, where the first entry wins.
constexpr CatalogDefault kCatalogDefaults[] = {
    {"layer.find", "Ctrl+F"},
    {"layer.rename.focus", "F2"},
    {"canvas.liquify.open", "Ctrl+Shift+X"},
    {"view.selection_edges", "Ctrl+H"},
    {"view.selection_overlay", "Q"},
};

}  // namespace

// The kind and the gesture are not checked: a pan, wheel or command row also answers "replace",
// from the default of its mode field. The views refer to literals and outlive the action.
std::string_view CommandAction::mode_name() const {
  // There is no default label, so a compiler that warns about unhandled enumerators can point here
  // when a mode is added.
  switch (mode) {
    case LayerPixelsMode::replace: return "replace";
    case LayerPixelsMode::add: return "add";
    case LayerPixelsMode::subtract: return "subtract";
    case LayerPixelsMode::intersect: return "intersect";
  }
  // Reached only when the mode holds a number outside the four enumerators, for instance after a
  // cast. Without it the function would end with no return value, which is undefined behaviour.
  return "replace";
}

// The extent is part of the type, so adding a row means raising kBuiltinCommandCount. Too many
// rows for the count do not compile, but too few do, and leave blank rows at the end whose empty
// ids would enter the lookup. Shortcut text does not identify a row here: "Alt" is the default of
// three hold rows.
std::span<const CommandEntry, kBuiltinCommandCount> command_table() { return kCommands; }

// Matches the whole id, byte for byte, so "File.New" finds nothing. A binary search over 153
// sorted ids takes about eight comparisons.
std::optional<std::size_t> builtin_command_index(std::string_view id) {
  const auto& ids = sorted_ids();
  auto it = std::lower_bound(ids.begin(), ids.end(), id,
                             [](const IndexedId& entry, std::string_view wanted) { return entry.id < wanted; });
  // lower_bound gives the first id not below the wanted one, which need not be equal:
  // "layer.merge_d" lands on "layer.merge_down" and must be refused. The end test comes first
  // because an id after the last entry leaves nothing to dereference.
  if (it == ids.end() || it->id != id) return std::nullopt;
  // The stored table index is returned, not the place in the sorted array, which would name an
  // unrelated row.
  return it->index;
}

// The code depends on nothing but the bytes of the id, so it is the same in every run and changes
// when the id is renamed. For "a", 0x811C9DC5 xor 0x61 is 0x811C9DA4, and the multiplication wraps
// to 0xE40C292C. An empty id skips the loop and gives the starting value.
std::uint32_t plugin_command_code(std::string_view id) {
  std::uint32_t hash = 2166136261u;
  for (char c : id) {
    // Where plain char is signed, a byte such as 0xE4 would widen to 0xFFFFFFE4 and flip the upper
    // 24 bits as well. The cast keeps codes of non-ASCII ids equal on all platforms.
    hash ^= static_cast<unsigned char>(c);
    // Unsigned overflow wraps modulo 2^32, which the hash relies on. The xor has to come before
    // the multiplication, as the other order gives different codes.
    hash *= 16777619u;
  }
  // Built-in codes in the table go no higher than 10201, so setting the top bit keeps catalog
  // codes, which start at 2147483648, apart from them.
  return hash | 0x80000000u;
}

std::string_view default_shortcut_for(std::string_view action_id) {
  for (const CatalogDefault& entry : kCatalogDefaults)
    if (entry.action_id == action_id) return entry.shortcuts;
  // An unlisted action is an ordinary case and not an error, so the caller gets an empty text.
  return {};
}

}  // namespace tavelu::configuration
