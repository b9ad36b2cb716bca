#pragma once
// What the requests open: the state records of the dialogs and windows that
// a request (or a command) puts on screen, each remembering the document
// identity and revision it was opened on. The dialogs' own drawing fills in
// the rest of each record when it lands; these hold what opening needs.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/composed_text.h"
#include "common/json/json.h"
#include "desktop/liquify/liquify_stroke.h"
#include "desktop/transform/transform_handles.h"
#include "desktop/windows/canvas_dialogs/preview_display_image.h"
#include "desktop/windows/canvas_dialogs/canvas_dialog_states.h"
#include "desktop/windows/color_drafts/color_draft.h"
#include "desktop/windows/run_command/run_command_state.h"
#include "engine/damage/display_damage.h"
#include "engine/liquify/liquify_draft.h"
#include "engine/selection/selection_wire.h"
#include "engine/transform/owner_scope.h"
#include "engine/transform/transform_parameters.h"
#include "ui/frame_clock.h"

namespace tavelu::desktop {

using LiquifySymmetry = LiquifyMirror;

struct LiquifyDialogState {
  DocumentStamp opened_on;
  // Set when a step is refused on the canvas or a reset fails; blocks the
  // history, Apply and refreshes while it stands.
  std::string error;
  std::optional<engine::LiquifyDraft> draft;
  // A liquify contact is down on the canvas.
  bool busy = false;
  // Strokes reached the draft since the preview was last refreshed.
  bool preview_pending = false;
  float radius = 0;
  // The brush size keys stop here (the draft's spacing).
  std::uint32_t minimum_size = 4;
  float strength = 0.6f;
  bool pressure_strength = true;
  LiquifySymmetry symmetry;
  // When the last preview refresh finished, and what it took.
  ui::Instant last_preview{};
  ui::Milliseconds last_refresh_duration{0};
  LiquifyStroke stroke;
  // A pointer segment was ignored.
  bool large_jump = false;
  std::string preview_error;
  std::string apply_error;
  // Why "Refresh Preview Source" failed.
  std::string source_error;
  // The texture "liquify-preview" and what it shows.
  SharedPreviewImage display;
  bool preview_texture = false;
  std::optional<ViewPoint> hover;
  // The layer chooser while it is shown: the checked ids in the order they
  // were checked, and its message.
  struct LayerChooser {
    std::vector<std::uint64_t> checked;
    std::string message;
  };
  std::optional<LayerChooser> chooser;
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

// The Merge Selected Layers review while it is open.
struct MergeLayersDialogState {
  // The document and revision the plan describes; refreshes renew the
  // revision.
  DocumentStamp opened_on;
  MergePlan plan;
  // The plan's layers when the review opened: refreshes and the merge ask
  // for these.
  std::vector<std::uint64_t> requested_ids;
  std::string error;
  std::optional<std::string> destination_name;
  std::map<std::uint64_t, std::string> layer_names;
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
  // A canvas handle being dragged.
  std::optional<HandleDrag> handle_drag;
  // The texture "transform-preview" while it holds a preview, what it
  // shows, and the part of it that differs from the document as it is (the
  // next preview renders that part again along with its own).
  bool preview_texture = false;
  // The selection as the preview on show leaves it.
  engine::SharedSelectionWire preview_selection;
  SharedPreviewImage display;
  std::optional<engine::DamageRect> shown_region;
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
  // A recorded text waits for the field to take it with the cursor at its
  // end, so that typing goes on after it.
  bool cursor_to_end = false;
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
  // Translated when drawn; empty shows nothing.
  ComposedText status;
  // Once: a text field takes the keyboard focus (the editor's while it is
  // open, else the query's).
  bool focus_requested = false;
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
  // Shares the action window slot with Run Command: one of them at a time.
  std::optional<ColorDraft> color_draft;
};

}  // namespace tavelu::desktop
