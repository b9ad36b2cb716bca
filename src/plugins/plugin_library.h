#pragma once
// One bound plugin library: the mapped module, its checked and copied tables,
// and the compositor's mask-effects object. Shared by reference counting; the
// last reference destroys the mask-effects object and unmaps the module.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <functional>
#include <utility>

#include "common/action_error.h"
#include "common/result.h"
#include "platform/dynamic_library.h"
#include "tavelu/compositing.h"
#include "tavelu/painting.h"
#include "tavelu/plugin.h"

namespace tavelu::plugins {

// Copies of the tables taken at binding. Slots a table's size does not cover,
// and slots binding treats as absent, are null; capability words take their
// defaults. An optional table the library does not export is nullopt.
struct PluginTables {
  PluginTableV1 plugin{};
  std::optional<GeometryTableV1> geometry;
  std::optional<TrimTableV1> trim;
  std::optional<TipSourcesTableV1> tip_sources;
  std::optional<MoveTableV1> move;
  std::optional<AffineTableV1> affine;
  std::optional<ProjectiveTableV1> projective;
  std::optional<ResampleTableV1> resample;
  std::optional<A8SamplerTableV1> a8_sampler;
  std::optional<A8AffineTableV1> a8_affine;
  std::optional<ToolTableV1> tools;
  std::optional<HslTableV1> hsl;
  std::optional<QuantizationTableV1> quantization;
  std::optional<LiquifyTableV1> liquify;
  std::optional<HistogramTableV1> histogram;
  std::optional<CurvesTableV1> curves;
  std::optional<LevelsTableV1> levels;
  std::optional<ToolOptionsTableV1> tool_options;
  std::optional<SelectionTableV1> selection;
  std::optional<CompositorTableV1> compositor;
};

// The compositor's mask-effects object, created on first use by its user and
// destroyed with the library through the destroy slot stored beside it.
struct MaskEffectsSlot {
  MaskEffects* object = nullptr;
  MaskEffectsDestroyFn destroy = nullptr;
  bool broken = false;  // a use ended by an exception; the object is not trusted again
};

class PluginLibrary {
 public:
  PluginLibrary(platform::DynamicLibrary module, std::string path, PluginTables tables);
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;
  ~PluginLibrary();

  // The resolved path the module was loaded from.
  const std::string& path() const { return path_; }
  const PluginTables& tables() const { return tables_; }

  // Runs use(MaskEffectsSlot&) under the slot's lock and returns its result.
  template <typename Use>
  decltype(auto) with_mask_effects(Use&& use) const {
    std::lock_guard<std::mutex> guard(mask_effects_lock_);
    return std::forward<Use>(use)(mask_effects_);
  }

 private:
  platform::DynamicLibrary module_;
  std::string path_;
  PluginTables tables_;
  mutable std::mutex mask_effects_lock_;
  mutable MaskEffectsSlot mask_effects_;
};

// An object a library created (a plugin instance, a tool state, a liquify
// field): destroyed through the slot of the table that made it, and holding
// the library so the module stays mapped until then.
template <typename T>
class LibraryObject {
 public:
  using Destroy = void (*)(T*);

  LibraryObject() = default;
  LibraryObject(std::shared_ptr<const PluginLibrary> library, T* object, Destroy destroy)
      : library_(std::move(library)), object_(object), destroy_(destroy) {}
  LibraryObject(LibraryObject&& other) noexcept
      : library_(std::move(other.library_)),
        object_(std::exchange(other.object_, nullptr)),
        destroy_(std::exchange(other.destroy_, nullptr)) {}
  LibraryObject& operator=(LibraryObject&& other) noexcept {
    if (this != &other) {
      reset();
      library_ = std::move(other.library_);
      object_ = std::exchange(other.object_, nullptr);
      destroy_ = std::exchange(other.destroy_, nullptr);
    }
    return *this;
  }
  LibraryObject(const LibraryObject&) = delete;
  LibraryObject& operator=(const LibraryObject&) = delete;
  ~LibraryObject() { reset(); }

  T* get() const { return object_; }
  const std::shared_ptr<const PluginLibrary>& library() const { return library_; }

  // Destroys the object first, then lets go of the library.
  void reset() {
    if (object_ && destroy_) destroy_(object_);
    object_ = nullptr;
    destroy_ = nullptr;
    library_.reset();
  }

 private:
  std::shared_ptr<const PluginLibrary> library_;
  T* object_ = nullptr;
  Destroy destroy_ = nullptr;
};

// Reads the descriptor text returned by the plugin table's manifest slot and
// returns its "id", or the reader's message with line and column.
using DescriptorReader = std::function<Result<std::string, std::string>(std::string_view descriptor)>;

// The default reader: the text must be one JSON value; its "id" member when
// that is a string, else the empty id (which matches no manifest).
Result<std::string, std::string> read_descriptor_json_id(std::string_view descriptor);

// Maps the library: "Library loading failed: " and the system's text.
Result<platform::DynamicLibrary, std::string> load_plugin_library(const std::string& path);

// The mandatory export, or "Library is missing the tavelu_plugin_v1 export".
Result<PluginEntryFn, std::string> find_plugin_entry_export(const platform::DynamicLibrary& module);

// "Library not found: " and the file-system error, for a library path that does
// not resolve.
std::string format_io_error_message(const IoError& error);

// Binds the library at resolved_path whose package manifest has manifest_id:
// loads it, checks and copies every table it exports, and checks its
// descriptor. Any failure unmaps the library before the message is returned.
Result<std::shared_ptr<const PluginLibrary>, std::string> bind_plugin_library(
    const std::string& resolved_path, std::string_view manifest_id,
    const DescriptorReader& read_descriptor_id = read_descriptor_json_id);

}  // namespace tavelu::plugins
