#pragma once
// A plugin library made inside the test process whose invoke slot runs a
// test function, so a test decides what a native action writes, returns and
// asks of its host.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dynamic_library.h"
#include "plugins/plugin_library.h"
#include "tavelu/plugin.h"

namespace tavelu::application::testing {

class ScriptedPlugin;

namespace scripted_plugin_detail {
inline ScriptedPlugin*& current() {
  static ScriptedPlugin* plugin = nullptr;
  return plugin;
}
}  // namespace scripted_plugin_detail

inline std::string_view text_of(const TextSlice* slice) {
  return slice == nullptr || slice->len == 0
             ? std::string_view()
             : std::string_view(reinterpret_cast<const char*>(slice->ptr), static_cast<std::size_t>(slice->len));
}

// Writes through a sink as a plugin does; the sink's answer.
inline int32_t write_text(const PluginOutputSink& sink, std::string_view text) {
  const TextSlice slice{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  return sink.write_output(sink.user_data, &slice);
}

// What a query answered: its status and the text written to the plugin's sink.
struct QueryAnswer {
  int32_t status = 0;
  std::string text;
};

inline QueryAnswer query(const PluginHostApi& host, std::string_view action, std::string_view args) {
  QueryAnswer answer;
  const PluginOutputSink sink{&answer.text, [](void* data, const TextSlice* text) -> int32_t {
                                static_cast<std::string*>(data)->append(text_of(text));
                                return 0;
                              }};
  const TextSlice action_slice{reinterpret_cast<const std::uint8_t*>(action.data()), action.size()};
  const TextSlice args_slice{reinterpret_cast<const std::uint8_t*>(args.data()), args.size()};
  answer.status = host.query(host.user_data, &action_slice, &args_slice, &sink);
  return answer;
}

class ScriptedPlugin {
 public:
  // One call: the handler name, the arguments text, the host table and the sink.
  using Script = std::function<int32_t(std::string_view handler, std::string_view args, const PluginHostApi& host,
                                       const PluginOutputSink& sink)>;

  ScriptedPlugin() { scripted_plugin_detail::current() = this; }
  ~ScriptedPlugin() { scripted_plugin_detail::current() = nullptr; }
  ScriptedPlugin(const ScriptedPlugin&) = delete;
  ScriptedPlugin& operator=(const ScriptedPlugin&) = delete;

  // With `instances`, the table has create_instance and destroy_instance.
  std::shared_ptr<const plugins::PluginLibrary> library(bool with_instances = true) {
    plugins::PluginTables tables;
    tables.plugin = PluginTableV1{{TAVELU_ABI_VERSION, TAVELU_PLUGIN_TABLE_SIZE}, manifest,
                                  with_instances ? create : nullptr, with_instances ? destroy : nullptr, invoke};
    return std::make_shared<const plugins::PluginLibrary>(platform::DynamicLibrary(), "scripted-plugin.so",
                                                          std::move(tables));
  }

  Script script = [](std::string_view, std::string_view, const PluginHostApi&, const PluginOutputSink& sink) {
    return write_text(sink, "{}");
  };
  int created = 0;
  int destroyed = 0;
  // The instance of every call, in order.
  std::vector<void*> instances;

 private:
  static int& marker() {
    static int state = 0;
    return state;
  }
  static TextSlice manifest() { return TextSlice{nullptr, 0}; }
  static void* create() {
    ++scripted_plugin_detail::current()->created;
    return &marker();
  }
  static void destroy(void*) { ++scripted_plugin_detail::current()->destroyed; }
  static int32_t invoke(void* instance, const TextSlice* handler, const TextSlice* args, const PluginHostApi* host,
                        const PluginOutputSink* sink) {
    ScriptedPlugin& plugin = *scripted_plugin_detail::current();
    plugin.instances.push_back(instance);
    return plugin.script(text_of(handler), text_of(args), *host, *sink);
  }
};

}  // namespace tavelu::application::testing
