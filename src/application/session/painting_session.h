#pragma once
// The session every action runs on: the open document with its revision, the
// executor's counters, the tool, brush and view, the event log and the
// presentation queue, and the services it reaches (plugin registry, native
// host, replay recorder). Owned and touched by one thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/adjustments/adjustment_validation.h"
#include "application/session/brush_parameters.h"
#include "application/session/capture_requests.h"
#include "application/session/contact.h"
#include "application/session/drawing_performance.h"
#include "application/session/native_host.h"
#include "application/session/presentation_queue.h"
#include "application/session/preset_library_state.h"
#include "application/session/replay_state.h"
#include "application/session/session_event_log.h"
#include "application/session/session_registry.h"
#include "common/json/json.h"
#include "configuration/movement_preferences.h"
#include "configuration/selection_sampling.h"
#include "engine/brush/brush_parameters.h"
#include "engine/clipboard/session_clipboard.h"
#include "engine/document/document.h"
#include "engine/liquify/liquify_history.h"
#include "engine/view/view.h"
#include "engine/workflow/workflow_graph.h"
#include "platform/system_clipboard.h"

namespace tavelu::application {

class ReplayJournal;
struct ReplayRecorder;

inline constexpr std::string_view desktop_client = "desktop";
inline constexpr std::string_view headless_client = "headless";

// Steps one top-level action may run, nested calls included.
inline constexpr std::uint64_t execution_budget_per_action = 1024;
// `execute_action` calls that may be in progress at once.
inline constexpr std::uint64_t max_execution_depth = 16;

// A save waits here for the journal hook, which writes the project and puts
// these back when writing fails.
struct PendingSave {
  std::filesystem::path path;
  std::optional<std::filesystem::path> previous_file_path;
  bool previous_dirty = false;
  std::uint64_t revision = 0;
  // Recording stopped after a journal error: the project goes without its
  // replay (with a new one from the saved state), and the result says so.
  bool without_replay = false;
};

struct PaintingSession {
  engine::Document document;
  // Bumped by every changing step and every accepted pointer sample.
  std::uint64_t revision = 0;

  // The executor's counters; all 0 between top-level actions.
  std::uint64_t execution_depth = 0;
  std::uint64_t execution_budget = 0;
  std::uint64_t read_only_depth = 0;
  std::uint64_t atomic_depth = 0;
  // Raised while the executor runs an operation on behalf of another; the
  // desktop's deferred end of a contact does not apply then.
  std::uint64_t delegation_depth = 0;
  // Nonzero while a pipeline runs; native plugins may not edit pixels then.
  std::uint64_t pipeline_depth = 0;
  // desktop_client or headless_client; desktop-only operations test it.
  std::string client_name{headless_client};

  PaintingContact contact;
  // The last successful check of the document's adjustment layers.
  std::optional<AdjustmentValidationCache> adjustment_validation;

  std::string selected_tool = "brush";
  engine::ToolKind tool_kind = engine::ToolKind::brush;
  engine::Parameters parameters;
  engine::View view;

  // The selection sampling and movement the session uses when nothing
  // overrides them (the settings' values).
  configuration::SelectionSampling selection_defaults;
  configuration::MovementPreferences movement_defaults;

  // The user's brush presets.
  PresetLibraryState presets;

  SessionEventLog events;
  PresentationQueue presentation;
  // Application state entries by key ("painting.reference", "selection.display").
  std::map<std::string, json::Value, std::less<>> state_entries;
  // What the user interface keeps of itself, shown in the canvas state.
  json::Value ui = json::Value::object();
  // Screenshots the desktop takes for callers, and where drawing time goes.
  CaptureRequests captures;
  DrawingPerformance drawing_performance;
  // The desktop frame's own diagnostics, once it has published them.
  std::optional<json::Value> desktop_diagnostics;

  // The project the document was saved to or opened from, and the file last opened.
  std::optional<std::filesystem::path> file_path;
  std::optional<std::filesystem::path> source_file_path;
  std::optional<PendingSave> pending_save;
  // Attached to the journal entry of the running action.
  std::optional<json::Value> journal_context;
  // What the last transform did, for the journal entry of its action.
  std::optional<json::Value> transform_annotation;
  // Graphs of the workflows running now, outermost first.
  std::vector<engine::WorkflowGraph> running_workflows;

  // Plugin ids of the native calls in progress, innermost last.
  std::vector<std::string> native_call_stack;
  // One live instance per native plugin.
  std::map<std::string, std::unique_ptr<NativeInstance>, std::less<>> plugin_instances;
  // Set while a native plugin's query runs an action: whether that plugin
  // may edit pixels. A native action reached through it may not do more.
  std::optional<bool> native_pixel_grant;
  // Set while a native plugin's query runs an action: the plugin that asked,
  // whose reach every step below is held to (plugin_query_admission.h).
  std::optional<std::string> query_plugin;
  // The compositing plugin the document is bound to, if loaded.
  std::shared_ptr<NativePlugin> compositor;
  // The desktop's system clipboard; absent in the console program. Not owned.
  platform::SystemClipboardService* system_clipboard = nullptr;
  // The pixels last copied or cut in this session; no history covers it.
  engine::SharedSessionClipboard clipboard;

  ReplayState replay;
  // A recording an opened project carried, adopted after the open action.
  std::shared_ptr<ReplayRecorder> handed_over_recording;
  // The archive replay.load read last, for inspection beside the live one.
  std::shared_ptr<ReplayRecorder> loaded_replay;
  // Requests for the desktop front end (open the replay panel), taken in order.
  PresentationQueue ui_effects;

  // Liquify replays let go while running; joined before the plugin
  // libraries are released (SessionRuntime).
  engine::DroppedReplayKeeper dropped_liquify_replays = std::make_shared<engine::DroppedLiquifyReplays>();

  // Not owned; set by whoever builds the session.
  const SessionRegistry* registry = nullptr;
  NativeHost* native_host = nullptr;
  ReplayJournal* journal = nullptr;
};

// A session on a blank document of the given size (1..4096 each side),
// bound to the registry's compositing plugin.
PaintingSession make_painting_session(std::uint64_t width, std::uint64_t height, std::string_view client_name,
                                      const SessionRegistry* registry);

// The registry's compositing plugin and a backend over its library; both
// none without one (a backend also needs the library's compositor table).
struct CompositorBinding {
  std::shared_ptr<NativePlugin> plugin;
  std::shared_ptr<engine::NativeBackend> backend;
};
CompositorBinding find_session_compositor(const PaintingSession& session);

// Binds the session and its document to the registry's compositing plugin:
// the document renders and merges through it; without one it has no
// compositor. Every new document of the session goes through here.
void bind_session_compositor(PaintingSession& session);

// Appends to the event log at the session's revision.
void record_session_event(PaintingSession& session, ActionEvent event);
void record_session_event(PaintingSession& session, const Pointer& sample);

// The document's group tree holds an adjustment layer.
bool document_has_adjustment_items(const engine::Document& document);
bool document_has_raster_masks(const engine::Document& document);

}  // namespace tavelu::application
