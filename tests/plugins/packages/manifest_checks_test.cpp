/*
 * Runs tables of inputs through the version parser and the manifest validator and compares each
 * outcome as text. Version rows go straight to parse_plugin_version. Manifest rows hold only the
 * members of a JSON object; check adds the braces, reads the text with parse_manifest and hands
 * the result to validate_plugin_manifest. Every refusal is matched by its exact message, so the
 * rows also fix which check speaks first when several would fail.
 */
#include "plugins/packages/manifest_checks.h"

#include <gtest/gtest.h>

#include "plugins/registry/manifest_reader.h"

namespace tavelu::plugins {
namespace {

constexpr std::string_view format_message = "Version must use major.minor.patch with numeric components";
// One message serves both the ID and the API version, so each row expecting it breaks just one of
// the two; otherwise it would not show which rule refused.
constexpr std::string_view id_message = "Invalid plugin ID or API version";
constexpr std::string_view display_message = "Invalid plugin display metadata";
constexpr std::string_view locale_message = "Plugin locale paths must be relative JSON files for zh-CN, ja or ko";
constexpr std::string_view dependency_message = "Invalid, duplicate or self-referencing plugin dependency";

TEST(PluginVersion, ParsesExactlyThreeDecimalComponents) {
  struct Case {
    std::string_view text;
    std::string_view outcome;
  };
  // 4294967295 is the largest 32-bit unsigned value and passes; one more is refused. The
  // twenty-digit component is too large even for 64 bits, so a parser that only tests the range
  // after adding up the digits could wrap round and miss it. A lone 0 is a valid component, but a
  // leading zero as in "01" is not.
  const Case cases[] = {
      {"0.0.0", "0.0.0"},
      {"1.2.3", "1.2.3"},
      {"4294967295.10.0", "4294967295.10.0"},
      {"4294967296.0.0", "Version component exceeds u32"},
      {"0.0.99999999999999999999", "Version component exceeds u32"},
      {"1.2", format_message},
      {"1.2.3.4", format_message},
      {"01.2.3", format_message},
      {"1..3", format_message},
      {"v1.2.3", format_message},
      {"1.2.3-beta", format_message},
      {"+1.2.3", format_message},
      {" 1.2.3", format_message},
      {"", format_message},
      // The format is checked on all three parts before any value.
      {"99999999999.0.x", format_message},
  };
  for (const Case& c : cases) {
    auto parsed = parse_plugin_version(c.text);
    // A success is written back from the three parsed numbers, not from the input, so a component
    // stored wrongly or in the wrong place shows up as a different string.
    const std::string outcome = parsed.ok() ? std::to_string(parsed->major) + "." + std::to_string(parsed->minor) +
                                                  "." + std::to_string(parsed->patch)
                                            : parsed.error();
    EXPECT_EQ(outcome, c.outcome) << c.text;
  }
}

// Built by appending: GCC 12 warns falsely on a literal plus a temporary string.
std::string quoted(std::size_t count, char c) {
  // The count leaves out the two quotes. Nothing is escaped, so the character must be one that
  // JSON allows as it stands.
  std::string text(1, '"');
  text.append(count, c);
  text += '"';
  return text;
}

// A text that cannot be parsed gets the "unreadable: " prefix, which no row expects. A mistyped
// row therefore fails visibly instead of passing for a refusal by the validator.
std::string check(std::string_view members) {
  std::string text(1, '{');
  text.append(members);
  text += '}';
  auto manifest = parse_manifest(text);
  if (!manifest.ok()) return "unreadable: " + manifest.error().message();
  auto checked = validate_plugin_manifest(*manifest);
  return checked.ok() ? "ok" : checked.error();
}

TEST(PluginManifestChecks, EachCheckRefusesWithItsMessageInOrder) {
  // One byte over the 512 allowed for a name.
  const std::string long_name = quoted(513, 'n');
  // Dropping the opening quote from the quoted text and putting a quote and a space in its place
  // gives a value of 1 + 511 = 512 bytes, exactly at the limit.
  const std::string padded_name = "\" " + quoted(511, 'n').substr(1);
  // The entries run from d0 to d128, all valid and different, so only their number can cause the
  // refusal.
  const std::string requires_129 = [] {
    std::string list = "[";
    for (int i = 0; i < 129; ++i) list += (i ? ",\"d" : "\"d") + std::to_string(i) + "\"";
    return list + "]";
  }();
  // Cutting at the last comma removes the final entry together with the closing bracket, which is
  // then put back. That leaves d0 to d127, the 128 entries still allowed.
  const std::string requires_128 = requires_129.substr(0, requires_129.rfind(',')) + "]";
  const std::string id_96 = quoted(96, 'a');
  const std::string id_97 = quoted(97, 'a');
  struct Case {
    std::string members;
    std::string_view outcome;
  };
  const Case cases[] = {
      {R"("api_version":1,"id":"color","name":"Color")", "ok"},
      {R"("api_version":1,"id":"a-b.c_9","name":"x")", "ok"},
      {R"("api_version":1,"id":)" + id_96 + R"(,"name":"x")", "ok"},
      {R"("api_version":1,"id":)" + id_97 + R"(,"name":"x")", id_message},
      {R"("api_version":1,"id":"Core","name":"x")", id_message},
      {R"("api_version":1,"id":"","name":"x")", id_message},
      {R"("api_version":2,"id":"core","name":"x")", id_message},
      {R"("api_version":0,"id":"core","name":"x")", id_message},
      // Display texts: trimmed of Unicode white space, counted in bytes before.
      {R"("api_version":1,"id":"p","name":"   ")", display_message},
      {R"("api_version":1,"id":"p","name":"\u3000\u00a0\t\u2029")", display_message},
      {R"("api_version":1,"id":"p","name":"\u200b")", "ok"},  // zero width space is not white space
      {R"("api_version":1,"id":"p","name":"")", display_message},
      {R"("api_version":1,"id":"p","name":)" + long_name, display_message},
      {R"("api_version":1,"id":"p","name":)" + padded_name, "ok"},
      {R"("api_version":1,"id":"p","name":"x","description":")" + std::string(4096, 'd') + "\"", "ok"},
      {R"("api_version":1,"id":"p","name":"x","description":")" + std::string(4097, 'd') + "\"", display_message},
      {R"("api_version":1,"id":"p","name":"x","author":")" + std::string(512, 'a') + "\"", "ok"},
      {R"("api_version":1,"id":"p","name":"x","author":")" + std::string(513, 'a') + "\"", display_message},
      // Versions.
      {R"("api_version":1,"id":"p","name":"x","version":"1.2")", format_message},
      {R"("api_version":1,"id":"p","name":"x","version":"01.2.3")", format_message},
      {R"("api_version":1,"id":"p","name":"x","version":"4294967296.0.0")", "Version component exceeds u32"},
      {R"("api_version":1,"id":"p","name":"x","version":"0.0.0")", "ok"},
      {R"("api_version":1,"id":"p","name":"x","min_host_version":"0.21.0")", "ok"},
      {R"("api_version":1,"id":"p","name":"x","min_host_version":"0.20.99")", "ok"},
      {R"("api_version":1,"id":"p","name":"x","min_host_version":"0.21.1")", "Plugin requires TaVeLu 0.21.1 or newer"},
      {R"("api_version":1,"id":"p","name":"x","min_host_version":"1.0.0")", "Plugin requires TaVeLu 1.0.0 or newer"},
      {R"("api_version":1,"id":"p","name":"x","min_host_version":"0.21")", format_message},
      // Translation catalogs.
      {R"("api_version":1,"id":"p","name":"x","locales":{"zh-CN":"a.json","ja":"l/ja.json","ko":"locales/./ko.json"})",
       "ok"},
      {R"("api_version":1,"id":"p","name":"x","locales":{"ko":"locales//ko.json"})", "ok"},
      {R"("api_version":1,"id":"p","name":"x","locales":{"en":"en.json"})", locale_message},
      {R"("api_version":1,"id":"p","name":"x","locales":{"JA":"ja.json"})", locale_message},
      {R"("api_version":1,"id":"p","name":"x","locales":{"zh-CN":"locales\\zh.json"})", locale_message},
      {R"("api_version":1,"id":"p","name":"x","locales":{"ja":"./ja.json"})", locale_message},
      {R"("api_version":1,"id":"p","name":"x","locales":{"ja":"../ja.json"})", locale_message},
      {R"("api_version":1,"id":"p","name":"x","locales":{"ja":"l/../ja.json"})", locale_message},
      {R"("api_version":1,"id":"p","name":"x","locales":{"ja":"/ja.json"})", locale_message},
      {R"("api_version":1,"id":"p","name":"x","locales":{"ja":"ja.JSON"})", locale_message},
      {R"("api_version":1,"id":"p","name":"x","locales":{"ja":".json"})", locale_message},
      {R"("api_version":1,"id":"p","name":"x","locales":{"ja":"c:ja.json"})", locale_message},
      {R"("api_version":1,"id":"p","name":"x","locales":{"ja":"ja\u0000.json"})", locale_message},
      {R"("api_version":1,"id":"p","name":"x","locales":{"ja":""})", locale_message},
      {R"("api_version":1,"id":"p","name":"x","locales":{"ja":")" + std::string(251, 'a') + ".json\"}", "ok"},
      {R"("api_version":1,"id":"p","name":"x","locales":{"ja":")" + std::string(252, 'a') + ".json\"}", locale_message},
      // Dependencies.
      {R"("api_version":1,"id":"p","name":"x","requires":["core","workbench"])", "ok"},
      {R"("api_version":1,"id":"p","name":"x","requires":["core","core"])", dependency_message},
      {R"("api_version":1,"id":"p","name":"x","requires":["p"])", dependency_message},
      {R"("api_version":1,"id":"p","name":"x","requires":["Core"])", dependency_message},
      {R"("api_version":1,"id":"p","name":"x","requires":[""])", dependency_message},
      {R"("api_version":1,"id":"p","name":"x","requires":)" + requires_128, "ok"},
      {R"("api_version":1,"id":"p","name":"x","requires":)" + requires_129, dependency_message},
      // Only the first failing check is reported.
      {R"("api_version":1,"id":"p","name":" ","version":"1","locales":{"en":"x"},"requires":["p"])", display_message},
      {R"("api_version":1,"id":"p","name":"x","version":"1","min_host_version":"9.0.0","requires":["p"])",
       format_message},
      {R"("api_version":1,"id":"p","name":"x","min_host_version":"9.0.0","locales":{"en":"x"})",
       "Plugin requires TaVeLu 9.0.0 or newer"},
      {R"("api_version":1,"id":"p","name":"x","locales":{"en":"x"},"requires":["p"])", locale_message},
  };
  // Some rows run to thousands of characters, so a failure prints only the first 160. Rows that
  // differ only in length, such as the 4096 and 4097 byte descriptions, print alike; the expected
  // outcome tells them apart.
  for (const Case& c : cases) EXPECT_EQ(check(c.members), c.outcome) << c.members.substr(0, 160);
}

}  // namespace
}  // namespace tavelu::plugins
