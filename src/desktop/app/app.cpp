#include "desktop/app/app.h"
#include "desktop/panels/brush/library/stroke_preview_worker.h"

#include <algorithm>
#include <utility>

#include "application/brush/preset_library.h"
#include "application/session/painting_contact.h"
#include "application/startup/session_start.h"
#include "application/workbench/sampling_state.h"
#include "application/workbench/workbench_actions.h"
#include "automation/ended_programs.h"
#include "configuration/keymap.h"
#include "configuration/settings_recovery.h"
#include "desktop/app/desktop_action.h"
#include "desktop/frame/look.h"
#include "desktop/capture/capture_flow.h"
#include "desktop/docking/layout_startup.h"
#include "desktop/docking/layout_text.h"
#include "desktop/panels/workflow/workflow_editor_state.h"
#include "desktop/windows/native/native_windows.h"
#include "desktop/panels/nodes/histogram/histogram_state.h"
#include "desktop/panels/nodes/nodes_tab_state.h"
#include "i18n/locale_files/catalog_source.h"
#include "common/text_key.h"
#include "i18n/text_format.h"
#include "i18n/thread_translation.h"
#include "platform/user_folders.h"
#include "plugins/packages/startup_load.h"
#include "plugins/registry/command_index.h"
#include "plugins/registry/lookups.h"
#include "ui/translate.h"
#include "windowing/dialogs.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

constexpr const char* start_status = tr_key("Ready · Start drawing");

std::string translate_for_interface(std::string_view key) {
  const std::string english(key);
  return std::string(i18n::translate_text(i18n::current_language(), english).view());
}

// The reader's message as the reader made it (its own pattern and values,
// or a text of its own, some written in Chinese); the path as it is.
i18n::ComposedText settings_not_loaded_status(const i18n::ComposedText& reason,
                                              const Result<std::optional<std::filesystem::path>, std::string>& kept) {
  if (!kept)
    return i18n::compose_text("Settings Not Loaded: {} · File Not Kept: {}", {reason, i18n::ComposedText(kept.error())});
  if (!kept->has_value()) return i18n::compose_text("Settings Not Loaded: {}", {reason});
  return i18n::compose_text("Settings Not Loaded: {} · File Kept as {}", {reason, (*kept)->string()});
}

// Packages that were meant to load and did not (a disabled one did not mean to).
std::size_t plugins_not_loaded(const plugins::PluginRegistry& registry) {
  return static_cast<std::size_t>(
      std::count_if(registry.packages.begin(), registry.packages.end(), [](const plugins::PluginPackageStatus& p) {
        return p.status == plugins::PluginStatus::failed || p.status == plugins::PluginStatus::blocked;
      }));
}

// Steps 1 to 3: the bridge, the folders and the settings.
void attach_and_locate(App& app) {
  app.window_bridge.window = app.environment.main_window.handle();
  app.options = read_desktop_options(app.environment.arguments);
  app.locations =
      derive_app_locations(app.options, app.environment.program_folder, app.environment.default_config_dir);
  // Private to its owner where it is missing; the files in it report their own failures.
  (void)platform::create_private_directories(app.locations.config_dir);
  auto loaded = configuration::load_settings_file(app.locations.settings_file);
  if (loaded.ok()) {
    app.settings = std::move(loaded).value();
    app.status_text = start_status;
  } else {
    app.settings = configuration::default_settings(app.locations.settings_file);
    app.status_text =
        settings_not_loaded_status(loaded.error(), configuration::keep_unreadable_settings(app.locations.settings_file));
  }
}

// Steps 4 to 6: the registry and the session on it, recovering with the
// built-in manifests when either cannot be had.
void build_runtime(App& app) {
  const auto disabled = configuration::disabled_plugin_ids(app.settings);
  auto loaded = plugins::load_plugin_registry(app.locations.plugin_dir, {disabled.begin(), disabled.end()});
  plugins::PluginRegistry registry;
  if (loaded.ok()) {
    registry = std::move(loaded).value();
  } else {
    app.status_text = i18n::compose_text("Plugin Directory Unavailable; Using Built-in Manifests: {}",
                                         {action_error_text(loaded.error())});
    registry = plugins::load_builtin_plugin_registry();
  }
  app.runtime = std::make_unique<application::SessionRuntime>(std::move(registry));
  auto started = application::start_runtime_session(*app.runtime, application::desktop_client);
  if (started.ok()) return;
  app.status_text = i18n::compose_text("Plugin Runtime Unavailable; Recovering Built-in Manifests: {}",
                                       {action_error_text(started.error())});
  app.runtime = std::make_unique<application::SessionRuntime>(plugins::load_builtin_plugin_registry());
  if (application::start_runtime_session(*app.runtime, application::desktop_client).ok()) return;
  // Not even the built-in brush: the default brush on a blank document.
  application::SessionRuntime& runtime = *app.runtime;
  runtime.session = application::make_painting_session(application::default_document_width,
                                                       application::default_document_height,
                                                       application::desktop_client, &runtime.lookups);
  runtime.session.native_host = &runtime.native_host;
  runtime.session.journal = &runtime.journal;
}

// After the session: the bridge's pen input and the system clipboard,
// which the session uses from now on. A failure of either is only the
// status line.
void attach_pen_and_clipboard(App& app) {
  WindowBridge& bridge = app.window_bridge;
  windowing::WindowSystem& windows = app.environment.windows;
  windowing::NativeWindow& window = app.environment.main_window;
  bridge.pen_queue.emplace(app.clock(), window.repaints());
  auto pen = windows.open_pen_source(window);
  if (pen.ok()) {
    bridge.pen_source = std::move(pen).value();
  } else {
    app.status_text = i18n::compose_text("Pen Input Unavailable: {}", {pen.error()});
  }
  auto clipboard = windows.open_system_clipboard(bridge.clipboard_png);
  if (clipboard.ok()) {
    bridge.clipboard = std::move(clipboard).value();
    app.session().system_clipboard = bridge.clipboard.get();
  } else {
    app.status_text = i18n::compose_text("System Clipboard Unavailable: {}", {clipboard.error()});
  }
}

// Step 8: the language files loaded once and watched from now on.
void start_translations(App& app) {
  std::vector<i18n::PluginCatalogFile> plugin_files;
  for (const plugins::PluginLocaleFile& file : plugins::plugin_locale_files(app.runtime->registry)) {
    plugin_files.push_back({file.plugin_id, file.file, file.package_dir,
                            static_cast<i18n::Language>(static_cast<std::uint8_t>(file.language))});
  }
  const auto roots = i18n::locale_roots(app.locations.locales_dir,
                                        app.environment.program_folder.value_or(std::filesystem::path()),
                                        app.locations.config_dir);
  // A new snapshot wakes the window; nothing looks for one in between.
  ui::Waker& waker = app.environment.windows.waker();
  app.locale_watcher.emplace(
      i18n::LanguageWatcher::start(i18n::build_catalog_sources(roots, plugin_files), [&waker] { waker.wake(); }));
  ui::set_translator(&translate_for_interface);
}

// Steps 11 and 12: the presets, the selection and the movement options.
void apply_settings_to_session(App& app) {
  application::PaintingSession& session = app.session();
  if (auto presets = application::replace_preset_library(session, app.settings); !presets.ok())
    app.status_text = action_error_text(presets.error());
  application::apply_selection_sampling_settings(session, app.settings.selection);
  application::apply_movement_settings(session, app.settings.movement);
}

// Step 14: the workspace file's brush values, then the painting section
// (or, without one, the section made from those values).
void set_brush(App& app) {
  engine::Parameters& brush = app.session().parameters;
  brush.stabilizer = app.workspace.stabilizer;
  brush.pressure_gamma = app.workspace.pressure_gamma;
  brush.minimum_radius = app.workspace.pressure_minimum;
  brush.pressure_size = app.workspace.pressure_size;
  brush.pressure_opacity = app.workspace.pressure_opacity;
  if (application::settings_have_painting_section(app.settings)) {
    application::apply_painting_preferences(brush, app.settings.painting);
  } else {
    configuration::PaintingPreferences painting;
    painting.fields.stabilizer = brush.stabilizer;
    painting.fields.pressure_gamma = brush.pressure_gamma;
    painting.fields.minimum_radius = brush.minimum_radius;
    painting.fields.pressure_size = brush.pressure_size;
    painting.fields.pressure_opacity = brush.pressure_opacity;
    app.settings.painting = std::move(painting);
  }
  sync_brush_mirror(app);
}

// Step 15: the language, the fonts and the visuals of the settings.
void apply_appearance(App& app) {
  i18n::set_current_language(static_cast<i18n::Language>(static_cast<std::uint8_t>(app.settings.ui.language)));
  install_ui_fonts(app, app.settings.ui);
  if (const std::size_t missing = plugins_not_loaded(app.runtime->registry); missing > 0)
    app.status_text = i18n::compose_text("{} Plugins Not Loaded; See plugins.list for Details", {missing});
  apply_ui_visuals(app, app.settings.ui);
}

// Step 16: the saved arrangement or the default one, and its text as the
// baseline of the change detector.
void load_dock(App& app) {
  DockLayoutStart start = load_dock_layout(app.locations.settings_file, app.settings.ui, app.runtime->registry.panels);
  app.dock.layout = std::move(start.layout);
  app.dock.layouts = std::move(start.layouts);
  if (start.status_text) app.status_text = std::move(*start.status_text);
  auto text = dock_layout_to_json_text(app.dock.layout);
  app.dock.baseline = text ? std::move(text).value() : std::string();
  app.layout_watch.dock_snapshot = app.dock.baseline;
}

// Step 17: what --preview and its companions ask for.
void read_preview_options(App& app) {
  app.settings_window.open = app.options.preview_settings || app.options.preview_bindings;
  if (app.options.preview_bindings) app.settings_window.page = keyboard_shortcuts_page;
  if (app.options.preview)
    app.captures.preview = new_pending_capture(CaptureOrigin{}, *app.options.preview, app.clock().now());
  app.applied_appearance = app.settings.ui;
  push_brush_changes(app);
}

// Before the service: what programs that ended without closing left in
// the runtime folder, and a session file here that names one of them. A
// problem of this start keeps the status line.
void remove_what_ended_programs_left(App& app) {
  const automation::EndedProgramFiles removed = automation::remove_files_of_ended_programs(app.locations.config_dir);
  if (!removed.any() || app.status_text != start_status) return;
  app.status_text = i18n::compose_text(
      "Removed What Ended Programs Left: Replay Journals {} ({:.1} MiB), Sockets {}, Session Files {}",
      {removed.journals.count, static_cast<double>(removed.journals.bytes) / 1048576.0, removed.sockets.count,
       removed.session_files});
}

// Step 19: the local action service and its endpoint file.
void start_service(App& app) {
  automation::ActionServiceOptions service;
  service.config_dir = app.locations.config_dir;
  service.request_redraw = [&waker = app.environment.windows.waker()] { waker.wake(); };
  auto started = automation::start_action_service(std::move(service));
  if (started.ok()) {
    app.action_service = std::move(started).value();
    return;
  }
  app.status_text = i18n::compose_text("Local Action Service Did Not Start: {}",
                                       {action_error_text(started.error())});
}

}  // namespace

App::App(AppEnvironment environment_) : environment(std::move(environment_)) {
  attach_and_locate(*this);
  build_runtime(*this);
  attach_pen_and_clipboard(*this);
  node_descriptors = application::collect_node_descriptors(runtime->lookups);
  start_translations(*this);
  workspace = read_workspace_file(locations.workspace_file);
  apply_settings_to_session(*this);
  rebuild_keymap(*this);
  set_brush(*this);
  apply_appearance(*this);
  load_dock(*this);
  // A window system whose windows draw with toolkit contexts of their own
  // shows each floating group in a window of its own.
  dock.native.enabled = environment.main_window.imgui_context() != nullptr;
  read_preview_options(*this);
  remove_what_ended_programs_left(*this);
  if (!options.preview) start_service(*this);
  CaptureChannels channels = make_capture_channels(environment.capture_threads);
  captures.writer.emplace(std::move(channels.writer));
  captures.results.emplace(std::move(channels.results));
  layout_watch.seen_revision = session().revision;
  brush_panel.previews = std::make_shared<StrokePreviewWorker>(environment.windows.textures(),
                                                               &environment.windows.waker(),
                                                               &environment.main_window.repaints());
}

App::~App() {
  std::size_t step = 0;
  auto next = [&] {
    if (environment.teardown_observer) environment.teardown_observer(teardown_steps[step]);
    ++step;
  };
  next();
  if (captures.writer) set_capture_waker(*captures.writer->shared, nullptr);
  next();
  captures.writer.reset();
  captures.results.reset();
  next();
  captures.viewports.clear();
  close_native_windows(*this);
  next();
  session().system_clipboard = nullptr;
  window_bridge.clipboard.reset();
  window_bridge.pen_source.reset();
  window_bridge.pen_queue.reset();
  window_bridge.pen_samples.clear();
  next();
  action_service.reset();
  next();
  captures.workspace.clear();
  next();
  locale_watcher.reset();
  next();
  // A dialog still open is ended, its thread waited for.
  dialog = {};
  commands = {};
  settings_window = {};
  // A Liquify draft's running replay goes to the session's keeper, which
  // the session's release joins.
  if (actions.dialogs.liquify && actions.dialogs.liquify->draft)
    engine::close_native_liquify_draft(*actions.dialogs.liquify->draft);
  actions.dialogs.liquify.reset();
  settings = {};
  next();
  node_descriptors.clear();
  // The preview worker renders through the registry's libraries: it is
  // joined before they unload.
  brush_panel.previews.reset();
  runtime.reset();
  next();
  dock = {};
  workspace = {};
  layout_watch = {};
  captures.preview.reset();
  window_title.clear();
  ui::set_translator(nullptr);
}

const ui::Clock& App::clock() const { return environment.windows.clock(); }

void sync_brush_mirror(App& app) {
  app.brush_mirror = mirror_of_session(app.session());
  app.workspace.stabilizer = app.brush_mirror.stabilizer;
  app.workspace.pressure_gamma = app.brush_mirror.pressure_gamma;
  app.workspace.pressure_minimum = app.brush_mirror.minimum_radius;
  app.workspace.pressure_size = app.brush_mirror.pressure_size;
  app.workspace.pressure_opacity = app.brush_mirror.pressure_opacity;
}

void rebuild_keymap(App& app) {
  // The toolbox lists the tools of the registry this rebuild follows.
  app.toolbox = ToolboxState{};
  plugins::PluginRegistry& registry = app.runtime->registry;
  plugins::rebuild_registry_command_index(registry);
  std::vector<configuration::CatalogAction> actions;
  actions.reserve(registry.actions.size());
  for (const auto& [id, definition] : registry.actions) actions.push_back({id, definition.title});
  auto rebuilt = configuration::rebuild_keymap(app.settings.keybindings, actions,
                                               [&registry](std::string_view id) -> std::optional<std::string> {
                                                 const auto owner = registry.action_owners.find(id);
                                                 if (owner == registry.action_owners.end()) return std::nullopt;
                                                 return owner->second;
                                               });
  app.settings.keybindings = std::move(rebuilt.keymap);
  if (!rebuilt.status.empty()) app.status_text = std::move(rebuilt.status);
}

bool capture_pending(const App& app) {
  return !app.captures.workspace.empty() || app.captures.preview.has_value() || !app.captures.viewports.empty();
}

void enqueue_workspace_capture(App& app, CaptureOrigin origin, std::filesystem::path destination) {
  PendingCapture capture = new_pending_capture(origin, std::move(destination), app.clock().now());
  if (app.captures.workspace.size() >= workspace_capture_limit) {
    finish_pending_capture(app, capture, CaptureOutcome::failed(std::string(workspace_capture_queue_full)));
    return;
  }
  app.captures.workspace.push_back(std::move(capture));
  // The update step drives it, in the next frame.
  app.environment.main_window.repaints().request_repaint();
}

void finish_pending_capture(App& app, const PendingCapture& capture, const CaptureOutcome& outcome) {
  if (capture.origin.request_id) complete_presentation_capture(app.session(), *capture.origin.request_id, outcome);
  app.status_text = capture_status_text(capture, outcome);
}

void save_active_workspace_layout(App& app) {
  const ActiveLayoutSave save{app.dock.layouts,
                              app.dock.layout,
                              app.dock.held ? &*app.dock.held : nullptr,
                              app.runtime->registry.panels,
                              app.locations.dock_layout_file,
                              capture_pending(app)};
  LayoutSaveResult result = desktop::save_active_workspace_layout(save);
  if (result.outcome == LayoutSaveOutcome::saved) app.layout_watch.dock_snapshot_changed_at.reset();
  if (result.outcome == LayoutSaveOutcome::failed) app.status_text = std::move(result.status_text);
}

void write_workspace_ini(App& app) { (void)write_workspace_file(app.workspace, app.locations.workspace_file); }

void on_exit(App& app) {
  application::PaintingSession& session = app.session();
  application::finish_active_contact_quietly(session);
  (void)application::flush_pointer_sample_batch(session, true, std::nullopt);
  save_active_workspace_layout(app);
  write_workspace_ini(app);
}

}  // namespace tavelu::desktop
