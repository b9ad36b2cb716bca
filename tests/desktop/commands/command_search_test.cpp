// Ranking the keymap for a palette query and the hint text of a command,
// over the default keymap in English.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "configuration/command_table.h"
#include "configuration/keymap.h"
#include "desktop/commands/command_search.h"
#include "desktop/requests/dialog_states.h"

namespace tavelu::desktop {
namespace {

// Runs a palette query through build_command_list and returns the ranked rows, which the tests
// compare as indices into the command table. The selection starts at 1000, beyond the lists
// expected here, and has to come back clamped: 0 for an empty list, otherwise the last row. These
// are EXPECTs, so every query in the tests checks the clamp too and the caller still gets its
// rows. row_of supplies the expected row of a command id, and command_rows the rows a blank query
// lists without gestures.
std::vector<std::size_t> ranked(std::string_view query, bool gestures = false) {
  CommandPaletteState state;
  state.query_text = std::string(query);
  state.listing_mode = gestures;
  state.selected_index = 1000;
  build_command_list(state, configuration::default_keymap());
  if (state.ranked_rows.empty())
    EXPECT_EQ(state.selected_index, 0u);
  else
    EXPECT_EQ(state.selected_index, state.ranked_rows.size() - 1);
  return state.ranked_rows;
}

// Tests name commands by id, so an expected row follows its command when the table is reordered.
std::size_t row_of(std::string_view id) { return configuration::builtin_command_index(id).value(); }

// The loop climbs the table, so the result is ascending and can be compared directly with a list
// in table order.
std::vector<std::size_t> command_rows() {
  std::vector<std::size_t> rows;
  const auto table = configuration::command_table();
  for (std::size_t row = 0; row < table.size(); ++row)
    if (table[row].action.kind == configuration::CommandKind::run_command) rows.push_back(row);
  return rows;
}

TEST(CommandSearch, BlankQueriesListEveryCommandRowInTableOrder) {
  // A query of only blanks and ">" counts as blank; " >> " shows that more than one ">" is
  // dropped.
  for (const char* query : {"", "   ", ">", " >> ", "> "}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(ranked(query), command_rows());
  }
  // With gestures the rows of other kinds join the list, which then has kBuiltinCommandCount rows
  // and still ascends.
  const std::vector<std::size_t> all = ranked("", true);
  ASSERT_EQ(all.size(), configuration::kBuiltinCommandCount);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
}

TEST(CommandSearch, TitleMatchesRankFirstThenTableOrder) {
  const std::vector<std::size_t> save = ranked("save");
  // The next lines index 0 and 1, so a shorter list has to stop the test here.
  ASSERT_GE(save.size(), 2u);
  EXPECT_EQ(save[0], row_of("file.save"));
  EXPECT_EQ(save[1], row_of("file.save_as"));
  // Case and a leading ">" do not matter.
  EXPECT_EQ(ranked(">  SAVE "), save);
}

TEST(CommandSearch, TermsSplitAtEveryUnicodeWhiteSpace) {
  // The ideographic space an input method types between words, the no-break
  // space and the line separator part terms like a blank; U+001C does not.
  const std::vector<std::size_t> plain = ranked("save project");
  // An empty list would make front() undefined and would let queries that find nothing pass the
  // comparisons below.
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(plain.front(), row_of("file.save"));
  for (const char* query : {"save\u3000project", "\u3000save project\u3000", "save\u00a0\u2028project",
                            "\u3000>save\u3000project"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(ranked(query), plain);
  }
  // The escape ends before "p", which is no hex digit. The query stays a single term with the
  // control character inside it, and no row matches that.
  EXPECT_TRUE(ranked("save\x1cproject").empty());
}

TEST(CommandSearch, ShortcutTextScoresLikeAnyOtherSearchWord) {
  // Every row whose default shortcuts print "ctrl+s..." gets 40; nothing
  // names it, so those rows come first, in table order.
  std::vector<std::size_t> expected;
  const auto table = configuration::command_table();
  for (std::size_t row = 0; row < table.size(); ++row) {
    // ranked() leaves gesture rows out by default, so they must not be expected either.
    if (table[row].action.kind != configuration::CommandKind::run_command) continue;
    std::string text(table[row].default_shortcuts);
    // Lower case matches the query; "Ctrl+Shift+S" becomes "ctrl+shift+s", which does not contain
    // "ctrl+s" and is left out. The unsigned char parameter matters because tolower is undefined
    // for negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text.find("ctrl+s") != std::string::npos) expected.push_back(row);
  }
  const std::vector<std::size_t> found = ranked("ctrl+s");
  // Weaker matches may follow the expected rows, so only the front part is compared. The size
  // check keeps the end iterator of that part inside the list.
  ASSERT_GE(found.size(), expected.size());
  EXPECT_EQ(std::vector<std::size_t>(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
  EXPECT_EQ(expected.front(), row_of("file.save"));
}

TEST(CommandSearch, KeywordsCharactersInOrderAndMisses) {
  const std::vector<std::size_t> undo = ranked("chexiao");
  ASSERT_FALSE(undo.empty());
  EXPECT_EQ(undo.front(), row_of("edit.undo"));
  // The letters s, v, p, r, j occur in this order in "Save Project". Other rows may match as
  // loosely, so the row is searched for instead of expected first.
  const std::vector<std::size_t> letters = ranked("svprj");
  EXPECT_NE(std::find(letters.begin(), letters.end(), row_of("file.save")), letters.end());
  EXPECT_TRUE(ranked("qqqqzzzzxxxx").empty());
  // Every term must be found somewhere.
  EXPECT_TRUE(ranked("save qqqqzzzz").empty());
}

TEST(CommandSearch, GesturesOnlyInTheShortcutEditorsView) {
  const std::vector<std::size_t> without = ranked("wheel");
  // Other commands may match "wheel", so the test looks for the missing gesture row and not for an
  // empty list.
  EXPECT_EQ(std::find(without.begin(), without.end(), row_of("wheel.zoom")), without.end());
  const std::vector<std::size_t> with = ranked("wheel", true);
  ASSERT_GE(with.size(), 3u);
  EXPECT_EQ(with[0], row_of("wheel.zoom"));
  EXPECT_EQ(with[1], row_of("wheel.horizontal"));
  EXPECT_EQ(with[2], row_of("wheel.vertical"));
}

TEST(CommandSearch, HintIsTheTitleWithItsShortcuts) {
  const configuration::Keymap keymap = configuration::default_keymap();
  // The argument is a command code, not a table row. Two blanks part title and shortcuts, ", "
  // joins several shortcuts, a command without any ends at its title, and an unknown code gives
  // nullopt.
  EXPECT_EQ(command_hint_text(keymap, 3), "Save Project  Ctrl+S");
  EXPECT_EQ(command_hint_text(keymap, 60), "Toggle Brush Panel");
  EXPECT_EQ(command_hint_text(keymap, 40), "Fit to Window  Ctrl+0, Ctrl+Num0");
  EXPECT_EQ(command_hint_text(keymap, 0), std::nullopt);
  EXPECT_EQ(command_hint_text(keymap, 123456), std::nullopt);
}

}  // namespace
}  // namespace tavelu::desktop
