/*
 * Loads the native paint library and plays its host in memory, so that a test can call a handler
 * and then read the reply, the pixels and the callbacks made. A call builds a host table from the
 * test's fields, invokes the library with it and an output sink, and parses what the sink
 * gathered. During the invoke the library calls back through the table, where user_data leads each
 * static callback to its host. The edit callbacks share one path, which works on a copy of the
 * region and writes it back when the kernel answers 0.
 */
#include "test_host.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace tavelu::native_paint::testing {
namespace {

TextSlice slice_of(std::string_view text) {
  return TextSlice{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string text_of(const TextSlice* text) {
  if (text == nullptr || text->ptr == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text->ptr), text->len);
}

struct Collected {
  std::string bytes;
  std::int32_t status = 0;
};

// Appends, so a reply written in several pieces is joined. The bytes are kept even when the status
// answered is a refusal.
std::int32_t collect(void* user, const TextSlice* text) {
  auto* collected = static_cast<Collected*>(user);
  collected->bytes += text_of(text);
  return collected->status;
}

TestHost& host_of(void* context) { return *static_cast<TestHost*>(context); }

}  // namespace

// The table is looked up on first use and kept in a static. The library is never closed, because
// the table and its functions live inside it. A failed load aborts, since no test could run
// without it.
const PluginTableV1& plugin_table() {
  static const PluginTableV1* table = [] {
    void* handle = dlopen(TAVELU_NATIVE_PAINT_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      std::fprintf(stderr, "cannot load %s: %s\n", TAVELU_NATIVE_PAINT_MODULE, dlerror());
      std::abort();
    }
    auto entry = reinterpret_cast<PluginEntryFn>(dlsym(handle, TAVELU_PLUGIN_EXPORT));
    if (entry == nullptr) std::abort();
    return entry();
  }();
  return *table;
}

std::string Reply::error() const {
  // The contains check has to come before the lookup: on a const nlohmann value, operator[] with a
  // missing key is undefined.
  if (!value.is_object() || !value.contains("error") || !value["error"].is_string()) return {};
  return value["error"].get<std::string>();
}

TestHost::TestHost(std::uint32_t width, std::uint32_t height, std::uint32_t fill)
    : pixels(std::size_t{width} * height, fill), width_(width), height_(height),
      instance_(plugin_table().create_instance()) {}

TestHost::~TestHost() { plugin_table().destroy_instance(instance_); }

// call() builds the table anew each time, so changed fields take effect on the next call. A slot
// that is switched off becomes a null pointer.
PluginHostApi TestHost::api() {
  PluginHostApi table{};
  table.header = AbiHeader{table_version, table_size};
  table.user_data = this;
  table.query = query;
  table.edit_pixels = edit_pixels;
  table.get_selection = get_selection;
  table.edit_pixels_with_composite = composite_slot ? edit_with_composite : nullptr;
  table.edit_pixels_with_reference = reference_slot ? edit_with_reference : nullptr;
  return table;
}

Reply TestHost::call(std::string_view handler, std::string_view input) {
  const PluginHostApi table = api();
  return call_with(instance_, &table, handler, input);
}

Reply TestHost::call_with(void* instance, const PluginHostApi* table, std::string_view handler,
                          std::string_view input) {
  Collected collected;
  collected.status = sink_status;
  const PluginOutputSink sink{&collected, collect};
  const TextSlice handler_slice = slice_of(handler);
  const TextSlice input_slice = slice_of(input);
  Reply reply;
  // The slices and the sink point at locals of this function and its caller, so the library may
  // use them only until invoke returns.
  reply.status = plugin_table().invoke(instance, &handler_slice, &input_slice, table, &sink);
  reply.text = collected.bytes;
  reply.value = Json::parse(reply.text, nullptr, false);
  // A failed parse gives a discarded value, which is turned into plain null so that tests have one
  // case to check.
  if (reply.value.is_discarded()) reply.value = Json();
  return reply;
}

Json TestHost::state_result() const {
  if (state) return *state;
  return Json{{"width", width_},
              {"height", height_},
              {"active_layer", 0},
              {"layers", Json::array({Json{{"alpha_locked", alpha_locked}}})},
              {"selection", Json{{"active", selection.has_value()}, {"can_reselect", false}}}};
}

std::int32_t TestHost::query(void* context, const TextSlice* action, const TextSlice* args,
                             const PluginOutputSink* out) {
  TestHost& host = host_of(context);
  // Recorded before any refusal, so a failed query is listed too.
  host.queries.push_back(text_of(action));
  if (text_of(args) != "{}") return 1;
  if (host.during_query) host.during_query();
  if (host.query_status != 0) return host.query_status;
  const std::string text = host.state_text ? *host.state_text : Json{{"result", host.state_result()}}.dump();
  const TextSlice answer = slice_of(text);
  return out->write_output(out->user_data, &answer);
}

std::int32_t TestHost::edit(EditKind kind, const EditRegion& region, std::uint64_t reference,
                            const std::function<std::int32_t(RasterView&)>& kernel) {
  edits.push_back(EditCall{kind, region, reference});
  // The sums are taken in 64 bits: x = 4294967295 with width 1 would wrap to 0 in 32 bits and pass
  // as inside the layer.
  if (refuse_edits || region.width == 0 || region.height == 0 || std::uint64_t{region.x} + region.width > width_ ||
      std::uint64_t{region.y} + region.height > height_)
    return 1;
  std::vector<std::uint32_t> buffer(std::size_t{region.width} * region.height);
  for (std::uint32_t row = 0; row < region.height; ++row)
    for (std::uint32_t column = 0; column < region.width; ++column)
      buffer[std::size_t{row} * region.width + column] = at(region.x + column, region.y + row);
  RasterView target{buffer.data(), buffer.size(), region.width, region.height, region.width, region.x, region.y, 0};
  const std::int32_t answer = kernel(target);
  // A kernel that fails leaves the layer as it was, since it wrote only to the copy.
  if (answer != 0) return answer;
  for (std::uint32_t row = 0; row < region.height; ++row)
    for (std::uint32_t column = 0; column < region.width; ++column)
      at(region.x + column, region.y + row) = buffer[std::size_t{row} * region.width + column];
  return 0;
}

std::int32_t TestHost::edit_pixels(void* context, const EditRegion* region, PluginFillFn fill, void* data) {
  if (fill == nullptr || region == nullptr) return 1;
  return host_of(context).edit(EditKind::fill, *region, 0, [&](RasterView& target) { return fill(data, &target); });
}

std::int32_t TestHost::get_selection(void* context, MaskView* out) {
  TestHost& host = host_of(context);
  if (out == nullptr || host.selection_status != 0) return 1;
  // An explicit view wins over the selection field, which lets a test lend a view that does not
  // match the canvas. With neither, an empty view stands for no selection.
  if (host.selection_view) {
    *out = *host.selection_view;
  } else if (host.selection) {
    *out = MaskView{host.selection->data(), host.selection->size(), host.width_, host.height_, host.width_, 0};
  } else {
    *out = MaskView{};
  }
  return 0;
}

std::int32_t TestHost::edit_with_composite(void* context, const EditRegion* region, PluginPaintFn paint, void* data) {
  TestHost& host = host_of(context);
  if (paint == nullptr || region == nullptr) return 1;
  // The source is copied before the edit and spans the whole canvas, while the target covers only
  // the region; the target's x and y tell the kernel where it lies.
  const std::vector<std::uint32_t> source = host.composite.empty() ? host.pixels : host.composite;
  return host.edit(EditKind::composite, *region, 0, [&](RasterView& target) {
    const RasterView view{const_cast<std::uint32_t*>(source.data()), source.size(), host.width_, host.height_,
                          host.width_, 0, 0, 0};
    return paint(data, &view, &target);
  });
}

std::int32_t TestHost::edit_with_reference(void* context, std::uint64_t id, const EditRegion* region,
                                           PluginPaintFn paint, void* data) {
  TestHost& host = host_of(context);
  if (paint == nullptr || region == nullptr) return 1;
  const auto found = host.references.find(id);
  // An unknown id never reaches edit(), so the attempt is recorded here to keep the list complete.
  if (found == host.references.end()) {
    host.edits.push_back(EditCall{EditKind::reference, *region, id});
    return 1;
  }
  const std::vector<std::uint32_t>& source = found->second;
  return host.edit(EditKind::reference, *region, id, [&](RasterView& target) {
    const RasterView view{const_cast<std::uint32_t*>(source.data()), source.size(), host.width_, host.height_,
                          host.width_, 0, 0, 0};
    return paint(data, &view, &target);
  });
}

}  // namespace tavelu::native_paint::testing
