/*
 * Checks the registry's id rules: its 32-bit hash is compared with a second implementation written
 * here, and the validity checks for plugin, contribution and panel ids run over tables of accepted
 * and refused strings. The tests share no state.
 */
#include "plugins/registry/identifiers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavelu::plugins {
namespace {

// 32-bit FNV-1a as its definition gives it, kept apart from the code.
std::uint32_t fnv1a(const std::string& bytes) {
  std::uint64_t hash = 0x811C9DC5u;
  // The product is taken in 64 bits: a hash below 2^32 times a prime below 2^25 stays under 2^57,
  // so nothing is lost before the modulo. The unsigned cast keeps a byte such as 0xC3 from being
  // sign-extended and flipping the upper bits too.
  for (char c : bytes) hash = ((hash ^ static_cast<unsigned char>(c)) * 16777619u) % (std::uint64_t{1} << 32);
  return static_cast<std::uint32_t>(hash);
}

TEST(PanelIdHash, IsFnv1aOverTheIdsBytes) {
  EXPECT_EQ(panel_id_hash(""), 2166136261u);
  const std::vector<std::string> ids = {
      "a", "color", "layers", "workflows.editor", "compositing.nodes", "window.layers.dock_left_group",
      "\xC3\xA9t\xC3\xA9",  // non-ASCII bytes count as themselves
      std::string(1, '\0'), std::string(96, 'z'), "tool_options",
  };
  for (const std::string& id : ids) EXPECT_EQ(panel_id_hash(id), fnv1a(id)) << id;
  // Two ids whose hashes meet.
  EXPECT_EQ(fnv1a("costarring"), fnv1a("liquid"));
  EXPECT_EQ(panel_id_hash("costarring"), panel_id_hash("liquid"));
  const std::vector<std::string> registered = {"liquid", "color"};
  // Only "liquid" is registered, yet the hash of "costarring" is found: the lookup goes by hash
  // and cannot tell colliding ids apart.
  EXPECT_TRUE(hash_registry_ids(registered, fnv1a("costarring")));
  EXPECT_FALSE(hash_registry_ids(registered, fnv1a("layers")));
}

TEST(PluginIds, AllowLowerCaseLettersDigitsDotsDashesAndUnderscores) {
  struct Case {
    std::string id;
    bool valid;
  };
  // The length limit lies between 96 and 97 bytes, and a lone dot or digit is enough.
  const Case cases[] = {
      {"core", true}, {"a-b.c_9", true}, {"9", true}, {".", true}, {std::string(96, 'a'), true},
      {"", false}, {std::string(97, 'a'), false}, {"Core", false}, {"a b", false}, {"a/b", false},
      {"caf\xC3\xA9", false}, {"a:b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_plugin_id(c.id), c.valid) << c.id;
}

TEST(ContributionIds, BeginWithThePluginsIdAndADot) {
  struct Case {
    const char* id;
    const char* plugin;
    bool valid;
  };
  // "action" and "state" are refused as owners even with a matching prefix, while "actions"
  // passes. Nothing need follow the dot.
  const Case cases[] = {
      {"paint.brush", "paint", true}, {"paint.", "paint", true}, {"paintbrush", "paint", false},
      {"other.node", "paint", false}, {"Paint.brush", "paint", false}, {"paint", "paint", false},
      {"action.x", "action", false}, {"state.y", "state", false}, {"actions.x", "actions", true},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_contribution_id(c.id, c.plugin), c.valid) << c.id;
}

TEST(PanelAdapters, OnlyTheNineBuiltInNamesAreTaken) {
  for (const char* name : {"tools", "color", "brush", "nodes", "canvas", "layers", "workflow", "navigator",
                           "tool_options"})
    EXPECT_FALSE(is_free_panel_id(name)) << name;
  // Names are compared whole and by case, so "Layers" and "workflows" are free.
  for (const char* name : {"Layers", "compositing.nodes", "timeline", "", "workflows"})
    EXPECT_TRUE(is_free_panel_id(name)) << name;
}

}  // namespace
}  // namespace tavelu::plugins
