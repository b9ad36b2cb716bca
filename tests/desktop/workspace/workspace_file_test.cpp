// The workspace file: what each line gives (limits, refused values kept at
// what was there before), the panel groups normalised after every read, the
// migration of a file from before docking, the text written, and the file
// written beside settings.json.

#include "desktop/workspace/workspace_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "temp_folder.h"

namespace tavelu::desktop {
namespace {

namespace fs = std::filesystem;

// Every case below names dock_enabled unless it is about the migration.
const std::string docked = "dock_enabled=true\n";

// Arguments follow the order of the fields in a dock_color, dock_brush, dock_navigator or
// dock_layers line, so a case can be checked against its text from left to right. In the clamping
// case, 300,0,99999,-99999,10,5000 becomes order 250, size 1, x 10000, y -10000, width 224 and
// height 1200.
PanelPlacement placement(PanelSide side, std::uint8_t order, std::int32_t size, std::int32_t x, std::int32_t y,
                         std::int32_t w, std::int32_t h) {
  return PanelPlacement{side, order, size, x, y, w, h};
}

// One input and the settings it must give. The text goes after the docked line, so a case can hold
// several lines, and an earlier line can set a value that a later, refused one must leave alone.
struct LineCase {
  const char* name;
  std::string text;
  // Receives the defaults with dock_enabled already true and changes just the fields the text
  // should change. An empty body therefore asserts that the text has no effect at all.
  std::function<void(WorkspaceSettings&)> expect;  // changes from the defaults
};

class WorkspaceLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(WorkspaceLines, ReadAsWritten) {
  const LineCase& c = GetParam();
  WorkspaceSettings expected;
  expected.dock_enabled = true;
  c.expect(expected);
  // The whole struct is compared, so a line that also disturbs an unrelated field fails its case.
  // The docked prefix keeps the migration out; without it, a lone tools_width or layers_width
  // would be copied into the dock widths as well.
  EXPECT_EQ(read_workspace_text(docked + c.text), expected) << c.name;
}

// Numbers fail in two ways. One that fits its type but lies out of range is clamped, so
// tools_width=9999 gives 360 and theme=9 gives 2. One that does not fit or parse leaves the
// earlier value, so 5000000000 keeps 300 and theme=300 keeps 0. The names hold spaces and
// punctuation, which GoogleTest does not accept in test names, so cases are named by index and the
// readable name appears in the failure message. Inserting a case renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkspaceLines,
    ::testing::Values(
        LineCase{"tools width below its range", "tools_width=100", [](auto& s) { s.tools_width = 224; }},
        LineCase{"negative tools width", "tools_width=-5", [](auto& s) { s.tools_width = 224; }},
        LineCase{"tools width beyond 32 bits keeps the earlier value",
                 "tools_width=300\ntools_width=5000000000", [](auto& s) { s.tools_width = 300; }},
        LineCase{"tools width above its range", "tools_width=9999", [](auto& s) { s.tools_width = 360; }},
        LineCase{"layers width with a plus sign", "layers_width=+300", [](auto& s) { s.layers_width = 300; }},
        LineCase{"stabilizer NaN keeps its default", "stabilizer=NaN", [](auto&) {}},
        LineCase{"stabilizer above one", "stabilizer=1.5", [](auto& s) { s.stabilizer = 1.0f; }},
        LineCase{"stabilizer with an exponent", "stabilizer=5e-1", [](auto& s) { s.stabilizer = 0.5f; }},
        LineCase{"stabilizer infinite", "stabilizer=inf", [](auto&) {}},
        LineCase{"pressure gamma of nine", "pressure_gamma=9", [](auto& s) { s.pressure_gamma = 4.0f; }},
        LineCase{"pressure gamma below its range", "pressure_gamma=0.1", [](auto& s) { s.pressure_gamma = 0.25f; }},
        LineCase{"pressure gamma NaN", "pressure_gamma=NaN", [](auto&) {}},
        LineCase{"pressure minimum of zero", "pressure_minimum=0", [](auto& s) { s.pressure_minimum = 0.01f; }},
        LineCase{"accent of six hexadecimal digits", "accent=ABCDEF", [](auto& s) { s.accent = 0xABCDEF; }},
        LineCase{"accent with a plus and five digits", "accent=+12345", [](auto& s) { s.accent = 0x12345; }},
        LineCase{"six characters that are not all digits clear the accent", "accent=ABCDEF\naccent=#12345",
                 [](auto&) {}},
        LineCase{"seven characters are ignored", "accent=ABCDEF\naccent=#ABCDEF",
                 [](auto& s) { s.accent = 0xABCDEF; }},
        LineCase{"auto keeps the accent as it was", "accent=123456\naccent=auto", [](auto& s) { s.accent = 0x123456; }},
        LineCase{"theme above two", "theme=9", [](auto& s) { s.theme = 2; }},
        LineCase{"theme beyond eight bits", "theme=0\ntheme=300", [](auto& s) { s.theme = 0; }},
        LineCase{"negative theme", "theme=1\ntheme=-1", [](auto& s) { s.theme = 1; }},
        LineCase{"tools page of five", "tools_page=5", [](auto& s) { s.tools_page = 1; }},
        LineCase{"top side height below its range", "dock_top_height=10", [](auto& s) { s.dock_top_height = 96; }},
        LineCase{"booleans are exactly true or false", "swapped=TRUE\ntools_visible=false\nlayers_visible=0",
                 [](auto& s) { s.tools_visible = false; }},
        LineCase{"groups 0,0,1,1: brush and layers join color and navigator", "dock_groups=0,0,1,1",
                 [](auto& s) {
                   // A group is renumbered to the lowest panel index in it. Panels 2 and 3 shared
                   // group 1, so both become 2, while panels 0 and 1 already carry 0.
                   s.dock_groups = {0, 0, 2, 2};
                   // New group 2 was old group 1, whose active panel is 1 by default. Panel 1 is
                   // not among panels 2 and 3, so the group falls back to its first panel, 2.
                   s.dock_active = {0, 1, 2, 3};
                   // Panels in one group share a place, and the lowest panel's placement wins:
                   // brush takes color's, and layers takes navigator's.
                   s.placements[1] = s.placements[0];
                   s.placements[3] = s.placements[2];
                 }},
        // Old group 1's active panel is dock_active[1] = 1, old group 3's is 3;
        // both belonged to their groups.
        LineCase{"groups 1,1,3,3", "dock_groups=1,1,3,3",
                 [](auto& s) {
                   s.dock_groups = {0, 0, 2, 2};
                   // Slots 0 and 2 carry over the old groups' active panels, 1 and 3. Slots 1 and
                   // 3 no longer name a group in use and hold their own index.
                   s.dock_active = {1, 1, 3, 3};
                   s.placements[1] = s.placements[0];
                   s.placements[3] = s.placements[2];
                 }},
        LineCase{"a group's active panel is the one named for its old group when it belongs to it",
                 "dock_groups=0,0,1,1\ndock_active=1,0,3,3",
                 [](auto& s) {
                   s.dock_groups = {0, 0, 2, 2};
                   // Old group 0 names panel 1, a member, so it stays active. Old group 1 names
                   // panel 0, which is not a member, so new group 2 falls back to panel 2. Slot 1,
                   // given as 0, goes back to its own index.
                   s.dock_active = {1, 0, 2, 3};
                   s.placements[1] = s.placements[0];
                   s.placements[3] = s.placements[2];
                 }},
        LineCase{"groups with a space after a comma are ignored", "dock_groups=0, 0,1,1", [](auto&) {}},
        LineCase{"three groups are ignored", "dock_groups=0,0,1", [](auto&) {}},
        LineCase{"a group above three is ignored", "dock_tabs=0,1,2,4", [](auto&) {}},
        LineCase{"active panels with a space are ignored", "dock_active=0, 1,2,3", [](auto&) {}},
        LineCase{"tabs with plus signs", "dock_tabs=+3,2,1,0", [](auto& s) { s.dock_tabs = {3, 2, 1, 0}; }},
        LineCase{"a placement clamped field by field", "dock_layers=float,300,0,99999,-99999,10,5000",
                 [](auto& s) { s.placements[3] = placement(PanelSide::floating, 250, 1, 10000, -10000, 224, 1200); }},
        LineCase{"a floating color panel of 100 x 100", "dock_color=float,0,350,80,80,100,100",
                 [](auto& s) { s.placements[0] = placement(PanelSide::floating, 0, 350, 80, 80, 224, 150); }},
        LineCase{"an unknown side keeps the placement", "dock_brush=middle,1,450,120,120,260,450", [](auto&) {}},
        LineCase{"a placement with six fields is ignored", "dock_brush=top,1,450,120,120,260", [](auto&) {}},
        LineCase{"a placement with a space is ignored", "dock_brush=top,1, 450,120,120,260,450", [](auto&) {}},
        LineCase{"spaces around key and value", "  tools_width \t=  300  ", [](auto& s) { s.tools_width = 300; }},
        LineCase{"a key in other letter case is ignored", "Tools_Width=300", [](auto&) {}},
        LineCase{"a later line wins", "layers_width=300\nlayers_width=250", [](auto& s) { s.layers_width = 250; }},
        LineCase{"lines without an equals sign are skipped", "# TaVeLu workspace v1\nswapped", [](auto&) {}}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return "Case" + std::to_string(param.index); });

TEST(WorkspaceFile, CarriageReturnLineFeedReadsAsLineFeed) {
  // Mixes a number, an accent, a group list and a placement, because a carriage return left at the
  // end of a line would spoil each of them differently; the accent, for one, would be seven
  // characters long and be ignored.
  const std::string text =
      "dock_enabled=true\ntools_width=300\naccent=ABCDEF\ndock_groups=0,0,1,1\ndock_color=float,0,350,80,80,100,100\n";
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(read_workspace_text(crlf), read_workspace_text(text));
}

TEST(WorkspaceFile, AnEmptyFileIsTheDefaultsMigratedToDocking) {
  WorkspaceSettings expected;
  expected.dock_enabled = true;
  expected.dock_left_width = 224;
  // The right side comes from layers_width, whose default of 208 is raised to 224 on the way. The
  // left side takes the tools_width default of 224 unchanged.
  expected.dock_right_width = 224;
  const WorkspaceSettings read = read_workspace_text("");
  EXPECT_EQ(read, expected);
  EXPECT_EQ(read.placements[static_cast<std::size_t>(WorkspacePanel::navigator)].side, PanelSide::right);
}

TEST(WorkspaceFile, AFileFromBeforeDockingTakesItsColumnsAsSides) {
  // Swapped: tools right, layers left.
  const WorkspaceSettings swapped = read_workspace_text("swapped=true\ntools_width=300\nlayers_width=250\n");
  EXPECT_TRUE(swapped.dock_enabled);
  // Widths travel with their columns: the layers column is now on the left with its 250, and the
  // tools column on the right with its 300. Color and brush follow the tools column, navigator and
  // layers the other.
  EXPECT_EQ(swapped.dock_left_width, 250);
  EXPECT_EQ(swapped.dock_right_width, 300);
  EXPECT_EQ(swapped.placements[0].side, PanelSide::right);
  EXPECT_EQ(swapped.placements[1].side, PanelSide::right);
  EXPECT_EQ(swapped.placements[2].side, PanelSide::left);
  EXPECT_EQ(swapped.placements[3].side, PanelSide::left);

  const WorkspaceSettings plain = read_workspace_text("tools_width=300\nlayers_width=250\n");
  EXPECT_EQ(plain.dock_left_width, 300);
  EXPECT_EQ(plain.dock_right_width, 250);
  EXPECT_EQ(plain.placements, initial_panel_placements());

  // Anything of the arrangement set: only docking is switched on.
  const WorkspaceSettings arranged = read_workspace_text("swapped=true\ntools_width=300\ndock_right_width=300\n");
  EXPECT_TRUE(arranged.dock_enabled);
  // One dock key is enough to stop the migration, even for the side it does not name: the left
  // width stays at its default of 240 rather than taking a column width, and swapped moves no
  // panel.
  EXPECT_EQ(arranged.dock_left_width, 240);
  EXPECT_EQ(arranged.placements, initial_panel_placements());
  const WorkspaceSettings tabbed = read_workspace_text("swapped=true\ntools_width=300\ndock_tabs=1,0,2,3\n");
  EXPECT_EQ(tabbed.dock_left_width, 240);
  EXPECT_EQ(tabbed.dock_right_width, 240);

  // With the key present, whatever its value, nothing migrates.
  const WorkspaceSettings off = read_workspace_text("dock_enabled=false\nswapped=true\ntools_width=300\n");
  EXPECT_FALSE(off.dock_enabled);
  EXPECT_EQ(off.dock_left_width, 240);
  // The value is neither true nor false, so dock_enabled keeps its default of false, yet the key's
  // presence alone still holds the migration back.
  const WorkspaceSettings odd = read_workspace_text("dock_enabled=maybe\nswapped=true\ntools_width=300\n");
  EXPECT_FALSE(odd.dock_enabled);
  EXPECT_EQ(odd.dock_left_width, 240);
}

TEST(WorkspaceFile, TheDefaultsAreWrittenAsListed) {
  // Pins the order of the keys and the form of the values: a float is written without padding (1,
  // 0.08) and an unset accent as auto. As dock_enabled is written even when false, a saved file is
  // never taken for one from before docking.
  const std::string expected =
      "# TaVeLu workspace v1\ntools_page=0\ntools_width=224\nlayers_width=208\nswapped=false\ntools_visible=true\n"
      "layers_visible=true\ntheme=2\naccent=auto\nstabilizer=0.35\npressure_size=true\npressure_opacity=false\n"
      "pressure_gamma=1\npressure_minimum=0.08\ndock_enabled=false\ndock_left_width=240\ndock_right_width=240\n"
      "dock_groups=0,1,2,3\ndock_active=0,1,2,3\ndock_tabs=0,1,2,3\ndock_top_height=200\ndock_bottom_height=200\n"
      "dock_color=left,0,350,80,80,240,350\ndock_brush=left,1,450,120,120,260,450\n"
      "dock_navigator=right,0,230,700,80,240,230\ndock_layers=right,1,570,740,160,260,440\n";
  EXPECT_EQ(workspace_file_text(WorkspaceSettings{}), expected);
}

TEST(WorkspaceFile, WhatIsWrittenReadsBackTheSame) {
  // The stabilizer has more digits than a float holds, so the text must carry enough of them to
  // give back exactly the same float.
  WorkspaceSettings settings = read_workspace_text(docked + "accent=ABCDEF\nstabilizer=0.123456789\n");
  settings.pressure_gamma = 0.3f;
  // These values must lie within the reader's limits, or the final comparison would fail through
  // clamping rather than through the writer. The coordinates of -10000 and 10000 and the height of
  // 150 sit right on those limits.
  settings.placements[2] = placement(PanelSide::bottom, 7, 1999, -10000, 10000, 800, 150);
  const std::string text = workspace_file_text(settings);
  EXPECT_NE(text.find("\naccent=abcdef\n"), std::string::npos);
  EXPECT_NE(text.find("\npressure_gamma=0.3\n"), std::string::npos);
  // Twelve is the length of the searched text, line feed and equals sign included, so the position
  // lands on the first character of the value.
  const std::size_t stabilizer = text.find("\nstabilizer=") + 12;
  const std::string stabilizer_value = text.substr(stabilizer, text.find('\n', stabilizer) - stabilizer);
  // The reader accepts an exponent, as in 5e-1, but the writer must use plain decimal notation.
  EXPECT_EQ(stabilizer_value.find_first_of("eE"), std::string::npos) << stabilizer_value;
  EXPECT_EQ(read_workspace_text(text), settings);
}

struct WorkspaceFileOnDisk : ::testing::Test {
  void SetUp() override {
    folder = make_temp_folder("workspace-file");
    ASSERT_FALSE(folder.empty());
    // Nothing here creates the folder named deeper, so the first write has to make it. The
    // workspace file's path is derived from that of settings.json, which need not exist either.
    file = workspace_file_path(folder / "deeper" / "settings.json");
  }
  // Streams opened in a test body are closed by the time this runs, which matters on platforms
  // that refuse to delete open files.
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
  fs::path file;
};

TEST_F(WorkspaceFileOnDisk, WrittenBesideTheSettingsThroughATemporaryFile) {
  EXPECT_EQ(file.filename(), "TaVeLu.workspace.ini");
  // A missing file is no error: it reads like an empty one, migration included.
  EXPECT_EQ(read_workspace_file(file), read_workspace_text(""));
  WorkspaceSettings settings;
  settings.tools_width = 333;
  ASSERT_TRUE(write_workspace_file(settings, file).ok());
  // Binary mode keeps line endings untranslated, so the comparison covers the exact bytes on disk.
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), workspace_file_text(settings));
  EXPECT_EQ(read_workspace_file(file).tools_width, 333);
  EXPECT_FALSE(fs::exists(file.parent_path() / "TaVeLu.workspace.ini.tmp"));
  // A stale temporary file is no obstacle.
  std::ofstream(file.parent_path() / "TaVeLu.workspace.ini.tmp") << "stale";
  // This second write also replaces an existing workspace file, which must be accepted, unlike the
  // foreign content in the next test.
  settings.tools_width = 300;
  ASSERT_TRUE(write_workspace_file(settings, file).ok());
  EXPECT_EQ(read_workspace_file(file).tools_width, 300);
}

TEST_F(WorkspaceFileOnDisk, NeverThroughALinkNorOverAnotherKindOfFile) {
  // No write has succeeded yet in this test, so the folder must be made by hand before anything
  // can be placed in it.
  fs::create_directories(file.parent_path());
  const fs::path elsewhere = folder / "elsewhere.txt";
  std::ofstream(elsewhere) << "keep";
  fs::create_symlink(elsewhere, file);
  EXPECT_FALSE(write_workspace_file(WorkspaceSettings{}, file).ok());
  // The refused write must leave the link itself in place, not swap it for a regular file.
  EXPECT_TRUE(fs::is_symlink(file));
  // Removes the link and not its target, freeing the path for the next obstacle.
  fs::remove(file);
  // The length is given because the text holds null bytes; without it the string would end after
  // eight bytes. The first byte, 0x89, cannot begin a UTF-8 character, which the last check relies
  // on.
  const std::string binary("\x89PNG\r\n\x1a\n\0\0", 10);
  std::ofstream(file, std::ios::binary) << binary;
  EXPECT_FALSE(write_workspace_file(WorkspaceSettings{}, file).ok());
  std::ifstream in(file, std::ios::binary);
  std::stringstream kept;
  kept << in.rdbuf();
  // A refusal has to come before the file is touched, so all ten bytes must still be there.
  EXPECT_EQ(kept.str(), binary);
  // A file that is not UTF-8 reads as the empty text.
  EXPECT_EQ(read_workspace_file(file), read_workspace_text(""));
}

}  // namespace
}  // namespace tavelu::desktop
