// The plugin manifest and descriptor readers, and the checks that run on
// whatever they accept: a manifest's package checks, and its contributions
// (window commands added) against an empty registry. An accepted record
// writes a text that reads back to the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "input.h"
#include "plugins/packages/manifest_checks.h"
#include "plugins/registry/contribution_checks.h"
#include "plugins/registry/definition_forms.h"
#include "plugins/registry/manifest_reader.h"
#include "plugins/windows/window_commands.h"

namespace {

using namespace tavelu;

template <typename R, typename Parse>
void reads_back(const R& record, Parse&& parse) {
  std::string written;
  fuzz::check(json::form_to_text(record, written).ok(), "an accepted record writes its text");
  const auto again = parse(written);
  fuzz::check(again.ok() && again.value() == record, "the text of an accepted record reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto manifest = plugins::parse_manifest(text); manifest.ok()) {
    reads_back(manifest.value(), plugins::parse_manifest);
    (void)plugins::validate_plugin_manifest(manifest.value());
    plugins::add_window_commands(manifest.value());
    (void)plugins::check_plugin_contributions(plugins::PluginRegistry{}, manifest.value(), nullptr);
  }
  if (auto contributions = plugins::parse_plugin_descriptor(text); contributions.ok())
    reads_back(contributions.value(), plugins::parse_plugin_descriptor);
  return 0;
}
