#pragma once
// What the requests open: the state records of the dialogs and windows that
// a request (or a command) puts on screen, each remembering the document
// identity and revision it was opened on. The dialogs' own drawing fills in
// the rest of each record when it lands; these hold what opening needs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "desktop/windows/canvas_dialogs/canvas_dialog_states.h"
#include "desktop/windows/run_command/run_command_state.h"
#include "engine/liquify/liquify_draft.h"
#include "engine/transform/owner_scope.h"
#include "engine/transform/transform_parameters.h"
#include "ui/frame_clock.h"

namespace tavelu::desktop {

struct LiquifySymmetry {
  // Bit 0 the vertical axis, bit 1 the horizontal one.
  std::uint8_t flags = 0;
  float axis_x = 0;
  float axis_y = 0;
};

struct LiquifyDialogState {
  DocumentStamp opened_on;
  std::string error;
  std::optional<engine::LiquifyDraft> draft;
  // Work the dialog has under way: a stroke job or a preview not finished.
  bool busy = false;
  bool preview_pending = false;
  float radius = 0;
  float strength = 0.6f;
  LiquifySymmetry symmetry;
  ui::Instant last_preview{};
};

// The draft holds work that Apply or Cancel must settle first.
bool liquify_has_unapplied_work(const LiquifyDialogState& state);

struct MergePlan {
  std::vector<std::uint64_t> layer_ids;
  std::vector<std::uint64_t> interleaved_unselected_ids;
  std::vector<std::uint64_t> consumed_hidden_ids;
  std::uint64_t common_parent_id = 0;
  std::uint64_t parent_index = 0;
  std::uint64_t output_buffer_bytes = 0;
  std::string backdrop_policy;
  bool changes_stacking = false;
  std::uint64_t layer_id = 0;
};

struct MergeLayersDialogState {
  DocumentStamp opened_on;
  MergePlan plan;
};

struct FreeTransformState {
  engine::TransformParameters parameters;
  engine::TransformParameters parameter_snapshot;
  // None: a plain transform of the target.
  std::optional<engine::OwnerScope> resolution;
  std::optional<engine::TransformParameters> previewed_parameters;
  std::optional<engine::TransformParameters> shown_parameters;
  std::string panel_message;
  std::string preview_notice;
  ui::Instant changed_at{};
  DocumentStamp opened_on;
  std::uint64_t layer_id = 0;
  engine::SourceBounds source_bounds;
  bool target_ready = false;
  // Met raster masks or linked layers: the whole owner set moves.
  bool owner_mode = false;
  bool preview_enabled = true;
  bool lock_aspect = true;
  engine::MovementTarget last_resolved_target = engine::MovementTarget::auto_target;
};

// The argument form of one action the user fills in before it runs.
struct DraftWindowState {
  std::string action;
  json::Value values;
  // The action's byte in the registry's access table (3 when it has none).
  std::uint8_t access = 3;
};

// The binding being edited under the palette's shortcut list.
struct BindingEditorState {
  std::size_t row = 0;
  std::string text;
};

struct CommandPaletteState {
  // The Keyboard Shortcuts mode: hold and wheel rows are listed too and
  // Enter edits a row's binding. Off, the palette holds the canvas.
  bool listing_mode = false;
  // Present while the binding editor is open.
  std::optional<BindingEditorState> editor;
  // The next key press or wheel turn replaces the editor's text.
  bool recording = false;
  std::string query_text;
  // Keymap row indexes, best first.
  std::vector<std::size_t> ranked_rows;
  std::size_t selected_index = 0;
  // English, translated when drawn; empty shows nothing.
  std::string status;
  // Once: a text field takes the keyboard focus (the editor's while it is
  // open, else the query's).
  bool focus_requested = false;
};

// Both flags are set when the replay window opens.
struct ReplayWindowFlags {
  bool open = false;
  bool archive_open = false;
};

// The dialogs and windows the requests and commands open; absent is closed.
struct OpenDialogs {
  std::optional<NewCanvasDialogState> new_canvas;
  std::optional<CanvasGeometryDialogState> canvas_geometry;
  std::optional<ExportDialogState> export_png;
  std::optional<LiquifyDialogState> liquify;
  std::optional<MergeLayersDialogState> merge_layers;
  std::optional<FreeTransformState> free_transform;
  std::optional<DraftWindowState> draft;
  std::optional<CommandPaletteState> palette;
  std::optional<RunCommandState> run_command;
  ReplayWindowFlags replay;
};

}  // namespace tavelu::desktop
