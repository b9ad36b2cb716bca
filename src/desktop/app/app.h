#pragma once
// The desktop application: one record that owns the painting session, the
// live settings, the workspace and the dock layout, the status line, the
// interface's copies of session values and the channels to the program's
// background threads. Each concern keeps its state in a record of its own,
// one member here; the parts of the desktop built later add theirs the
// same way. The constructor never fails: every problem becomes defaults and
// a status-line message, and the window always opens. The destructor
// releases the parts in a fixed order (see ~App).

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "application/startup/session_runtime.h"
#include "application/workflows/node_descriptors.h"
#include "automation/action_service.h"
#include "configuration/appearance.h"
#include "configuration/command_table.h"
#include "configuration/settings.h"
#include "desktop/actions/desktop_actions_state.h"
#include "desktop/app/brush_mirror.h"
#include "desktop/app/desktop_options.h"
#include "desktop/canvas/canvas_state.h"
#include "desktop/commands/brush_steps.h"
#include "desktop/capture/capture_records.h"
#include "desktop/capture/capture_writer.h"
#include "desktop/clipboard/clipboard_png.h"
#include "desktop/dialogs/open_dialog.h"
#include "desktop/docking/dock_layout.h"
#include "desktop/docking/group_chrome.h"
#include "desktop/docking/native_window_report.h"
#include "desktop/docking/workspace_layouts.h"
#include "desktop/frame/frame_record.h"
#include "desktop/panels/brush/brush_panel_state.h"
#include "desktop/panels/color/color_panel_state.h"
#include "desktop/panels/tools/toolbox_entries.h"
#include "desktop/pen/pen_queue.h"
#include "desktop/windows/native/native_window_state.h"
#include "desktop/windows/replay/replay_window_state.h"
#include "desktop/requests/requests_state.h"
#include "desktop/panels/layers/layers_panel.h"
#include "desktop/workspace/workspace_file.h"
#include "i18n/composed_text.h"
#include "i18n/locale_files/language_watcher.h"
#include "platform/system_clipboard.h"
#include "ui/frame_clock.h"

// The window system as the App holds it; its headers come with the toolkit's.
namespace tavelu::windowing {
class WindowSystem;
class NativeWindow;
class DialogService;
using WindowHandle = std::uint64_t;
}  // namespace tavelu::windowing

namespace tavelu::desktop {

// Held by pointer: its node model carries the toolkit's types.
struct WorkflowEditorState;

// What the program's entry hands the application: the window system with
// the main window already open, the dialogs, the command line, and the
// program's own folder.
namespace nodes {
struct NodesTabState;
struct HistogramPanelState;
}

struct AppEnvironment {
  windowing::WindowSystem& windows;
  windowing::NativeWindow& main_window;
  windowing::DialogService& dialogs;
  // The program path first.
  std::vector<std::string> arguments;
  std::optional<std::filesystem::path> program_folder;
  // Where the settings live without --config-dir.
  std::filesystem::path default_config_dir;
  CaptureThreadStarter capture_threads = system_capture_thread_starter();
  // Told the name of each teardown step just before it runs.
  std::function<void(std::string_view step)> teardown_observer;
};

// The main window as the window bridge holds it: its pen reports, queued
// between frames and drained once a frame for the canvas, and the system
// clipboard the session uses. Either may be missing (the mouse still
// paints; the clipboard actions then say the desktop clipboard is out of
// reach).
struct WindowBridge {
  std::optional<windowing::WindowHandle> window;
  std::unique_ptr<windowing::PenSource> pen_source;
  std::optional<PenQueue> pen_queue;
  // The samples drained this frame; the canvas takes them.
  std::vector<PenSample> pen_samples;
  ClipboardPng clipboard_png;
  // Made on the GUI thread, which alone may use it.
  std::unique_ptr<platform::SystemClipboardService> clipboard;
};

struct DockState {
  DockLayout layout;
  // The layout held aside; saved instead of the live one while present.
  std::optional<DockLayout> held;
  WorkspaceLayouts layouts;
  // The layout's serialised text at start.
  std::string baseline;
  GroupChromeRecord chrome;
  NativeWindowReports native_windows;
  // The layout "windows.actual" was last built from, rectangles included:
  // any other arrangement publishes it again.
  std::optional<DockLayout> published;
  // The panel whose floating window follows the pointer after a float,
  // and where the pointer holds that window.
  std::optional<PanelTab> dragged_window;
  std::optional<DockPoint> dragged_grab;
  NativeFloats native;
};

struct ShortcutSearchCache;

struct SettingsWindowState {
  bool open = false;
  // 0 "All Settings" ... 4 "Keyboard Shortcuts", 5 "Plugins".
  std::uint8_t page = 0;
  // The body shows the settings.json text instead of the catalog.
  bool json_mode = false;
  // Once: the search box takes the keyboard focus.
  bool focus_search = false;
  // Translated when shown; empty shows no status line.
  i18n::ComposedText status;
  // Items the catalog showed in the last frame.
  std::uint64_t match_count = 0;
  // The shortcut row being edited, its text, and whether the next key
  // press or wheel turn replaces the text.
  std::optional<std::uint64_t> editing_row;
  std::string binding_draft;
  bool recording = false;
  // The plugin registry's report, read once while the window is open (the
  // registry changes only at the next start).
  std::optional<json::Value> plugin_report;
  // The shortcut rows' search texts, built again when the keymap or the
  // language changes.
  std::shared_ptr<ShortcutSearchCache> shortcut_search;
};

inline constexpr std::uint8_t keyboard_shortcuts_page = 4;

struct CaptureState {
  // The writer's handle and the one receiver of its results; none after
  // teardown began.
  std::optional<CaptureWriterHandle> writer;
  std::optional<Receiver<CaptureResult>> results;
  // Captures of the main window, oldest first.
  std::deque<PendingCapture> workspace;
  std::optional<PendingCapture> preview;
  // Captures of floating windows, by viewport id.
  std::map<std::uint64_t, std::deque<PendingCapture>> viewports;
  std::uint32_t preview_frames = 0;
  bool preview_requested = false;
};

// Asks before a close that would lose unsaved changes.
struct CloseConfirmationCommand {
  bool operator==(const CloseConfirmationCommand&) const = default;
};
using QueuedCommand = std::variant<configuration::DesktopCommand, CloseConfirmationCommand>;

// The catalog size the keymap was last rebuilt for while it had no catalog
// rows, so a failing rebuild runs once per change, not every frame.
struct KeymapWatch {
  std::optional<std::size_t> rebuilt_for_catalog;
};

struct CommandQueue {
  std::deque<QueuedCommand> queued;
  KeymapWatch keymap_watch;
  // Pending after one digit key, for the second.
  OpacityDigitMemory opacity_digits;
};

struct CloseState {
  // Closing needs no further question: the preview finished, or the user
  // agreed to discard the changes.
  bool approved = false;
};

// What the update step watches between frames.
struct LayoutWatch {
  std::string dock_snapshot;
  std::optional<ui::Instant> dock_snapshot_changed_at;
  // Set in every frame in which the document revision changed.
  std::optional<ui::Instant> document_changed_at;
  std::uint64_t seen_revision = 0;
};

struct App {
  explicit App(AppEnvironment environment);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  application::PaintingSession& session() { return runtime->session; }
  const application::PaintingSession& session() const { return runtime->session; }
  const ui::Clock& clock() const;

  AppEnvironment environment;
  AppLocations locations;
  DesktopOptions options;
  // The status line: a catalog text, a pattern with its values, or a
  // message in its own words; translated when drawn.
  i18n::ComposedText status_text;
  WindowBridge window_bridge;
  configuration::Settings settings;
  std::unique_ptr<application::SessionRuntime> runtime;
  application::NodeDescriptorMap node_descriptors;
  std::optional<i18n::LanguageWatcher> locale_watcher;
  WorkspaceSettings workspace;
  BrushMirror brush_mirror;
  ColorPanelState color_panel;
  BrushPanelState brush_panel;
  ToolboxState toolbox;
  CanvasState canvas;
  configuration::Appearance applied_appearance;
  DockState dock;
  SettingsWindowState settings_window;
  // Made when the Workflow tab is first drawn.
  std::unique_ptr<WorkflowEditorState> workflow_editor;
  ReplayWindow replay_window;
  CaptureState captures;
  CloseState close;
  // The dialog open beside the frame, if any.
  DialogState dialog;
  std::unique_ptr<automation::ActionService> action_service;
  CommandQueue commands;
  DesktopActionsState actions;
  DesktopRequestsState requests;
  LayoutWatch layout_watch;
  // Made by the Nodes tab's first frame (its state needs the toolkit).
  std::unique_ptr<nodes::NodesTabState> nodes_tab;
  // The one Histogram section of the program, wherever it is drawn.
  std::unique_ptr<nodes::HistogramPanelState> histogram_panel;
  std::string window_title;
  FrameRecord frame;
  LayersPanelState layers_panel;
  // Set when the program must end with status 1 (a preview that wrote no
  // file): the message for standard error.
  std::optional<std::string> exit_failure;
};

// The steps of ~App, in their order.
inline constexpr std::string_view teardown_steps[] = {
    "detach capture writer", "release capture writer", "release floating windows", "release window bridge",
    "stop action service", "release workspace captures", "stop language watcher", "release dialogs and settings",
    "release session", "release workspace state"};

// The session's brush and view into the mirror, and the five brush values
// the workspace file keeps into the workspace record.
void sync_brush_mirror(App& app);
// brush.set with what the mirror changed, while the canvas is free.
void push_brush_changes(App& app);
// The catalog commands attached to the settings' keymap.
void rebuild_keymap(App& app);

// Any capture still waiting for its screenshot or its file.
bool capture_pending(const App& app);
// A main-window capture at the end of the queue; the 129th fails at once.
void enqueue_workspace_capture(App& app, CaptureOrigin origin, std::filesystem::path destination);
// The outcome reported (the session's book for a requested capture, the
// status line) and the capture released.
void finish_pending_capture(App& app, const PendingCapture& capture, const CaptureOutcome& outcome);

// The arrangement in force into the dock layout file; a failure only sets
// the status text.
void save_active_workspace_layout(App& app);
// The workspace file beside settings.json; errors are dropped.
void write_workspace_ini(App& app);

// The exit hook: the canvas contact ended, the batched pointer samples
// handed to the journal, the layout saved and the workspace file written.
void on_exit(App& app);

}  // namespace tavelu::desktop
