/*
 * Checks how movement preferences combine with a per-state override, and where the configuration
 * folder is placed and with which mode. The movement tests work on JSON values in memory, with the
 * stored preferences as the fallback. The folder tests change environment variables, the file mode
 * mask and real folders, so they run in a fixture that puts the variables back afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "configuration/config_directory.h"
#include "configuration/movement_preferences.h"
#include "configuration/temp_folder.h"

namespace tavelu::configuration {
namespace {

// A null text leaves the movement entry out altogether. The selection entry is there to show that
// storing movement options removes nothing else.
json::Value state_with(const char* override_text) {
  json::Value state = json::Value::object();
  state["selection.options"] = json::Value::object();
  if (override_text != nullptr) state["movement.options"] = json::Value::parse(override_text);
  return state;
}

// A readable override replaces the stored preferences as a whole: {"target":"layer"} gives steps 1
// and 10 from the built-in defaults, not the stored 5 and 50. One bad member discards the entire
// entry, even where its target is valid.
TEST(MovementOptions, OverrideWinsOnlyWhole) {
  const MovementPreferences stored{MovementTarget::auto_target, 5, 50};
  struct Case {
    const char* name;
    const char* override_text;  // nullptr: no entry
    MovementPreferences expected;
  } cases[] = {
      {"no entry", nullptr, stored},
      {"missing keys take the built-in defaults", R"({"target":"layer"})", {MovementTarget::layer, 1, 10}},
      {"single-key target", R"({"target":{"selection":null},"step":7})", {MovementTarget::selection, 7, 10}},
      {"a step out of range is ignored whole", R"({"target":"layer","large_step":0})", stored},
      {"an entry that does not read", R"({"step":"x"})", stored},
      {"an unknown key", R"({"steps":2})", stored},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolve_movement_options(state_with(c.override_text), stored), c.expected) << c.name;
  // A state that is not an object counts as having no override.
  EXPECT_EQ(resolve_movement_options(json::Value::array(), stored), stored);
}

TEST(MovementOptions, StoringDropsTheOverrideOnlyOnChange) {
  MovementPreferences stored{MovementTarget::auto_target, 5, 50};
  json::Value state = state_with(R"({"target":"layer"})");
  // Same values as stored, so this is no change and the override survives.
  store_movement_options(stored, state, MovementPreferences{MovementTarget::auto_target, 5, 50});
  EXPECT_TRUE(state.contains("movement.options"));

  store_movement_options(stored, state, MovementPreferences{MovementTarget::selection_mask, 5, 50});
  EXPECT_EQ(stored.target, MovementTarget::selection_mask);
  EXPECT_FALSE(state.contains("movement.options"));
  EXPECT_TRUE(state.contains("selection.options"));

  EXPECT_EQ(movement_target_to_value(MovementTarget::selection_mask), "selection_mask");
  EXPECT_EQ(json::to_text(movement_preferences_to_json(stored)).value(), R"({"large_step":50,"step":5,"target":"selection_mask"})");
}

class ConfigFolder : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      // An unset variable is kept apart from an empty one, so that TearDown can unset it again.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    // Must name the variables in the order SetUp saved them, since values are matched by index.
    const char* names[] = {"XDG_CONFIG_HOME", "HOME"};
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) ::setenv(names[i], saved_[i]->c_str(), 1);
      else ::unsetenv(names[i]);
    }
    TempFolder::TearDown();
  }
  static unsigned mode_of(const std::filesystem::path& folder) {
    struct stat status {};
    EXPECT_EQ(::stat(folder.c_str(), &status), 0);
    // Drops the file type and the set-id and sticky bits, leaving the permission bits alone.
    return status.st_mode & 0777u;
  }
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(ConfigFolder, ChoosesAndCreatesPrivately) {
  // A folder named outright is used as it stands; "TaVeLu" is appended only to a base folder. With
  // neither, there is an error.
  EXPECT_EQ(choose_config_directory(std::filesystem::path("/opt/cfg"), std::filesystem::path("/home/u/.config")).value(),
            "/opt/cfg");
  EXPECT_EQ(choose_config_directory(std::nullopt, std::filesystem::path("/home/u/.config")).value(),
            "/home/u/.config/TaVeLu");
  EXPECT_FALSE(choose_config_directory(std::nullopt, std::nullopt));

  // Under mask 022 a folder requested with 0777 would end up as 0755, so a result of 0700 shows
  // that the mode was asked for.
  const mode_t old_mask = ::umask(022);
  ::setenv("XDG_CONFIG_HOME", at("xdg").c_str(), 1);
  auto folder = prepare_config_directory(std::nullopt);
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(folder.value(), at("xdg") / "TaVeLu");
  EXPECT_EQ(mode_of(at("xdg")), 0700u);
  EXPECT_EQ(mode_of(at("xdg/TaVeLu")), 0700u);

  // A relative base is ignored for the home folder's .config; folders that exist keep their mode.
  std::filesystem::create_directories(at("home/.config"));
  // Sets a mode other than 0700, so that tightening an existing folder would be noticed.
  std::filesystem::permissions(at("home/.config"), std::filesystem::perms(0755));
  ::setenv("XDG_CONFIG_HOME", "relative/base", 1);
  ::setenv("HOME", at("home").c_str(), 1);
  auto from_home = prepare_config_directory(std::nullopt);
  ASSERT_TRUE(from_home) << from_home.error();
  EXPECT_EQ(from_home.value(), at("home/.config/TaVeLu"));
  EXPECT_EQ(mode_of(at("home/.config")), 0755u);
  EXPECT_EQ(mode_of(at("home/.config/TaVeLu")), 0700u);

  // The command line's folder wins and is created too.
  auto named = prepare_config_directory(at("named/cfg"));
  ASSERT_TRUE(named) << named.error();
  EXPECT_EQ(mode_of(at("named/cfg")), 0700u);

  // A regular file in the place of a parent folder makes creation fail with ENOTDIR, which is 20
  // on Linux.
  put(at("file"), "x");
  auto blocked = prepare_config_directory(at("file/cfg"));
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error(), std::string(std::strerror(ENOTDIR)) + " (os error 20)");
  ::umask(old_mask);
}

}  // namespace
}  // namespace tavelu::configuration
