// The native paint library's invoke: any handler name, any input text, host
// tables of any version and size, canvas states that are there or not, on a
// small layer with or without a selection, a reference layer and a
// composite (the in-memory host of the library's tests). Every call writes
// one JSON object; status 1 exactly for an error reply; an error reply
// leaves the layer as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input.h"
#include "test_host.h"

namespace {

using namespace tavelu;
using native_paint::testing::Json;
using native_paint::testing::Reply;
using native_paint::testing::TestHost;

constexpr const char* kHandlers[] = {"stats",           "fill",          "gradient",       "fill_color",
                                     "invert",          "invert_region", "checkerboard",   "flip_horizontal",
                                     "flip_vertical",   "rotate_180",    "translate",      "hue_saturation",
                                     "brightness_contrast", "grayscale", "threshold",      "posterize"};
constexpr std::uint32_t kSizes[] = {32, 31, 39, 40, 47, 48, 55, 56};

std::vector<std::uint32_t> pixels(fuzz::Input& in, std::size_t count) {
  std::vector<std::uint32_t> out(count);
  const std::uint32_t style = in.below(4);
  const auto base = in.take<std::uint32_t>();
  for (std::uint32_t& p : out) {
    // Flat areas and line art, so fills have regions to find.
    p = style == 0 ? in.take<std::uint32_t>() : (in.below(4) == 0 ? base ^ 0xFF000000u : base);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint32_t width = 1 + in.below(24);
  const std::uint32_t height = 1 + in.below(24);
  TestHost host(width, height);
  host.pixels = pixels(in, std::size_t{width} * height);
  host.alpha_locked = in.below(4) == 0;
  if (in.below(3) == 0) {
    std::vector<std::uint8_t> selection(std::size_t{width} * height);
    for (std::uint8_t& s : selection) s = in.below(3) == 0 ? 0 : 255;
    host.selection = selection;
  }
  host.references[in.below(4)] = pixels(in, std::size_t{width} * height);
  if (in.below(2) == 0) host.composite = pixels(in, std::size_t{width} * height);
  host.table_size = kSizes[in.below(8)];
  host.table_version = in.below(16) == 0 ? 2 : 1;
  host.composite_slot = in.below(8) != 0;
  host.reference_slot = in.below(8) != 0;
  host.selection_status = in.below(16) == 0 ? 1 : 0;
  host.refuse_edits = in.below(16) == 0;
  if (in.below(8) == 0) host.state = Json{{"width", width}, {"height", height}};  // no active layer
  const std::uint32_t handler_choice = in.below(20);
  std::string handler;
  if (handler_choice < 16) {
    handler = kHandlers[handler_choice];
  } else {
    const auto bytes = in.bytes(in.below(12));
    handler.assign(bytes.begin(), bytes.end());
  }
  const auto rest = in.bytes(in.remaining());
  const std::string input(rest.begin(), rest.end());

  const std::vector<std::uint32_t> before = host.pixels;
  const Reply reply = host.call(handler, input);
  fuzz::check(reply.value.is_object(), "the reply is one JSON object");
  const bool failed = reply.value.contains("error");
  fuzz::check(reply.status == (failed ? 1 : 0), "status 1 exactly for an error reply");
  if (failed) fuzz::check(host.pixels == before, "an error reply leaves the layer as it was");
  return 0;
}
