#pragma once
// The program's language files as built beside it, read the way a user of
// a translated interface sees them: a test compares what a window shows
// with what the files say, and starts an App in a chosen language.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "app_fixture.h"
#include "common/json/json.h"

namespace tavelu::desktop {

// The texts of language `code` ("zh-CN", "ja", "ko"); empty for English
// or a file that does not read.
inline json::Value language_file(std::string_view code) {
  std::ifstream in(std::filesystem::path(TAVELU_BINARY_DIR "/bin/locales") / (std::string(code) + ".json"));
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = json::parse(text.str());
  return parsed.ok() && parsed->is_object() ? *parsed : json::Value::object();
}

// What the interface shows for `english`: its translation, or the English
// text where the file has none.
inline std::string translated_text(const json::Value& texts, const std::string& english) {
  const auto found = texts.find(english);
  return found != texts.end() && found->is_string() ? found->get<std::string>() : english;
}

// The settings file of a configuration folder that starts the interface
// in language `code`.
inline void write_interface_language(const std::filesystem::path& config, std::string_view code) {
  std::filesystem::create_directories(config);
  std::ofstream(config / "settings.json") << R"({"version":1,"ui":{"language":")" << code << R"("}})";
}

// Starts the harness's App in language `code` with the program's fonts, as
// a user whose settings name that language meets it, and draws its first
// frames.
inline App& start_in_language(AppHarness& harness, std::string_view code) {
  harness.use_program_fonts();
  write_interface_language(harness.config, code);
  App& app = harness.start();
  harness.frames(2);
  return app;
}

}  // namespace tavelu::desktop
