#pragma once
// The Free Transform window of the frame: its options panel (target,
// owners, numeric controls, perspective corners, sampling, Preview), the
// preview rendered once the parameters have been quiet for 150 ms, and
// Apply as one canvas.transform at the revision it was opened on.

#include <cstdint>
#include <optional>
#include <string>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/selection/selection_wire.h"
#include "configuration/appearance.h"
#include "engine/damage/display_damage.h"
#include "engine/transform/owner_preview.h"

namespace tavelu::application {
struct PaintingSession;
}

namespace tavelu::desktop {

struct App;
struct FreeTransformState;

inline constexpr const char* transform_preview_texture = "transform-preview";

// The active layer's id, 0 without one.
std::uint64_t transform_active_layer_id(const application::PaintingSession& session);

// The document, revision or active layer is no longer the one it was opened for.
bool free_transform_document_changed(const FreeTransformState& state, const application::PaintingSession& session);

// The painting session lets the handles act (owner mode wants it idle).
bool free_transform_session_allows(const FreeTransformState& state, const application::PaintingSession& session);

// The preview on show is of the live document and the panel's parameters.
bool free_transform_preview_current(const FreeTransformState& state, const application::PaintingSession& session);

// What the transform can change on a canvas of this size: the source
// bounds and where the parameters put them, a little wider for the
// sampling; none when the parameters make no matrix.
std::optional<engine::DamageRect> transform_preview_region(const FreeTransformState& state, std::uint64_t width,
                                                           std::uint64_t height);

// The document with the transformed target (or owners) in place, in the
// given regions or, without them, whole. `selection`, when given, receives
// the selection as a plain target's transform leaves it.
Result<engine::OwnerPreviewImage, std::string> render_free_transform_preview(
    const application::PaintingSession& session, const FreeTransformState& state,
    const engine::DisplayDamage* regions = nullptr, engine::SharedSelectionWire* selection = nullptr);

// canvas.transform's arguments for the state's parameters and owners.
std::optional<json::Value> free_transform_arguments(const FreeTransformState& state);

// The window at the right of the usable area: its body width (6 to 14
// control heights) and content height, and its top-left corner (the top
// 9 control heights above the middle).
struct TransformWindowPlacement {
  float width = 0;
  float content_height = 0;
  float x = 0;
  float y = 0;
};
TransformWindowPlacement free_transform_window_placement(const configuration::Appearance& look, float area_x,
                                                         float area_y, float area_width, float area_height,
                                                         float stroke);

// Releases the preview texture and what the state keeps of it.
void drop_transform_dialog_state(App& app, FreeTransformState& state);

// One frame: the pushes that keep the window current, the window, then
// the change tracking, the preview, Apply.
void run_free_transform_window(App& app);

}  // namespace tavelu::desktop
