// The built native paint library, loaded once per test process, and an
// in-memory host for its invoke: one active layer, an optional selection,
// a composite and reference layers to lend, and a canvas state it answers
// through query. Every callback can be made to refuse; every edit is recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tavelu/plugin.h"

namespace tavelu::native_paint::testing {

using Json = nlohmann::json;

// The library's one table.
const PluginTableV1& plugin_table();

struct Reply {
  std::int32_t status = 0;
  std::string text;  // what the library wrote
  Json value;        // parsed; null when the text is no JSON
  // The reply's "error" text, empty for a success reply.
  std::string error() const;
};

enum class EditKind { fill, composite, reference };

struct EditCall {
  EditKind kind;
  EditRegion region;
  std::uint64_t reference = 0;
};

class TestHost {
 public:
  TestHost(std::uint32_t width, std::uint32_t height, std::uint32_t fill = 0);
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  std::uint32_t& at(std::uint32_t x, std::uint32_t y) { return pixels[std::size_t{y} * width_ + x]; }

  std::vector<std::uint32_t> pixels;                   // the active layer
  std::optional<std::vector<std::uint8_t>> selection;  // coverage, stride = width
  std::vector<std::uint32_t> composite;                // lent by the composite edit; the layer when empty
  std::map<std::uint64_t, std::vector<std::uint32_t>> references;  // lent by the reference edit
  bool alpha_locked = false;

  // The host table the library sees.
  std::uint32_t table_version = 1;
  std::uint32_t table_size = TAVELU_HOST_API_SIZE;
  bool composite_slot = true;
  bool reference_slot = true;
  // What query and the callbacks answer.
  std::optional<Json> state;             // the canvas state's "result"; built from the fields above when unset
  std::optional<std::string> state_text;  // the whole answer's text, when set
  std::int32_t query_status = 0;
  std::function<void()> during_query;     // runs inside query (may throw)
  std::int32_t selection_status = 0;
  std::optional<MaskView> selection_view;  // lent instead of the selection above
  bool refuse_edits = false;
  std::int32_t sink_status = 0;            // what the host's sink answers

  std::vector<EditCall> edits;
  std::vector<std::string> queries;  // action ids asked for

  // One call on this host's instance (created with the host).
  Reply call(std::string_view handler, std::string_view input);
  // The same with other records: a null instance or host table.
  Reply call_with(void* instance, const PluginHostApi* api, std::string_view handler, std::string_view input);
  PluginHostApi api();
  void* instance() const { return instance_; }

 private:
  static std::int32_t query(void* context, const TextSlice* action, const TextSlice* args,
                            const PluginOutputSink* out);
  static std::int32_t edit_pixels(void* context, const EditRegion* region, PluginFillFn fill, void* data);
  static std::int32_t get_selection(void* context, MaskView* out);
  static std::int32_t edit_with_composite(void* context, const EditRegion* region, PluginPaintFn paint, void* data);
  static std::int32_t edit_with_reference(void* context, std::uint64_t id, const EditRegion* region,
                                          PluginPaintFn paint, void* data);
  std::int32_t edit(EditKind kind, const EditRegion& region, std::uint64_t reference,
                    const std::function<std::int32_t(RasterView&)>& kernel);
  Json state_result() const;

  std::uint32_t width_;
  std::uint32_t height_;
  void* instance_ = nullptr;
};

// A pixel word from its four channels.
inline std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace tavelu::native_paint::testing
