// Broken settings texts and the one message each must give.
#include "configuration/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace tavelu::configuration {
namespace {

// The text is an owned string because many cases are assembled at run time, one of them over a
// megabyte long. The message is compared in full, so rewording an error or reordering the names it
// lists breaks the case.
struct Case {
  const char* name;
  std::string text;
  std::string message;
};

// The fatal assertion leaves only this helper, not the calling test, so the loops go on to the
// next case and the name tells which one failed. It also keeps error() from being read on a
// successful result.
void expect_refused(const Case& c) {
  auto settings = parse_settings_json(c.text, "settings.json");
  ASSERT_FALSE(settings) << c.name;
  EXPECT_EQ(settings.error(), c.message) << c.name;
}

// Wraps one section as the whole document: with("ui", "null") gives {"ui":null}. Nothing is
// escaped, so the section must already be JSON text. There is no version member, and the cases
// rely on its absence not being an error of its own.
std::string with(const char* key, const std::string& section) { return std::string("{\"") + key + "\":" + section + "}"; }

// A complete parameter set, since a preset lacking a member is refused. The layout matters as
// well: BrushPresets cuts off the first 11 characters, {"radius":6, to put in another radius, and
// cuts off the closing brace to append a member.
const std::string kParameters =
    R"({"radius":6,"opacity":1,"hardness":0.85,"stabilizer":0.35,"pressure_size":true,"pressure_opacity":false,)"
    R"("pressure_gamma":1,"minimum_radius":0.08,"spacing":0.11,"minimum_opacity":0,"flow":1,"opacity_mode":"dab"})";

// The id goes in as bare number text, which lets a case pass values beyond 32 bits. Name and owner
// are placed inside quotes.
std::string preset(const std::string& id, const std::string& parameters = kParameters, const char* name = "Ink",
                   const char* owner = "painting") {
  return R"({"id":)" + id + R"(,"name":")" + name + R"(","owner":")" + owner +
         R"(","tool_id":"brush","parameters":)" + parameters + "}";
}

// With next_id at 10, presets with ids 1 to 9 are in range, so a case using them fails only for
// the reason it names. Version and next_id are bare number text, like the preset id.
std::string library(const std::string& items, const char* next_id = "10", const char* version = "1") {
  return with("brush_presets", std::string(R"({"version":)") + version + R"(,"next_id":)" + next_id +
                                   R"(,"items":[)" + items + "]}");
}

// Here the id is a quoted string. Anything in rest lands after the last member, so it has to bring
// its own leading comma.
std::string canvas_preset(const std::string& id, const std::string& rest = "") {
  return R"({"id":")" + id + R"(","name":"N","width":100,"height":100,"resolution_ppi":72,"background":"transparent")" +
         rest + "}";
}

// The default names preset "a", which matches canvas_preset("a"). Cases whose only preset has a
// malformed id still report the id, so presets are checked before the default is looked up among
// them.
std::string canvas(const std::string& presets, const char* default_preset = "a") {
  return with("new_canvas", std::string(R"({"default_preset":")") + default_preset + R"(","presets":[)" + presets + "]}");
}

// Faults that concern the document as a whole: the type of its root, its version, its syntax and
// its size. The version must be the integer 1; neither 1.0 nor the text "1" will do.
TEST(SettingsFaults, WholeFile) {
  // In the third line of the syntax case, two spaces and "b": fill columns 1 to 6, a space is
  // column 7 and tru takes 8 to 10, so the error falls on the brace in column 11. The oversized
  // text is 2 + 1048575 = 1048577 bytes of valid JSON, one more than 1048576, so only its length
  // can be at fault.
  const Case cases[] = {
      {"array root", "[]", "settings.json must contain a root object"},
      {"null root", "null", "settings.json must contain a root object"},
      {"version 1.0", R"({"version": 1.0})", "Unsupported settings.json version"},
      {"version text", R"({"version": "1"})", "Unsupported settings.json version"},
      {"version 2", R"({"version": 2})", "Unsupported settings.json version"},
      // Positions from the reference reader.
      {"syntax error on line 3", "{\"a\":1,\n\n  \"b\": tru}", "expected ident at line 3 column 11"},
      {"byte-order mark after white space", " \xEF\xBB\xBF{}", "expected value at line 1 column 2"},
      {"one byte over the limit", std::string("{}") + std::string(1048575, ' '), "settings.json exceeds 1 MB"},
      {"first broken section wins", R"({"movement":{"step":0},"ui":{"theme":"x"}})",
       "ui.theme must be graphite, light or warm"},
  };
  // In the last case movement comes first in the text, yet the ui message is expected: sections
  // are checked in a fixed order, not in the order they are written.
  for (const Case& c : cases) expect_refused(c);
}

// Covers single values out of range and rules that tie several values together. Members left out
// keep their defaults, which is why font_size 22 alone fails: it is within 11 to 22, but the
// controls are then too low for it. Tool lists give the same message for a malformed id as for too
// many ids.
TEST(SettingsFaults, Interface) {
  // For the tab case, font 19 needs a tab of at least 29, and 28 is one short. The value 1e39 is
  // beyond the largest 32-bit float, about 3.4e38, and must end in the range message instead of a
  // type error. The unknown-key case spells out the complete field list, so adding or moving a ui
  // field changes its text.
  const Case cases[] = {
      {"null section", with("ui", "null"), "invalid type: null, expected struct Appearance"},
      {"font too large for the controls", with("ui", R"({"font_size":22})"),
       "Controls, tabs and toolbars must fit the font and vertical padding"},
      {"tab below font + 10", with("ui", R"({"tab_height":28,"font_size":19,"control_height":27})"),
       "Controls, tabs and toolbars must fit the font and vertical padding"},
      {"number as text", with("ui", R"({"font_size":"13"})"), "invalid type: string \"13\", expected f32"},
      {"opacity below range", with("ui", R"({"surface_opacity":0.3})"), "ui.surface_opacity must be between 0.35 and 1"},
      {"negative corner", with("ui", R"({"corner_radius":-0.5})"), "ui.corner_radius must be between 0 and 12"},
      {"too large for a float", with("ui", R"({"font_size":1e39})"), "ui.font_size must be between 11 and 22"},
      {"canvas margin", with("ui", R"({"canvas_margin":97})"), "ui.canvas_margin must be between 8 and 96"},
      {"section below item spacing", with("ui", R"({"section_spacing":8,"item_spacing":10})"),
       "Section spacing cannot be smaller than item spacing"},
      {"theme is compared exactly", with("ui", R"({"theme":"Graphite"})"), "ui.theme must be graphite, light or warm"},
      {"five-digit accent", with("ui", R"({"accent":"#B8A2E"})"), "ui.accent requires a #RRGGBB color"},
      {"accent without #", with("ui", R"({"accent":"B8A2E4"})"), "ui.accent requires a #RRGGBB color"},
      {"upper-case tool id", with("ui", R"({"tool_order":["Brush"]})"), "ui.tool_order must list at most 64 tool IDs"},
      {"empty hidden tool id", with("ui", R"({"hidden_tools":[""]})"), "ui.hidden_tools must list at most 64 tool IDs"},
      {"unknown language", with("ui", R"({"language":"de"})"),
       "unknown variant `de`, expected one of `en`, `zh-CN`, `ja`, `ko`"},
      {"key with a capital", with("ui", R"({"Theme":"light"})"),
       "unknown field `Theme`, expected one of `language`, `theme`, `window_blur`, `surface_opacity`, `font_size`, "
       "`small_font_size`, `item_spacing`, `section_spacing`, `panel_padding`, `outer_padding`, `control_height`, "
       "`title_height`, `toolbar_height`, `tab_height`, `corner_radius`, `icon_size`, `left_panel_width`, "
       "`toolbox_width`, `toolbox_height`, `right_panel_width`, `canvas_margin`, `accent`, `tool_order`, "
       "`hidden_tools`, `remember_brush_eraser`, `eyedropper_preview`"},
      {"list of numbers", with("ui", R"({"tool_order":[1]})"), "invalid type: integer `1`, expected a string"},
  };
  for (const Case& c : cases) expect_refused(c);
  // The language reader is also called directly and must give the same message as the full
  // settings path. The accepted spelling has a hyphen and a capital region, zh-CN.
  ASSERT_FALSE(read_ui_language("de"));
  EXPECT_EQ(read_ui_language("de").error(), "unknown variant `de`, expected one of `en`, `zh-CN`, `ja`, `ko`");
  EXPECT_EQ(read_ui_language("zh-CN").value(), Language::zh_cn);

  // Builds the distinct, well-formed ids t0 to t64, 65 in number, so the limit of 64 is the only
  // rule broken. The comma goes before each id but the first.
  std::string tools;
  for (int i = 0; i < 65; ++i) tools += std::string(i ? "," : "") + "\"t" + std::to_string(i) + "\"";
  expect_refused({"65 tool ids", with("ui", R"({"tool_order":[)" + tools + "]}"),
                  "ui.tool_order must list at most 64 tool IDs"});
}

// Two kinds of message meet here. Type and range faults carry the prefix "painting:
// invalid_arguments:" and a path such as args.variation.seed, while unknown keys, curves and tip
// bitmaps have wording of their own.
TEST(SettingsFaults, Painting) {
  // A whole-number member is checked for type before range: texture_scale 2.5 "requires integer",
  // 9 "is out of range". A curve must have no points or three, so [10,50] fails on its length,
  // while [20,60,40] has the right length and fails on the drop from 60 to 40. A radius belongs to
  // brush presets and is an unknown field in this section.
  const Case cases[] = {
      {"null section", with("painting", "null"), "painting: invalid_arguments: args requires object"},
      {"a brush size", with("painting", R"({"radius":3})"),
       "unknown field `radius`, expected one of `tip_shape`, `tip_roundness`, `tip_angle`, `tip_bitmap`, `texture`, "
       "`texture_scale`, `texture_depth`, `variation`, `adaptive_stabilizer`, `symmetry`, `symmetry_x`, `symmetry_y`, "
       "`flow`, `opacity_mode`, `spacing`, `minimum_opacity`, `stabilizer`, `pressure_size`, `pressure_opacity`, "
       "`pressure_gamma`, `pressure_curve`, `minimum_radius`"},
      {"fractional texture scale", with("painting", R"({"texture_scale":2.5})"),
       "painting: invalid_arguments: args.texture_scale requires integer"},
      {"texture scale above 8", with("painting", R"({"texture_scale":9})"),
       "painting: invalid_arguments: args.texture_scale is out of range"},
      {"spacing above 2", with("painting", R"({"spacing":2.5})"), "painting: invalid_arguments: args.spacing is out of range"},
      {"enumeration word", with("painting", R"({"opacity_mode":"Stroke"})"),
       "painting: invalid_arguments: args.opacity_mode is not an allowed value"},
      {"unknown variation key", with("painting", R"({"variation":{"jitter":1}})"),
       "painting: invalid_arguments: args.variation has unknown field: jitter"},
      {"fractional seed", with("painting", R"({"variation":{"seed":1.5}})"),
       "painting: invalid_arguments: args.variation.seed requires integer"},
      {"decreasing curve", with("painting", R"({"pressure_curve":[20,60,40]})"), "Pressure points must not decrease"},
      {"two curve points", with("painting", R"({"pressure_curve":[10,50]})"),
       "invalid length 2, expected an empty array or three nondecreasing pressure percentages from 0 to 100"},
      {"bad tip bitmap", with("painting", R"({"tip_bitmap":"abc"})"),
       "Tip bitmap requires a nonblank 64 × 64 A8 image in canonical Base64"},
  };
  for (const Case& c : cases) expect_refused(c);

  // 4096 bytes in canonical Base64 end in "AA=="; the low bits of the last
  // group's second character must be zero.
  const std::string blank = std::string(5460, 'A') + "AA==";
  // Both texts have the right length: 5460 characters hold 4095 bytes and the last group holds one
  // more, 5464 characters in all. This one starts with "AQ", which makes the first byte 1, so the
  // image is not blank and only the ending can be refused: the B leaves a nonzero bit below the
  // last byte.
  const std::string loose_padding = std::string("AQ") + std::string(5458, 'A') + "AB==";
  // The blank image and the loose ending share one message, so the case name alone does not say
  // which of the two failed; the order is blank first.
  for (const std::string& bitmap : {blank, loose_padding})
    expect_refused({"tip bitmap", with("painting", R"({"tip_bitmap":")" + bitmap + "\"}"),
                    "Tip bitmap requires a nonblank 64 × 64 A8 image in canonical Base64"});
}

// The cases also fix which check speaks first. The items array is looked for before anything else,
// then its length, then the members of the section, and only afterwards the presets one by one.
TEST(SettingsFaults, BrushPresets) {
  std::string many;
  // 129 nulls, none of them a valid preset. Expecting the count message shows that the limit of
  // 128 is applied before any item is read.
  for (int i = 0; i < 129; ++i) many += std::string(i ? "," : "") + "null";
  // An allocator value of 4294967296 is allowed, one more is not, so the highest usable id is
  // 4294967295. The "id 2^32" case sets next_id to that same limit and still expects the 32-bit
  // message, which means an id's own range is tested before its place below next_id. In the radius
  // case, substr(11) resumes at the comma before opacity, so the other members stay complete.
  const Case cases[] = {
      {"array", with("brush_presets", "[]"), "Brush presets require an items array"},
      {"no items", with("brush_presets", R"({"version":1,"next_id":1})"), "Brush presets require an items array"},
      {"items as an object", with("brush_presets", R"({"items":{}})"), "Brush presets require an items array"},
      {"129 malformed items", with("brush_presets", R"({"items":[)" + many + "]}"), "Brush preset count exceeds 128"},
      {"extra member", with("brush_presets", R"({"version":1,"next_id":1,"items":[],"extra":1})"),
       "unknown field `extra`, expected one of `version`, `next_id`, `items`"},
      {"missing member", with("brush_presets", R"({"version":1,"items":[]})"), "missing field `next_id`"},
      {"version 2", library("", "1", "2"), "Unsupported brush preset library version, count or allocator"},
      {"next_id 0", library("", "0"), "Unsupported brush preset library version, count or allocator"},
      {"next_id above 2^32", library("", "4294967297"), "Unsupported brush preset library version, count or allocator"},
      {"ids out of order", library(preset("3") + "," + preset("2")),
       "Brush preset IDs must be sorted, unique and below next_id"},
      {"repeated id", library(preset("2") + "," + preset("2")), "Brush preset IDs must be sorted, unique and below next_id"},
      {"id at next_id", library(preset("10")), "Brush preset IDs must be sorted, unique and below next_id"},
      {"id 0", library(preset("0")), "Brush preset IDs must be positive 32-bit identities"},
      {"id 2^32", library(preset("4294967296"), "4294967296"), "Brush preset IDs must be positive 32-bit identities"},
      {"blank name", library(preset("1", kParameters, "   ")),
       "Brush preset names require 1 to 512 UTF-8 bytes without controls"},
      {"owner with a capital", library(preset("1", kParameters, "Ink", "Painting")),
       "Brush preset owner and tool_id must be exact bounded contribution identifiers"},
      {"parameters without flow", library(preset("1", R"({"radius":6})")),
       "Preset parameters require every scalar/dynamics field and no color or unknown fields"},
      {"parameters with a colour",
       library(preset("1", kParameters.substr(0, kParameters.size() - 1) + R"(,"color":"#000000"})")),
       "Preset parameters require every scalar/dynamics field and no color or unknown fields"},
      {"parameters as an array", library(preset("1", "[]")), "Preset parameters must be a complete object"},
      {"radius below range", library(preset("1", R"({"radius":0.4)" + kParameters.substr(11))),
       "invalid_arguments: args.radius is out of range"},
      {"item as an array", library("[]"), "invalid type: sequence, expected struct UserPreset"},
  };
  // Sorted, unique and below next_id is one rule with one message, which is why three different
  // cases expect the same text.
  for (const Case& c : cases) expect_refused(c);
}

// Reading faults in selection and movement are prefixed with the section name; those in plugins
// are not, and neither is the message about movement steps out of range.
TEST(SettingsFaults, PluginsSelectionMovement) {
  // Tolerance is an unsigned byte, so 256 is the first value too large. Steps are read as unsigned
  // integers before their range is tested: -1 and 2.5 fail on type, 0 and 4097 on range. Even 2.0
  // is refused, because a number written with a decimal point counts as floating point whatever
  // its value.
  const Case cases[] = {
      {"repeated plugin", with("plugins", R"({"disabled":["a","a"]})"),
       "plugins.disabled contains invalid or duplicate plugin IDs"},
      {"plugin id with a capital", with("plugins", R"({"disabled":["Bad"]})"),
       "plugins.disabled contains invalid or duplicate plugin IDs"},
      {"plugins key", with("plugins", R"({"enabled":[]})"), "unknown field `enabled`, expected `disabled`"},
      {"plugins list as text", with("plugins", R"({"disabled":"a"})"), "invalid type: string \"a\", expected a sequence"},
      {"plugins null", with("plugins", "null"), "invalid type: null, expected struct PluginPreferences"},
      {"selection null", with("selection", "null"), "selection: invalid type: null, expected struct SelectionSampling"},
      {"tolerance 256", with("selection", R"({"tolerance":256})"), "selection: invalid value: integer `256`, expected u8"},
      {"contiguous as a number", with("selection", R"({"contiguous":1})"),
       "selection: invalid type: integer `1`, expected a boolean"},
      {"selection key", with("selection", R"({"Tolerance":1})"),
       "selection: unknown field `Tolerance`, expected one of `tolerance`, `contiguous`, `sample_merged`"},
      {"step 0", with("movement", R"({"step":0})"), "Movement steps must be between 1 and 4096 pixels"},
      {"step 4097", with("movement", R"({"step":4097})"), "Movement steps must be between 1 and 4096 pixels"},
      {"large step 0", with("movement", R"({"large_step":0})"), "Movement steps must be between 1 and 4096 pixels"},
      {"fractional step", with("movement", R"({"step":2.5})"), "movement: invalid type: floating point `2.5`, expected u32"},
      {"whole float step", with("movement", R"({"step":2.0})"), "movement: invalid type: floating point `2.0`, expected u32"},
      {"negative step", with("movement", R"({"step":-1})"), "movement: invalid value: integer `-1`, expected u32"},
      {"unknown target", with("movement", R"({"target":"mask"})"),
       "movement: unknown variant `mask`, expected one of `auto`, `layer`, `selection`, `selection_mask`"},
  };
  // The two step members have the same limits and the same message, so the text does not tell step
  // from large_step.
  for (const Case& c : cases) expect_refused(c);
}

// Checks the limits on the preset list, on each preset's members and on the default that must
// point into the list.
TEST(SettingsFaults, NewCanvas) {
  std::string presets;
  // Ids p0 to p32 are distinct and valid, and the case passes p0 as the default, so 33 presets
  // break only the limit of 32.
  for (int i = 0; i < 33; ++i) presets += std::string(i ? "," : "") + canvas_preset(std::string("p") + std::to_string(i));
  // Supplying presets without default_preset keeps the built-in default, which the own list then
  // lacks. In the tab case the raw string holds a backslash and a t, so the control character
  // appears only once the JSON is decoded. Name limits count bytes, not characters, and a name of
  // spaces alone is as bad as an empty one. Background words are compared exactly, so a capital T
  // is refused.
  const Case cases[] = {
      {"array section", with("new_canvas", "[]"), "new_canvas: invalid type: sequence, expected struct NewCanvasPreferences"},
      {"no presets", canvas(""), "new_canvas.presets must contain between 1 and 32 presets"},
      {"33 presets", canvas(presets, "p0"), "new_canvas.presets must contain between 1 and 32 presets"},
      {"default not among own presets", with("new_canvas", "{\"presets\":[" + canvas_preset("a") + "]}"),
       "new_canvas.default_preset must identify an existing preset"},
      {"capital in id", canvas(canvas_preset("A4")), "new_canvas preset IDs must be valid identifiers"},
      {"empty id", canvas(canvas_preset("")), "new_canvas preset IDs must be valid identifiers"},
      {"97-byte id", canvas(canvas_preset(std::string(97, 'a'))), "new_canvas preset IDs must be valid identifiers"},
      {"blank name", canvas(R"({"id":"a","name":"   ","width":1,"height":1,"resolution_ppi":1,"background":"transparent"})"),
       "new_canvas preset names must contain 1 to 128 bytes without controls"},
      {"tab in name", canvas(R"({"id":"a","name":"a\tb","width":1,"height":1,"resolution_ppi":1,"background":"transparent"})"),
       "new_canvas preset names must contain 1 to 128 bytes without controls"},
      {"129-byte name",
       canvas(R"({"id":"a","name":")" + std::string(129, 'n') +
              R"(","width":1,"height":1,"resolution_ppi":1,"background":"transparent"})"),
       "new_canvas preset names must contain 1 to 128 bytes without controls"},
      {"width 0", canvas(R"({"id":"a","name":"N","width":0,"height":1,"resolution_ppi":1,"background":"transparent"})"),
       "new_canvas preset dimensions must be between 1 and 4096 pixels"},
      {"height 4097", canvas(R"({"id":"a","name":"N","width":1,"height":4097,"resolution_ppi":1,"background":"transparent"})"),
       "new_canvas preset dimensions must be between 1 and 4096 pixels"},
      {"resolution 2401", canvas(R"({"id":"a","name":"N","width":1,"height":1,"resolution_ppi":2401,"background":"transparent"})"),
       "new_canvas preset resolution must be between 1 and 2400 PPI"},
      {"short colour", canvas(R"({"id":"a","name":"N","width":1,"height":1,"resolution_ppi":1,"background":"#fff"})"),
       "Background must be transparent or #RRGGBB"},
      {"capital Transparent", canvas(R"({"id":"a","name":"N","width":1,"height":1,"resolution_ppi":1,"background":"Transparent"})"),
       "Background must be transparent or #RRGGBB"},
      {"duplicate ids", canvas(canvas_preset("a") + "," + canvas_preset("a")), "new_canvas.presets contains duplicate IDs"},
      // The second preset's dimensions fail before its id is compared.
      {"duplicate id with bad size",
       canvas(canvas_preset("a") + R"(,{"id":"a","name":"N","width":0,"height":1,"resolution_ppi":1,"background":"transparent"})"),
       "new_canvas preset dimensions must be between 1 and 4096 pixels"},
      {"extra member", canvas(canvas_preset("a", R"(,"note":"x")")),
       "new_canvas: unknown field `note`, expected one of `id`, `name`, `width`, `height`, `resolution_ppi`, `background`"},
      {"width 1.0", canvas(R"({"id":"a","name":"N","width":1.0,"height":1,"resolution_ppi":1,"background":"transparent"})"),
       "new_canvas: invalid type: floating point `1.0`, expected u64"},
      {"missing member", canvas(R"({"id":"a","name":"N","width":1,"height":1,"resolution_ppi":1})"),
       "new_canvas: missing field `background`"},
  };
  // Wrong types and unknown or missing members carry the "new_canvas: " prefix, while broken
  // limits name the member inside the sentence. A change to either style shows up here.
  for (const Case& c : cases) expect_refused(c);
}

// Bindings are laid over the default keymap and the result is checked as a whole. That is why
// giving file.open Ctrl+S alone already conflicts: file.save still holds it by default.
TEST(SettingsFaults, Keybindings) {
  // A string is one shortcut and an array is a list. "Ctrl+S, Ctrl+Shift+S" is split at the plus
  // signs, and the second piece, "S, Ctrl", is the first that is no key. B and b count as the same
  // key. In the positions, the prefix up to the binding is 27 bytes, so the value starts at byte
  // 28: null fails there, and 1.5 fails at its dot, byte 29.
  const Case cases[] = {
      {"bad shortcut text", with("keybindings", R"({"file.save":"Ctrl+Foo"})"), "Unknown Key: Foo"},
      {"one string is one shortcut", with("keybindings", R"({"file.save":"Ctrl+S, Ctrl+Shift+S"})"),
       "Unknown Key: S, Ctrl"},
      {"Alt+F4", with("keybindings", R"({"file.save":"Alt+F4"})"), "Alt+F4 Is Reserved by the Window Manager"},
      {"binding taken by another command", with("keybindings", R"({"file.open":"Ctrl+S"})"),
       "Ctrl+S Conflicts between Open Artwork and Save Project"},
      {"duplicate binding in one command", with("keybindings", R"({"tool.brush":["B","b"]})"),
       "Duplicate Shortcut in Brush Tool"},
      {"wheel on a command", with("keybindings", R"({"edit.undo":"Ctrl+Wheel"})"), "Undo Requires a Regular Key"},
      {"unknown command", with("keybindings", R"({"a.b":"X"})"), "Unknown Command: a.b"},
      {"catalog binding without a key", with("keybindings", R"({"plugin.layer.find":"Ctrl"})"),
       "Plugin commands require a regular key"},
      {"section as an array", with("keybindings", "[]"), "keybindings 需要对象"},
      {"binding as a number", with("keybindings", R"({"file.new":7})"), "file.new 需要字符串或字符串数组"},
      {"list with a number", with("keybindings", R"({"file.new":["Ctrl+N",7]})"), "file.new 的绑定需要字符串"},
      // Positions count bytes of the document {"keybindings":...,"version":1}.
      {"depth beyond 8", with("keybindings", R"({"file.new":[[[[[["x"]]]]]]})"),
       "settings.json at byte 34: Settings are nested too deeply"},
      {"null binding", with("keybindings", R"({"file.new":null})"),
       "settings.json at byte 28: 需要对象、数组、字符串或版本号"},
      {"fractional binding", with("keybindings", R"({"file.new":1.5})"), "settings.json at byte 29: Expected ,"},
  };
  // For the depth case, the root and keybindings are levels 1 and 2 and the six brackets, bytes 28
  // to 33, are levels 3 to 8, so the string at byte 34 is the ninth. The number 7 passes this
  // reader and is refused later, by the check that a binding is a string or an array of strings.
  for (const Case& c : cases) expect_refused(c);
}

}  // namespace
}  // namespace tavelu::configuration
