/*
 * Gives preset tests a session whose library lives in a real settings.json, so they can check both
 * what an operation answers and what it leaves on disk. The constructor only chooses the path; the
 * session is bound once a test calls bind, or bind_to, which writes the text first. Refusal checks
 * then compare file, library and token around one action.
 */
#pragma once
// A brush session bound to a settings.json in a folder of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "application/brush/preset_library.h"
#include "brush_fixture.h"
#include "configuration/settings.h"
#include "preset_texts.h"
#include "temp_folder.h"

namespace tavelu::application::testing {

namespace fs = std::filesystem;

inline json::Value preset_parameters(json::Value changes = json::Value::object()) {
  json::Value parameters = json::Value::parse(required_parameters);
  // Members in changes win over the required ones, so a radius of 9 replaces the 6 and leaves the
  // other eleven as they are.
  parameters.update(changes);
  return parameters;
}

inline json::Value upsert_args(std::string name, json::Value changes = json::Value::object(), std::string tool = "brush") {
  return {{"name", std::move(name)}, {"owner", "painting"}, {"tool_id", std::move(tool)},
          {"parameters", preset_parameters(std::move(changes))}};
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const fs::path& path, std::string_view text) {
  // The temporary stream closes at the end of this statement, so a load right after it sees the
  // whole text.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct PresetFixture : BrushFixture {
  explicit PresetFixture(std::string_view client = headless_client)
      : BrushFixture(TAVELU_OPTION_ALL, {}, client), folder(make_temp_folder("tavelu-presets")) {
    settings = folder / "settings.json";
  }
  ~PresetFixture() { fs::remove_all(folder); }

  // Binds the session to settings.json, as the programs do at start.
  void bind() {
    auto loaded = configuration::load_settings_file(settings);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    ASSERT_TRUE(replace_preset_library(session, *loaded).ok());
  }
  void bind_to(std::string_view text) {
    write_file(settings, text);
    bind();
  }
  ActionError refused_preset(std::string id, json::Value args = json::Value::object()) {
    // Copied before the action runs, since a refusal must leave file, library and token unchanged.
    const std::string file = read_file(settings);
    const configuration::LibraryWire library = session.presets.library;
    const std::uint64_t token = session.presets.token;
    const ActionError error = refused(std::move(id), std::move(args));
    EXPECT_EQ(read_file(settings), file);
    EXPECT_EQ(session.presets.library, library);
    EXPECT_EQ(session.presets.token, token);
    return error;
  }

  fs::path folder;
  fs::path settings;
};

}  // namespace tavelu::application::testing
