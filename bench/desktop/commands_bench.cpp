// The command palette's ranking of 1,000 keymap rows for one keystroke
// (the search texts rebuilt as every call does; goal under 2 ms), and one
// frame's shortcut matching of 20 key events (goal under 50 µs).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "configuration/keymap.h"
#include "desktop/commands/command_search.h"
#include "desktop/commands/shortcut_dispatch.h"
#include "desktop/requests/dialog_states.h"

namespace tavelu::desktop {
namespace {

// The built-in rows and catalog commands up to `rows`.
configuration::Keymap keymap_of(std::size_t rows) {
  configuration::Keymap keymap = configuration::default_keymap();
  // Each turn adds one command and one empty binding, so bindings ends at exactly `rows` entries,
  // or stays as it is if the defaults already have that many. For i = 40 the action is
  // "plugin_3.action_40", as 40 % 37 = 3, and the command id is "plugin.plugin_3.action_40".
  for (std::size_t i = keymap.bindings.size(); i < rows; ++i) {
    const std::string action = "plugin_" + std::to_string(i % 37) + ".action_" + std::to_string(i);
    keymap.plugin_commands.push_back(configuration::PluginCommand{
        "plugin." + action, "Adjust Layer Colours " + std::to_string(i), action, std::nullopt,
        configuration::plugin_command_code("plugin." + action)});
    keymap.bindings.emplace_back();
  }
  return keymap;
}

void BM_RankCommandRows(benchmark::State& state) {
  const configuration::Keymap keymap = keymap_of(static_cast<std::size_t>(state.range(0)));
  // One word as it is typed, then the start of a second. The passes cycle through the five
  // queries, so the reported time is a mean over short and long ones.
  const char* queries[] = {"s", "sa", "sav", "save", "save p"};
  std::size_t i = 0;
  for (auto _ : state) {
    // A new state for each pass, so no ranking starts from the rows of the query before.
    CommandPaletteState palette;
    palette.query_text = queries[i++ % std::size(queries)];
    build_command_list(palette, keymap);
    benchmark::DoNotOptimize(palette.ranked_rows.data());
  }
}
BENCHMARK(BM_RankCommandRows)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_MatchShortcutEvents(benchmark::State& state) {
  const configuration::Keymap keymap = keymap_of(400);
  std::vector<ui::InputEvent> events;
  const ui::Key keys[] = {ui::Key::B, ui::Key::E, ui::Key::OpenBracket, ui::Key::Num4, ui::Key::Z};
  // Ten turns of a press and a release make the 20 events. The five keys come round twice, and the
  // presses of the second round (i >= 5) have the fourth field set. Z alone carries the first
  // modifier.
  for (int i = 0; i < 10; ++i) {
    const ui::Key key = keys[i % 5];
    const ui::Modifiers modifiers{key == ui::Key::Z, false, false};
    events.push_back(ui::KeyEvent{key, std::nullopt, true, i >= 5, modifiers});
    events.push_back(ui::KeyEvent{key, std::nullopt, false, false, modifiers});
  }
  const ShortcutFacts facts;
  for (auto _ : state) {
    // Made anew for each pass, so that each match starts from the same state.
    CanvasCancelStates cancel;
    auto commands = match_shortcut_events(keymap, events, facts, cancel);
    benchmark::DoNotOptimize(commands.data());
  }
}
BENCHMARK(BM_MatchShortcutEvents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavelu::desktop

BENCHMARK_MAIN();
