// The kernels the native paint library hands to the host's pixel edits (the
// pixel edit kernel and the two fill kernels), given target, sample and
// selection views cut from one arena (arena.h) instead of the host's own
// copies: a kernel that refuses leaves the arena as it was, one that runs
// writes nothing outside its target. The library is reached through invoke
// with any handler and input, as a host would call it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "arena.h"
#include "input.h"
#include "plugin_entries.h"
#include "tavelu/plugin.h"

namespace {

using namespace tavelu;

constexpr const char* kHandlers[] = {"fill",         "gradient",        "fill_color",    "invert",
                                     "checkerboard", "flip_horizontal", "flip_vertical", "rotate_180",
                                     "translate",    "hue_saturation",  "brightness_contrast", "grayscale",
                                     "threshold",    "posterize",       "invert_region"};

struct Host {
  fuzz::Input& in;
  fuzz::Arena& arena;
  std::string state;
};

Host& host_of(void* context) { return *static_cast<Host*>(context); }

std::int32_t query(void* context, const TextSlice*, const TextSlice*, const PluginOutputSink* out) {
  const std::string& state = host_of(context).state;
  const TextSlice text{reinterpret_cast<const std::uint8_t*>(state.data()), state.size()};
  return out->write_output(out->user_data, &text);
}

std::int32_t edit_pixels(void* context, const EditRegion*, PluginFillFn fill, void* data) {
  Host& host = host_of(context);
  const RasterView target = host.arena.raster(host.in, 4);
  std::int32_t status = 1;
  host.arena.run([&] { return static_cast<std::uint32_t>(status = fill(data, &target)); }, target.data, target.len * 4);
  return status;
}

std::int32_t edit_with_sample(void* context, const EditRegion*, PluginPaintFn paint, void* data) {
  Host& host = host_of(context);
  const RasterView sample = host.arena.raster(host.in, 4);
  const RasterView target = host.arena.raster(host.in, 4);
  std::int32_t status = 1;
  host.arena.run([&] { return static_cast<std::uint32_t>(status = paint(data, &sample, &target)); }, target.data,
                 target.len * 4);
  return status;
}

std::int32_t edit_with_reference(void* context, std::uint64_t, const EditRegion* region, PluginPaintFn paint,
                                 void* data) {
  return edit_with_sample(context, region, paint, data);
}

std::int32_t get_selection(void* context, MaskView* out) {
  Host& host = host_of(context);
  *out = host.in.below(3) == 0 ? MaskView{} : host.arena.mask(host.in);
  return 0;
}

std::int32_t collect(void*, const TextSlice*) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const PluginTableV1* table = fuzz::module_table<PluginTableV1>(
      fuzz::open_module(TAVELU_NATIVE_PAINT_MODULE), TAVELU_PLUGIN_EXPORT);
  fuzz::Input in(data, size);
  fuzz::Arena arena(in);
  // A canvas state whose size the arena's views may or may not match.
  const std::uint32_t width = 1 + in.below(48);
  const std::uint32_t height = 1 + in.below(48);
  Host host{in, arena,
            R"({"result":{"width":)" + std::to_string(width) + R"(,"height":)" + std::to_string(height) +
                R"(,"active_layer":0,"layers":[{"alpha_locked":)" + (in.below(4) == 0 ? "true" : "false") + "}]}}"};
  PluginHostApi api{};
  api.header = AbiHeader{TAVELU_ABI_VERSION, TAVELU_HOST_API_SIZE};
  api.user_data = &host;
  api.query = query;
  api.edit_pixels = edit_pixels;
  api.get_selection = get_selection;
  api.edit_pixels_with_composite = edit_with_sample;
  api.edit_pixels_with_reference = edit_with_reference;
  const std::string handler = kHandlers[in.below(15)];
  // Arguments that pass the readers most of the time, chosen from the input.
  const std::uint32_t x = in.below(static_cast<std::uint32_t>(width)), y = in.below(static_cast<std::uint32_t>(height));
  std::string input = R"({"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) +
                      R"(,"width":)" + std::to_string(1 + in.below(8)) + R"(,"height":)" + std::to_string(1 + in.below(8)) +
                      R"(,"color":"#)" + std::to_string(100000 + in.below(200) * 4000) + R"(","tolerance":)" +
                      std::to_string(in.below(64)) + R"(,"dx":)" + std::to_string(static_cast<int>(in.below(9)) - 4) +
                      R"(,"dy":)" + std::to_string(static_cast<int>(in.below(9)) - 4) +
                      R"(,"x0":)" + std::to_string(in.below(64)) + R"(,"y0":0,"x1":)" + std::to_string(1 + in.below(64)) +
                      R"(,"y1":3,"start_color":"#000000","end_color":"#FFFFFF80")";
  if (handler == "fill") {
    input += R"(,"close_gap":)" + std::to_string(in.below(4)) + R"(,"expand":)" +
             std::to_string(static_cast<int>(in.below(7)) - 3) + R"(,"feather":)" + std::to_string(in.below(3));
    if (in.below(3) == 0) input += R"(,"follow_ends":true,"close_gap":2)";
    if (in.below(4) == 0) input += R"(,"sample_merged":true)";
    if (in.below(4) == 0) input += R"(,"sample_layer_id":3)";
    if (in.below(4) == 0) input += R"(,"behind":true)";
  }
  input += "}";
  const TextSlice handler_slice{reinterpret_cast<const std::uint8_t*>(handler.data()), handler.size()};
  const TextSlice input_slice{reinterpret_cast<const std::uint8_t*>(input.data()), input.size()};
  const PluginOutputSink sink{nullptr, collect};
  void* instance = table->create_instance();
  table->invoke(instance, &handler_slice, &input_slice, &api, &sink);
  table->destroy_instance(instance);
  return 0;
}
