// The preset bundle reader on any bytes. An accepted bundle writes a text
// that reads back to the same presets and is written the same again; only
// what reads is ever named a bundle to replace.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "configuration/brush_preset_bundle.h"
#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu::configuration;
  using tavelu::fuzz::check;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto bundle = read_preset_bundle(bytes);
  (void)names_preset_bundle(bytes);
  if (!bundle) return 0;
  const auto written = render_preset_bundle(bundle.value());
  check(written.ok(), "an accepted bundle renders");
  check(names_preset_bundle(written.value()), "a rendered bundle names itself a bundle");
  const auto again = read_preset_bundle(written.value());
  check(again.ok(), "the written bundle reads back");
  check(again.value().items == bundle.value().items, "the written bundle reads back to the same presets");
  const auto rewritten = write_bundle_text(again.value());
  check(rewritten.ok() && rewritten.value() == written.value(), "the bundle read back is written the same");
  return 0;
}
