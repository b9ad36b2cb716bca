// The checks of one preset and of a whole library on records (the readers'
// faults are in settings_faults_test.cpp), and adding, removing and taking a
// preset from a brush.
#include <gtest/gtest.h>

#include <string>

#include "configuration/brush_presets.h"
#include "engine/forms/brush_parameters.h"

namespace tavelu::configuration {
namespace {

// These texts are shared by many rows and compared in full, so a change of wording in the checks
// has to be repeated here.
constexpr const char* kName = "Brush preset names require 1 to 512 UTF-8 bytes without controls";
constexpr const char* kIdentifier = "Brush preset owner and tool_id must be exact bounded contribution identifiers";
// One message covers a wrong version, too many presets and a next_id outside its range.
constexpr const char* kUnsupported = "Unsupported brush preset library version, count or allocator";
// One message covers ids out of order, repeated ids and an id that is not below next_id.
constexpr const char* kOrder = "Brush preset IDs must be sorted, unique and below next_id";

// All defaults are valid, so a row that changes one argument tests that argument alone.
UserPreset preset(std::uint64_t id, std::string name = "Ink", std::string owner = "painting",
                  std::string tool = "brush") {
  return UserPreset{id, std::move(name), std::move(owner), std::move(tool), engine::PresetParameters{}};
}

// Keeps the ids in the given order and checks nothing, which lets the tests build unsorted,
// repeated or too large ids. The version keeps its default.
LibraryWire library_of(std::initializer_list<std::uint64_t> ids, std::uint64_t next_id) {
  LibraryWire library;
  library.next_id = next_id;
  for (std::uint64_t id : ids) library.items.push_back(preset(id));
  return library;
}

// Turns success into nullopt and failure into its message, so one EXPECT_EQ covers both.
std::optional<std::string> fault(const Result<void, std::string>& result) {
  return result ? std::nullopt : std::optional<std::string>(result.error());
}

TEST(BrushPresetLibrary, OnePreset) {
  struct Case {
    const char* name;
    UserPreset preset;
    std::optional<std::string> message;
  };
  // Lengths are in bytes and tested on both sides of the limit: 512 and 513 for names, 96 and 97
  // for identifiers. U+009F is the last control character of its block and is refused, while its
  // neighbour U+00A0 is allowed between letters but leaves a name blank when only such spaces are
  // present. Ids run from 1 to 4294967295.
  const Case cases[] = {
      {"512-byte name", preset(1, std::string(512, 'n')), std::nullopt},
      {"513-byte name", preset(1, std::string(513, 'n')), kName},
      {"spaces only", preset(1, "   "), kName},
      {"no-break spaces only", preset(1, "\xC2\xA0\xE2\x80\x83"), kName},
      {"leading spaces", preset(1, "  Ink"), std::nullopt},
      {"U+0085", preset(1, "In\xC2\x85k"), kName},
      {"tab", preset(1, "In\tk"), kName},
      {"U+009F", preset(1, "Ink\xC2\x9F"), kName},
      {"U+00A0 among letters", preset(1, "In\xC2\xA0k"), std::nullopt},
      {"id 0", preset(0), "Brush preset IDs must be positive 32-bit identities"},
      {"id 2^32", preset(4294967296u), "Brush preset IDs must be positive 32-bit identities"},
      {"id 2^32 - 1", preset(4294967295u), std::nullopt},
      {"owner with a capital", preset(1, "Ink", "Painting"), kIdentifier},
      {"tool with a space", preset(1, "Ink", "painting", "soft brush"), kIdentifier},
      {"97-byte owner", preset(1, "Ink", std::string(97, 'a')), kIdentifier},
      {"96-byte tool", preset(1, "Ink", "painting", std::string(96, 'a')), std::nullopt},
      {"empty tool", preset(1, "Ink", "painting", ""), kIdentifier},
      {"dots, underscores, dashes", preset(1, "Ink", "my.plugin_1", "soft-round.2"), std::nullopt},
      {"painting and soft", preset(1, "Ink", "painting", "soft"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(fault(validate_user_preset(c.preset)), c.message) << c.name;

  // The parameters are checked too, after a name, owner and tool that are all valid. The message
  // then names the field by its path, args.radius.
  UserPreset wide = preset(1);
  wide.parameters.radius = 250;
  EXPECT_EQ(fault(validate_user_preset(wide)), "invalid_arguments: args.radius is out of range");
}

TEST(BrushPresetLibrary, WholeLibrary) {
  // With next_id at 200, above all 129 ids, only the count is at fault.
  LibraryWire many = library_of({}, 200);
  for (std::uint64_t id = 1; id <= 129; ++id) many.items.push_back(preset(id));
  LibraryWire version_2 = library_of({}, 1);
  version_2.version = 2;
  // next_id may be one more than the largest id: 4294967296 is accepted and means that no id is
  // left, while 4294967297 and 0 are refused. The ids {1, 0} are also out of order, but the fault
  // of the single preset is the one reported.
  const std::pair<LibraryWire, std::optional<std::string>> cases[] = {
      {library_of({1, 3}, 4), std::nullopt},
      {library_of({3, 1}, 4), kOrder},
      {library_of({2, 2}, 4), kOrder},
      {library_of({1, 4}, 4), kOrder},
      {library_of({1}, 4294967296u), std::nullopt},
      {library_of({}, 0), kUnsupported},
      {library_of({}, 4294967297u), kUnsupported},
      {version_2, kUnsupported},
      {many, kUnsupported},
      {library_of({1, 0}, 4), "Brush preset IDs must be positive 32-bit identities"},
  };
  for (const auto& [library, message] : cases) EXPECT_EQ(fault(validate_preset_library(library)), message);
}

TEST(BrushPresetLibrary, AddingAndRemoving) {
  // The gap between id 2 and next_id 7 shows where a new id comes from: it is 7, taken from the
  // counter, and not 3, the largest id plus one.
  LibraryWire library = library_of({2}, 7);
  auto added = add_user_preset(library, "New", "painting", "brush", {});
  ASSERT_TRUE(added);
  EXPECT_EQ(added.value(), 7u);
  EXPECT_EQ(library.next_id, 8u);
  EXPECT_EQ(library.items.back().name, "New");

  // A refused preset must not use up an id, so next_id stays at 8.
  auto blank = add_user_preset(library, " ", "painting", "brush", {});
  ASSERT_FALSE(blank);
  EXPECT_EQ(blank.error(), kName);
  EXPECT_EQ(library.next_id, 8u);

  // Success and the bool inside it are separate answers: the bool tells whether the id was found.
  // Removing does not lower next_id, so the id is not handed out again.
  auto removed = remove_user_preset(library, 2);
  ASSERT_TRUE(removed);
  EXPECT_TRUE(removed.value());
  EXPECT_EQ(library.items.size(), 1u);
  EXPECT_EQ(library.next_id, 8u);
  // An id that is no longer there gives false and not an error.
  EXPECT_FALSE(remove_user_preset(library, 2).value());

  // No id left, or no room left.
  const std::string limit = "Brush preset count or identity limit reached";
  // This next_id is valid for a stored library but is itself one above the largest id, so nothing
  // can be added.
  LibraryWire exhausted = library_of({1}, 4294967296u);
  EXPECT_EQ(add_user_preset(exhausted, "X", "painting", "brush", {}).error(), limit);
  // Here 128 presets fill the library although ids are still left. Both limits give the same
  // message.
  LibraryWire full = library_of({}, 129);
  for (std::uint64_t id = 1; id <= 128; ++id) full.items.push_back(preset(id));
  EXPECT_EQ(add_user_preset(full, "X", "painting", "brush", {}).error(), limit);
}

TEST(BrushPresetLibrary, SnapshotOfABrush) {
  engine::Parameters brush;
  brush.color = "#102030";
  brush.radius = 12;
  // The text "x" does not encode a 64 × 64 image, and the pixel part is left empty.
  auto tip = engine::SharedTipBitmap(std::make_shared<engine::TipBitmap>(engine::TipBitmap{"x", {}}));
  brush.tip_bitmap = tip;
  // A tip that does not read back (not canonical Base64) is refused, so
  // every stored preset can be read again.
  auto refused = snapshot_brush_as_preset(brush);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "invalid_arguments: Tip bitmap requires a nonblank 64 × 64 A8 image in canonical Base64");

  // The text has 2 + 5458 + 4 = 5464 characters, or 1366 groups of four. These give 4098 bytes
  // less 2 for the padding, which is 4096 = 64 × 64. "AQ" makes the first byte 1, and without it
  // the image would be blank and refused.
  auto canonical = engine::decode_tip_bitmap(std::string("AQ") + std::string(5458, 'A') + "AA==");
  ASSERT_TRUE(canonical);
  brush.tip_bitmap = canonical.value();
  auto snapshot = snapshot_brush_as_preset(brush);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->radius, 12.0f);
  // The cast selects the base part of the brush, so whatever Parameters adds to it is left out of
  // the comparison.
  EXPECT_EQ(*snapshot, static_cast<const engine::PresetParameters&>(brush));
  EXPECT_EQ(snapshot->tip_bitmap.get(), brush.tip_bitmap.get());  // shared, not copied
}

}  // namespace
}  // namespace tavelu::configuration
