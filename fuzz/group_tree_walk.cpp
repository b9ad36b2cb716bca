// Group trees as they may be found corrupted (no installed tree can be one:
// every edit validates it): cycles, repeats, deep nesting, missing records.
// The tree state walk stops at the depth limit and at an entry met twice, so
// it always ends: at most one row per entry, none deeper than the limit.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "application/groups/group_tree_state.h"
#include "engine/document/document.h"
#include "engine/forms/group_tree.h"
#include "engine/groups/group_tree.h"
#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu;
  auto tree = engine::read_text<engine::GroupTree>(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!tree.ok()) return 0;
  static engine::Document document = [] {
    engine::Document made = engine::create_blank_document(4, 4);
    for (std::uint64_t id = 2; id <= 4; ++id) {
      made.layers.records.push_back(engine::LayerRecord{"", std::nullopt, id});
      made.layers.rasters.push_back(made.layers.rasters[0]);
    }
    return made;
  }();
  document.layers.groups = std::move(tree).value();
  const json::Value state = application::build_group_tree_json(document);
  std::set<std::pair<std::string, std::uint64_t>> seen;
  for (const json::Value& row : state["rows"]) {
    fuzz::check(row["depth"].get<std::uint64_t>() < engine::kMaxGroupWalkDepth, "rows stay above the depth limit");
    fuzz::check(seen.insert({row["kind"].get<std::string>(), row["id"].get<std::uint64_t>()}).second,
                "each entry has one row at most");
  }
  fuzz::check(state["groups"].size() <= document.layers.groups->groups.size(), "one group row per record at most");
  return 0;
}
