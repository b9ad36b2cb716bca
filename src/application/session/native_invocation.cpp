/*
 * Calls a plugin library's invoke slot and lends it a table of host callbacks for the length of
 * that call. Arguments go in as JSON text; the result comes back as bytes through a sink and is
 * parsed after the slot returns. A NativeCallContext on the stack ties the callbacks to the
 * session, reaching them as user_data. The query callback can run further actions, which re-enter
 * the executor on the same session, so session fields changed for a query are put back afterwards.
 */
#include "application/session/native_invocation.h"

#include <utility>

#include "application/session/executor.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "common/action_error_json.h"
#include "common/utf8.h"

namespace tavelu::application {

namespace {

constexpr uint64_t arguments_limit = TAVELU_NATIVE_ARGUMENTS_MAX_BYTES;
constexpr uint64_t output_limit = TAVELU_NATIVE_OUTPUT_MAX_BYTES;
constexpr uint64_t query_action_limit = TAVELU_QUERY_ACTION_MAX_BYTES;
constexpr std::string_view painting_plugin_id = "painting";

NativeCallContext* context_of(void* user_data) { return static_cast<NativeCallContext*>(user_data); }

// A null pointer passes when the length is 0, so a plugin can send an empty text without a buffer.
bool slice_is_valid(const TextSlice& text, uint64_t limit) {
  return text.len <= limit && (text.ptr != nullptr || text.len == 0);
}

// The view borrows the plugin's memory and copies nothing. An empty slice yields a default view,
// so its pointer is never used.
std::string_view slice_text(const TextSlice& text) {
  return text.len == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text.ptr), text.len);
}

TextSlice slice_of(std::string_view text) {
  return TextSlice{reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The action a plugin asked for, read from its two buffers.
Result<Action> read_query_request(const TextSlice* action, const TextSlice* args) {
  const ActionError invalid_buffer = new_action_error("native_arguments", "Invalid host call buffer");
  if (action == nullptr || args == nullptr || !slice_is_valid(*action, query_action_limit) ||
      !slice_is_valid(*args, arguments_limit))
    return fail(invalid_buffer);
  const std::string_view id = slice_text(*action);
  // The valid prefix equals the whole id when the id is well formed. If a 6-byte id goes bad at
  // offset 4, the prefix is 4 and the message names byte 4.
  const std::size_t valid = valid_utf8_prefix(id);
  if (valid != id.size())
    return fail(make_action_error("native_arguments", "invalid UTF-8 sequence at byte " + std::to_string(valid)));
  auto parsed = json::parse(slice_text(*args));
  if (!parsed.ok()) return fail(action_error_from_json_error(std::move(parsed).error()));
  return Action{std::string(id), std::move(parsed).value(), std::nullopt};
}

// Runs the action as any other caller would, within the calling plugin's
// reach. An action reached this way may edit pixels only as far as the
// calling action may: a plugin without pixel access cannot borrow another
// plugin's.
Result<json::Value> run_query(NativeCallContext& context, Action action) {
  PaintingSession& session = *context.session;
  // Queries nest: an action run here can invoke another plugin that queries in turn. The previous
  // values are therefore saved and restored, not cleared, and a return added before the restore
  // would leave the caller with the inner plugin's grant and id.
  const std::optional<bool> outer = session.native_pixel_grant;
  std::optional<std::string> outer_plugin = std::move(session.query_plugin);
  session.native_pixel_grant = context.edit.pixel_access != engine::PixelAccess::none;
  session.query_plugin = context.plugin_id;
  Result<json::Value> outcome = execute_action(session, std::move(action), false);
  session.native_pixel_grant = outer;
  session.query_plugin = std::move(outer_plugin);
  return outcome;
}

// A missing sink counts as a failure, and whatever non-zero status the sink gives is reduced to 1.
int32_t write_to(const PluginOutputSink* out, std::string_view text) {
  if (out == nullptr || out->write_output == nullptr) return 1;
  const TextSlice slice = slice_of(text);
  return out->write_output(out->user_data, &slice) == 0 ? 0 : 1;
}

// Returns 1 even when the error text was delivered, so the caller can pass the result straight on
// as the query's status.
int32_t write_query_failure(const PluginOutputSink* out, const ActionError& error) {
  const json::Value answer{{"error", action_error_to_json(error)}};
  auto text = json::to_text(answer);
  // A message that is not UTF-8 cannot be written as JSON; the status still says it failed.
  if (text.ok()) (void)write_to(out, *text);
  return 1;
}

// While the query runs, `busy` makes a further query or selection request on the same context fail
// with 1. A native action started by the query is not held up by it, since its invocation builds a
// context of its own. After the flag is set, every path runs down to the single return, which is
// what clears it again.
int32_t host_query(void* user_data, const TextSlice* action, const TextSlice* args,
                   const PluginOutputSink* out) noexcept {
  NativeCallContext* context = context_of(user_data);
  if (context == nullptr || context->edit.busy) return 1;
  context->edit.busy = true;
  int32_t status = 1;
  auto request = read_query_request(action, args);
  if (!request.ok()) {
    status = write_query_failure(out, request.error());
  } else {
    auto outcome = run_query(*context, std::move(request).value());
    if (!outcome.ok()) {
      status = write_query_failure(out, outcome.error());
    } else {
      auto text = json::to_text(*outcome);
      status = text.ok() ? write_to(out, *text)
                         : write_query_failure(out, make_action_error("native_output", text.error().description));
    }
  }
  context->edit.busy = false;
  return status;
}

// Hands out pointers into the coverage held by the context, so the plugin may read them during the
// call but must not keep them. The selection is the one current when the call began. With no
// selection the view stays empty and the status is still 0, which sets that case apart from a
// failure.
int32_t host_get_selection(void* user_data, MaskView* out) noexcept {
  NativeCallContext* context = context_of(user_data);
  if (context == nullptr || out == nullptr || context->edit.busy) return 1;
  *out = MaskView{};
  if (const engine::SharedSelectionWire& selection = context->selection) {
    out->data = selection->coverage.data();
    out->len = selection->coverage.size();
    out->width = static_cast<uint32_t>(selection->width);
    out->height = static_cast<uint32_t>(selection->height);
    // Rows are packed without padding: at width 100, row 2 starts at offset 200.
    out->stride = static_cast<uint32_t>(selection->width);
  }
  return 0;
}

// Shared end of the three edit callbacks. They differ in the mode, in which function pointer is
// filled, and in the layer id, which is 0 except for the reference mode.
int32_t edit_pixels(void* user_data, const EditRegion* region, const engine::PixelEditRequest& request) {
  NativeCallContext* context = context_of(user_data);
  if (context == nullptr || region == nullptr) return 1;
  return static_cast<int32_t>(engine::host_edit_pixels(&context->edit, *region, request));
}

int32_t host_edit_pixels_fill(void* user_data, const EditRegion* region, PluginFillFn fill, void* data) noexcept {
  return edit_pixels(user_data, region, engine::PixelEditRequest{engine::PixelEditMode::fill, fill, nullptr, data, 0});
}

int32_t host_edit_pixels_composite(void* user_data, const EditRegion* region, PluginPaintFn paint,
                                   void* data) noexcept {
  return edit_pixels(user_data, region,
                     engine::PixelEditRequest{engine::PixelEditMode::composite, nullptr, paint, data, 0});
}

int32_t host_edit_pixels_reference(void* user_data, uint64_t reference_layer_id, const EditRegion* region,
                                   PluginPaintFn paint, void* data) noexcept {
  return edit_pixels(user_data, region,
                     engine::PixelEditRequest{engine::PixelEditMode::reference, nullptr, paint, data,
                                              reference_layer_id});
}

}  // namespace

// Null when there is no registry, the plugin is not loaded, it has no bound library or the library
// has no selection table. The returned function pointer holds no reference to the library, so it
// is usable only while something else keeps the library loaded.
engine::SelectionMixFn selection_mix(const PaintingSession& session) {
  std::shared_ptr<NativePlugin> plugin =
      session.registry != nullptr ? session.registry->find_loaded_plugin(painting_plugin_id) : nullptr;
  std::shared_ptr<const plugins::PluginLibrary> library = plugin != nullptr ? plugin->bound_library() : nullptr;
  if (library == nullptr || !library->tables().selection) return nullptr;
  return library->tables().selection->mix_masked;
}

// Unlike the bare function pointer above, the result is a share that keeps the library loaded
// while the caller holds it.
std::shared_ptr<const plugins::PluginLibrary> painting_library(const PaintingSession& session) {
  std::shared_ptr<NativePlugin> plugin =
      session.registry != nullptr ? session.registry->find_loaded_plugin(painting_plugin_id) : nullptr;
  return plugin != nullptr ? plugin->bound_library() : nullptr;
}

// A plugin may write its result in several pieces, which are appended. Comparing with the space
// left avoids an overflowing sum, and cannot wrap because the stored size never passes the limit:
// with 10 bytes left, a piece of 10 is taken and one of 11 refused. A refusal sets `overflowed`
// for good, so the invocation fails even if the plugin ignores the status.
int32_t write_native_output(void* user_data, const TextSlice* text) noexcept {
  auto* output = static_cast<NativeOutput*>(user_data);
  if (output == nullptr) return 1;
  if (text == nullptr || !slice_is_valid(*text, output_limit) || text->len > output_limit - output->bytes.size()) {
    output->overflowed = true;
    return 1;
  }
  output->bytes.append(slice_text(*text));
  return 0;
}

// The table stores the address of `context`, so it must not be used after the context is gone.
PluginHostApi make_plugin_host_api(NativeCallContext& context) {
  PluginHostApi api{};
  api.header = AbiHeader{TAVELU_ABI_VERSION, TAVELU_HOST_API_SIZE};
  api.user_data = &context;
  api.query = host_query;
  api.edit_pixels = host_edit_pixels_fill;
  api.get_selection = host_get_selection;
  api.edit_pixels_with_composite = host_edit_pixels_composite;
  api.edit_pixels_with_reference = host_edit_pixels_reference;
  return api;
}

ActionError native_missing_error() { return new_action_error("native_missing", "Library is not loaded"); }

Result<std::unique_ptr<LibraryInstance>> create_plugin_instance(
    std::shared_ptr<const plugins::PluginLibrary> library) {
  const PluginTableV1& table = library->tables().plugin;
  // A library without a create slot is accepted and gets a null instance with nothing to destroy.
  // A create slot that returns null is an error instead.
  if (table.create_instance == nullptr)
    return std::make_unique<LibraryInstance>(plugins::LibraryObject<void>(std::move(library), nullptr, nullptr));
  void* instance = table.create_instance();
  if (instance == nullptr) return fail(new_action_error("native_init", "Plugin instance initialization failed"));
  // `table` refers into the library object, which stays in place when the shared pointer to it is
  // moved.
  return std::make_unique<LibraryInstance>(
      plugins::LibraryObject<void>(std::move(library), instance, table.destroy_instance));
}

// `instance` must come from `library`, whose invoke slot receives it.
Result<json::Value> invoke_native_handler(const plugins::PluginLibrary& library, void* instance,
                                          PaintingSession& session, std::string_view handler,
                                          const json::Value& arguments, bool pixel_access) {
  auto arguments_text = json::to_text(arguments);
  if (!arguments_text.ok()) return fail(make_action_error("native_arguments", arguments_text.error().description));
  if (arguments_text->size() > arguments_limit)
    return fail(new_action_error("native_arguments", "Native action arguments exceed the limit"));

  NativeCallContext context;
  context.session = &session;
  if (!session.native_call_stack.empty()) context.plugin_id = session.native_call_stack.back();
  context.selection = session.document.selection.current;
  engine::HostEditContext& edit = context.edit;
  edit.document = &session.document;
  // Besides the edits themselves, this value decides the pixel grant of the actions the plugin
  // runs through queries.
  edit.pixel_access = pixel_access ? engine::PixelAccess::pixel_edit : engine::PixelAccess::none;
  edit.pipeline_nesting = session.pipeline_depth;
  edit.revision = &session.revision;
  // The contact is committed and its end journalled like any other end of a
  // contact, so the journal keeps the whole stroke.
  edit.finish_active_contact_quietly = [&session] { finish_active_contact_quietly(session); };
  edit.mix_masked = selection_mix(session);
  const PluginHostApi api = make_plugin_host_api(context);
  NativeOutput output;
  const PluginOutputSink sink{&output, write_native_output};
  // Both slices borrow their text, so `handler` and `arguments_text` have to live until invoke
  // returns.
  const TextSlice handler_slice = slice_of(handler);
  const TextSlice arguments_slice = slice_of(*arguments_text);
  const int32_t status = library.tables().plugin.invoke(instance, &handler_slice, &arguments_slice, &api, &sink);

  // Tested first, so a plugin that ignores a failed edit and reports success still fails with the
  // edit's error. Overflow comes next, because output with a refused piece is incomplete and not
  // worth parsing.
  if (context.edit.pending_error) return fail(std::move(*context.edit.pending_error));
  if (output.overflowed) return fail(new_action_error("native_output", "Plugin result exceeds the protocol limit"));
  // Parsed before the status is looked at, so output that is not JSON gives "native_output" even
  // when the plugin reported failure.
  auto parsed = json::parse(output.bytes);
  if (!parsed.ok())
    return fail(make_action_error("native_output", "Plugin must return JSON: " + parsed.error().message()));
  // The plugin's own JSON becomes the error text: status 1 with output {"code": 3} fails as
  // "native_error" carrying that object as text.
  if (status != 0) {
    auto compact = json::to_text(*parsed);
    return fail(make_action_error("native_error", compact.ok() ? std::move(compact).value() : output.bytes));
  }
  return std::move(parsed).value();
}

// The new instance takes over this share of the library, which keeps the library loaded for as
// long as the instance lives.
Result<std::unique_ptr<NativeInstance>> LibraryNativeHost::create_instance(NativePlugin& plugin) {
  std::shared_ptr<const plugins::PluginLibrary> library = plugin.bound_library();
  if (library == nullptr) return fail(native_missing_error());
  auto created = create_plugin_instance(std::move(library));
  if (!created.ok()) return fail(std::move(created).error());
  return std::unique_ptr<NativeInstance>(std::move(created).value());
}

Result<json::Value> LibraryNativeHost::invoke(NativeInstance& instance, std::string_view handler,
                                              PaintingSession& session, NativePlugin&, const json::Value& arguments,
                                              bool pixel_writing) {
  // Instances come from create_instance above, so they are library instances.
  auto& library_instance = static_cast<LibraryInstance&>(instance);
  // The library is taken from the instance, not from the plugin argument, so the invoke slot and
  // the instance pointer belong together.
  return invoke_native_handler(*library_instance.library(), library_instance.get(), session, handler, arguments,
                               pixel_writing);
}

}  // namespace tavelu::application
